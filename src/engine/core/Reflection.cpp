/*
 * Supplies the non-template helpers behind the field reflection templates: readable type names,
 * the error for an integer that does not fit its field, and the search that lets a game object
 * fill a component-typed reference.
 */
#include "engine/core/Reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>


#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"

namespace Engine {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer releases it with std::free.
    // On failure the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? out.get() : type.name();
    // Drop namespaces outside template arguments: "Engine::Ref<Game::X>" -> "Ref<Game::X>".
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // The last outer "::" wins: in "Engine::Ref<Game::X>" cut stays at 8, because the inner
        // "::" sits at depth 1.
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
    }
    name = name.substr(cut);
    if (name.rfind("basic_string<char", 0) == 0) return "string";
    return name;
}

namespace detail {
// Returns the first match in Components() order. Null, or an object that is not a GameObject,
// gives nullptr, which makes ReferenceAdapter::Set return false and leave the field unchanged.
Object* FindComponentMatching(Object* object, bool (*matches)(Object*)) {
    auto* go = dynamic_cast<GameObject*>(object);
    if (!go) return nullptr;
    for (auto& c : go->Components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

std::string ListTypeName(const std::string& element) { return "List<" + element + ">"; }

void ThrowIntegerRange(std::int64_t v, std::int64_t lo, std::int64_t hi, const char* type) {
    throw ArgumentException("Value " + std::to_string(v) + " is outside the range of " + type + " [" + std::to_string(lo) + ", " +
                            std::to_string(hi) + "].");
}

std::string FloatArrayTypeName(FloatArrayKind kind, std::size_t n) {
    switch (kind) {
        case FloatArrayKind::Quaternion: return "Quaternion";
        case FloatArrayKind::Color: return "Color";
        case FloatArrayKind::Rect: return "Rect";
        // Only plain vectors carry their size in the name: n = 3 gives "Vector3".
        case FloatArrayKind::Vector: return "Vector" + std::to_string(n);
    }
    return "Vector";
}
}  // namespace detail

}  // namespace Engine
