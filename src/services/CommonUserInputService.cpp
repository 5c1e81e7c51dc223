/*
 * Switches the player's touches and back key on and off together. Run chooses a controller for
 * each, taking the configured one first and otherwise wrapping the scene's event system or
 * creating a back button object. SetIsEnabled then forwards to whichever controllers exist, so
 * before Run it only stores the value. The two static steps bind the service and later run it, in
 * that order.
 */
#include "services/CommonUserInputService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "services/BackButtonController.h"
#include "services/UserInputService.h"

namespace NimbusTools {

EventSystemTouchesController::EventSystemTouchesController(Engine::EventSystem* eventSystem) : _eventSystem(eventSystem) {}

// An event system that is null or already destroyed reads as disabled.
bool EventSystemTouchesController::IsEnabled() const { return _eventSystem && _eventSystem->Enabled(); }

void EventSystemTouchesController::SetIsEnabled(bool enabled) {
    if (auto* es = _eventSystem.Get()) es->SetEnabled(enabled);
}

void CommonUserInputService::SetIsEnabled(bool enabled) {
    _isEnabled = enabled;
    if (_touchesController) _touchesController->SetIsEnabled(enabled);
    if (auto* back = BackButtonController()) back->SetIsEnabled(enabled);
}

IBackButtonController* CommonUserInputService::BackButtonController() const {
    if (_configuredBackButton) return _configuredBackButton.get();
    // The raw pointer is good only while the scene object lives, so the weak reference is tested
    // before handing it out.
    return _madeBackButtonObject ? _madeBackButton : nullptr;
}

void CommonUserInputService::Run(const UserInputServiceConfig& config) {
    if (config.TouchesController) {
        _touchesController = config.TouchesController;
    } else if (auto* es = Engine::FindFirstObjectOfType<Engine::EventSystem>()) {
        _touchesController = std::make_shared<EventSystemTouchesController>(es);
    } else {
        // Touches then have no controller, and SetIsEnabled reaches the back button alone.
        _touchesController.reset();
        Engine::Debug::LogError("Failed to determine implementation of ITouchesController.");
    }
    if (config.BackButtonController) {
        _configuredBackButton = config.BackButtonController;
    } else {
        auto* go = Engine::GameObject::Create("BackButtonController");
        Engine::SceneManager::DontDestroyOnLoad(go);
        auto* legacy = go->AddComponent<LegacyBackButtonController>();
        // Both members refer to the same component and must be set together: one tracks its
        // lifetime, the other gives the interface.
        _madeBackButtonObject = legacy;
        _madeBackButton = legacy;
    }
}

bool UserInputService::TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost) {
    auto& container = appHost.ServiceContainer();
    if (container.ContainsAbstraction(Arbor::Ioc::TypeOf<IUserInputService>())) return false;
    Arbor::Ioc::CreateService<CommonUserInputService>(container).ExclusivelyBindTo<IUserInputService>().AsSingleton();
    return true;
}

void UserInputService::TryRunDefaultService(Arbor::ApplicationHost::IAppHost& appHost, const UserInputServiceConfig& config) {
    auto service = Arbor::Ioc::GetService<IUserInputService>(appHost.ServiceContainer());
    // Null when the bound service is of another type, which is then left to itself.
    if (auto* common = dynamic_cast<CommonUserInputService*>(service.get())) common->Run(config);
}

}  // namespace NimbusTools
