#pragma once
// Object: the base of everything the engine owns (game objects, components, assets), and Ref<T>,
// the weak handle code keeps to such objects across frames.
//
// Every live object holds a slot in a process-wide table; destroying it bumps the slot's generation.
// A Ref remembers slot and generation, so a reference to a destroyed object tests false instead of
// dangling, and a reference that was never set can be told apart from one whose object is gone.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Exceptions.h"

namespace Engine {

class Object;

/// Demangled C++ name of a type, without namespaces (defined with the field reflection).
std::string ShortTypeName(const std::type_info& type);

namespace detail {
struct ObjectSlots {
    /// Looks up a live object; nullptr if the slot's generation moved on.
    static Object* Get(std::uint32_t slot, std::uint32_t generation);
    static std::pair<std::uint32_t, std::uint32_t> Acquire(Object* object);
    static void Release(std::uint32_t slot);
    static std::size_t LiveCount();
};
}  // namespace detail

/// Base of engine objects: an instance id, a name, and a liveness slot.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process; never reused.
    std::int64_t GetInstanceID() const { return _instanceId; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// The registered short type name ("Rigidbody", "GameSettings"); the C++ name if unregistered.
    std::string_view TypeName() const;

    /// True once Destroy has been requested (the object is still reachable until the frame ends).
    bool IsDestroyRequested() const { return _destroyRequested; }

    /// Destroys the object at the end of the frame (after `delaySeconds` of scaled time if given).
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Destroys the object now. Meant for tests and tools; game code uses Destroy.
    static void DestroyImmediate(Object* object);
    /// Looks up a live object by instance id.
    static Object* FindByInstanceID(std::int64_t id);

    std::uint32_t SlotIndex() const { return _slot; }
    std::uint32_t SlotGeneration() const { return _generation; }

protected:
    /// Performs the actual destruction; GameObject and Component override it to run their hooks
    /// and detach from their owner. The default deletes an object nobody else owns.
    virtual void DestroyNow();
    friend struct DestroyQueue;
    void MarkDestroyRequested() { _destroyRequested = true; }

private:
    std::int64_t _instanceId;
    std::uint32_t _slot;
    std::uint32_t _generation;
    std::string _name;
    bool _destroyRequested = false;
};

/// Weak handle to an engine object, or to any polymorphic interface an engine object implements.
/// `if (ref)` is false when it was never set and when its object has been destroyed.
template <class T>
class Ref {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
        if (!other.Get() && other.WasSet()) _set = true;  // keep "set but missing"
    }

    /// The object, or nullptr when unset or destroyed.
    T* Get() const {
        if (!_set || !_ptr) return nullptr;
        return detail::ObjectSlots::Get(_slot, _generation) ? _ptr : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    /// Dereferences; throws MissingReferenceException for a destroyed object and
    /// NullReferenceException for an unset reference.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    /// True if an object was ever assigned, even if it has since been destroyed.
    bool WasSet() const { return _set; }
    /// True if an object was assigned and has been destroyed.
    bool IsMissing() const { return _set && Get() == nullptr; }
    void Reset(T* object = nullptr) {
        _ptr = object;
        _set = object != nullptr;
        if (object) {
            const Object* base = AsObject(object);
            _slot = base ? base->SlotIndex() : 0;
            _generation = base ? base->SlotGeneration() : 0;
            if (!base) _set = false, _ptr = nullptr;
        }
    }
    /// Dynamic cast to another type the same object may implement.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }
    /// Same object (by identity); two unset references are equal, and so are two missing ones
    /// that pointed at the same object.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _set == other.WasSet() && (!_set || (_slot == other.SlotIndex() && _generation == other.SlotGeneration()));
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    std::uint32_t SlotIndex() const { return _slot; }
    std::uint32_t SlotGeneration() const { return _generation; }

private:
    static const Object* AsObject(T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(p);
        else
            return dynamic_cast<const Object*>(p);
    }
    T* Checked() const {
        T* p = Get();
        if (p) return p;
        if (_set) throw MissingReferenceException("This " + TypeLabel() + " reference outlived its object: it was destroyed; test the reference before use.");
        throw NullReferenceException("This " + TypeLabel() + " reference was never given an object.");
    }
    static std::string TypeLabel() { return ShortTypeName(typeid(T)); }

    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
    bool _set = false;
};

/// True when the reference is unset or its object destroyed (the engine's "missing" test).
template <class T>
bool IsMissingOrNull(const Ref<T>& r) {
    return !r;
}
/// Remembers an object by its liveness slot, so it can be tested after the object may have been
/// freed without touching its memory.
struct ObjectStamp {
    const Object* object = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    ObjectStamp() = default;
    explicit ObjectStamp(const Object* o) : object(o), slot(o ? o->SlotIndex() : 0), generation(o ? o->SlotGeneration() : 0) {}
    bool Alive() const { return object && detail::ObjectSlots::Get(slot, generation) == object; }
};


}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    std::size_t operator()(const Engine::Ref<T>& r) const noexcept {
        return (std::size_t(r.SlotIndex()) << 32) ^ r.SlotGeneration() ^ std::size_t(r.WasSet());
    }
};
