/*
 * Keeps a list of quest targets with a screen marker for each, and bounces an arrow over a point
 * in the world. Radar owns the order: its LateUpdate activates only the marker of the first entry,
 * so removing that entry brings the next one forward. An active RadarTarget projects its target to
 * the screen, holds the marker inside its parent's rectangle and casts a ray to see whether the
 * target is in view. TargetArrow works apart from the list and is shown and hidden by its callers.
 */
#include "targets/Radar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransformUtility.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IProjectile.h"
#include "game/GameSessionState.h"
#include "targets/IProjectileTarget.h"
#include "targets/TargetSupport.h"
#include "ui/UICamera.h"

namespace Glowshot {

using namespace Engine;

namespace {
Camera* UiCameraOrNull() {
    NimbusTools::UICamera* ui = NimbusTools::UICamera::Instance();
    return ui ? ui->Camera() : nullptr;
}
}  // namespace

// ---- RadarTarget ----

void RadarTarget::Fields(FieldVisitor& v) {
    TypedFactoryProduct::Fields(v);
    v("_type", _type);
    v("_cross", _cross);
    v("_arrow", _arrow);
    v("_invisibleColor", _invisibleColor);
}

void RadarTarget::Awake() {
    if (Image* cross = _cross.Get()) cross->SetColor(_invisibleColor);
    if (Image* arrow = _arrow.Get()) arrow->SetColor(_invisibleColor);
}

void RadarTarget::Initialize(IProjectileTarget* projectileTarget) {
    GameSessionState* session = GameSessionState::Instance();
    _projectile = session ? session->Projectile() : nullptr;
    _projectileTarget = projectileTarget;
    Transform* parent = GetTransform()->Parent();
    _parentRect.Reset(parent ? dynamic_cast<RectTransform*>(parent) : nullptr);
    // The whole screen is the fallback when the parent is no RectTransform; the marker then isn't
    // moved either, as UpdateMarker needs that parent to place it.
    _parentRectLimits = Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (RectTransform* rect = _parentRect.Get()) {
        const auto corners = rect->WorldCorners();  // bottom-left, top-left, top-right, bottom-right
        // UpdateMarker converts screen points back with this same camera, so both directions
        // agree.
        _uiCamera.Reset(UiCameraOrNull());
        const Camera* ui = _uiCamera.Get();
        const Vector2 a = RectTransformUtility::WorldToScreenPoint(ui, corners[0]);
        const Vector2 b = RectTransformUtility::WorldToScreenPoint(ui, corners[2]);
        // Sorting the corners keeps each minimum at or below its maximum, which std::clamp in
        // UpdateMarker requires.
        _parentRectLimits = Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
}

void RadarTarget::UpdateMarker(bool active) {
    GameObject* go = GetGameObject();
    if (!active) {
        if (go->ActiveSelf()) go->SetActive(false);
        return;
    }
    if (!go->ActiveSelf()) go->SetActive(true);
    // Cleared first, so a missing camera or a ray that hits nothing leaves the target reported as
    // not visible.
    _isVisible = false;
    if (!_camera) {
        // Looked up once: a search every frame would allocate.
        GameplayCamera* rig = GameplayCamera::Instance();
        _camera.Reset(rig && rig->GetCamera() ? rig->GetCamera() : Camera::Main());
    }
    Camera* cam = _camera.Get();
    if (!cam || !_projectileTarget) return;

    const Vector3 targetPosition = _projectileTarget->Position();
    const Vector3 p3 = cam->WorldToScreenPoint(targetPosition);
    const Vector2 p{p3.x, p3.y};
    const Ray ray = cam->ScreenPointToRay({p.x, p.y, 0});
    const Rect& limits = _parentRectLimits;
    const bool inside = p.x >= limits.x && p.x <= limits.XMax() && p.y >= limits.y && p.y <= limits.YMax();

    Transform* camT = cam->GetTransform();
    const Vector3 toTarget = VectorMath::SafeNormalize(targetPosition - camT->Position());
    // At 90 degrees or more the target is behind the camera, where its projection comes out
    // mirrored. The point is then replaced by one far to the side at half the screen height: on a
    // screen 1080 wide, 120 degrees gives x = -1080 and -120 degrees gives 1080.
    const float d = VectorMath::SignedAngle(toTarget, camT->Forward(), Vectors::Up);
    Vector2 point = p;
    if (std::fabs(d) >= 90.0f) {
        _offScreen = true;
        point = {-(d < 0 ? -1.0f : 1.0f) * static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()) * 0.5f};
    } else {
        // In front of the camera the projected point can be trusted, and only the limits decide.
        _offScreen = !inside;
    }
    if (Image* arrow = _arrow.Get()) arrow->SetEnabled(_offScreen);
    if (_offScreen) {
        // The arrow turns along the way from the clamped point to the real one. With limits of 0
        // to 1080 and a point at (1200, 960), the delta is (120, 0), the angle 90 degrees and the
        // rotation -90, a quarter turn clockwise from up.
        const Vector2 clamped{std::clamp(point.x, limits.x, limits.XMax()), std::clamp(point.y, limits.y, limits.YMax())};
        const Vector2 delta = point - clamped;
        if (Image* arrow = _arrow.Get())
            arrow->GetTransform()->SetLocalEulerAngles({0, 0, -std::atan2(delta.x, delta.y) * 57.2957795f});
        point = clamped;
    }
    _screenPoint = point;
    if (RectTransform* rect = _parentRect.Get()) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, point, _uiCamera.Get(), local)) {
            Transform* t = GetTransform();
            const Vector3 goal{local.x, local.y, 0};
            // Covers part of the remaining way each frame: about a sixth at 60 frames a second.
            // The cap of 1 makes frames of 0.1 seconds or longer land on the goal instead of
            // overshooting it.
            const float k = std::min(1.0f, 10.0f * Time::DeltaTime());
            t->SetLocalPosition(t->LocalPosition() + (goal - t->LocalPosition()) * k);
        }
    }
    RaycastHit hit;
    if (Physics::Raycast(ray.origin, ray.direction, hit)) {
        // The owner of the collider hit is remembered: the search through the parents allocates.
        Collider* c = hit.GetCollider();
        if (c != _lastHitCollider.Get()) {
            _lastHitCollider.Reset(c);
            _lastHitTarget = TargetSupport::FindTarget(c);
        }
        // Another object in front of the target takes the ray, so the owner differs and the target
        // counts as hidden.
        _isVisible = _lastHitTarget == _projectileTarget;
    }
}

