#pragma once
// CommonUserInputService: the framework's default user input service. Run() picks its two
// controllers: the configured ones, or touches through the scene's UI event system and a
// "BackButtonController" object that survives scene changes.
#include <memory>

#include "engine/core/Object.h"
#include "services/IUserInputService.h"

namespace Engine {
class EventSystem;
}

namespace NimbusTools {

/// Switches every touch off by switching the UI event system off.
class EventSystemTouchesController final : public ITouchesController {
public:
    explicit EventSystemTouchesController(Engine::EventSystem* eventSystem);
    bool IsEnabled() const override;
    void SetIsEnabled(bool enabled) override;

private:
    Engine::Ref<Engine::EventSystem> _eventSystem;
};

class CommonUserInputService final : public IUserInputService {
public:
    CommonUserInputService() = default;
    bool IsEnabled() const override { return _isEnabled; }
    /// Stores the value and passes it to both controllers that exist.
    void SetIsEnabled(bool enabled) override;
    ITouchesController* TouchesController() const override { return _touchesController.get(); }
    IBackButtonController* BackButtonController() const override;

    /// Called once at the end of boot. Does not apply the stored switch to the controllers it makes.
    void Run(const UserInputServiceConfig& config);

private:
    bool _isEnabled = true;
    std::shared_ptr<ITouchesController> _touchesController;
    std::shared_ptr<IBackButtonController> _configuredBackButton;
    /// The made controller lives on a scene object; held weakly.
    Engine::Ref<Engine::Object> _madeBackButtonObject;
    IBackButtonController* _madeBackButton = nullptr;
};

}  // namespace NimbusTools
