/*
 * Implements a dependency injection container that maps abstractions to registrations and builds
 * objects on request. AddService stores each registration as an entity, and the first lookup turns
 * that entity into a cached plan of nested call sites. The engine then runs the plan as its
 * visitor, passing along the scope that asked, so one plan serves every scope. Scoped and
 * singleton results are cached in a scope, with singletons going to the root scope, and objects
 * that need disposal are recorded there too. Disposing a scope releases those objects in reverse
 * order of capture.
 */
#include "host/ServiceContainer.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Exceptions.h"

namespace Arbor::Ioc {

using Engine::IndexOutOfRangeException;
using Engine::InvalidOperationException;
using Engine::NotSupportedException;

const ServiceContainerOptions& ServiceContainerOptions::Default() {
    // A function-local static is built once, on the first call, even when threads race, so the
    // returned reference stays valid for the rest of the program.
    static const ServiceContainerOptions options;
    return options;
}

// ---- messages (one per error the container raises) ----
namespace ServiceProviderUtils {
std::string NoService(TypeRef t) { return "There is no service of type '" + t->displayName + "'."; }
std::string DuplicateImplementation(TypeRef t) {
    return "Unable to add a new service of type '" + t->displayName + "'. The service container already contains a service with the same type.";
}
// Raised when the existing binding is the exclusive one, so the newcomer is refused whatever its
// own options are.
std::string BindingToExclusive(TypeRef impl, TypeRef abs) {
    return "Unable to make a binding between a service of type '" + impl->displayName + "' and a service abstraction of type '" + abs->displayName +
           "' because the abstraction is already reserved by another service and marked as exclusive.";
}
// The opposite case: the newcomer asks for exclusivity but the abstraction already has at least
// one entity.
std::string ExclusiveBindingToBound(TypeRef impl, TypeRef abs) {
    return "Unable to make an exclusive binding between a service of type '" + impl->displayName + "' and a service abstraction of type '" +
           abs->displayName + "' because the abstraction is already reserved by other services.";
}
std::string NoConstructor(TypeRef t) {
    return "A suitable constructor for type '" + t->displayName +
           "' could not be located. Ensure the type is concrete and services are registered for all parameters of a public constructor.";
}
std::string NoUsableConstructor(TypeRef t) {
    return "No constructor for type '" + t->displayName + "' can be instantiated using services from the service container and default values.";
}
std::string Ambiguous(TypeRef t, const std::string& a, const std::string& b) {
    return "Unable to activate type '" + t->displayName + "'. The following constructors are ambiguous:\n" + a + "\n" + b;
}
std::string CircularDependency(TypeRef t) { return "A circular dependency was detected for the service of type '" + t->displayName + "'."; }
/// Whether the type is a collection request; its element type when it is.
TypeRef IsServiceCollectionType(TypeRef t) { return t ? t->elementType : nullptr; }
}  // namespace ServiceProviderUtils

// Lookups report an unbound type as nullptr; this turns that result into an exception for callers
// that require the service.
void ThrowNoService(TypeRef type) { throw InvalidOperationException(ServiceProviderUtils::NoService(type)); }

// ---- plans ----
enum class CallSiteKind : int { Transient = 0, Scope = 1, Singleton = 2, Activator = 3, Constructor = 4, Constant = 5, Factory = 6 };

class ServiceProviderEngineScope;
struct ICallSite;

// The operations on plan nodes live here instead of in the nodes, which hold only data. The scope
// travels as an argument, so a node keeps no per-scope state and can be shared by all scopes.
struct ICallSiteVisitor {
    virtual ~ICallSiteVisitor() = default;
    virtual ServicePtr VisitTransientCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
    virtual ServicePtr VisitScopedCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
    virtual ServicePtr VisitSingletonCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
    virtual ServicePtr VisitActivatorCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
    virtual ServicePtr VisitConstructorCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
    virtual ServicePtr VisitConstantCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
    virtual ServicePtr VisitFactoryCallSite(const ICallSite& site, ServiceProviderEngineScope& scope) = 0;
};

// One node of a plan. Accept is const and calls the visitor method that matches the concrete node
// type, which is what makes the static_cast in each visitor method valid.
struct ICallSite {
    virtual ~ICallSite() = default;
    virtual CallSiteKind Kind() const = 0;
    virtual ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& scope) const = 0;
};

