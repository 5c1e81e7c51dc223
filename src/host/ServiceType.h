#pragma once
// Run-time type information the service container needs about a type: identity, display name,
// public constructors (parameter types, invocation, signature), whether it is a collection request,
// how to reach one of its bases from a type-erased pointer, and how to dispose of it.
//
// A type describes its public constructors with one line, when it has more than a parameterless one:
//
//   class AudioService : public IAudioService {
//   public:
//       using Constructors = Arbor::Ioc::Constructors<
//           Arbor::Ioc::Ctor<std::shared_ptr<IAppHost>, std::shared_ptr<IHapticService>>,
//           Arbor::Ioc::Ctor<std::shared_ptr<IAppHost>>>;
//       AudioService(std::shared_ptr<IAppHost> host, std::shared_ptr<IHapticService> haptics);
//       explicit AudioService(std::shared_ptr<IAppHost> host);
//   };
//
// Without that line a default-constructible concrete type has one parameterless constructor, and
// anything else has none. A parameter is a service (std::shared_ptr<X>) or a collection of services
// (std::vector<std::shared_ptr<X>>).
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Arbor {
/// Objects the container disposes of when it is disposed (captured singletons and scoped services).
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};
}  // namespace Arbor

namespace Arbor::Ioc {

struct ServiceType;
using TypeRef = const ServiceType*;
using ServicePtr = std::shared_ptr<void>;

/// One public constructor.
struct ConstructorInfo {
    std::vector<TypeRef> parameterTypes;
    /// Makes an instance from arguments already converted to the parameter types.
    std::function<ServicePtr(const std::vector<ServicePtr>& arguments)> invoke;
    /// "Void .ctor(Arbor::Ioc::IA, Arbor::Ioc::IB)"-like text for messages.
    std::string signature;
};

struct ServiceType {
    std::type_index id = typeid(void);
    std::string displayName;
    /// The public constructors, described on first use (parameter types may refer back to this type).
    const std::vector<ConstructorInfo>& Constructors() const;
    std::vector<ConstructorInfo> (*describeConstructors)() = nullptr;
    /// For a collection request (std::vector<std::shared_ptr<E>>): E; otherwise nullptr.
    TypeRef elementType = nullptr;
    /// Builds the collection from elements already converted to E.
    std::function<ServicePtr(const std::vector<ServicePtr>& elements)> makeCollection;
    /// Throws the pointer as this type's pointer; used to find a base of the object.
    void (*throwPointer)(void*) = nullptr;
    /// Catches a thrown pointer as this type's pointer (nullptr when it is not one).
    void* (*catchPointer)(void (*thrower)(void*), void* object) = nullptr;
    /// Disposes an object of this type (nullptr when the type is not IDisposable).
    void (*dispose)(void*) = nullptr;

    mutable std::once_flag constructorsOnce;
    mutable std::vector<ConstructorInfo> constructors;

