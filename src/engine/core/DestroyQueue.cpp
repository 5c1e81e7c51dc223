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
    // The list of due requests keeps its storage between frames (a flush started from a hook
    // meanwhile just gets a fresh one), so frames that destroy things allocate nothing here.
    static std::vector<Pending> spare;
    std::vector<Pending> due = std::move(spare);
    due.clear();
    std::erase_if(q, [&](const Pending& p) {
        if (p.due > now) return false;
        due.push_back(p);
        return true;
    });
    for (auto& p : due) {
        // Destroying a parent frees its children: skip requests whose object is already gone.
        if (!p.stamp.Alive()) continue;
        p.object->MarkDestroyRequested();
        p.object->DestroyNow();
    }
    due.clear();
    if (due.capacity() > spare.capacity()) spare = std::move(due);
}

std::size_t DestroyQueue::PendingCount() { return Queue().size(); }
void DestroyQueue::Reset() { Queue().clear(); }

}  // namespace Engine
