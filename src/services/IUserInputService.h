#pragma once
// The user input service: one switch for all touch input (turned off while an ad plays) and the
// back-button chain, a stack of handlers asked last-registered-first when the back key goes down.
//
//   UserInputServiceExtensions::AddBackButtonHandler(UserInputService::Instance(), this);
//   void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override { Close(); }  // sets nothing: held
//
// A handler that sets nothing (or Hold) consumes the press and blocks later presses at itself until
// it is removed; Suppress consumes only this press; PassThrough hands it to the handler below.
// A handler must remove itself before it is destroyed.
#include <memory>

#include "engine/core/Enum.h"

namespace NimbusTools {

enum class BackButtonPressedEventResult : int { None = 0, Hold = 1, Suppress = 2, PassThrough = 3 };
ENGINE_ENUM(BackButtonPressedEventResult, None, Hold, Suppress, PassThrough)

class IBackButtonPressedEventArgs {
public:
    virtual ~IBackButtonPressedEventArgs() = default;
    virtual BackButtonPressedEventResult Result() const = 0;
    virtual void SetResult(BackButtonPressedEventResult result) = 0;
};

struct BackButtonPressedEventArgsExtensions {
    static void Hold(IBackButtonPressedEventArgs& a) { a.SetResult(BackButtonPressedEventResult::Hold); }
    static void Suppress(IBackButtonPressedEventArgs& a) { a.SetResult(BackButtonPressedEventResult::Suppress); }
    static void PassThrough(IBackButtonPressedEventArgs& a) { a.SetResult(BackButtonPressedEventResult::PassThrough); }
};

class IBackButtonHandler {
public:
    virtual ~IBackButtonHandler() = default;
    virtual void OnBackButtonPressed(IBackButtonPressedEventArgs& args) = 0;
};

class ITouchesController {
public:
    virtual ~ITouchesController() = default;
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
};

class IBackButtonController {
public:
    virtual ~IBackButtonController() = default;
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    /// Handlers are compared by identity; a second Add of the same handler is refused with a warning.
    virtual void Add(IBackButtonHandler* handler) = 0;
    virtual void Remove(IBackButtonHandler* handler) = 0;
};

class IUserInputService {
public:
    virtual ~IUserInputService() = default;
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    /// Null until the service runs (and when the scene had no UI event system).
    virtual ITouchesController* TouchesController() const = 0;
    /// Null until the service runs.
    virtual IBackButtonController* BackButtonController() const = 0;
};

/// Controllers the application supplies; none means the defaults are made when the service runs.
struct UserInputServiceConfig {
    std::shared_ptr<ITouchesController> TouchesController;
    std::shared_ptr<IBackButtonController> BackButtonController;
};

struct UserInputServiceExtensions {
    /// Does nothing when `service` is null or has no back-button controller.
    static void AddBackButtonHandler(IUserInputService* service, IBackButtonHandler* handler) {
        if (service && service->BackButtonController()) service->BackButtonController()->Add(handler);
    }
    static void RemoveBackButtonHandler(IUserInputService* service, IBackButtonHandler* handler) {
        if (service && service->BackButtonController()) service->BackButtonController()->Remove(handler);
    }
};

}  // namespace NimbusTools
