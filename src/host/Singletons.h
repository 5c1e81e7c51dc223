#pragma once
// The framework's static access points: each finds or makes the single instance of a class once and
// keeps it.
//
// - Singleton<T>: the first active T in the loaded scenes; looked up again once it is destroyed.
// - ScriptableSingleton<T>: the settings asset of type T, loaded by T's short name.
// - PolymorphicComponentSingleton / PolymorphicScriptableSingleton / PolymorphicSingleton: the
//   instance is stored under an abstraction and found by an implementation type; the first one
//   stored wins for good, and asking for another implementation gives none.
// - LazyValue<T>: a value made on first use. ComponentModule<T>: a behaviour bound to a T beside it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "host/AppHost.h"

namespace NimbusTools {

namespace detail {
/// Registers, once per static, the test-only reset of a process-wide instance.
void RegisterSingletonReset(const std::type_info& owner, std::function<void()> reset);
[[noreturn]] void ThrowSingletonMissing(const std::type_info& implementation);
std::string FullTypeName(const std::type_info& type);
}  // namespace detail

/// Checks shared by the polymorphic singletons.
class PolymorphicSingletonUtils {
public:
    /// Engine kind: missing includes destroyed.
    template <class TImplementation, class R>
    static void AssertEngineInstanceExists(const R& instance, bool allowNull) {
        if (!allowNull && !instance) detail::ThrowSingletonMissing(typeid(TImplementation));
    }
    /// Plain kind: missing is only "never set".
    template <class TImplementation, class P>
    static void AssertInstanceExists(const P& instance, bool allowNull) {
        if (!allowNull && instance == nullptr) detail::ThrowSingletonMissing(typeid(TImplementation));
    }
};

/// A scene behaviour with one instance, found in the loaded scenes.
template <class T>
class Singleton : public Engine::Behaviour {
public:
    /// The first active T in the loaded scenes, or nullptr; looked up again while missing.
    static T* Instance() {
        auto& s = Static();
        if (!s) s = Engine::Ref<T>(Engine::FindFirstObjectOfType<T>());
        return s.Get();
    }

private:
    static Engine::Ref<T>& Static() {
        static Engine::Ref<T> instance;
        static const bool registered = (detail::RegisterSingletonReset(typeid(Singleton<T>), [] { instance = {}; }), true);
        (void)registered;
        return instance;
    }
};

/// A settings asset with one instance, loaded from resources by its short type name.
template <class T>
class ScriptableSingleton : public Engine::Asset {
public:
    static T* Instance() {
        auto& s = Static();
        if (!s) s = Engine::Ref<T>(Engine::Resources::Load<T>(Engine::TypeRegistry::ShortName<T>()));
        return s.Get();
    }

private:
    static Engine::Ref<T>& Static() {
        static Engine::Ref<T> instance;
        static const bool registered = (detail::RegisterSingletonReset(typeid(ScriptableSingleton<T>), [] { instance = {}; }), true);
        (void)registered;
        return instance;
    }
};

namespace detail {
/// The stored instance of an engine-object polymorphic singleton and the lookups both kinds share.
/// `Owner` tells the component kind from the scriptable kind, so each has its own static.
template <class Owner, class TAbstraction>
struct PolymorphicEngineInstance {
    static Engine::Ref<TAbstraction>& Static() {
        static Engine::Ref<TAbstraction> instance;
        static const bool registered = (RegisterSingletonReset(typeid(Owner), [] { instance = {}; }), true);
        (void)registered;
        return instance;
    }
    /// The stored instance as TImplementation (none when another implementation was stored first).
    template <class TImplementation>
    static TImplementation* Get() {
        return dynamic_cast<TImplementation*>(Static().Get());
    }
    /// Runs the lookup only while nothing was ever stored (a plain absence test, even for engine
    /// objects), checks it with the engine-kind test, then stores it.
    template <class TImplementation, class Lookup>
    static TImplementation* CheckThenStore(bool allowNull, Lookup&& lookup) {
        auto& s = Static();
        if (!s.WasSet()) {
            Engine::Ref<TImplementation> found(lookup());
            PolymorphicSingletonUtils::AssertEngineInstanceExists<TImplementation>(found, allowNull);
            s = Engine::Ref<TAbstraction>(found.Get());
        }
        return Get<TImplementation>();
    }
    /// The container lookup stores first and checks after, as a plain object.
    template <class TImplementation>
    static TImplementation* FromServiceContainer(bool allowNull) {
        auto& s = Static();
        if (!s.WasSet()) {
            TImplementation* found = nullptr;
            if (Arbor::AppHost::Attached()) found = Arbor::Ioc::GetService<TImplementation>(Arbor::AppHost::ServiceContainer()).get();
            s = Engine::Ref<TAbstraction>(found);
            PolymorphicSingletonUtils::AssertInstanceExists<TImplementation>(found, allowNull);
        }
        return Get<TImplementation>();
    }
};
}  // namespace detail

/// A scene behaviour stored under TAbstraction; concrete classes expose their own accessor.
template <class TAbstraction>
class PolymorphicComponentSingleton : public Engine::Behaviour {
    using Store = detail::PolymorphicEngineInstance<PolymorphicComponentSingleton<TAbstraction>, TAbstraction>;

protected:
    /// The first active TImplementation in the loaded scenes, or (allowCreate) a new object named
    /// after it that survives scene changes.
    template <class TImplementation>
    static TImplementation* GetInstance(bool allowCreate, bool allowNull) {
        return Store::template CheckThenStore<TImplementation>(allowNull, [&]() -> TImplementation* {
            TImplementation* found = Engine::FindFirstObjectOfType<TImplementation>();
            if (!found && allowCreate) {
                auto* go = Engine::GameObject::Create(Engine::TypeRegistry::ShortName<TImplementation>());
                found = go->template AddComponent<TImplementation>();
                Engine::SceneManager::DontDestroyOnLoad(go);
            }
            return found;
        });
    }
    template <class TImplementation>
    static TImplementation* GetInstance(const std::function<TImplementation*()>& fabric, bool allowNull) {
        return Store::template CheckThenStore<TImplementation>(allowNull, fabric);
    }
    template <class TImplementation>
    static TImplementation* GetInstanceOnScene(bool allowNull) {
        return Store::template CheckThenStore<TImplementation>(allowNull, [] { return Engine::FindFirstObjectOfType<TImplementation>(); });
    }
    /// A copy of the template loaded from resources, instantiated in the scene.
    template <class TImplementation>
    static TImplementation* GetInstanceFromResources(const std::string& resourcesPath, bool allowNull) {
        auto& s = Store::Static();
        if (!s.WasSet()) {
            Engine::Ref<TImplementation> loaded(Engine::Resources::Load<TImplementation>(resourcesPath));
            PolymorphicSingletonUtils::AssertEngineInstanceExists<TImplementation>(loaded, allowNull);
            if (loaded) s = Engine::Ref<TAbstraction>(Engine::Instantiate(loaded.Get()));
        }
        return Store::template Get<TImplementation>();
    }
    template <class TImplementation>
    static TImplementation* GetInstanceFromServiceContainer(bool allowNull) {
        return Store::template FromServiceContainer<TImplementation>(allowNull);
    }
};

/// A settings asset stored under TAbstraction.
template <class TAbstraction>
class PolymorphicScriptableSingleton : public Engine::Asset {
    using Store = detail::PolymorphicEngineInstance<PolymorphicScriptableSingleton<TAbstraction>, TAbstraction>;

protected:
    /// The asset named after TImplementation, or (allowCreate) a new in-memory one.
    template <class TImplementation>
    static TImplementation* GetInstance(bool allowCreate, bool allowNull) {
        return Store::template CheckThenStore<TImplementation>(allowNull, [&]() -> TImplementation* {
            auto name = Engine::TypeRegistry::ShortName<TImplementation>();
            TImplementation* found = Engine::Resources::Load<TImplementation>(name);
            if (!found && allowCreate) {
                auto created = std::make_unique<TImplementation>();
                found = created.get();
                Engine::Resources::Register(name, std::move(created));
            }
            return found;
        });
    }
    template <class TImplementation>
    static TImplementation* GetInstance(const std::function<TImplementation*()>& fabric, bool allowNull) {
        return Store::template CheckThenStore<TImplementation>(allowNull, fabric);
    }
    /// The asset at the path itself (no copy).
    template <class TImplementation>
    static TImplementation* GetInstanceFromResources(const std::string& resourcesPath, bool allowNull) {
        return Store::template CheckThenStore<TImplementation>(allowNull, [&] { return Engine::Resources::Load<TImplementation>(resourcesPath); });
    }
    template <class TImplementation>
    static TImplementation* GetInstanceFromServiceContainer(bool allowNull) {
        return Store::template FromServiceContainer<TImplementation>(allowNull);
    }
};

/// A plain object stored under TAbstraction.
template <class TAbstraction>
class PolymorphicSingleton {
protected:
    template <class TImplementation>
    static std::shared_ptr<TImplementation> GetInstance() {
        auto& s = Static();
        if (!s) s = std::make_shared<TImplementation>();
        return std::dynamic_pointer_cast<TImplementation>(s);
    }
    template <class TImplementation>
    static std::shared_ptr<TImplementation> GetInstance(const std::function<std::shared_ptr<TImplementation>()>& fabric, bool allowNull) {
        auto& s = Static();
        if (!s) {
            s = fabric();
            AssertInstanceExists<TImplementation>(s, allowNull);
        }
        return std::dynamic_pointer_cast<TImplementation>(s);
    }
    template <class TImplementation>
    static std::shared_ptr<TImplementation> GetInstanceFromServiceContainer(bool allowNull) {
        auto& s = Static();
        if (!s) {
            if (Arbor::AppHost::Attached()) s = Arbor::Ioc::GetService<TImplementation>(Arbor::AppHost::ServiceContainer());
            AssertInstanceExists<TImplementation>(s, allowNull);
        }
        return std::dynamic_pointer_cast<TImplementation>(s);
    }

private:
    template <class TImplementation, class P>
    static void AssertInstanceExists(const P& instance, bool allowNull) {
        if (!allowNull && !instance) detail::ThrowSingletonMissing(typeid(TImplementation));
    }
    static std::shared_ptr<TAbstraction>& Static() {
        static std::shared_ptr<TAbstraction> instance;
        static const bool registered = (detail::RegisterSingletonReset(typeid(PolymorphicSingleton<TAbstraction>), [] { instance.reset(); }), true);
        (void)registered;
        return instance;
    }
};

/// A value made by its factory on first read.
template <class T>
class LazyValue {
public:
    static LazyValue Create(std::function<T()> instanceFactory) {
        LazyValue v;
        v._instanceFactory = std::move(instanceFactory);
        return v;
    }
    T& Value() {
        InitializeIfRequired();
        return _value;
    }
    void SetValue(T value) {
        _value = std::move(value);
        _instanceFactory = nullptr;
        _hasValue = true;
    }
    bool IsValueCreated() const { return _hasValue; }
    void InitializeIfRequired() {
        if (_hasValue) return;
        _value = _instanceFactory ? _instanceFactory() : T{};
        _instanceFactory = nullptr;
        _hasValue = true;
    }

private:
    bool _hasValue = false;
    T _value{};
    std::function<T()> _instanceFactory;
};

/// A behaviour that works on a main component of type T on the same object.
template <class T>
class ComponentModule : public Engine::Behaviour {
public:
    T* MainComponent() const { return _mainComponent.Get(); }
    void Fields(Engine::FieldVisitor& v) override {
        Engine::Behaviour::Fields(v);
        v("_mainComponent", _mainComponent);
    }
    /// Binds to the T beside it when none is set; logs an error when there is none.
    void TryAssignMainComponent() {
        if (_mainComponent) return;
        if (T* found = GetComponent<T>()) {
            _mainComponent = found;
            return;
        }
        Engine::Debug::LogError(detail::FullTypeName(typeid(*this)) + " requires a component of type '" + detail::FullTypeName(typeid(T)) + "' to bind to.");
    }

protected:
    /// Subclasses extend this step and call the base first.
    void OnEnable() override {
        if (!_mainComponent) TryAssignMainComponent();
    }
    /// The editor's reset step; there is no editor at run time.
    virtual void Reset() { TryAssignMainComponent(); }

    Engine::Ref<T> _mainComponent;
};

}  // namespace NimbusTools