struct TransientCallSite final : ICallSite {
    // The inner node that creates the object; this wrapper only adds the lifetime behaviour around
    // it.
    std::shared_ptr<ICallSite> CallSite;
    TypeRef ImplementationType = nullptr;
    CallSiteKind Kind() const override { return CallSiteKind::Transient; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitTransientCallSite(*this, s); }
};
struct ScopedCallSite : ICallSite {
    std::shared_ptr<ICallSite> CallSite;
    // Key of the cached instance in a scope's ResolvedServices, taken from the implementation
    // type. One implementation bound to two abstractions therefore yields one instance per scope.
    TypeRef CacheKey = nullptr;
    CallSiteKind Kind() const override { return CallSiteKind::Scope; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitScopedCallSite(*this, s); }
};
// Derives from the scoped node so that the singleton visitor can hand it unchanged to the scoped
// one, with the root scope in place of the asking scope.
struct SingletonCallSite final : ScopedCallSite {
    CallSiteKind Kind() const override { return CallSiteKind::Singleton; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitSingletonCallSite(*this, s); }
};
struct ActivatorCallSite final : ICallSite {
    TypeRef ImplementationType = nullptr;
    CallSiteKind Kind() const override { return CallSiteKind::Activator; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitActivatorCallSite(*this, s); }
};
struct ConstructorCallSite final : ICallSite {
    // Points into the constructor list of the type, so that list must outlive the plan.
    const ConstructorInfo* Constructor = nullptr;
    // Parameter types rather than nested plans: each argument is looked up again on every run, so
    // a registration added after planning can still supply it.
    std::vector<TypeRef> ServiceTypes;
    CallSiteKind Kind() const override { return CallSiteKind::Constructor; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitConstructorCallSite(*this, s); }
};
struct ConstantCallSite final : ICallSite {
    ServicePtr ImplementationInstance;
    CallSiteKind Kind() const override { return CallSiteKind::Constant; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitConstantCallSite(*this, s); }
};
struct FactoryCallSite final : ICallSite {
    ServiceFactory ImplementationFactory;
    CallSiteKind Kind() const override { return CallSiteKind::Factory; }
    ServicePtr Accept(ICallSiteVisitor& v, ServiceProviderEngineScope& s) const override { return v.VisitFactoryCallSite(*this, s); }
};

// ---- registrations ----
struct ServiceEntity {
    ServiceLifetime Lifetime;
    std::vector<ServiceBinding> Bindings;
    TypeRef ImplementationType;
    ServicePtr ImplementationInstance;
    ServiceFactory ImplementationFactory;
    std::shared_ptr<ICallSite> CallSite;  // set once, on first planning
    // Serialises planning of this entity. It must be recursive: in a dependency cycle the same
    // thread comes back to an entity it is still planning, and has to get past the lock for
    // CallSiteChain to report the cycle.
    std::recursive_mutex Lock;
    // Pointer adjustments from the implementation object to each abstraction it was asked as.
    std::map<TypeRef, std::ptrdiff_t> Offsets;
    std::mutex OffsetsLock;

    explicit ServiceEntity(const IServiceDescriptor& d)
        : Lifetime(d.Lifetime()), Bindings(d.Bindings()), ImplementationType(d.ImplementationType()),
          ImplementationInstance(d.ImplementationInstance()), ImplementationFactory(d.ImplementationFactory()) {}
    // Used for the container's own entries, whose plan is assigned directly, so they carry neither
    // an instance nor a factory.
    ServiceEntity(ServiceLifetime lifetime, std::vector<ServiceBinding> bindings, TypeRef type)
        : Lifetime(lifetime), Bindings(std::move(bindings)), ImplementationType(type) {}

