#pragma once
// The service container: registrations bind an implementation (a type the container constructs, or
// a ready instance) with a lifetime to one or more abstractions; a lookup of an abstraction gives the
// implementation most recently bound to it. The container picks a public constructor and supplies
// its parameters from itself, detecting dependency cycles while it plans.
//
//   CreateService<AudioService>(container).ExclusivelyBindTo<IAudioService>().AsSingleton();
//   CreateService<Settings>(container, settingsInstance).ExclusivelyBindTo<ISettings>().AsSingleton();
//   CreateService(container).SetImplementationType<Ads>().ExclusivelyBindTo<IAds>().ExclusivelyBindTo<IRewards>().AsSingleton();
//   auto audio = GetRequiredService<IAudioService>(container);
//
// Safe for several threads; every lock is re-entrant.
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ServiceType.h"

namespace Arbor {
/// An object was used after it was disposed.
class ObjectDisposedException : public std::logic_error {
public:
    explicit ObjectDisposedException(std::string objectName)
        : std::logic_error("'" + objectName + "' was disposed and can no longer be used."), _objectName(std::move(objectName)) {}
    const std::string& ObjectName() const { return _objectName; }

private:
    std::string _objectName;
};
/// An argument is outside the values the operation takes.
class ArgumentOutOfRangeException : public std::out_of_range {
public:
    explicit ArgumentOutOfRangeException(std::string paramName) : std::out_of_range(paramName), _paramName(std::move(paramName)) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};
}  // namespace Arbor

namespace Arbor::Ioc {

enum class ServiceLifetime : int { Singleton = 0, Scoped = 1, Transient = 2 };
enum class ServiceBindingOptions : int { None = 0, Exclusive = 1, Default = 0 };
enum class ServiceContainerMode : int { RuntimeMultiThread = 0 };

struct ServiceBinding {
    TypeRef Type = nullptr;
    ServiceBindingOptions Options = ServiceBindingOptions::None;
};

class IServiceProvider {
public:
    virtual ~IServiceProvider() = default;
    /// The service bound to `type` (already converted to it; a collection request gives a
    /// std::vector<std::shared_ptr<E>>), or nullptr when nothing is bound.
    virtual ServicePtr GetService(TypeRef type) = 0;
};

class IServiceScopeFactory {
public:
    virtual ~IServiceScopeFactory() = default;
};

using ServiceFactory = std::function<ServicePtr(IServiceProvider&)>;

class IServiceDescriptor {
public:
    virtual ~IServiceDescriptor() = default;
    virtual ServiceLifetime Lifetime() const = 0;
    virtual TypeRef ImplementationType() const = 0;
    virtual std::vector<ServiceBinding> Bindings() const = 0;
    /// The ready instance (pointing at an object of ImplementationType), or nullptr.
    virtual ServicePtr ImplementationInstance() const = 0;
    virtual ServiceFactory ImplementationFactory() const = 0;
};

class IServiceContainer : public IServiceProvider {
public:
    virtual bool ContainsAbstraction(TypeRef type) const = 0;
    virtual void AddService(const IServiceDescriptor& descriptor) = 0;
};

struct ServiceContainerOptions {
    ServiceContainerMode Mode = ServiceContainerMode::RuntimeMultiThread;
    bool CaptureDisposableTransientServices = false;
    bool AllowToInjectDefaults = false;
    static const ServiceContainerOptions& Default();
};

class ServiceProviderEngine;

/// The container: owns its engine and forwards everything to it.
class ServiceContainer final : public IServiceContainer {
public:
    explicit ServiceContainer(const ServiceContainerOptions* options = nullptr);
    ~ServiceContainer() override;
    ServiceContainer(const ServiceContainer&) = delete;
    ServiceContainer& operator=(const ServiceContainer&) = delete;

