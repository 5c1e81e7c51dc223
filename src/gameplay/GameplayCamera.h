#pragma once
// GameplayCamera: the camera rig the player turns and the projectile flies along.
//
// The level scene nests rig -> pitch anchor -> roll anchor -> camera, so the roll anchor's forward
// carries yaw and pitch: that is the travel direction. The rig yaws as a whole, pitches on the
// pitch anchor (never for cars and animals) and banks on the roll anchor, which springs back.
// ZoomOut slows the "Gameplay" clock (slow motion) and pulls the camera back; ZoomIn restores
// both. A target may take the camera over by setting Target; the camera then glides to it.
//
//   GameplayCamera::Instance()->Rotate({yawDegrees, pitchDegrees});   // touch zone, joystick
//   GameplayCamera::Instance()->Move(projectilePosition);             // projectile, each step
#include "engine/clock/BaseBehaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/ILevelParts.h"
#include "gameplay/CameraLimits.h"

namespace Glowshot {

class TargetCamera;

class GameplayCamera : public Engine::BaseBehaviour, public IGameplayCameraSetup {
public:
    /// The rig of the loaded level (first active one, cached); nullptr when there is none.
    static GameplayCamera* Instance();

    Engine::Camera* GetCamera() const { return _camera.Get(); }
    Engine::Transform* PitchAnchor() const { return _pitchAnchor.Get(); }
    /// Its forward is where the projectile travels.
    Engine::Transform* RollAnchor() const { return _rollAnchor.Get(); }
    /// Seconds of slow motion after a hit with a camera time action.
    float SlowdownTime() const { return _slowdownTime; }
    float ZoomOutTimescale() const { return _zoomOutTimescale; }
    float FollowFactor() const { return _followFactor; }
    float RollFactor() const { return _rollFactor; }
    ProjectileBaseType CurrentProjectileType() const { return _currentProjectileType; }

    /// A target's viewpoint holding the camera (nullptr: none). Cleared only by whoever set it.
    Engine::Transform* Target() const { return _target.Get(); }
    void SetTarget(Engine::Transform* target) { _target.Reset(target); }
    bool HasTarget() const { return _target.Get() != nullptr; }

    /// Turns the rig: x = yaw, y = pitch, in degrees. A zero delta changes nothing.
    void Rotate(Engine::Vector2 delta);
    /// Follows `position` from a physics step, tighter the longer it follows.
    void Move(const Engine::Vector3& position);
    /// Puts the rig at `position`.
    void SetStartPosition(const Engine::Vector3& position);
    /// Puts the rig at `position` with `rotation` (a projectile placing the camera).
    void Place(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void ResetFollowFactor() { _followFactor = _initialFollowFactor; }
    /// Pitch and roll anchors back to level.
    void ResetAnchors();
    /// Takes the level's family and its roll factor from the settings.
    void UpdateProjectileType(ProjectileBaseType projectileType);
    void SetProjectileBaseType(ProjectileBaseType family) override { UpdateProjectileType(family); }
    /// Normal time and distance.
    void ZoomIn();
    /// Slow motion: the "Gameplay" clock at the zoom-out time scale, the camera pulled back.
    void ZoomOut();
    /// Moves the rig backwards by the final zoom-out distance (tween identified by the camera).
    void ZoomOutFinal();

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    /// The camera position while zoomed out (local to its parent).
    const Engine::Vector3& ZoomOutPosition() const { return _cameraZoomOutPosition; }
    const Engine::Vector3& DefaultPosition() const { return _cameraDefaultPosition; }

private:
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Transform> _pitchAnchor;
    Engine::Ref<Engine::Transform> _rollAnchor;
    float _maxPitchAngle = 45;
    float _zoomOutTimescale = 0.2f;
    float _zoomOutTransitionSpeed = 1;
    float _slowdownTime = 1;
    float _finalZoomOutTime = 1;
    float _finalZoomOutDistance = 10;
    float _initialFollowFactor = 5;
    Engine::Ref<TargetCamera> _targetCamera;
    float _followFactor = 1000;
    float _rollFactor = 0.4f;
    ProjectileBaseType _currentProjectileType = ProjectileBaseType::Strike;
    Engine::Ref<Engine::Transform> _target;

    Engine::Ref<Engine::Transform> _cameraTransform;
    Engine::Vector3 _cameraDefaultPosition{0, 0, 0};
    Engine::Quaternion _cameraDefaultRotation{1, 0, 0, 0};
    Engine::Vector3 _cameraZoomOutPosition{0, 0, 0};
    Engine::EventToken _postRenderToken = 0;
};

/// Wraps each local Euler angle into [-180, 180].
Engine::Vector3 WrapEulerAngles(Engine::Vector3 degrees);

}  // namespace Glowshot
