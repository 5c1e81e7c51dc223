#include "engine/core/DestroyQueue.h"

#include <vector>

#include "engine/core/Time.h"

namespace Engine {
namespace {
struct Pending {
    Object* object;
    ObjectStamp stamp;
    double due;  // scaled time; 0 = this frame
};
std::vector<Pending>& Queue() {
    static std::vector<Pending> q;
    return q;
}
}  // namespace

void DestroyQueue::Enqueue(Object* object, float delaySeconds) {
    if (delaySeconds <= 0) object->MarkDestroyRequested();
    Queue().push_back({object, ObjectStamp(object), delaySeconds > 0 ? Time::Elapsed() + delaySeconds : 0.0});
}

void DestroyQueue::Forget(Object* object) {
    std::erase_if(Queue(), [object](const Pending& p) { return p.object == object; });
}

void DestroyQueue::Flush() {
    auto& q = Queue();
    if (q.empty()) return;
    double now = Time::Elapsed();
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : q) (p.due <= now ? due : later).push_back(p);
    q = std::move(later);
    for (auto& p : due) {
        // Destroying a parent frees its children: skip requests whose object is already gone.
        if (!p.stamp.Alive()) continue;
        p.object->MarkDestroyRequested();
        p.object->DestroyNow();
    }
}

std::size_t DestroyQueue::PendingCount() { return Queue().size(); }
void DestroyQueue::Reset() { Queue().clear(); }

}  // namespace Engine