    ServiceType() = default;
    ServiceType(const ServiceType& other)
        : id(other.id), displayName(other.displayName), describeConstructors(other.describeConstructors), elementType(other.elementType),
          makeCollection(other.makeCollection), throwPointer(other.throwPointer), catchPointer(other.catchPointer), dispose(other.dispose) {}
};

/// The display name used in every message: the namespace-qualified C++ name, templates with their
/// arguments in angle brackets, built-in types by keyword ("int", "string").
std::string GetTypeDisplayName(const std::type_info& type);

template <class... Args>
struct Ctor {};
template <class... Ctors>
struct Constructors {};

template <class T>
TypeRef TypeOf();

namespace detail {
const ServiceType* Intern(std::type_index id, const std::function<void(ServiceType&)>& fill);

template <class P>
struct ParameterTraits {
    static_assert(sizeof(P) == 0, "constructor parameters are std::shared_ptr<X> or std::vector<std::shared_ptr<X>>");
};
template <class X>
struct ParameterTraits<std::shared_ptr<X>> {
    using Service = X;
    static TypeRef Type() { return TypeOf<X>(); }
    static std::shared_ptr<X> From(const ServicePtr& p) { return std::static_pointer_cast<X>(p); }
};
template <class X>
struct ParameterTraits<std::vector<std::shared_ptr<X>>> {
    static TypeRef Type() { return TypeOf<std::vector<std::shared_ptr<X>>>(); }
    static std::vector<std::shared_ptr<X>> From(const ServicePtr& p) {
        return p ? *std::static_pointer_cast<std::vector<std::shared_ptr<X>>>(p) : std::vector<std::shared_ptr<X>>{};
    }
};

template <class T, class... Args, std::size_t... I>
ServicePtr Invoke(const std::vector<ServicePtr>& args, std::index_sequence<I...>) {
    return std::make_shared<T>(ParameterTraits<std::decay_t<Args>>::From(args[I])...);
}

template <class T, class... Args>
ConstructorInfo MakeConstructor(Ctor<Args...>*) {
    ConstructorInfo c;
    (c.parameterTypes.push_back(ParameterTraits<std::decay_t<Args>>::Type()), ...);
    c.invoke = [](const std::vector<ServicePtr>& args) { return Invoke<T, Args...>(args, std::index_sequence_for<Args...>{}); };
    std::string sig = "Void .ctor(";
    bool first = true;
    ((sig += (first ? "" : ", ") + ParameterTraits<std::decay_t<Args>>::Type()->displayName, first = false), ...);
    c.signature = sig + ")";
    return c;
}

template <class T, class... Cs>
std::vector<ConstructorInfo> MakeConstructors(Constructors<Cs...>*) {
    return {MakeConstructor<T>(static_cast<Cs*>(nullptr))...};
}

template <class T>
concept DescribesConstructors = requires { typename T::Constructors; };

template <class T>
struct IsServiceVector : std::false_type {};
template <class X>
struct IsServiceVector<std::vector<std::shared_ptr<X>>> : std::true_type {
    using Element = X;
};

template <class T>
void ThrowAs(void* p) {
    throw static_cast<T*>(p);
}
template <class T>
void* CatchAs(void (*thrower)(void*), void* object) {
    try {
        thrower(object);
    } catch (T* p) {
        return const_cast<std::remove_cv_t<T>*>(p);
    } catch (...) {
    }
    return nullptr;
}
}  // namespace detail

template <class T>
TypeRef TypeOf() {
    static const ServiceType* type = detail::Intern(typeid(T), [](ServiceType& t) {
        t.displayName = GetTypeDisplayName(typeid(T));
        if constexpr (detail::IsServiceVector<T>::value) {
            using E = typename detail::IsServiceVector<T>::Element;
            t.elementType = TypeOf<E>();
            t.makeCollection = [](const std::vector<ServicePtr>& elements) {
                auto v = std::make_shared<T>();
                for (auto& e : elements) v->push_back(std::static_pointer_cast<E>(e));
                return std::static_pointer_cast<void>(v);
            };
        } else {
            if constexpr (detail::DescribesConstructors<T>) {
                t.describeConstructors = [] { return detail::MakeConstructors<T>(static_cast<typename T::Constructors*>(nullptr)); };
            } else if constexpr (std::is_class_v<T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                t.describeConstructors = [] { return std::vector<ConstructorInfo>{detail::MakeConstructor<T>(static_cast<Ctor<>*>(nullptr))}; };
            }
            if constexpr (std::is_class_v<T>) {
                t.throwPointer = &detail::ThrowAs<T>;
                t.catchPointer = &detail::CatchAs<T>;
            }
            if constexpr (std::is_base_of_v<IDisposable, T>) t.dispose = [](void* p) { static_cast<T*>(p)->Dispose(); };
        }
    });
    return type;
}

/// A type made at run time for a ready instance whose run-time type is more derived than its static
/// type: identity and name of the run-time type, conversions through the static type.
TypeRef RuntimeTypeOf(const std::type_info& dynamicType, TypeRef staticType);

}  // namespace Arbor::Ioc
