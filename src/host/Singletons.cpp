/*
 * Backs the singleton templates with non-template helpers: reset callbacks go to the engine's hook
 * registry under a prefix plus the type's raw name, and a missing instance raises an exception
 * carrying its display name.
 */
#include "host/Singletons.h"
#include "host/ServiceSingleton.h"

#include "engine/core/Exceptions.h"
#include "host/ServiceType.h"

namespace NimbusTools::detail {

void RegisterSingletonReset(const std::type_info& owner, std::function<void()> reset) {
    Engine::ResetHooks::Register("NimbusTools.Singleton:" + std::string(owner.name()), std::move(reset));
}

void ThrowSingletonMissing(const std::type_info& implementation) {
    throw Engine::NullReferenceException("Failed to create singleton instance of " + Arbor::Ioc::GetTypeDisplayName(implementation) + ".");
}

std::string FullTypeName(const std::type_info& type) { return Arbor::Ioc::GetTypeDisplayName(type); }

}  // namespace NimbusTools::detail

namespace Arbor::Ioc::detail {
void RegisterServiceSingletonReset(const std::type_info& owner, std::function<void()> reset) {
    // The separate prefix keeps these keys apart from those of RegisterSingletonReset.
    Engine::ResetHooks::Register("Arbor.ServiceSingleton:" + std::string(owner.name()), std::move(reset));
}
}  // namespace Arbor::Ioc::detail
