#pragma once
// Cached static access to one service of the attached host's container.
//
//   ServiceSingleton<IAudioService>::Instance()          // required: throws when nothing is bound
//   ServiceNullableSingleton<IAdsService>::Instance()    // nullptr while nothing is bound
//
// The first successful read keeps the service for the rest of the process; the game never resets
// them (tests do, through the reset hooks).
#include <memory>

#include "host/AppHost.h"

namespace Arbor::Ioc {

namespace detail {
void RegisterServiceSingletonReset(const std::type_info& owner, std::function<void()> reset);
}

template <class T>
class ServiceSingleton {
public:
    static T* Instance() {
        auto& s = Static();
        if (!s) s = GetRequiredService<T>(AppHost::ServiceContainer());
        return s.get();
    }

private:
    static std::shared_ptr<T>& Static() {
        static std::shared_ptr<T> instance;
        static const bool registered = (detail::RegisterServiceSingletonReset(typeid(ServiceSingleton<T>), [] { instance.reset(); }), true);
        (void)registered;
        return instance;
    }
};

template <class T>
class ServiceNullableSingleton {
public:
    /// Asks the container again on every read until it gives an instance.
    static T* Instance() {
        auto& s = Static();
        if (!s && AppHost::Attached()) s = GetService<T>(AppHost::ServiceContainer());
        return s.get();
    }

private:
    static std::shared_ptr<T>& Static() {
        static std::shared_ptr<T> instance;
        static const bool registered = (detail::RegisterServiceSingletonReset(typeid(ServiceNullableSingleton<T>), [] { instance.reset(); }), true);
        (void)registered;
        return instance;
    }
};

}  // namespace Arbor::Ioc