    /// The instance seen as `target` (a base of the implementation type), or nullptr.
    ServicePtr ConvertTo(const ServicePtr& instance, TypeRef target) {
        // Null passes through, and the implementation type itself needs no pointer adjustment.
        if (!instance || target == ImplementationType) return instance;
        std::ptrdiff_t offset;
        {
            std::lock_guard lock(OffsetsLock);
            auto it = Offsets.find(target);
            if (it != Offsets.end()) {
                offset = it->second;
            } else {
                if (!ImplementationType->throwPointer || !target->catchPointer) return nullptr;
                // The first conversion to a target goes through the type's conversion functions. A
                // null result means the object can't be seen as that target; it is not cached, so
                // the next request tries again.
                void* converted = target->catchPointer(ImplementationType->throwPointer, instance.get());
                if (!converted) return nullptr;
                // The distance is stored per target and reused for later instances. If the object
                // is at 1000 and its base at 1016, the offset is 16, and a later object at 5000 is
                // returned as 5016.
                offset = static_cast<char*>(converted) - static_cast<char*>(instance.get());
                Offsets[target] = offset;
            }
        }
        // The result points at the base subobject but shares ownership with the original instance,
        // so holding the abstraction keeps the whole object alive.
        return ServicePtr(instance, static_cast<char*>(instance.get()) + offset);
    }
};

/// The entities bound to one abstraction.
struct ServiceEntityCollection {
    // Holds the entity while there is exactly one. From the second on, all of them live in
    // _entities and this stays null, so at most one of the two fields is in use.
    ServiceEntity* _entity = nullptr;
    std::vector<ServiceEntity*> _entities;
    ServiceBindingOptions _bindingOptions = ServiceBindingOptions::None;

    bool Empty() const { return !_entity && _entities.empty(); }
    int Count() const { return !_entities.empty() ? static_cast<int>(_entities.size()) : (_entity ? 1 : 0); }
    // The most recently added entity, which is the one that answers a request for a single
    // service. Null when the collection is empty.
    ServiceEntity* Last() const { return !_entities.empty() ? _entities.back() : _entity; }
    ServiceEntity* operator[](int index) const {
        if (!_entities.empty()) {
            if (index < 0 || index >= static_cast<int>(_entities.size())) throw IndexOutOfRangeException("");
            return _entities[index];
        }
        if (index == 0 && _entity) return _entity;
        throw IndexOutOfRangeException("");
    }
    // Returns a new collection and leaves this one untouched, which lets AddService check all
    // bindings before storing any. Together the two checks ensure that a collection marked
    // exclusive holds exactly one entity.
    ServiceEntityCollection CheckAndAdd(ServiceEntity* entity, const ServiceBinding& binding) const {
        if ((int(_bindingOptions) & int(ServiceBindingOptions::Exclusive)) != 0)
            throw InvalidOperationException(ServiceProviderUtils::BindingToExclusive(entity->ImplementationType, binding.Type));
        if ((int(binding.Options) & int(ServiceBindingOptions::Exclusive)) != 0 && !Empty())
            throw InvalidOperationException(ServiceProviderUtils::ExclusiveBindingToBound(entity->ImplementationType, binding.Type));
        ServiceEntityCollection next;
        // Adding a, b and c in turn gives _entity = a, then _entities = {a, b}, then {a, b, c}.
        // Order of registration is kept, so Last() is c.
        if (Empty()) {
            next._entity = entity;
        } else if (_entities.empty()) {
            next._entities = {_entity, entity};
        } else {
            next._entities = _entities;
            next._entities.push_back(entity);
        }
        // Replacing the options instead of merging them can't lose an exclusive mark, because the
        // first check has already thrown if one was set.
        next._bindingOptions = binding.Options;
        return next;
    }
};