    ServicePtr GetService(TypeRef type) override;
    bool ContainsAbstraction(TypeRef type) const override;
    void AddService(const IServiceDescriptor& descriptor) override;
    /// Disposes captured services in reverse order of creation; later use raises ObjectDisposedException.
    void Dispose();

private:
    std::shared_ptr<ServiceProviderEngine> _engine;
};

// ---- fluent registration ----

/// Shared part of the fluent descriptors: collects bindings, lifetime, implementation.
class FluentDescriptorBase : public IServiceDescriptor {
public:
    explicit FluentDescriptorBase(IServiceContainer& container) : _container(&container) {}
    ServiceLifetime Lifetime() const override { return _lifetime; }
    TypeRef ImplementationType() const override { return _implementationType; }
    std::vector<ServiceBinding> Bindings() const override { return _abstractions; }
    ServicePtr ImplementationInstance() const override { return _implementationInstance; }
    ServiceFactory ImplementationFactory() const override { return {}; }
    /// Completes the implementation type from the instance or the descriptor's type.
    virtual void Build() = 0;
    /// Build, then register with the container (which copies the values now).
    void Apply() {
        Build();
        _container->AddService(*this);
    }

protected:
    IServiceContainer* _container;
    std::vector<ServiceBinding> _abstractions;
    ServiceLifetime _lifetime = ServiceLifetime::Singleton;
    TypeRef _implementationType = nullptr;
    ServicePtr _implementationInstance;
};

/// Chaining operations shared by both descriptors (CRTP, so each returns its own type).
template <class Self>
class FluentGeneral : public FluentDescriptorBase {
public:
    using FluentDescriptorBase::FluentDescriptorBase;
    Self& SetLifetime(ServiceLifetime lifetime) {
        _lifetime = lifetime;
        return Me();
    }
    template <class TAbstraction>
    Self& BindTo(ServiceBindingOptions options = ServiceBindingOptions::Default) {
        _abstractions.push_back({TypeOf<TAbstraction>(), options});
        return Me();
    }
    template <class TAbstraction>
    Self& ExclusivelyBindTo() {
        return BindTo<TAbstraction>(ServiceBindingOptions::Exclusive);
    }
    Self& Apply() {
        FluentDescriptorBase::Apply();
        return Me();
    }
    /// SetLifetime(Singleton), then Apply.
    Self& AsSingleton() {
        SetLifetime(ServiceLifetime::Singleton);
        return Apply();
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

/// A registration whose implementation is set at run time (by type or by instance).
class ServiceFluentDescriptor final : public FluentGeneral<ServiceFluentDescriptor> {
public:
    using FluentGeneral::FluentGeneral;
    template <class TImplementation>
    ServiceFluentDescriptor& SetImplementationType() {
        _implementationType = TypeOf<TImplementation>();
        return *this;
    }
    template <class U>
    ServiceFluentDescriptor& SetImplementationInstance(std::shared_ptr<U> instance);
    void Build() override {
        if (!_implementationType && _implementationInstance) _implementationType = _instanceType;
    }

private:
    TypeRef _instanceType = nullptr;
};

/// A registration typed by its implementation T.
template <class T>
class ServiceFluentDescriptorOf final : public FluentGeneral<ServiceFluentDescriptorOf<T>> {
public:
    using FluentGeneral<ServiceFluentDescriptorOf<T>>::FluentGeneral;
    ServiceFluentDescriptorOf& SetImplementationInstance(std::shared_ptr<T> instance) {
        this->_implementationInstance = std::static_pointer_cast<void>(std::move(instance));
        return *this;
    }
    void Build() override {
        if (!this->_implementationType) this->_implementationType = TypeOf<T>();
    }
};

template <class U>
ServiceFluentDescriptor& ServiceFluentDescriptor::SetImplementationInstance(std::shared_ptr<U> instance) {
    _implementationInstance = std::static_pointer_cast<void>(instance);
    _instanceType = TypeOf<U>();
    if constexpr (std::is_polymorphic_v<U>)
        if (instance && typeid(*instance) != typeid(U)) _instanceType = RuntimeTypeOf(typeid(*instance), TypeOf<U>());
    return *this;
}

/// An untyped registration on the container.
inline ServiceFluentDescriptor CreateService(IServiceContainer& container) { return ServiceFluentDescriptor(container); }
/// A registration of implementation T.
template <class T>
ServiceFluentDescriptorOf<T> CreateService(IServiceContainer& container) {
    return ServiceFluentDescriptorOf<T>(container);
}
/// A registration of a ready instance of T (the caller keeps owning it; the container never disposes it).
template <class T>
ServiceFluentDescriptorOf<T> CreateService(IServiceContainer& container, std::shared_ptr<T> instance) {
    ServiceFluentDescriptorOf<T> d(container);
    d.SetImplementationInstance(std::move(instance));
    return d;
}

template <class T>
bool ContainsAbstraction(const IServiceContainer& container) {
    return container.ContainsAbstraction(TypeOf<T>());
}

/// The service bound to T, or nullptr.
template <class T>
std::shared_ptr<T> GetService(IServiceProvider& provider) {
    return std::static_pointer_cast<T>(provider.GetService(TypeOf<T>()));
}

[[noreturn]] void ThrowNoService(TypeRef type);

/// The service bound to T; raises InvalidOperationException "There is no service of type '{0}'." when none.
template <class T>
std::shared_ptr<T> GetRequiredService(IServiceProvider& provider) {
    auto service = GetService<T>(provider);
    if (!service) ThrowNoService(TypeOf<T>());
    return service;
}

}  // namespace Arbor::Ioc
