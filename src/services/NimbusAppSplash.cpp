/*
 * Finds or creates a splash view, shows it, and later starts its fade-out. ShowAsync stores the
 * start time and the view, and HideAsync reads both, so it has to run after ShowAsync on the same
 * controller. The two view classes share one fade helper that destroys the view's object, which is
 * why the controller merely drops its reference. The builder overloads fill a config and end in
 * the one that makes the controller.
 */
#include "services/NimbusAppSplash.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutFitters.h"
#include "engine/ui/Text.h"

ENGINE_COMPONENT(NimbusTools::DefaultAppSplash)
ENGINE_COMPONENT(NimbusTools::TemporaryAppSplash)

namespace NimbusTools {

namespace {
/// Fades a group out over 0.6 s (in-expo) and destroys the splash object at the end. Touches pass
/// through a fading splash: the game under it is already live.
void FadeAndDestroy(Engine::CanvasGroup* group, Engine::GameObject* go, bool unscaled) {
    // With no group there is nothing to fade, so the splash goes at once instead of staying on
    // screen.
    if (!group) {
        Engine::Object::Destroy(go);
        return;
    }
    group->SetBlocksRaycasts(false);
    // The lambdas hold raw pointers, so the group and the object have to stay alive until the
    // tween completes.
    Engine::Tweens::To(group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, 0.0f, 0.6f)
        .SetEase(Engine::Ease::InExpo)
        .SetUpdate(unscaled)
        .OnComplete([go] { Engine::Object::Destroy(go); });
}
}  // namespace

// ---- DefaultAppSplash ----
void DefaultAppSplash::Fields(Engine::FieldVisitor& v) {
    NimbusAppSplash::Fields(v);
    v("_canvasGroup", _canvasGroup);
    v("_image", _image);
    v("_fitter", _fitter);
    v("_sprite", _sprite);
}

void DefaultAppSplash::Show(const NimbusAppSplashConfig& config) {
    // A config without a picture keeps the sprite that the template itself carries in its
    // "_sprite" field.
    if (config.Sprite) _sprite = config.Sprite;
    UpdateView();
}

void DefaultAppSplash::UpdateView() {
    if (auto* image = _image.Get()) {
        image->SetSprite(_sprite.Get());
        image->SetRaycastTarget(true);  // blocks touches to what lies behind
        // The image may fill its rectangle freely, since the fitter below already gives that
        // rectangle the picture's ratio.
        image->SetPreserveAspect(false);
    }
    if (auto* sprite = _sprite.Get(); sprite && _fitter) {
        const Engine::Rect& r = sprite->TextureRect();
        _fitter->SetAspectMode(Engine::AspectMode::EnvelopeParent);
        // Width over height: a 1080 by 1920 picture gives 0.5625. A zero height gives 0 instead of
        // a division by zero.
        _fitter->SetAspectRatio(r.height == 0 ? 0.0f : r.width / r.height);
    }
}

// Passes false for `unscaled`, so this fade follows the game's time scale; TemporaryAppSplash
// passes true and does not.
void DefaultAppSplash::HideAndDestroy(const NimbusAppSplashConfig&) { FadeAndDestroy(_canvasGroup.Get(), GetGameObject(), false); }

// ---- TemporaryAppSplash ----
void TemporaryAppSplash::Fields(Engine::FieldVisitor& v) {
    NimbusAppSplash::Fields(v);
    v("_canvasGroup", _canvasGroup);
    v("_projectName", _projectName);
}

void TemporaryAppSplash::Show(const NimbusAppSplashConfig&) {
    if (auto* t = _projectName.Get()) t->SetText(Engine::Application::ProductName());
}

void TemporaryAppSplash::HideAndDestroy(const NimbusAppSplashConfig&) { FadeAndDestroy(_canvasGroup.Get(), GetGameObject(), true); }

// ---- controller ----
namespace {
// A null template gives null, so callers can pass a load result straight in. The copy is kept
// across scene loads because the boot may change scenes while the splash is up.
NimbusAppSplash* CopyTemplate(const Engine::GameObject* templ) {
    if (!templ) return nullptr;
    Engine::GameObject* copy = Engine::Instantiate(templ);
    Engine::SceneManager::DontDestroyOnLoad(copy);
    return copy->GetComponentInChildren<NimbusAppSplash>(true);
}
// Turns a load exception into a log entry and null, so FindOrCreateSplash can go on to its next
// source instead of ending the boot.
NimbusAppSplash* CopyResource(const std::string& path) {
    try {
        return CopyTemplate(Engine::Resources::Load<Engine::GameObject>(path));
    } catch (const std::exception& e) {
        Engine::Debug::LogError("The splash resource '" + path + "' cannot be read: " + e.what());
        return nullptr;
    }
}
}  // namespace

NimbusAppSplash* NimbusAppSplashController::FindOrCreateSplash() {
    // A set reference settles the search; the later sources are not tried.
    if (auto* ref = _config.ReferenceToSplash.Get()) {
        Engine::GameObject* go = ref->GetGameObject();
        if (go->IsTemplate()) return CopyTemplate(go);
        return ref;
    }
    if (!_config.PathToSplashResource.empty())
        if (auto* s = CopyResource(_config.PathToSplashResource)) return s;
    // A configured picture does not force the built-in view: a splash found here wins and receives
    // the picture through Show, which DefaultAppSplash uses and TemporaryAppSplash ignores.
    if (auto* inScene = Engine::FindFirstObjectOfType<NimbusAppSplash>()) return inScene;
    return CopyResource(_config.CanUseDefaultSplash() ? DefaultSplashResourcePath : TemporarySplashResourcePath);
}

Engine::Task<void> NimbusAppSplashController::ShowAsync(Engine::CancellationToken token) {
    // Taken before the view is created, so time spent loading the splash counts towards
    // MinDuration.
    _timestamp = Engine::Time::RealtimeSinceStartup();
    _splash = FindOrCreateSplash();
    if (auto* s = _splash.Get())
        s->Show(_config);
    else
        Engine::Debug::LogError("Failed to create application splash");
    // Gives the new view three frames to appear before the caller goes on. Cancellation is checked
    // after each frame; the throw leaves `_splash` set, so HideAsync can still remove the view.
    for (int i = 0; i < 3; ++i) {
        co_await Engine::Tasks::NextFrame();
        token.ThrowIfCancellationRequested();
    }
}

Engine::Task<void> NimbusAppSplashController::HideAsync(Engine::CancellationToken token) {
    const double shown = Engine::Time::RealtimeSinceStartup() - _timestamp;
    if (shown < _config.MinDuration) {
        // With MinDuration 1.2 and 0.5 s shown, this waits 700 ms. The cast cuts off fractions, so
        // a remainder under one millisecond causes no wait.
        const int ms = int((_config.MinDuration - shown) * 1000.0);
        if (ms > 0) co_await Engine::Tasks::Delay(ms / 1000.0, token);
    }
    if (auto* s = _splash.Get()) {
        s->HideAndDestroy(_config);
        // Cleared while the fade is still running, so a second HideAsync does not start another
        // one.
        _splash = nullptr;
    }
}

// ---- builder conveniences ----
using Builder = NimbusAppSplashExtensions::Builder;
Builder& NimbusAppSplashExtensions::SetNimbusApplicationSplash(Builder& b, NimbusAppSplashConfig config) {
    return b.SetApplicationSplash(std::make_shared<NimbusAppSplashController>(std::move(config)));
}
Builder& NimbusAppSplashExtensions::SetNimbusApplicationSplash(Builder& b, const std::function<void(NimbusAppSplashConfig&)>& configure) {
    NimbusAppSplashConfig config;
    // Calling an empty std::function would throw, so an empty one leaves the defaults.
    if (configure) configure(config);
    return SetNimbusApplicationSplash(b, std::move(config));
}
Builder& NimbusAppSplashExtensions::SetNimbusApplicationSplash(Builder& b, NimbusAppSplash* referenceToSplash) {
    NimbusAppSplashConfig config;
    config.ReferenceToSplash = referenceToSplash;
    return SetNimbusApplicationSplash(b, std::move(config));
}
Builder& NimbusAppSplashExtensions::SetNimbusApplicationSplash(Builder& b, Engine::Sprite* sprite) {
    NimbusAppSplashConfig config;
    config.Sprite = sprite;
    return SetNimbusApplicationSplash(b, std::move(config));
}
Builder& NimbusAppSplashExtensions::SetNimbusApplicationSplash(Builder& b, const std::string& pathToSplashResource) {
    NimbusAppSplashConfig config;
    config.PathToSplashResource = pathToSplashResource;
    return SetNimbusApplicationSplash(b, std::move(config));
}

}  // namespace NimbusTools