/// Types being planned in one top-level lookup, to report cycles with their path.
struct CallSiteChain {
    int _order = 0;
    std::map<TypeRef, int> _services;
    // Call before planning a type's dependencies, and Remove once they are planned. If A needs B
    // and B needs A, the chain holds A at 0 and B at 1, and adding A again reports A -> B -> A.
    void Add(TypeRef type) {
        if (_services.count(type)) {
            std::vector<std::pair<int, TypeRef>> path;
            // The map is ordered by type reference, so the path has to be sorted back into the
            // order in which planning reached the types.
            for (auto& [t, order] : _services) path.push_back({order, t});
            std::sort(path.begin(), path.end(), [](auto& a, auto& b) { return a.first < b.first; });
            std::string message = ServiceProviderUtils::CircularDependency(type) + "\n";
            for (auto& [order, t] : path) message += t->displayName + " ->\n";
            message += type->displayName;
            throw InvalidOperationException(message);
        }
        // The counter is not lowered by Remove, so a type added later still sorts after those
        // already in the chain.
        _services[type] = _order++;
    }
    void Remove(TypeRef type) { _services.erase(type); }
};

// ---- scopes ----
class ServiceProviderEngineScope final : public IServiceProvider {
public:
    explicit ServiceProviderEngineScope(ServiceProviderEngine* engine) : Engine(engine) {}
    ServicePtr GetService(TypeRef type) override;
    // A second call returns at once. The list is moved out under the lock and the dispose
    // functions run after it is released, so they don't run under the lock taken here.
    void Dispose() {
        std::vector<std::pair<ServicePtr, TypeRef>> captured;
        {
            std::lock_guard lock(Lock);
            if (_disposed) return;
            _disposed = true;
            captured = std::move(_disposables);
            _disposables.clear();
        }
        // Dependencies are created, and so captured, before the object that uses them. With B
        // captured first and A, which needs B, second, the reverse walk disposes A while B is
        // still usable.
        for (auto it = captured.rbegin(); it != captured.rend(); ++it) it->second->dispose(it->first.get());
        std::lock_guard lock(Lock);
        ResolvedServices.clear();
    }
    ServicePtr CaptureDisposable(const ServicePtr& object, TypeRef type) {
        // Nothing is recorded for null, for a type without a dispose function, or for the scope
        // itself, which would otherwise end up disposing itself.
        if (!object || object.get() == this || !type->dispose) return object;
        std::lock_guard lock(Lock);
        // The pointer is the implementation object, stored before Resolve converts it to an
        // abstraction, as the type's dispose function is given exactly this pointer. The stored
        // reference also keeps the object alive until then.
        _disposables.push_back({object, type});
        return object;
    }
    bool Disposed() const { return _disposed; }

    ServiceProviderEngine* Engine;
    std::recursive_mutex Lock;
    std::map<TypeRef, ServicePtr> ResolvedServices;

private:
    bool _disposed = false;
    std::vector<std::pair<ServicePtr, TypeRef>> _disposables;
};

// ---- the engine ----
class ServiceProviderEngine final : public IServiceContainer, public IServiceScopeFactory, public ICallSiteVisitor {
public:
    explicit ServiceProviderEngine(const ServiceContainerOptions& options) : Options(options), RootScope(this) {
        // The container answers for itself under these three abstractions.
        for (TypeRef t : {TypeOf<IServiceProvider>(), TypeOf<IServiceContainer>(), TypeOf<IServiceScopeFactory>()}) {
            auto entity = std::make_unique<ServiceEntity>(ServiceLifetime::Singleton, std::vector<ServiceBinding>{{t, ServiceBindingOptions::None}}, t);
            auto constant = std::make_shared<ConstantCallSite>();
            ServicePtr self;
            // Each cast gives the address of a different base, so the pointer must be made for the
            // exact type it is registered under. The empty owner makes the pointer non-owning, so
            // the engine doesn't keep itself alive. Lookups through it run in the root scope,
            // whichever scope asked.
            if (t == TypeOf<IServiceProvider>()) self = ServicePtr(ServicePtr{}, static_cast<IServiceProvider*>(this));
            if (t == TypeOf<IServiceContainer>()) self = ServicePtr(ServicePtr{}, static_cast<IServiceContainer*>(this));
            if (t == TypeOf<IServiceScopeFactory>()) self = ServicePtr(ServicePtr{}, static_cast<IServiceScopeFactory*>(this));
            constant->ImplementationInstance = self;
            // Setting the plan here means these entries skip planning, which would otherwise look
            // for a constructor of the interface type.
            entity->CallSite = constant;
            // Not exclusive, so a later registration may bind to the same abstraction and then
            // wins requests for a single service.
            _bindings[t] = ServiceEntityCollection{entity.get(), {}, ServiceBindingOptions::None};
            _implementations[t->id] = std::move(entity);
        }
    }

