#pragma once
// The registry of engine and game types by short name: scene and prefab files name component
// types, asset files name their asset type, and the game uses short class names as data (store
// keys, resource names, screen scene names). Registration is one line in the type's .cpp:
//
//   ENGINE_COMPONENT(Rigidbody)        // a component that scene files can add
//   ENGINE_ASSET(GameSettings)         // an asset type that asset files can hold
//   ENGINE_TYPE_NAME(GameSaveData)     // just the short name, for types used as data
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine {

class Component;
class GameObject;

enum class TypeCategory { Plain, Component, Asset };

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    TypeCategory category = TypeCategory::Plain;
    /// Makes a new instance (components: detached, to be attached with GameObject::AddComponent).
    std::function<std::unique_ptr<Object>()> create;
    /// Whether `object` is of this type or derives from it.
    std::function<bool(const Object*)> isInstance;
};

class TypeRegistry {
public:
    template <class T>
    static void RegisterComponent(std::string_view name);
    template <class T>
    static void RegisterAsset(std::string_view name);
    template <class T>
    static void RegisterName(std::string_view name) {
        TypeInfo info;
        info.name = StripNamespace(name);
        info.type = typeid(T);
        Add(std::move(info));
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    /// The short name: the registered one, else the demangled name without namespaces.
    static std::string ShortName(const std::type_info& type);
    template <class T>
    static std::string ShortName() {
        return ShortName(typeid(T));
    }
    static std::vector<const TypeInfo*> All();

    static std::string StripNamespace(std::string_view name);

private:
    static void Add(TypeInfo info);
};

template <class T>
void TypeRegistry::RegisterComponent(std::string_view name) {
    TypeInfo info;
    info.name = StripNamespace(name);
    info.type = typeid(T);
    info.category = TypeCategory::Component;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) info.create = [] { return std::unique_ptr<Object>(new T()); };
    info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    Add(std::move(info));
}

template <class T>
void TypeRegistry::RegisterAsset(std::string_view name) {
    TypeInfo info;
    info.name = StripNamespace(name);
    info.type = typeid(T);
    info.category = TypeCategory::Asset;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) info.create = [] { return std::unique_ptr<Object>(new T()); };
    info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    Add(std::move(info));
}

}  // namespace Engine

#define ENGINE_DETAIL_CAT2(a, b) a##b
#define ENGINE_DETAIL_CAT(a, b) ENGINE_DETAIL_CAT2(a, b)
#define ENGINE_COMPONENT(T)                                                                                  \
    namespace {                                                                                              \
    [[maybe_unused]] const bool ENGINE_DETAIL_CAT(engineRegistered_, __COUNTER__) = (::Engine::TypeRegistry::RegisterComponent<T>(#T), true); \
    }
#define ENGINE_ASSET(T)                                                                                      \
    namespace {                                                                                              \
    [[maybe_unused]] const bool ENGINE_DETAIL_CAT(engineRegistered_, __COUNTER__) = (::Engine::TypeRegistry::RegisterAsset<T>(#T), true); \
    }
#define ENGINE_TYPE_NAME(T)                                                                                  \
    namespace {                                                                                              \
    [[maybe_unused]] const bool ENGINE_DETAIL_CAT(engineRegistered_, __COUNTER__) = (::Engine::TypeRegistry::RegisterName<T>(#T), true); \
    }