// ---- Radar ----

void Radar::AddTarget(IProjectileTarget* target) {
    if (!target) return;
    RadarTargetFactory* factory = RadarTargetFactory::Instance();
    RadarTarget* marker = nullptr;
    if (factory) {
        try {
            marker = factory->Create(0, GetTransform());
        } catch (const std::exception& e) {
            Debug::LogError(std::string("No radar marker was made: ") + e.what());
        }
    } else {
        Debug::LogError("No radar marker factory in the loaded scenes: '" + target->Name() + "' has no marker.");
    }
    if (marker) {
        // The parent has to be right before Initialize, which measures the marker's limits from
        // it.
        if (marker->GetTransform()->Parent() != GetTransform()) marker->GetTransform()->SetParent(GetTransform(), false);
        marker->Initialize(target);
        marker->GetGameObject()->SetName(target->Name());
    }
    // Stored even without a marker, so that Targets, OnlyTarget and the order stay correct.
    // Readers of radarTarget therefore have to allow for null.
    _targets.push_back({target, Ref<RadarTarget>(marker)});
}

void Radar::RemoveTarget(IProjectileTarget* target) {
    // Finds the first matching entry only; a target added twice needs two removals.
    auto it = std::find_if(_targets.begin(), _targets.end(), [target](const Container& c) { return c.projectileTarget == target; });
    if (it == _targets.end()) return;
    if (RadarTarget* marker = it->radarTarget.Get()) marker->Destroy();
    _targets.erase(it);
}