    ServicePtr GetService(TypeRef type) override { return GetService(type, RootScope); }

    // All scopes route their lookups through here. An exact binding wins; otherwise a collection
    // type is assembled from the bindings of its element type. Returns nullptr if neither exists,
    // including for a collection whose element has no bindings.
    ServicePtr GetService(TypeRef type, ServiceProviderEngineScope& scope) {
        if (_disposed) throw ObjectDisposedException("IServiceContainer");
        ServiceEntityCollection collection;
        {
            std::lock_guard lock(_implementationsLock);
            auto it = _bindings.find(type);
            // Copied so that the lock is released before any constructor or factory runs; those
            // may call back into the container and take long.
            if (it != _bindings.end()) collection = it->second;
        }
        if (!collection.Empty()) return Resolve(*collection.Last(), type, scope);
        if (TypeRef element = ServiceProviderUtils::IsServiceCollectionType(type)) {
            ServiceEntityCollection elements;
            {
                std::lock_guard lock(_implementationsLock);
                auto it = _bindings.find(element);
                if (it != _bindings.end()) elements = it->second;
            }
            if (elements.Empty()) return nullptr;
            std::vector<ServicePtr> items;
            // Every element is resolved under its own lifetime, in order of registration, so
            // cached and newly created instances can sit in one collection.
            for (int i = 0; i < elements.Count(); ++i) items.push_back(Resolve(*elements[i], element, scope));
            return type->makeCollection(items);
        }
        return nullptr;
    }

    // Checks exact bindings only: a collection type that GetService could assemble from its
    // elements still gives false.
    bool ContainsAbstraction(TypeRef type) const override { return _bindings.count(type) > 0; }

    void AddService(const IServiceDescriptor& descriptor) override {
        if (_disposed) throw ObjectDisposedException("IServiceContainer");
        auto entity = std::make_unique<ServiceEntity>(descriptor);
        std::lock_guard lock(_implementationsLock);
        // An implementation type may be registered once, even under different abstractions. Scopes
        // cache by implementation type, so this also keeps two registrations from sharing one
        // cache slot.
        if (entity->ImplementationType && _implementations.count(entity->ImplementationType->id))
            throw InvalidOperationException(ServiceProviderUtils::DuplicateImplementation(entity->ImplementationType));
        // Two passes: every binding's new collection is computed from the stored one, and only
        // when all of them pass are they stored, in order (so a failure changes nothing, and an
        // abstraction bound twice by one registration ends with its last binding's collection).
        std::vector<std::pair<TypeRef, ServiceEntityCollection>> updated;
        updated.reserve(entity->Bindings.size());
        for (auto& binding : entity->Bindings) {
            ServiceEntityCollection current;
            if (auto it = _bindings.find(binding.Type); it != _bindings.end()) current = it->second;
            // Stores a raw pointer to the entity. It stays valid because moving the unique_ptr
            // below doesn't move the entity, and the engine doesn't remove entities once added.
            updated.push_back({binding.Type, current.CheckAndAdd(entity.get(), binding)});
        }
        for (auto& [type, collection] : updated) _bindings[type] = collection;
        // A registration without an implementation type fails when it is first planned.
        if (entity->ImplementationType)
            _implementations[entity->ImplementationType->id] = std::move(entity);
        else
            _untyped.push_back(std::move(entity));
    }

    void Dispose() {
        // Set first, so that a dispose function that asks the engine for a service gets the
        // exception rather than a new object in a closing scope.
        _disposed = true;
        RootScope.Dispose();
    }

