/*
 * Keeps a process-wide table of live objects so that handles can be tested without touching freed
 * memory. The Object constructor takes a slot and records the new instance id; the destructor
 * undoes both and bumps the slot's generation. Destroy hands an object to DestroyQueue, while
 * DestroyImmediate goes straight to DestroyNow. The table does not own the objects it points to.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "engine/core/DestroyQueue.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace detail {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero Ref is never live
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
    std::unordered_map<std::int64_t, Object*> byId;
};
SlotTable& Table() {
    static SlotTable* t = new SlotTable();  // outlives static destruction of objects
    return *t;
}
}  // namespace

Object* ObjectSlots::Get(std::uint32_t slot, std::uint32_t generation) {
    auto& t = Table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

// Reuses the most recently freed slot before growing the table. If slot 5 is released at
// generation 1 and then taken again, the pair is {5, 2}, so Get(5, 1) from an old handle returns
// nullptr.
std::pair<std::uint32_t, std::uint32_t> ObjectSlots::Acquire(Object* object) {
    auto& t = Table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

void ObjectSlots::Release(std::uint32_t slot) {
    auto& t = Table();
    Slot& s = t.slots[slot];
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(slot);
    --t.live;
}

std::size_t ObjectSlots::LiveCount() { return Table().live; }
}  // namespace detail

namespace {
std::int64_t NextInstanceId() {
    static std::int64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _instanceId(NextInstanceId()) {
    auto [slot, generation] = detail::ObjectSlots::Acquire(this);
    _slot = slot;
    _generation = generation;
    detail::Table().byId[_instanceId] = this;
}

// Runs after the derived destructors, so handles still resolve to the object while those execute.
Object::~Object() {
    detail::Table().byId.erase(_instanceId);
    detail::ObjectSlots::Release(_slot);
}

std::string_view Object::TypeName() const {
    if (auto* info = TypeRegistry::Find(typeid(*this))) return info->name;
    // The returned view points into this buffer, so it holds only until the next fallback on the
    // same thread.
    thread_local std::string fallback;
    fallback = ShortTypeName(typeid(*this));
    return fallback;
}

void Object::DestroyNow() { delete this; }

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || object->_destroyRequested) return;
    DestroyQueue::Enqueue(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    DestroyQueue::Forget(object);
    // Set before teardown so that a Destroy call on this object from a hook returns early instead
    // of queueing it again.
    object->_destroyRequested = true;
    object->DestroyNow();
}

Object* Object::FindByInstanceID(std::int64_t id) {
    auto& m = detail::Table().byId;
    auto it = m.find(id);
    return it == m.end() ? nullptr : it->second;
}


}  // namespace Engine
