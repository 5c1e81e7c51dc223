#pragma once
// TweenId: what identifies a tween so it can be found and killed later — an engine object (the
// usual owner), an integer, a text, or the address of some other object.
//
// An engine-object id is also an owner: once that object is destroyed, the tweens it identifies
// stop without running callbacks.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

/// The identity of a tween (or of a tween's target, when killing by target).
class TweenId {
public:
    enum class Kind : std::uint8_t { None, Object, Integer, Text, Address };

    TweenId() = default;
    TweenId(std::nullptr_t) {}
    /// Any pointer: an engine object (or an interface an engine object implements) becomes an
    /// object id; anything else is identified by its address.
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    TweenId(T* pointer) {
        SetPointer(pointer);
    }
    template <class T>
    TweenId(const Ref<T>& ref) {
        SetPointer(ref.Get());
        if (!ref.Get() && ref.WasSet()) {
            _kind = Kind::Object;
            _slot = ref.SlotIndex();
            _generation = ref.SlotGeneration();
        }
    }
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>
    TweenId(T value) : _kind(Kind::Integer), _integer(static_cast<std::int64_t>(value)) {}
    TweenId(std::string_view text) : _kind(Kind::Text), _text(text) {}
    TweenId(const char* text) : _kind(text ? Kind::Text : Kind::None), _text(text ? text : "") {}
    TweenId(char* text) : TweenId(static_cast<const char*>(text)) {}
    TweenId(const std::string& text) : _kind(Kind::Text), _text(text) {}

    Kind GetKind() const { return _kind; }
    bool IsNone() const { return _kind == Kind::None; }
    bool IsObject() const { return _kind == Kind::Object; }
    /// The object of an object id while it lives; nullptr otherwise.
    Object* GetObject() const { return _kind == Kind::Object ? detail::ObjectSlots::Get(_slot, _generation) : nullptr; }
    /// False only for an object id whose object has been destroyed.
    bool IsAlive() const { return _kind != Kind::Object || detail::ObjectSlots::Get(_slot, _generation) != nullptr; }

    /// Engine internal: the liveness slot of an object id.
    std::uint32_t ObjectSlot() const { return _slot; }
    std::uint32_t ObjectGeneration() const { return _generation; }

    bool operator==(const TweenId& o) const {
        if (_kind != o._kind) return false;
        switch (_kind) {
            case Kind::None: return true;
            case Kind::Object: return _slot == o._slot && _generation == o._generation;
            case Kind::Integer: return _integer == o._integer;
            case Kind::Text: return _text == o._text;
            case Kind::Address: return _address == o._address;
        }
        return false;
    }

private:
    template <class T>
    void SetPointer(T* pointer) {
        if (!pointer) return;
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            object = pointer;
        else if constexpr (std::is_polymorphic_v<T>)
            object = dynamic_cast<const Object*>(pointer);
        if (object) {
            _kind = Kind::Object;
            _slot = object->SlotIndex();
            _generation = object->SlotGeneration();
        } else {
            _kind = Kind::Address;
            _address = static_cast<const void*>(pointer);
        }
    }

    Kind _kind = Kind::None;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
    std::int64_t _integer = 0;
    const void* _address = nullptr;
    std::string _text;
};

}  // namespace Engine
