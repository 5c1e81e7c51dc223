/*
 * Turns and moves the camera rig, and eases the camera inside it. Rotate applies yaw, the
 * session's direction limit, bank and pitch in that order; Move pulls the rig towards a position
 * with a weight that grows until a reset. ZoomIn and ZoomOut only reset that weight and set the
 * clock's local scale, which FixedUpdate reads to choose the camera's resting position.
 * FixedUpdate also levels the roll and, while a target is set, glides the camera to it instead.
 */
#include "gameplay/GameplayCamera.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "game/GameSettings.h"
#include "gameplay/IGameplaySession.h"
#include "gameplay/TargetCamera.h"

namespace Glowshot {

using namespace Engine;

namespace {
Ref<GameplayCamera>& Cached() {
    static Ref<GameplayCamera> instance;
    static const bool registered = (ResetHooks::Register("Glowshot.GameplayCamera", [] { instance = {}; }), true);
    (void)registered;
    return instance;
}

// Brings an angle into [-180, 180]: 350 becomes -10, while both 180 and -180 stay as they are.
float Wrap(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
}  // namespace

Vector3 WrapEulerAngles(Vector3 d) { return {Wrap(d.x), Wrap(d.y), Wrap(d.z)}; }

GameplayCamera* GameplayCamera::Instance() {
    auto& cached = Cached();
    // An empty reference triggers a new search, so without a rig in the level each call searches
    // again.
    if (!cached) cached.Reset(FindFirstObjectOfType<GameplayCamera>());
    return cached.Get();
}

void GameplayCamera::Fields(FieldVisitor& v) {
    BaseBehaviour::Fields(v);
    v("_camera", _camera);
    v("_pitchAnchor", _pitchAnchor);
    v("_rollAnchor", _rollAnchor);
    v("_maxPitchAngle", _maxPitchAngle);
    v("_zoomOutTimescale", _zoomOutTimescale);
    v("_zoomOutTransitionSpeed", _zoomOutTransitionSpeed);
    v("_slowdownTime", _slowdownTime);
    v("_finalZoomOutTime", _finalZoomOutTime);
    v("_finalZoomOutDistance", _finalZoomOutDistance);
    v("_initialFollowFactor", _initialFollowFactor);
    v("_targetCamera", _targetCamera);
    v("_followFactor", _followFactor);
    v("_rollFactor", _rollFactor);
    v("_currentProjectileType", _currentProjectileType);
}

void GameplayCamera::Awake() {
    if (Camera* cam = _camera.Get()) {
        Transform* t = cam->GetTransform();
        _cameraTransform.Reset(t);
        _cameraDefaultPosition = t->LocalPosition();
        _cameraDefaultRotation = t->LocalRotation();
        _cameraZoomOutPosition = _cameraDefaultPosition;
        _cameraZoomOutPosition.z -= GameSettings::Instance()->CameraZoomOutDistance();
        // The target camera hears about every frame the gameplay camera drew.
        _postRenderToken = cam->PostRender().Subscribe([self = Ref<GameplayCamera>(this)] {
            if (GameplayCamera* c = self.Get())
                if (TargetCamera* tc = c->_targetCamera.Get()) tc->Render();
        });
    } else {
        Debug::LogError("GameplayCamera '" + GetGameObject()->Name() + "' has no camera.");
    }
    if (!_rollAnchor) Debug::LogError("GameplayCamera '" + GetGameObject()->Name() + "' has no roll anchor.");
    if (!_pitchAnchor) Debug::LogError("GameplayCamera '" + GetGameObject()->Name() + "' has no pitch anchor.");
}

void GameplayCamera::OnDestroy() {
    if (Camera* cam = _camera.Get()) cam->PostRender().Unsubscribe(_postRenderToken);
    // Ends the ZoomOutFinal move, which carries this object as its id.
    Tweens::Kill(this);
}

void GameplayCamera::Rotate(Vector2 delta) {
    const float yaw = delta.x, pitch = delta.y;
    if (yaw == 0 && pitch == 0) return;
    Transform* rig = GetTransform();
    rig->Rotate(Vectors::Up, yaw, Space::Self);

    IGameplaySession* session = IGameplaySession::Current();
    if (session) {
        CameraLimits limits = session->CurrentCameraLimits();
        // A limit angle of zero or less switches the limit off, which also keeps the division
        // below from dividing by zero.
        if (limits._limitDirection && limits._limitAngle > 0) {
            Vector3 f = rig->Forward();
            Vector3 axis = VectorMath::SafeNormalize(limits._limitAxis);
            float alpha = VectorMath::Angle(f, axis);
            // The share of the way back to the axis, zero inside the limit. With a limit of 30
            // degrees, a forward 33 degrees off gives 0.1, so the rig turns back 3.3 to 29.7; at
            // 60 or more it lands on the axis.
            float t = std::max(0.0f, (alpha - limits._limitAngle) / limits._limitAngle);
            if (t > 0) {
                Quaternion full = Rotations::FromToRotation(f, axis);
                Quaternion part = Rotations::Slerp(Rotations::Identity(), full, std::min(t, 1.0f));
                Vector3 nf = t >= 1 ? axis : part * f;
                rig->SetRotation(Rotations::LookRotation(nf, rig->Up()));
            }
        }
    }

    const GameSettings* settings = GameSettings::Instance();
    if (Transform* roll = _rollAnchor.Get()) {
        roll->Rotate(Vectors::Forward, -yaw * _rollFactor, Space::Self);
        // Wrapped before the clamp: a small bank to the negative side may read as 350, and
        // clamping that would throw it to the positive limit instead of treating it as -10.
        Vector3 e = WrapEulerAngles(roll->LocalEulerAngles());
        float maxRoll = settings->CameraRollMaxAngle();
        e.z = Mathf::Clamp(e.z, -maxRoll, maxRoll);
        roll->SetLocalEulerAngles(e);
    }
    // Leaves before the pitch step only; yaw and bank have already been applied for these two.
    if (_currentProjectileType == ProjectileBaseType::Car || _currentProjectileType == ProjectileBaseType::Animal) return;
    if (Transform* p = _pitchAnchor.Get()) {
        p->Rotate(Vectors::Right, -pitch, Space::Self);
        Vector3 e = WrapEulerAngles(p->LocalEulerAngles());
        e.x = Mathf::Clamp(e.x, -_maxPitchAngle, _maxPitchAngle);
        p->SetLocalEulerAngles(e);
    }
}

void GameplayCamera::Move(const Vector3& position) {
    _followFactor += 10 * Time::DeltaTime();
    Transform* rig = GetTransform();
    // With a 0.02 s fixed step, a factor of 5 closes 10 percent of the gap per call and 50 or more
    // closes it entirely; the default 1000 therefore snaps until a reset lowers it.
    float t = Mathf::Clamp01(Time::FixedDeltaTime() * _followFactor);
    rig->SetPosition(glm::mix(rig->Position(), position, t));
}

void GameplayCamera::SetStartPosition(const Vector3& position) { GetTransform()->SetPosition(position); }

void GameplayCamera::Place(const Vector3& position, const Quaternion& rotation) {
    // Without this, a running ZoomOutFinal tween would go on moving the rig away from its new
    // place.
    Tweens::Kill(this);
    GetTransform()->SetPositionAndRotation(position, rotation);
}

void GameplayCamera::ResetAnchors() {
    if (Transform* p = _pitchAnchor.Get()) p->SetLocalRotation(Rotations::Identity());
    if (Transform* r = _rollAnchor.Get()) r->SetLocalRotation(Rotations::Identity());
}

void GameplayCamera::UpdateProjectileType(ProjectileBaseType projectileType) {
    _currentProjectileType = projectileType;
    const GameSettings* s = GameSettings::Instance();
    switch (projectileType) {
        case ProjectileBaseType::Animal: _rollFactor = s->RaccoonCameraRollFactor(); break;
        case ProjectileBaseType::Car: _rollFactor = s->CarCameraRollFactor(); break;
        default: _rollFactor = s->ProjectileCameraRollFactor(); break;
    }
}

void GameplayCamera::ZoomIn() {
    _followFactor = _initialFollowFactor;
    Clock()->SetLocalTimeScale(1);
}

void GameplayCamera::ZoomOut() {
    _followFactor = _initialFollowFactor;
    Clock()->SetLocalTimeScale(_zoomOutTimescale);
}

void GameplayCamera::ZoomOutFinal() {
    Transform* rig = GetTransform();
    // The end point is fixed from the rig's pose at this moment, so later turns don't bend the
    // path.
    Vector3 end = rig->Position() - rig->Forward() * _finalZoomOutDistance;
    Tweens::Move(rig, end, _finalZoomOutTime).SetEase(Ease::InOutQuart).SetId(this);
}

void GameplayCamera::FixedUpdate() {
    const float step = Time::FixedDeltaTime();
    const float a = Mathf::Clamp01(step * _zoomOutTransitionSpeed);
    if (Transform* cam = _cameraTransform.Get()) {
        // A target's pose is matched in world space; the resting pose in the other branch is
        // local, so it follows the rig.
        if (Transform* target = _target.Get()) {
            cam->SetPosition(glm::mix(cam->Position(), target->Position(), a));
            cam->SetRotation(Rotations::Slerp(cam->Rotation(), target->Rotation(), a));
        } else {
            // Any local scale below 1 counts as zoomed out, whoever set it.
            const Vector3& goal = Clock()->LocalTimeScale() < 1 ? _cameraZoomOutPosition : _cameraDefaultPosition;
            cam->SetLocalPosition(glm::mix(cam->LocalPosition(), goal, a));
            cam->SetLocalRotation(Rotations::Slerp(cam->LocalRotation(), _cameraDefaultRotation, a));
        }
    }
    if (Transform* roll = _rollAnchor.Get()) {
        // The share of the remaining bank removed in this step; a product of 1 or more levels it
        // at once.
        float r = Mathf::Clamp01(step * GameSettings::Instance()->CameraRollRestoreFactor());
        roll->SetLocalRotation(Rotations::Slerp(roll->LocalRotation(), Rotations::Identity(), r));
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::GameplayCamera)
