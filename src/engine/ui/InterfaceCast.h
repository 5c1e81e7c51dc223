#pragma once
// InterfaceCast (internal): dynamic_cast for the UI's hot loops. Casts across the engine's shared
// libraries compare type names, and layout asks every component of every rect several times a
// pass whether it is a layout element. For one complete type the offset from its Component to a
// base (or interface) is fixed, so it is worked out once per type and reused.
#include <cstddef>
#include <limits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"

namespace Engine::detail {

template <class To>
To* InterfaceCast(Component* c) {
    if (!c) return nullptr;
    constexpr std::ptrdiff_t None = std::numeric_limits<std::ptrdiff_t>::min();
    static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* type = &typeid(*c);
    auto it = offsets.find(type);
    if (it == offsets.end()) {
        To* p = dynamic_cast<To*>(c);
        it = offsets.emplace(type, p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : None).first;
    }
    if (it->second == None) return nullptr;
    return reinterpret_cast<To*>(reinterpret_cast<char*>(c) + it->second);
}

template <class To>
const To* InterfaceCast(const Component* c) {
    return InterfaceCast<To>(const_cast<Component*>(c));
}

}  // namespace Engine::detail