    // ---- planning ----
    std::shared_ptr<ICallSite> GetServiceCallSite(ServiceEntity& entity, CallSiteChain* chain) {
        // The path taken once planning is done, without the lock. It pairs with the atomic store
        // below, so a thread that sees the plan sees it fully built.
        if (auto site = std::atomic_load(&entity.CallSite)) return site;
        std::lock_guard lock(entity.Lock);
        // Another thread may have finished planning while this one waited for the lock.
        if (entity.CallSite) return entity.CallSite;
        auto site = CreateCallSite(entity, chain);
        // Reached only if planning succeeded. After an exception the field stays empty and the
        // next lookup plans again, so registering a missing dependency can still help.
        std::atomic_store(&entity.CallSite, site);
        return site;
    }

    // Sources are tried in a fixed order: supplied instance, then factory, then constructor. The
    // resulting plan is then wrapped according to the lifetime.
    std::shared_ptr<ICallSite> CreateCallSite(ServiceEntity& entity, CallSiteChain* chain) {
        std::shared_ptr<ICallSite> plan;
        if (entity.ImplementationInstance) {
            auto constant = std::make_shared<ConstantCallSite>();
            constant->ImplementationInstance = entity.ImplementationInstance;
            // Returned without a lifetime wrapper, so a supplied instance is neither cached in a
            // scope nor captured, and the container doesn't dispose it.
            return constant;
        }
        if (entity.ImplementationFactory) {
            auto factory = std::make_shared<FactoryCallSite>();
            factory->ImplementationFactory = entity.ImplementationFactory;
            plan = factory;
        } else if (entity.ImplementationType) {
            plan = CreateConstructorCallSite(entity.ImplementationType, chain);
        } else {
            throw InvalidOperationException("Invalid service descriptor.");
        }
        switch (entity.Lifetime) {
            case ServiceLifetime::Singleton: {
                auto s = std::make_shared<SingletonCallSite>();
                s->CallSite = plan;
                s->CacheKey = entity.ImplementationType;
                return s;
            }
            case ServiceLifetime::Scoped: {
                auto s = std::make_shared<ScopedCallSite>();
                s->CallSite = plan;
                s->CacheKey = entity.ImplementationType;
                return s;
            }
            case ServiceLifetime::Transient: {
                auto t = std::make_shared<TransientCallSite>();
                t->CallSite = plan;
                t->ImplementationType = entity.ImplementationType;
                return t;
            }
        }
        // Reached only when the lifetime holds a value outside the three cases.
        throw ArgumentOutOfRangeException("descriptorLifetime");
    }

    std::shared_ptr<ICallSite> CreateConstructorCallSite(TypeRef type, CallSiteChain* chain) {
        const auto& candidates = type->Constructors();
        if (candidates.empty()) throw InvalidOperationException(ServiceProviderUtils::NoConstructor(type));
        // A sole constructor without parameters has no dependencies, so it can't be part of a
        // cycle and needs no entry in the chain.
        if (candidates.size() == 1 && candidates[0].parameterTypes.empty()) {
            auto activator = std::make_shared<ActivatorCallSite>();
            activator->ImplementationType = type;
            return activator;
        }
        std::vector<const ConstructorInfo*> sorted;
        for (auto& c : candidates) sorted.push_back(&c);
        // Longest first, so the first usable constructor has the most parameters of all usable
        // ones.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->parameterTypes.size() > b->parameterTypes.size(); });
        CallSiteChain own;
        // Nested planning passes the caller's chain; a top-level lookup passes null and starts its
        // own here.
        CallSiteChain& ch = chain ? *chain : own;
        ch.Add(type);
        const ConstructorInfo* chosen = nullptr;
        std::set<TypeRef> chosenSet;
        for (auto* candidate : sorted) {
            bool usable = true;
            for (TypeRef p : candidate->parameterTypes) {
                // Planning runs first even when defaults are allowed, so cycles and faulty
                // registrations among the dependencies still raise errors. With defaults not
                // allowed, one unbound parameter rules the constructor out.
                if (!PlanDependency(p, ch) && !Options.AllowToInjectDefaults) {
                    usable = false;
                    break;
                }
            }
            if (!usable) continue;
            if (!chosen) {
                chosen = candidate;
                chosenSet = std::set<TypeRef>(candidate->parameterTypes.begin(), candidate->parameterTypes.end());
                continue;
            }
            // Another usable constructor is accepted only if its parameter types are all among the
            // chosen ones. After (A, B), a usable (A) is fine, but a usable (C) is ambiguous
            // because neither covers the other.
            for (TypeRef p : candidate->parameterTypes)
                if (!chosenSet.count(p)) throw InvalidOperationException(ServiceProviderUtils::Ambiguous(type, chosen->signature, candidate->signature));
        }
        if (!chosen) throw InvalidOperationException(ServiceProviderUtils::NoUsableConstructor(type));
        // Only types still being planned belong in the chain. If two parameters both lead to this
        // type, leaving it in would report a cycle where there is none.
        ch.Remove(type);
        auto site = std::make_shared<ConstructorCallSite>();
        site->Constructor = chosen;
        site->ServiceTypes = chosen->parameterTypes;
        return site;
    }

