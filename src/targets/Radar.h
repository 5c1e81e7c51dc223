#pragma once
// The radar of the level's remaining quest targets and the 3D arrow over the current one.
//
// Radar keeps the targets in quest order (the session adds and removes them) with a screen marker
// each, made by RadarTargetFactory under the radar's screen area; only the first marker shows. It
// sits over its target, or at the border of the area with an arrow pointing at it when the target
// is off screen or behind the camera, and it records whether the target is in plain view (a ray
// from the camera reaches it first), which auto-finish uses. The update allocates nothing.
//
// TargetArrow bounces above the current target's TargetPivot and turns to face the camera.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ILevelParts.h"
#include "util/FactoryProduct.h"
#include "util/TypedFactory.h"

namespace Glowshot {

class IProjectile;
class IProjectileTarget;

class RadarTarget : public NimbusTools::TypedFactoryProduct {
public:
    std::int32_t TypeIndex() const override { return _type; }
    void Initialize(IProjectileTarget* projectileTarget);
    /// One frame of the marker: `active` only for the first target of the radar.
    void UpdateMarker(bool active);
    bool IsVisible() const { return _isVisible; }
    bool OffScreen() const { return _offScreen; }
    IProjectileTarget* ProjectileTarget() const { return _projectileTarget; }
    const Engine::Rect& ParentRectLimits() const { return _parentRectLimits; }
    /// The screen point the marker aims at this frame (clamped into the limits).
    const Engine::Vector2& ScreenPoint() const { return _screenPoint; }
    Engine::Image* Arrow() const { return _arrow.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    std::int32_t _type = 0;
    Engine::Ref<Engine::Image> _cross;
    Engine::Ref<Engine::Image> _arrow;
    Engine::Color _invisibleColor{0, 1, 0, 1};
    Engine::Ref<Engine::RectTransform> _parentRect;
    Engine::Rect _parentRectLimits;
    IProjectile* _projectile = nullptr;
    IProjectileTarget* _projectileTarget = nullptr;
    bool _isVisible = false;
    bool _offScreen = false;
    Engine::Vector2 _screenPoint{0, 0};
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Camera> _uiCamera;
    Engine::Ref<Engine::Collider> _lastHitCollider;
    IProjectileTarget* _lastHitTarget = nullptr;
};

class RadarTargetFactory : public NimbusTools::TypedFactory<RadarTargetFactory, RadarTarget> {};

class Radar : public Engine::Behaviour, public IRadar {
public:
    struct Container {
        IProjectileTarget* projectileTarget = nullptr;
        Engine::Ref<RadarTarget> radarTarget;
    };

    void AddTarget(IProjectileTarget* target) override;
    void RemoveTarget(IProjectileTarget* target) override;
    std::vector<IProjectileTarget*> Targets() const override;
    IProjectileTarget* OnlyTarget() const override;
    bool IsMarkerVisible(IProjectileTarget* target) const override;
    /// The first target's marker sees it in plain view.
    bool IsVisibleRadarTarget() const;
    const std::vector<Container>& Containers() const { return _targets; }

    void LateUpdate() override;

private:
    std::vector<Container> _targets;
};

/// Marks where the target arrow hovers inside a target's object; no behaviour.
class TargetPivot : public Engine::Behaviour {};

class TargetArrow : public Engine::Behaviour, public ITargetArrow {
public:
    Engine::Transform* FindPivot(IProjectileTarget* target) const override;
    void ShowAt(const Engine::Vector3& position) override { ShowArrow(position); }
    void Hide() override { HideArrow(); }
    void ShowArrow(const Engine::Vector3& worlPoint);
    void HideArrow();
    Engine::Transform* PivotTransform() const { return _pivotTransform.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float _heigh = 2.0f;
    float _time = 1.0f;
    Engine::Ref<Engine::Transform> _pivotTransform;
};

}  // namespace Glowshot
