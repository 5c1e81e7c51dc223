/*
 * Carries a projectile from creation to its outcome. Create gets one from the factory, and
 * Initialize sets its speed, puts it at the spawn point and places the camera rig through
 * PlaceCamera and Restore. Contacts then go through ProcessCollision, and both Use and Kill end in
 * CompleteSession. The _inactive flag links these paths: CompleteSession sets it, Restore clears
 * it, and physics steps and contacts are skipped while it is set. Session, rig and save data are
 * looked up at each use and may be absent, but the settings must exist.
 */
#include "gameplay/ProjectileBase.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tweens.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IGameplaySession.h"
#include "gameplay/Joystick.h"
#include "targets/IProjectileTarget.h"
#include "util/ObjectLayer.h"

namespace Glowshot {

using namespace Engine;

ProjectileBase::ProjectileBase() {
    _destroyWithCollision = true;
    _propsCollisionForce = 30;
}

int ProjectileBase::LerpValueId() {
    static const int id = Shader::PropertyToID("_LerpValue");
    return id;
}

// Run state stays out of the visited fields: _moveOnHold and _speed are derived by SetupSpeed, and
// _inactive by Restore and CompleteSession.
void ProjectileBase::Fields(FieldVisitor& v) {
    TypedFactoryProduct::Fields(v);
    v("_type", _type);
    v("_destroyWithCollision", _destroyWithCollision);
    v("_propsCollisionForce", _propsCollisionForce);
    v("_cameraAnchor", _cameraAnchor);
    v("_renderers", _renderers);
    v("_enterVfx", _enterVfx);
    v("_punchVfx", _punchVfx);
    v("_collectibleAnchor", _collectibleAnchor);
}

GameplayCamera* ProjectileBase::Rig() { return GameplayCamera::Instance(); }
IGameplaySession* ProjectileBase::Session() { return IGameplaySession::Current(); }
bool ProjectileBase::GameplayStarted() {
    IGameplaySession* s = Session();
    return !s || s->IsGameplayStarted();
}
bool ProjectileBase::MotionAllowedNow() {
    IGameplaySession* s = Session();
    return !s || s->MotionAllowed();
}

// ---- creation and placement ----

ProjectileBase* ProjectileBase::Create(ProjectileType type, ISpawnPoint* point) {
    ProjectileFactory* factory = ProjectileFactory::Instance();
    if (!factory) throw InvalidOperationException("There is no projectile factory in the loaded scenes.");
    ProjectileBase* projectile = factory->Create(int(type), nullptr);
    // Initialize is virtual, so a kind's own placement runs here, once the factory has handed the
    // object over.
    projectile->Initialize(point);
    return projectile;
}

void ProjectileBase::Awake() { SetupSpeed(); }

void ProjectileBase::SetupSpeed() {
    const GameSettings* s = GameSettings::Instance();
    ProjectileBaseType family = s->GetProjectileBaseType(_type);
    // Set ahead of the early return below, so a custom session speed does not leave the hold mode
    // of an earlier setup in place.
    _moveOnHold = s->GetMoveOnHold(family);
    IGameplaySession* session = Session();
    // A positive custom speed replaces the family speed and the saved boost altogether; zero or
    // less means no custom speed.
    if (session && session->CustomProjectileSpeed() > 0) {
        _speed = session->CustomProjectileSpeed();
        return;
    }
    switch (family) {
        case ProjectileBaseType::Car: _speed = s->CarMaxSpeed(); break;
        case ProjectileBaseType::Animal: _speed = s->RacoonSpeed(); break;
        default: _speed = s->GlowSpeed(); break;
    }
    int boost = 0;
    if (GameSaveData* save = GameSaveData::Instance()) boost = save->SpeedBoost();
    _speed = Speed() + s->GetSpeedBoostValue(boost);
}

float ProjectileBase::Speed() const {
    const GameSettings* s = GameSettings::Instance();
    if (!(s->UseJoystick() && s->UseQuadJoysticControlSpeed())) return _speed;
    float m = s->JoysticControlSpeedMinValue();
    float f = 0;
    if (Joystick* j = Joystick::Instance()) f = j->SpeedInverseFactor();
    // The factor runs from 1 at f = 0 down to m at f = 1. With _speed 10 and m 0.4, f = 0.5 gives
    // 10 * (0.4 + 0.5 * 0.6) = 7. Without a joystick f stays 0, which is full speed.
    return _speed * (m + (1 - f) * (1 - m));
}

void ProjectileBase::Initialize(ISpawnPoint* point) {
    // A pooled projectile comes back with the speed of today's boosts and session.
    SetupSpeed();
    // Without a point the projectile stays where it is, and the camera is placed from the
    // projectile's own transform.
    if (point && point->PointTransform()) {
        Transform* p = point->PointTransform();
        GetTransform()->SetPositionAndRotation(p->Position(), p->Rotation());
    }
    PlaceCamera(point);
}

void ProjectileBase::PlaceCamera(ISpawnPoint* point) {
    // The anchor falls back from the type's own anchor to the point's transform and then to the
    // projectile's. Only a point that lacks the anchor is logged; a null point is accepted
    // silently.
    Transform* anchor = point ? point->GetInitialCameraAnhor(_type) : nullptr;
    if (!anchor) {
        if (point) Debug::LogError("Spawn point '" + point->PointName() + "' has no camera anchor for " + Enums::ToString(_type) + ".");
        anchor = point ? point->PointTransform() : GetTransform();
    }
    if (!anchor) anchor = GetTransform();
    Restore(anchor->Position().y, anchor->Position(), anchor->Rotation());
}

void ProjectileBase::Restore(float height, const Vector3& cameraPosition, const Quaternion& cameraRotation) {
    (void)height;
    // Reopens the outcome, so a pooled projectile that has finished one level moves and collides
    // again. This happens even without a rig.
    _inactive = false;
    if (GameplayCamera* rig = Rig()) {
        rig->Place(cameraPosition, cameraRotation);
        rig->ResetFollowFactor();
        rig->ZoomIn();
        rig->ResetAnchors();
    }
}

// ---- physics ----

void ProjectileBase::FixedUpdate() { PhysicsStep(); }

void ProjectileBase::PhysicsStep() {
    // The check sits here and not in FixedUpdate, so a kind that overrides PhysicsStep itself must
    // make its own check, while OnPhysicsStep is covered.
    if (!_inactive) OnPhysicsStep();
}

void ProjectileBase::OnCollisionEnter(const Collision& collision) {
    Vector3 point = collision.ContactCount() > 0 ? collision.GetContact(0).Point() : GetTransform()->Position();
    ProcessCollision(collision.GetCollider(), point);
}

Vector3 ProjectileBase::HeadingForward() const { return GetTransform()->Forward(); }

void ProjectileBase::ProcessCollision(Collider* collider, const Vector3& contactPoint) {
    if (_inactive || !collider) return;
    GameObject* other = collider->GetGameObject();
    // The search goes up the hierarchy, so a collider on a child of a target counts as a hit on
    // that target.
    IProjectileTarget* target = other ? other->GetComponentInParent<IProjectileTarget>() : nullptr;
    Rigidbody* body = collider->AttachedRigidbody();

    if (!target) {
        // A kinematic prop gets no velocity but still shows the punch effect. The return keeps
        // anything with a body away from the wall test below.
        if (body) {
            // A loose prop: pushed away, never deadly (even on the side-wall layer).
            if (!body->IsKinematic()) body->SetVelocity(HeadingForward() * _propsCollisionForce);
            ShowPunchEffect(contactPoint);
            return;
        }
        if (_destroyWithCollision && other && other->Layer() == ObjectLayer::SideCollider()) {
            if (GameplayCamera* rig = Rig()) rig->ZoomOut();
            Kill(contactPoint);
        }
        return;
    }

    if (body && body->IsKinematic()) body->SetIsKinematic(false);
    if (target->CameraTimeAction() && !target->Inactive()) {
        if (GameplayCamera* rig = Rig()) {
            rig->ZoomOut();
            // The rig may be gone by the time the delayed call runs, so the callback holds a Ref
            // and resolves it then.
            Ref<GameplayCamera> rigRef(rig);
            Tweens::DelayedCall(this, rig->SlowdownTime(), [rigRef] {
                if (GameplayCamera* r = rigRef.Get()) r->ZoomIn();
            });
        }
        ShowPunchEffect(contactPoint);
        TargetAttacked.Invoke();
    }
    // Read before OnProjectileEnter, because handling the hit may change the target's priority.
    // TargetsLeft is read afterwards, so that it can take this hit into account.
    const bool wasPriority = target->IsPriorityTarget();
    target->OnProjectileEnter(this, collider);
    if (!wasPriority) return;
    IGameplaySession* session = Session();
    if (session && session->TargetsLeft() == 0) Use(target->ProjectileUsingAction(), contactPoint);
}

// ---- the outcome ----

void ProjectileBase::CompleteSession(bool win) {
    if (_inactive) return;
    // Set before the session is told, so a call that comes back here from the session's handling
    // returns at once.
    _inactive = true;
    if (IGameplaySession* session = Session())
        session->CompleteSession(win);
    else
        Debug::Log(std::string("Projectile '") + GetGameObject()->Name() + "' finished without a session: " + (win ? "win" : "loss") + ".");
}

void ProjectileBase::Use(ProjectileUsingAction usingAction, const Vector3& contactPoint) {
    (void)usingAction, (void)contactPoint;
    CompleteSession(true);
}

void ProjectileBase::Kill(const Vector3& contactPoint) {
    (void)contactPoint;
    CompleteSession(false);
}

// ---- camera action ----

void ProjectileBase::DoCameraAction(const Vector3& agentPosition, std::function<void()> callback, float time) {
    GameplayCamera* rig = Rig();
    if (!rig) {
        if (callback) callback();
        return;
    }
    Vector3 dir = agentPosition - GetTransform()->Position();
    // Dropping the height keeps the rig level. From (0, 1, 0) to an agent at (3, 5, 4) the offset
    // becomes (3, 0, 4), normalized to (0.6, 0, 0.8). An agent straight above leaves no direction,
    // and the rig then keeps its rotation.
    dir.y = 0;
    dir = VectorMath::SafeNormalize(dir);
    Quaternion rotation = glm::length(dir) > 0 ? Rotations::LookRotation(dir) : rig->GetTransform()->Rotation();
    Transform* rigT = rig->GetTransform();
    Transform* anchor = _cameraAnchor.Get();
    // Stops a camera sequence still running from an earlier action, which would otherwise pull the
    // rig against this one. It comes before the time test so that instant actions do this too.
    Tweens::Kill(TweenId(this));
    if (time <= 0) {
        // An instant action needs no sequence: the rig is placed now and the callback runs now.
        if (_moveOnHold) {
            if (callback) callback();
            rigT->SetRotation(rotation);
        } else {
            if (anchor) rigT->SetPosition(anchor->Position());
            rigT->SetRotation(rotation);
            if (callback) callback();
        }
        return;
    }
    Sequence seq = Tweens::CreateSequence().SetId(this).SetEase(Ease::InOutQuad);
    // With _moveOnHold the callback runs before the turn and the rig is not moved. Otherwise the
    // callback waits for the end of the move and turn.
    if (_moveOnHold) {
        if (callback) callback();
        seq.Append(Tweens::Rotate(rigT, rotation, time));
    } else {
        if (anchor)
            seq.Append(Tweens::Move(rigT, anchor->Position(), time)).Join(Tweens::Rotate(rigT, rotation, time));
        else
            seq.Append(Tweens::Rotate(rigT, rotation, time));
        if (callback) seq.AppendCallback([callback] { callback(); });
    }
}

// ---- effects and lock shading ----

void ProjectileBase::SetLockState(bool locked) {
    // Without an authored list, every mesh below the projectile takes the shading.
    if (_renderers.empty())
        for (MeshRenderer* r : GetComponentsInChildren<MeshRenderer>(true)) _renderers.emplace_back(r);
    // The list found above is kept, so meshes added later are not picked up once it has entries.
    for (auto& r : _renderers)
        if (Renderer* renderer = r.Get())
            if (Material* m = renderer->GetMaterial()) m->SetFloat(LerpValueId(), locked ? 1.0f : 0.0f);
}

void ProjectileBase::ShowEnterEffect() {
    if (CustomVfx* vfx = _enterVfx.Get()) vfx->Play();
}

void ProjectileBase::ShowPunchEffect(const Vector3& position) {
    CustomVfx* vfx = _punchVfx.Get();
    if (!vfx) {
        Debug::LogError("Projectile '" + GetGameObject()->Name() + "' has no punch effect.");
        return;
    }
    vfx->GetTransform()->SetPosition(position);
    vfx->Play();
}

// Camera sequences carry this object as their id and would go on driving the rig after it is gone.
void ProjectileBase::OnDestroy() { Tweens::Kill(TweenId(this)); }

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::ProjectileFactory)