    /// Plans the dependency's registrations; false when nothing is bound to it.
    bool PlanDependency(TypeRef p, CallSiteChain& chain) {
        // Takes the lock only to copy, so it isn't held while the nested planning below runs.
        auto collectionOf = [&](TypeRef t) {
            std::lock_guard lock(_implementationsLock);
            auto it = _bindings.find(t);
            return it == _bindings.end() ? ServiceEntityCollection{} : it->second;
        };
        auto exact = collectionOf(p);
        if (!exact.Empty()) {
            // Follows the same choices as GetService: only the last entity is planned here, since
            // only that one would be resolved, while a collection request plans every element.
            GetServiceCallSite(*exact.Last(), &chain);
            return true;
        }
        if (TypeRef element = ServiceProviderUtils::IsServiceCollectionType(p)) {
            auto elements = collectionOf(element);
            if (!elements.Empty()) {
                for (int i = 0; i < elements.Count(); ++i) GetServiceCallSite(*elements[i], &chain);
                return true;
            }
        }
        return false;
    }

    // ---- running plans ----
    ServicePtr Resolve(ServiceEntity& entity, TypeRef as, ServiceProviderEngineScope& scope) {
        // No chain is passed, so each lookup at run time that needs planning tracks cycles from
        // its own starting type.
        auto site = GetServiceCallSite(entity, nullptr);
        ServicePtr instance = site->Accept(*this, scope);
        // Constant plans of the container itself are already of the asked type.
        if (site->Kind() == CallSiteKind::Constant && entity.ImplementationType == as) return instance;
        // Converting comes last because scopes cache the implementation object, and each request
        // may want it as a different abstraction.
        return entity.ConvertTo(instance, as);
    }

