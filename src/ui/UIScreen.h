#pragma once
// UIScreen<TScreen, TParameters, TResult>: the base of every full-screen panel. A screen is a
// component on a root object of a scene of its own, named exactly like the screen class
// (assets/scenes/<ScreenClass>.scene.json). Show loads that scene additively; Close unloads it and
// only then hands the result to whoever opened it.
//
//   class ResultScreen : public UIScreen<ResultScreen, ResultScreen::Parameters, ResultScreen::Result> {
//       void OnLoaded(const Parameters& p) override { UIScreen::OnLoaded(p); ... }
//   };
//   ResultScreen::Show({.stars = 3}, [](ResultScreen::Result r) { ... });
//   Close(Result{...});                        // from inside the screen; a second Close is ignored
//
// Sections: the layout hooks and fields every screen shares (UIScreenBase) · the typed Show /
// ReloadAndShow / Close · the shorter forms and alternative names.
//
// A screen that cannot be opened (its scene file is missing, or no root object carries the screen
// component) logs an error naming the screen, unloads the stray scene, and still answers the
// opener, once, with the result type's default value, so a flow waiting for the screen goes on.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "services/IUserInputService.h"
#include "ui/IUIScreen.h"
#include "ui/UIScreenLayout.h"

namespace NimbusTools {

namespace detail {
/// One pending opening of a screen scene (the untyped half of Show).
struct ScreenLoadRequest {
    std::string screenName;
    bool showTransitShadow = false;
    std::function<void()> transitCallback;
    /// The screen component on a root object, or nullptr.
    std::function<Engine::Component*(Engine::GameObject* root)> findScreen;
    /// The scene loaded and `screen` was found on it.
    std::function<void(Engine::Component* screen)> found;
    /// The screen could not be opened: answer the opener with the default result.
    std::function<void()> failed;
};
/// Fades the transit shadow in (if asked), loads the scene and hands the screen over.
void StartScreenLoad(ScreenLoadRequest request);
}  // namespace detail

/// What every screen shares, whatever its parameters and result.
class UIScreenBase : public Engine::Behaviour, public IUIScreen, public IBackButtonHandler {
public:
    int Order() const override;
    void SetOrder(int order) override;
    float PlaneDistance() const override;
    void SetPlaneDistance(float distance) override;

    /// The base leaves the press untouched (which holds it at this screen).
    void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override { (void)args; }

    /// Lets the whole screen take touches (true) or ignore them (false).
    void SetInputActive(bool value);
    /// Lays out the canvas's rect now.
    void ForceRebuildLayoutImmediate();

    Engine::Canvas* GetCanvas() const { return _canvas.Get(); }
    bool ExcludeFromLayout() const { return _excludeFromLayout; }
    /// Close has been called and the scene is being unloaded.
    bool IsClosing() const { return _closing; }

    void Fields(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Starts unloading the screen's scene; `done` runs once when the unload has completed (also
    /// when it failed). False, and nothing done, when a close is already under way.
    bool BeginClose(std::function<void()> done);
    /// Plays the opening sound, if the screen has one.
    void PlayOpenedSfx();

    bool _excludeFromLayout = false;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::GraphicRaycaster> _graphicRaycaster;
    Engine::Ref<Engine::AudioClip> _openedSfx;
    bool _lockSortingOrder = false;
    bool _lockPlaneDistance = false;

private:
    bool _closing = false;
    bool _inLayout = false;
};

template <class TScreen, class TParameters = std::any, class TResult = std::any>
class UIScreen : public UIScreenBase {
public:
    using ParametersType = TParameters;
    using ResultType = TResult;
    using Callback = std::function<void(TResult)>;
    using ShownCallback = std::function<void(TScreen*)>;

    /// Raised with the result after the screen's scene has been unloaded. Show sets the opener's
    /// callback as its only handler; others may subscribe too.
    Engine::Event<TResult>& ScreenClosed() { return *_screenClosed; }

