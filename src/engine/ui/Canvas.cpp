/*
 * Keeps the list of enabled canvases and places the root screen-space ones. Nested canvases take
 * scale, mode and pixel area from the topmost enabled canvas, found by walking up the parents on
 * each query. An update places each listed canvas, applying its scaler first, and then runs
 * pending layout; ForceUpdateCanvases rebuilds graphics after that. Changes that affect the tree
 * are announced to the UI behaviours on and below the canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ListSnapshot.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
std::vector<Canvas*>& Registry() {
    // Allocated once and not deleted, so a canvas destroyed during program exit can still erase
    // itself from a live list.
    static auto* r = new std::vector<Canvas*>();
    return *r;
}
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.Canvas", [] { Registry().clear(); }), true);

void NotifyUIBehaviours(GameObject* root, void (UIBehaviour::*hook)()) {
    if (!root || root->IsTemplate()) return;
    // Hooks may add, remove or destroy components, so the walk finishes before any hook runs, and
    // each reference is tested again just before its call.
    std::vector<Ref<UIBehaviour>> list;
    root->ForEachInHierarchy([&](GameObject* go) {
        for (auto& c : go->Components())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) list.emplace_back(b);
        return true;
    });
    for (auto& b : list)
        if (b && b->IsActiveAndEnabled()) SafeInvoke([&] { (b.Get()->*hook)(); });
}
}  // namespace

Canvas::Canvas() = default;
// Erasing here as well as in OnDisable means no dangling pointer stays in the registry, whichever
// way the canvas ends.
Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::SetRenderMode(RenderMode mode) {
    if (_renderMode == mode) return;
    _renderMode = mode;
    NotifyHierarchy();
}
void Canvas::SetWorldCamera(Camera* camera) {
    if (_worldCamera.Get() == camera) return;
    _worldCamera.Reset(camera);
    NotifyHierarchy();
}
void Canvas::SetPlaneDistance(float distance) { _planeDistance = distance; }
void Canvas::SetSortingOrder(int order) {
    if (_sortingOrder == order) return;
    _sortingOrder = order;
}
void Canvas::SetOverrideSorting(bool value) {
    if (_overrideSorting == value) return;
    _overrideSorting = value;
    NotifyHierarchy();
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    // Recurses at most once, because the topmost enabled canvas is its own root.
    if (root && root != this) return root->ScaleFactor();
    // A zero or broken factor from a file would make the canvas infinitely large.
    return _scaleFactor > 0.0f && std::isfinite(_scaleFactor) ? _scaleFactor : 1.0f;
}
void Canvas::SetScaleFactor(float factor) {
    // Replaced before the comparison, so passing zero, a negative, NaN or infinity repeatedly
    // notifies the hierarchy only when the stored factor was not already 1.
    if (!(factor > 0.0f) || !std::isfinite(factor)) factor = 1.0f;
    if (_scaleFactor == factor) return;
    _scaleFactor = factor;
    NotifyHierarchy();
}

bool Canvas::IsRootCanvas() const { return RootCanvas() == this; }

Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    GameObject* go = GetGameObject();
    // The walk goes on to the top instead of stopping at the first hit, so the last enabled canvas
    // found wins. Disabled ancestors are skipped, but this canvas is the fallback even when
    // disabled itself.
    for (GameObject* p = go ? go->ParentObject() : nullptr; p; p = p->ParentObject())
        if (const auto* node = detail::UINodes::Find(p); node && node->canvas && node->canvas->Enabled()) root = node->canvas;
    return const_cast<Canvas*>(root);
}

int Canvas::RenderOrder() const {
    if (_overrideSorting || IsRootCanvas()) return _sortingOrder;
    GameObject* go = GetGameObject();
    // Climbs canvas by canvas until one overrides or is root. With a root at 0, a child overriding
    // at 5 and a grandchild at 9 that does not override, the grandchild gets 5.
    if (Canvas* parent = detail::UINodes::NearestCanvas(go ? go->ParentObject() : nullptr)) return parent->RenderOrder();
    return _sortingOrder;
}

RenderMode Canvas::EffectiveRenderMode() const {
    const Canvas* root = RootCanvas();
    if (root != this) return root->EffectiveRenderMode();
    if (_renderMode == RenderMode::ScreenSpaceCamera && !_worldCamera) return RenderMode::ScreenSpaceOverlay;
    return _renderMode;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = RootCanvas();
    switch (EffectiveRenderMode()) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->WorldCamera();
        case RenderMode::WorldSpace: return root->WorldCamera() ? root->WorldCamera() : Camera::Main();
    }
    return nullptr;
}

Rect Canvas::PixelRect() const {
    const Canvas* root = RootCanvas();
    if (root != this) return root->PixelRect();
    // The camera needs no null test here: on a root, EffectiveRenderMode reports ScreenSpaceCamera
    // only when one is set. UpdatePlacement relies on the same rule.
    if (EffectiveRenderMode() == RenderMode::ScreenSpaceCamera) return _worldCamera->PixelRect();
    return Rect(0, 0, float(Screen::Width()), float(Screen::Height()));
}

void Canvas::UpdatePlacement() {
    if (!IsRootCanvas()) return;
    // Must come before ScaleFactor is read below, or the canvas would be sized with the previous
    // factor. It also runs for world-space canvases, which return right after.
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) scaler->Handle(*this);
    const RenderMode mode = EffectiveRenderMode();
    if (mode == RenderMode::WorldSpace) return;
    auto* rt = RectTransform::Of(GetGameObject());
    if (!rt) return;
    const Rect px = PixelRect();
    const float sf = ScaleFactor();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // Size and scale cancel out: 1920x1080 pixels at factor 2 give 960x540 units, and the scale of
    // 2 set below covers the full area again.
    rt->SetSizeDelta({px.width / sf, px.height / sf});

    Vector3 position;
    Quaternion rotation = Rotations::Identity();
    float scale = sf;
    if (mode == RenderMode::ScreenSpaceCamera) {
        Camera* cam = _worldCamera.Get();
        const float d = _planeDistance;
        position = cam->ViewportToWorldPoint({0.5f, 0.5f, d});
        rotation = cam->GetTransform()->Rotation();
        const float h = std::max(px.height, 1.0f);
        // Visible world height at the plane divided by pixel height. An orthographic size of 5
        // over 1000 pixels gives 0.01 units per pixel; in perspective the height grows with the
        // plane distance.
        const float worldPerPixel = cam->Orthographic() ? 2.0f * cam->OrthographicSize() / h
                                                        : 2.0f * d * std::tan(cam->FieldOfView() * 0.5f * Mathf::Deg2Rad) / h;
        scale = sf * worldPerPixel;
    } else {
        // The pivot is the centre, so the position is the middle of the pixel area: (960, 540) for
        // 1920x1080 at the origin.
        position = {px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0.0f};
    }
    Transform* parent = rt->Parent();
    Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1);
    // Divides out the parent's world scale, so a wanted scale of 1 under a parent of 2 becomes 0.5
    // locally. An axis with zero parent scale keeps the undivided value.
    Vector3 local{parentScale.x != 0 ? scale / parentScale.x : scale, parentScale.y != 0 ? scale / parentScale.y : scale,
                  parentScale.z != 0 ? scale / parentScale.z : scale};
    if (rt->LocalScale() != local) rt->SetLocalScale(local);
    // The tolerance grows with distance from the origin, from 0.0001 nearby to 0.1 at 1000 units,
    // since float precision falls off in the same way.
    if (glm::length(rt->Position() - position) > 1e-4f * std::max(1.0f, glm::length(position))) rt->SetPosition(position);
    const Quaternion current = rt->Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    if (std::fabs(glm::dot(current, rotation)) < 0.9999999f) rt->SetRotation(rotation);
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() { return Registry(); }

void Canvas::UpdateCanvasLayout() {
    // Placing a canvas can change its scale factor and so run hierarchy hooks, which may enable or
    // disable canvases. The loop therefore walks a snapshot, not the registry itself.
    const detail::ListSnapshot<Canvas*, struct CanvasLayoutWalk> canvases(Registry());
    for (Canvas* c : canvases) SafeInvoke([&] { c->UpdatePlacement(); });
    // Layout follows placement so that it works from the new canvas sizes.
    LayoutRebuilder::RebuildPending();
}

void Canvas::ForceUpdateCanvases() {
    UpdateCanvasLayout();
    Graphic::RebuildDirtyGraphics();
}

void Canvas::Awake() {
    // UpdatePlacement gives up without a RectTransform, so one is added when the object has none.
    if (GameObject* go = GetGameObject(); go && !RectTransform::Of(go)) go->AddComponent<RectTransform>();
    detail::UINodes::AddCanvas(GetGameObject(), this);
}

void Canvas::OnDestroy() { detail::UINodes::RemoveCanvas(GetGameObject(), this); }

void Canvas::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    NotifyHierarchy();
}

void Canvas::OnDisable() {
    // Removed before notifying, so hooks that read ActiveCanvases no longer find this canvas.
    std::erase(Registry(), this);
    NotifyHierarchy();
}

void Canvas::NotifyHierarchy() {
    NotifyUIBehaviours(GetGameObject(), &UIBehaviour::OnCanvasHierarchyChanged);
}

void Canvas::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_renderMode", _renderMode);
    v("_worldCamera", _worldCamera);
    v("_planeDistance", _planeDistance);
    v("_sortingOrder", _sortingOrder);
    v("_overrideSorting", _overrideSorting);
    v("_scaleFactor", _scaleFactor);
    v("_referencePixelsPerUnit", _referencePixelsPerUnit);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Canvas)