    ServicePtr VisitTransientCallSite(const ICallSite& s, ServiceProviderEngineScope& scope) override {
        auto& site = static_cast<const TransientCallSite&>(s);
        auto result = site.CallSite->Accept(*this, scope);
        // Transients aren't cached, but capturing one keeps it alive until the scope is disposed.
        // Without an implementation type there is no dispose function to look up.
        if (Options.CaptureDisposableTransientServices && site.ImplementationType) scope.CaptureDisposable(result, site.ImplementationType);
        return result;
    }
    ServicePtr VisitScopedCallSite(const ICallSite& s, ServiceProviderEngineScope& scope) override {
        auto& site = static_cast<const ScopedCallSite&>(s);
        // Held through creation, so threads asking in the same scope share one instance. The mutex
        // must be recursive, as building the object may resolve other scoped services in this
        // scope on the same thread.
        std::lock_guard lock(scope.Lock);
        auto it = scope.ResolvedServices.find(site.CacheKey);
        if (it != scope.ResolvedServices.end()) return it->second;
        auto result = site.CallSite->Accept(*this, scope);
        scope.CaptureDisposable(result, site.CacheKey);
        // Cached only after creation succeeds; if the constructor or factory throws, the next
        // request tries again.
        scope.ResolvedServices[site.CacheKey] = result;
        return result;
    }
    // The root scope replaces the caller's for the whole inner plan, so a singleton's dependencies
    // are resolved there too. A scoped service injected into a singleton is thus the root scope's
    // instance, not the caller's.
    ServicePtr VisitSingletonCallSite(const ICallSite& s, ServiceProviderEngineScope&) override { return VisitScopedCallSite(s, RootScope); }
    ServicePtr VisitActivatorCallSite(const ICallSite& s, ServiceProviderEngineScope&) override {
        auto& site = static_cast<const ActivatorCallSite&>(s);
        // Index 0 is the only constructor and takes no arguments, as planning chose this node just
        // for that case.
        return site.ImplementationType->Constructors()[0].invoke({});
    }
    ServicePtr VisitConstructorCallSite(const ICallSite& s, ServiceProviderEngineScope& scope) override {
        auto& site = static_cast<const ConstructorCallSite&>(s);
        std::vector<ServicePtr> args;
        args.reserve(site.ServiceTypes.size());
        // Arguments follow the order of the parameters and share the scope. A parameter with no
        // binding, which planning lets through under AllowToInjectDefaults, is passed to invoke as
        // nullptr.
        for (TypeRef p : site.ServiceTypes) args.push_back(GetService(p, scope));
        return site.Constructor->invoke(args);
    }
    ServicePtr VisitConstantCallSite(const ICallSite& s, ServiceProviderEngineScope&) override {
        return static_cast<const ConstantCallSite&>(s).ImplementationInstance;
    }
    ServicePtr VisitFactoryCallSite(const ICallSite& s, ServiceProviderEngineScope& scope) override {
        // The factory receives the current scope as its provider, so its own lookups share that
        // scope's instances; for a singleton this is the root scope.
        return static_cast<const FactoryCallSite&>(s).ImplementationFactory(scope);
    }

    // A copy, so the options object passed by the caller may go away after construction.
    const ServiceContainerOptions Options;
    ServiceProviderEngineScope RootScope;

private:
    // Lookups and planning hold it just long enough to copy a collection, while AddService holds
    // it from the duplicate check to the final store so that the two can't be split by another
    // registration.
    std::recursive_mutex _implementationsLock;
    std::map<std::type_index, std::unique_ptr<ServiceEntity>> _implementations;  // by type identity
    // Owns the entities that have no implementation type to serve as a key in the map above.
    std::vector<std::unique_ptr<ServiceEntity>> _untyped;
    std::map<TypeRef, ServiceEntityCollection> _bindings;
    bool _disposed = false;
};

ServicePtr ServiceProviderEngineScope::GetService(TypeRef type) {
    // The scope can be disposed while the engine lives on, so it checks its own flag before the
    // engine checks the container's.
    if (_disposed) throw ObjectDisposedException("IServiceProvider");
    return Engine->GetService(type, *this);
}

ServiceContainer::ServiceContainer(const ServiceContainerOptions* options) {
    // Null options mean the defaults. The mode is checked before the engine is created, so an
    // unsupported one throws without building anything.
    const ServiceContainerOptions& o = options ? *options : ServiceContainerOptions::Default();
    if (o.Mode != ServiceContainerMode::RuntimeMultiThread) throw NotSupportedException("Mode");
    _engine = std::make_shared<ServiceProviderEngine>(o);
}
ServiceContainer::~ServiceContainer() = default;
ServicePtr ServiceContainer::GetService(TypeRef type) { return _engine->GetService(type); }
bool ServiceContainer::ContainsAbstraction(TypeRef type) const { return _engine->ContainsAbstraction(type); }
void ServiceContainer::AddService(const IServiceDescriptor& descriptor) { _engine->AddService(descriptor); }
// Disposes what the root scope captured, singletons included. Calling it again has no further
// effect, but later lookups and registrations throw.
void ServiceContainer::Dispose() { _engine->Dispose(); }

}  // namespace Arbor::Ioc