    /// Opens the screen: `transitCallback` runs just before the load starts, `shownCallback` gets the
    /// loaded screen, `callback` gets the result after the screen closed. With `showTransitShadow`
    /// the HUD's transit shadow fades in before the load and out once the screen is there.
    static void Show(TParameters parameters = TParameters{}, Callback callback = {}, bool showTransitShadow = false,
                     std::function<void()> transitCallback = {}, ShownCallback shownCallback = {}) {
        detail::ScreenLoadRequest r;
        r.screenName = UIScreenLayout::GetSceneName<TScreen>();
        r.showTransitShadow = showTransitShadow;
        r.transitCallback = std::move(transitCallback);
        r.findScreen = [](Engine::GameObject* root) -> Engine::Component* { return root->GetComponent<TScreen>(); };
        auto shared = std::make_shared<std::pair<TParameters, Callback>>(std::move(parameters), callback);
        r.found = [shared, shownCallback = std::move(shownCallback)](Engine::Component* c) {
            UIScreen* screen = static_cast<UIScreen*>(static_cast<TScreen*>(c));
            if (shownCallback) {
                if (screen->_screenShown) {
                    screen->_screenShown = [first = std::move(screen->_screenShown), shownCallback](TScreen* s) {
                        first(s);
                        shownCallback(s);
                    };
                } else {
                    screen->_screenShown = shownCallback;
                }
            }
            screen->_screenClosed->Clear();
            if (shared->second) screen->_screenClosed->Subscribe(shared->second);
            screen->OnLoaded(shared->first);
        };
        r.failed = [callback] {
            if (callback) callback(TResult{});
        };
        detail::StartScreenLoad(std::move(r));
    }

    /// Shows the screen anew: an open one of this type is closed first (its opener gets the default
    /// result), then the new one opens. With none open it is Show.
    static void ReloadAndShow(TParameters parameters = TParameters{}, Callback callback = {}, bool showTransitShadow = false,
                              std::function<void()> transitCallback = {}, ShownCallback shownCallback = {}) {
        TScreen* open = UIScreenLayout::FindScreen<TScreen>();
        if (!open) {
            Show(std::move(parameters), std::move(callback), showTransitShadow, std::move(transitCallback), std::move(shownCallback));
            return;
        }
        auto args = std::make_shared<std::tuple<TParameters, Callback, bool, std::function<void()>, ShownCallback>>(
            std::move(parameters), std::move(callback), showTransitShadow, std::move(transitCallback), std::move(shownCallback));
        static_cast<UIScreen*>(open)->ScreenClosed().Subscribe([args](TResult) {
            auto& [p, cb, shadow, transit, shown] = *args;
            Show(p, cb, shadow, transit, shown);
        });
        static_cast<UIScreen*>(open)->Close(TResult{});
    }

    /// Unloads the screen and then reports `result`. A second call is ignored.
    virtual void Close(TResult result = TResult{}) {
        BeginClose([closed = _screenClosed, result = std::move(result)] { closed->Invoke(result); });
    }

protected:
    /// Called once when the screen's scene has loaded. The base calls the shown callback and plays
    /// the opening sound; screens that override it decide whether to call the base.
    virtual void OnLoaded(const TParameters& parameters) {
        (void)parameters;
        if (_screenShown) {
            auto shown = std::move(_screenShown);
            _screenShown = nullptr;
            shown(static_cast<TScreen*>(this));
        }
        PlayOpenedSfx();
    }

private:
    // Shared with the unload's completion, which runs after this component is gone.
    std::shared_ptr<Engine::Event<TResult>> _screenClosed = std::make_shared<Engine::Event<TResult>>();
    ShownCallback _screenShown;
};

/// Alternative names with no behaviour of their own.
template <class TScreen, class TParameters = std::any, class TResult = std::any>
class UiScreen : public UIScreen<TScreen, TParameters, TResult> {};

}  // namespace NimbusTools