std::vector<IProjectileTarget*> Radar::Targets() const {
    std::vector<IProjectileTarget*> out;
    out.reserve(_targets.size());
    for (const Container& c : _targets) out.push_back(c.projectileTarget);
    return out;
}

IProjectileTarget* Radar::OnlyTarget() const { return _targets.size() == 1 ? _targets.front().projectileTarget : nullptr; }

bool Radar::IsMarkerVisible(IProjectileTarget* target) const {
    for (const Container& c : _targets)
        if (c.projectileTarget == target) return c.radarTarget && c.radarTarget->IsVisible();
    return false;
}

// The empty check has to stay first, since front() on an empty vector is undefined.
bool Radar::IsVisibleRadarTarget() const { return !_targets.empty() && _targets.front().radarTarget && _targets.front().radarTarget->IsVisible(); }

void Radar::LateUpdate() {
    bool first = true;
    for (Container& c : _targets) {
        if (RadarTarget* marker = c.radarTarget.Get()) marker->UpdateMarker(first);
        // Cleared even when the first entry has no marker, so the second never takes its place.
        first = false;
    }
}

// ---- TargetArrow ----

void TargetArrow::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_heigh", _heigh);
    v("_time", _time);
    v("_pivotTransform", _pivotTransform);
}

void TargetArrow::Start() {
    Transform* pivot = _pivotTransform.Get();
    if (!pivot) {
        Debug::LogError("Target arrow '" + GetGameObject()->Name() + "' has no bouncing part: it stays still.");
        return;
    }
    // The id ties the sequence to this component so that OnDestroy can kill it before it moves a
    // pivot that is gone. With _time at 0.5, one round takes a second: half up to _heigh, half
    // back to 0.
    Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
    s.Append(Tweens::LocalMoveY(pivot, _heigh, _time).SetEase(Ease::InOutQuad));
    s.Append(Tweens::LocalMoveY(pivot, 0.0f, _time).SetEase(Ease::InOutQuad));
    s.SetLoops(-1);
}

void TargetArrow::OnDestroy() { Tweens::Kill(this); }

// Gives null for a missing target, a missing transform or a target without a TargetPivot, so
// callers need a point of their own to fall back on.
Transform* TargetArrow::FindPivot(IProjectileTarget* target) const {
    Transform* t = target ? target->GetTransform() : nullptr;
    if (!t) return nullptr;
    TargetPivot* pivot = t->GetGameObject()->GetComponentInChildren<TargetPivot>(true);
    return pivot ? pivot->GetTransform() : nullptr;
}

void TargetArrow::ShowArrow(const Vector3& worlPoint) {
    if (Transform* pivot = _pivotTransform.Get()) pivot->GetGameObject()->SetActive(true);
    GetTransform()->SetPosition(worlPoint);
}

void TargetArrow::HideArrow() {
    // Switches off the pivot's object, whose active flag LateUpdate reads to tell whether the
    // arrow is shown.
    if (Transform* pivot = _pivotTransform.Get()) pivot->GetGameObject()->SetActive(false);
}

void TargetArrow::LateUpdate() {
    Transform* pivot = _pivotTransform.Get();
    if (!pivot || !pivot->GetGameObject()->ActiveSelf()) return;
    GameSessionState* session = GameSessionState::Instance();
    if (!session || !session->Projectile()) return;
    GameplayCamera* rig = GameplayCamera::Instance();
    if (!rig) return;
    // Uses the camera's reversed view direction, not the line to the camera, so the arrow's facing
    // doesn't depend on where it stands on the screen.
    const Vector3 back = -rig->GetTransform()->Forward();
    pivot->SetRotation(Rotations::LookRotation(back));
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::RadarTarget)
ENGINE_COMPONENT(Glowshot::RadarTargetFactory)
ENGINE_COMPONENT(Glowshot::Radar)
ENGINE_COMPONENT(Glowshot::TargetPivot)
ENGINE_COMPONENT(Glowshot::TargetArrow)
