/*
 * Loads screen scenes, hands the screen found in them to its opener, and looks after a screen's
 * canvas, layout entry and unloading. Each opening lives in a shared PendingLoad that the load
 * callbacks hold on to. The scene-loaded event and the load's completion both look at its settled
 * flag, so only one of them decides how the opening ends: in the found callback or in Fail.
 * Closing goes through BeginClose, which reports after the unload rather than at the call.
 */
#include "ui/UIScreen.h"

#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/HudManager.h"
#include "ui/UICamera.h"
#include "ui/UiServices.h"

namespace NimbusTools {

// ---- the untyped loader ----

namespace detail {
namespace {
/// Scenes a pending opening has taken, so two openings of the same screen take one scene each.
std::unordered_set<int>& ClaimedScenes() {
    static std::unordered_set<int> claimed;
    return claimed;
}
// The comma expression runs the registration during static initialisation; the hook drops old
// handles so they cannot make a new scene look taken.
[[maybe_unused]] const bool resetRegistered = (Engine::ResetHooks::Register("UIScreenLoads", [] { ClaimedScenes().clear(); }), true);

struct PendingLoad {
    ScreenLoadRequest request;
    Engine::EventToken loadedToken = 0;
    bool settled = false;
};

// A token of 0 means not subscribed, so calling this twice does no harm.
void Unsubscribe(PendingLoad& p) {
    if (p.loadedToken) Engine::SceneManager::SceneLoaded().Unsubscribe(p.loadedToken);
    p.loadedToken = 0;
}

/// The opener gets its default answer once; the shadow that faded in for the screen goes again.
void Fail(const std::shared_ptr<PendingLoad>& p) {
    if (p->request.showTransitShadow)
        if (HudManager* hud = HudManager::Instance()) hud->HideTransitShadow();
    auto failed = std::move(p->request.failed);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    p->request.failed = nullptr;
    // A failing opener is logged; the load machinery that called us goes on.
    if (failed) Engine::SafeInvoke(failed);
}

void OnSceneLoaded(const std::shared_ptr<PendingLoad>& p, Engine::Scene* scene) {
    // The event fires for any scene that loads, so others are filtered out by name.
    if (p->settled || !scene || scene->Name() != p->request.screenName) return;
    // With two openings of one screen pending, both hear the first scene. The first handler claims
    // its handle, the other fails to insert it and waits for the second scene.
    if (!ClaimedScenes().insert(scene->Handle()).second) return;  // another opening took it
    // Settled and unsubscribed before any callback runs, so the load's completion leaves this
    // opening alone.
    p->settled = true;
    Unsubscribe(*p);
    for (Engine::GameObject* root : scene->GetRootGameObjects()) {
        if (Engine::Component* screen = p->request.findScreen(root)) {
            if (p->request.showTransitShadow)
                if (HudManager* hud = HudManager::Instance()) hud->HideTransitShadow();
            auto found = std::move(p->request.found);
            Engine::SafeInvoke([&] { found(screen); });
            return;
        }
    }
    const std::string& name = p->request.screenName;
    Engine::Debug::LogError("Screen '" + name + "' couldn't be opened: no root object of its scene '" + name + "' has a " + name +
                            " component. The scene is unloaded and the opener gets an empty result.");
    auto op = Engine::SceneManager::UnloadSceneAsync(scene);
    // The opener is answered only after the stray scene's unload has completed.
    op->completed.Subscribe([p](Engine::AsyncOperation&) { Fail(p); });
}
}  // namespace

void StartScreenLoad(ScreenLoadRequest request) {
    auto p = std::make_shared<PendingLoad>();
    p->request = std::move(request);
    // Kept as a closure because the HUD may run it after this function has returned; the captured
    // pointer keeps the request alive until then.
    auto load = [p] {
        if (p->request.transitCallback) p->request.transitCallback();
        // Subscribed before the load starts, so the event cannot be missed.
        p->loadedToken = Engine::SceneManager::SceneLoaded().Subscribe([p](Engine::Scene* scene, Engine::LoadSceneMode) { OnSceneLoaded(p, scene); });
        auto op = Engine::SceneManager::LoadSceneAsync(p->request.screenName, Engine::LoadSceneMode::Additive);
        op->completed.Subscribe([p](Engine::AsyncOperation& done) {
            // This relies on the scene-loaded event coming before the completion; in the other
            // order a good load would be reported as failed.
            if (p->settled) return;
            // The load ended without handing us the scene: a missing or broken scene file.
            p->settled = true;
            Unsubscribe(*p);
            Engine::Debug::LogError("Screen '" + p->request.screenName + "' couldn't be opened: " +
                                    (done.Failed() ? done.Error() : std::string("its scene did not load.")) +
                                    " The opener gets an empty result.");
            Fail(p);
        });
    };
    // When no shadow is asked for or no HUD exists, the load starts at once.
    HudManager* hud = p->request.showTransitShadow ? HudManager::Instance() : nullptr;
    if (hud)
        hud->ShowTransitShadow(load);
    else
        load();
    Engine::Resources::UnloadUnusedAssets();
}
}  // namespace detail

// ---- UIScreenBase ----

int UIScreenBase::Order() const { return _canvas ? _canvas->SortingOrder() : 0; }

void UIScreenBase::SetOrder(int order) {
    // A locked screen keeps the order its canvas already has; the call is dropped silently.
    if (_lockSortingOrder || !_canvas) return;
    _canvas->SetSortingOrder(order);
}

float UIScreenBase::PlaneDistance() const { return _canvas ? _canvas->PlaneDistance() : 0.0f; }

void UIScreenBase::SetPlaneDistance(float distance) {
    if (_lockPlaneDistance || !_canvas) return;
    _canvas->SetPlaneDistance(distance);
}

void UIScreenBase::SetInputActive(bool value) {
    if (_graphicRaycaster) _graphicRaycaster->SetEnabled(value);
}

void UIScreenBase::ForceRebuildLayoutImmediate() {
    if (!_canvas) return;
    if (auto* rt = Engine::RectTransform::Of(_canvas->GetGameObject())) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void UIScreenBase::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_excludeFromLayout", _excludeFromLayout);
    v("_canvas", _canvas);
    v("_graphicRaycaster", _graphicRaycaster);
    v("_openedSfx", _openedSfx);
    v("_lockSortingOrder", _lockSortingOrder);
    v("_lockPlaneDistance", _lockPlaneDistance);
}

void UIScreenBase::OnEnable() {
    // References set in the scene win; only empty ones are filled from the same object.
    if (!_canvas) _canvas = Engine::Ref<Engine::Canvas>(GetComponent<Engine::Canvas>());
    if (!_graphicRaycaster) _graphicRaycaster = Engine::Ref<Engine::GraphicRaycaster>(GetComponent<Engine::GraphicRaycaster>());
    if (Engine::Canvas* canvas = _canvas.Get()) {
        // Without a UI camera (a scene tried on its own) the canvas keeps the mode its scene gave it.
        if (UICamera* ui = UICamera::Instance(); ui && ui->Camera()) {
            canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
            canvas->SetWorldCamera(ui->Camera());
        }
    }
    if (!_excludeFromLayout) {
        UIScreenLayout::AddScreen(this);
        // Remembered apart from _excludeFromLayout, so removal matches what was really added even
        // if that flag changes later.
        _inLayout = true;
    }
}

void UIScreenBase::OnDisable() {
    if (_inLayout) UIScreenLayout::RemoveScreen(this);
    _inLayout = false;
}

void UIScreenBase::OnDestroy() {
    // After OnDisable this is skipped, as _inLayout is already false. Tweens tied to this screen
    // are killed so that none runs on a destroyed object.
    if (_inLayout) UIScreenLayout::RemoveScreen(this);
    _inLayout = false;
    Engine::Tweens::Kill(this, false);
}

bool UIScreenBase::BeginClose(std::function<void()> done) {
    if (_closing) return false;
    // Never set back, so a screen can be closed only once.
    _closing = true;
    Engine::Scene* scene = GetGameObject() ? GetGameObject()->GetScene() : nullptr;
    if (!scene || !scene->IsLoaded()) {
        // Nothing to unload (the scene went already): answer on the next frame all the same.
        Engine::Tweens::DelayedCall(0.0f, [done = std::move(done)] { done(); }, true);
        return true;
    }
    auto op = Engine::SceneManager::UnloadSceneAsync(scene);
    // The screen may be destroyed by the time this runs, so done must own what it needs and not
    // touch the component.
    op->completed.Subscribe([done = std::move(done)](Engine::AsyncOperation&) { Engine::SafeInvoke(done); });
    return true;
}

void UIScreenBase::PlayOpenedSfx() {
    if (Engine::AudioClip* clip = _openedSfx.Get()) UiServices::PlayScreenSfx(clip);
}

}  // namespace NimbusTools
