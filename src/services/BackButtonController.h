#pragma once
// BackButtonController: the back-button chain. Handlers are asked from the last registered to the
// first; what each writes into the event args decides whether the walk goes on (see
// IUserInputService.h). Changes made from inside a handler wait until the walk has ended.
// LegacyBackButtonController is the scene object that reads the back key (Escape, which is also
// what SDL reports for Android's back key) each frame and runs one walk per press.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "services/IUserInputService.h"

namespace NimbusTools {

class BackButtonPressedEventArgs final : public IBackButtonPressedEventArgs {
public:
    BackButtonPressedEventResult Result() const override { return _result; }
    void SetResult(BackButtonPressedEventResult result) override { _result = result; }

private:
    BackButtonPressedEventResult _result = BackButtonPressedEventResult::None;
};

class BackButtonController final : public IBackButtonController {
public:
    struct Entity {
        IBackButtonHandler* Handler = nullptr;
        BackButtonPressedEventResult Status = BackButtonPressedEventResult::None;
    };
    static constexpr BackButtonPressedEventResult DefaultPressedEventResult = BackButtonPressedEventResult::Hold;

    BackButtonController();
    bool IsEnabled() const override { return _isEnabled; }
    void SetIsEnabled(bool enabled) override { _isEnabled = enabled; }
    void Add(IBackButtonHandler* handler) override;
    void Remove(IBackButtonHandler* handler) override;
    int Count() const { return int(_entities.size()); }
    const std::vector<Entity>& Entities() const { return _entities; }

    /// One back press walks the chain (whether or not the controller is enabled: the poller checks).
    void PropagateBackButtonPressed();

private:
    void RemoveNow(IBackButtonHandler* handler);
    bool Contains(IBackButtonHandler* handler) const;

    std::vector<Entity> _entities;
    std::vector<IBackButtonHandler*> _handlersToAdd;
    std::vector<IBackButtonHandler*> _handlersToRemove;
    /// The walk's working copy, kept to reuse its storage.
    std::vector<std::size_t> _scratch;
    bool _inProgress = false;
    bool _isEnabled = true;
};

/// A handler's text form for log lines: the object's name for engine objects, else its type.
std::string DescribeBackButtonHandler(IBackButtonHandler* handler);

/// The scene object that turns back-key presses into walks of its own chain.
class LegacyBackButtonController final : public Engine::Behaviour, public IBackButtonController {
public:
    bool IsEnabled() const override { return _controller.IsEnabled(); }
    void SetIsEnabled(bool enabled) override { _controller.SetIsEnabled(enabled); }
    void Add(IBackButtonHandler* handler) override { _controller.Add(handler); }
    void Remove(IBackButtonHandler* handler) override { _controller.Remove(handler); }
    BackButtonController& Controller() { return _controller; }

    void Update() override;

private:
    BackButtonController _controller;
};

}  // namespace NimbusTools
