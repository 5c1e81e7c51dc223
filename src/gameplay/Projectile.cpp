/*
 * Moves the thrown projectile in fixed physics steps along the camera rig's heading, turns its
 * mesh after the rig, and ends the flight with a tumble or a shattered copy. OnPhysicsStep chooses
 * the direction, Move places the body and Align turns the mesh. Update handles looks only: the
 * idle spin before the start and the opening turn after it. Kill, and Use for actions other than
 * Charge, end in Complete, for which BreakableProjectile has its own form. Restore readies the
 * object for another throw with the rest rotations Awake stored.
 */
#include "gameplay/Projectile.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tweens.h"
#include "game/GameSettings.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/IGameplaySession.h"
#include "targets/IProjectileTarget.h"

namespace Glowshot {

using namespace Engine;

Projectile::Projectile() {
    _destroyWithCollision = true;
    _propsCollisionForce = 30;
}

void Projectile::Fields(FieldVisitor& v) {
    ProjectileBase::Fields(v);
    v("_rigidbody", _rigidbody);
    v("_mesh", _mesh);
    v("_visual", _visual);
    v("_rollFactor", _rollFactor);
    v("_ingameRotation", _ingameRotation);
    v("_zoomOutSpeedFactor", _zoomOutSpeedFactor);
}

void Projectile::Awake() {
    ProjectileBase::Awake();
    if (!_rigidbody) _rigidbody.Reset(GetComponent<Rigidbody>());
    if (Transform* v = _visual.Get()) _visualRestRotation = v->LocalRotation();
    if (Transform* m = _mesh.Get()) _meshRestRotation = m->LocalRotation();
    if (!_rigidbody) Debug::LogError("Projectile '" + GetGameObject()->Name() + "' has no rigid body.");
}

// Align turns the mesh and not the object itself, so the mesh holds the real heading.
Vector3 Projectile::HeadingForward() const {
    if (Transform* m = _mesh.Get()) return m->Forward();
    return ProjectileBase::HeadingForward();
}

// The first case that fits moves the projectile: a rig with a target, then the automatic finish,
// then ordinary steering. The first two return early and so skip Align. While motion is not
// allowed the projectile stays put, but its mesh still turns after the rig.
void Projectile::OnPhysicsStep() {
    GameplayCamera* rig = Rig();
    if (!rig || !rig->RollAnchor()) return;
    const Vector3 forward = rig->RollAnchor()->Forward();
    if (!GameplayStarted()) return;
    if (MotionAllowedNow()) {
        if (rig->HasTarget()) {
            // Flies on along the mesh's heading, which this step leaves unturned, rather than
            // along the rig's.
            Move(_mesh ? _mesh->Forward() : forward, _zoomOutSpeedFactor);
            return;
        }
        IGameplaySession* session = Session();
        if (session && session->CurrentLevel().IsAutoFinishEnabled()) {
            if (IProjectileTarget* target = session->SingleVisibleRadarTarget()) {
                if (Transform* finish = target->AutoFinishTransform()) {
                    Vector3 to = finish->Position() - GetTransform()->Position();
                    // The comparison is strict: with a radius of 5 a finish 4 away takes over,
                    // while one exactly 5 away leaves the player steering.
                    if (glm::length(to) < session->CurrentLevel().AutoFinishRadius()) {
                        MoveDirectly(VectorMath::SafeNormalize(to), 10);
                        return;
                    }
                }
            }
        }
        rig->Move(GetTransform()->Position());
        Move(forward, 1);
    }
    Align();
}

// The direction is not normalised here, so its length scales the step. A unit direction at speed
// 10, a step of 0.02 s and factor 1 moves 0.2 units.
void Projectile::Move(const Vector3& direction, float factor) {
    Rigidbody* body = _rigidbody.Get();
    const float t = GetTime()->FixedDeltaTime();
    Vector3 next = GetTransform()->Position() + direction * t * Speed() * factor;
    if (body) {
        // The position is set directly, so velocity left in the body would add movement of its
        // own.
        body->SetVelocity(Vectors::Zero);
        body->SetPosition(next);
    } else {
        GetTransform()->SetPosition(next);
    }
}

void Projectile::MoveDirectly(const Vector3& direction, float factor) {
    const float t = GetTime()->FixedDeltaTime();
    Move(direction * Speed() * t, factor);
    if (Transform* m = _mesh.Get())
        if (glm::length(direction) > 0) m->SetRotation(Rotations::LookRotation(direction));
}

void Projectile::Align() {
    GameplayCamera* rig = Rig();
    Transform* m = _mesh.Get();
    if (!rig || !m || !rig->RollAnchor()) return;
    const float t = GetTime()->FixedDeltaTime();
    // Closes a share of the remaining angle each step: 0.02 s with a roll factor of 5 closes a
    // tenth. The clamp stops a large factor from turning past the rig.
    m->SetRotation(Rotations::Slerp(m->Rotation(), rig->RollAnchor()->Rotation(), Mathf::Clamp01(t * _rollFactor)));
}

void Projectile::Update() {
    if (GameplayStarted()) {
        // Lets the opening turn start once per throw; Restore clears the flag.
        if (!_started) {
            _started = true;
            if (Transform* v = _visual.Get()) Tweens::LocalRotate(v, _ingameRotation, 1).SetId(this);
        }
        return;
    }
    if (_visual && !GameSettings::Instance()->UseHero())
        if (Transform* m = _mesh.Get()) m->Rotate(Vectors::Up, 90 * GetTime()->DeltaTime(), Space::Self);
}

void Projectile::Use(ProjectileUsingAction usingAction, const Vector3& contactPoint) {
    ProjectileBase::Use(usingAction, contactPoint);
    // A charge shows its effect at the contact point and leaves the body as it is, with no tumble.
    if (usingAction == ProjectileUsingAction::Charge)
        CustomVfx::Create(CustomVfxType::FxElectricityInWater, contactPoint);
    else
        Complete(contactPoint);
}

void Projectile::Kill(const Vector3& contactPoint) {
    ProjectileBase::Kill(contactPoint);
    Complete(contactPoint);
}

void Projectile::Complete(const Vector3& contactPoint) {
    if (Rigidbody* body = _rigidbody.Get()) {
        // Restore freezes rotation for the flight, so the spin below would have no effect without
        // this.
        body->SetConstraints(RigidbodyConstraints::None);
        TimelineRigidbody* timed = GetTime()->GetRigidbody();
        Transform* t = GetTransform();
        const float r1 = Engine::Random::Value(), r2 = Engine::Random::Value(), r3 = Engine::Random::Value();
        Vector3 spin = (t->Right() * r1 + t->Forward() * r2 + t->Up() * r3) * 3000.0f;
        // Throws the projectile back and up at 3 each, about 4.24 in all for a level heading.
        Vector3 velocity = (-HeadingForward() + Vectors::Up) * 3.0f;
        if (timed) {
            timed->SetUseGravity(true);
            timed->SetAngularVelocity(spin);
            timed->SetVelocity(velocity);
        } else {
            body->SetUseGravity(true);
            body->SetAngularVelocity(spin);
            body->SetVelocity(velocity);
        }
    }
    CustomVfx::Create(CustomVfxType::FxDeath, contactPoint);
}

void Projectile::Restore(float height, const Vector3& cameraPosition, const Quaternion& cameraRotation) {
    ProjectileBase::Restore(height, cameraPosition, cameraRotation);
    _started = false;
    // A turn still running on the visual would overwrite the rest rotation set next.
    Tweens::Kill(TweenId(this));
    if (Transform* v = _visual.Get()) v->SetLocalRotation(_visualRestRotation);
    if (Transform* m = _mesh.Get()) m->SetLocalRotation(_meshRestRotation);
    if (Rigidbody* body = _rigidbody.Get()) {
        // Takes back the free rotation and gravity that Complete switched on, and the lines after
        // it stop the leftover tumble.
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        body->SetUseGravity(false);
        body->SetVelocity(Vectors::Zero);
        body->SetAngularVelocity(Vectors::Zero);
        // A pooled projectile's body must follow the new placement, not keep its old pose.
        body->SetPosition(GetTransform()->Position());
        body->SetRotation(GetTransform()->Rotation());
    }
}

// ---- BreakableProjectile ----

void BreakableProjectile::Fields(FieldVisitor& v) {
    Projectile::Fields(v);
    v("_broken", _broken);
}

void BreakableProjectile::Complete(const Vector3& contactPoint) {
    Transform* t = GetTransform();
    // The pose and parent are read before Destroy, so placing the copy doesn't depend on the state
    // this object is left in.
    const Vector3 position = t->Position();
    const Quaternion rotation = t->Rotation();
    Transform* parent = t->Parent();
    Destroy();
    if (GameObject* broken = _broken.Get()) {
        GameObject* copy = Instantiate(broken, position, rotation, parent);
        (void)copy;
    } else {
        Debug::LogError("Breakable projectile '" + GetGameObject()->Name() + "' has no shattered template.");
    }
    CustomVfx::Create(CustomVfxType::FxDeath, contactPoint);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Projectile)
ENGINE_COMPONENT(Glowshot::BreakableProjectile)
