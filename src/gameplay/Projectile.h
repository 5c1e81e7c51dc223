#pragma once
// Projectile: the flying kinds (strike, electric and pyro families). It travels kinematically: each
// physics step its body is put one step further along the camera rig's roll-anchor forward, on the
// "Gameplay" clock's fixed step, so slow motion slows it. Its heading object (_mesh) turns towards
// the rig's bank; its visual spins on the spot until the level starts.
//
// Finishing: a win with the Default action and a loss tumble the projectile away (Complete); a
// Charge win discharges electricity at the contact instead.
#include "engine/physics/Rigidbody.h"
#include "gameplay/ProjectileBase.h"

namespace Glowshot {

class Projectile : public ProjectileBase {
public:
    Projectile();

    void Use(ProjectileUsingAction usingAction, const Engine::Vector3& contactPoint) override;
    void Kill(const Engine::Vector3& contactPoint) override;
    void Restore(float height, const Engine::Vector3& cameraPosition, const Engine::Quaternion& cameraRotation) override;
    /// The finishing tumble (BreakableProjectile shatters instead).
    virtual void Complete(const Engine::Vector3& contactPoint);

    /// One step along `direction` of length fixed step x Speed x factor, with no velocity kept.
    void Move(const Engine::Vector3& direction, float factor);
    /// Moves along `direction` scaled once more by Speed and the step, and heads along it.
    void MoveDirectly(const Engine::Vector3& direction, float factor);
    /// Turns the heading object towards the rig's bank.
    void Align();

    Engine::Vector3 HeadingForward() const override;
    Engine::Rigidbody* Body() const { return _rigidbody.Get(); }
    Engine::Transform* Mesh() const { return _mesh.Get(); }
    Engine::Transform* Visual() const { return _visual.Get(); }
    bool Started() const { return _started; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

protected:
    void OnPhysicsStep() override;

    Engine::Ref<Engine::Rigidbody> _rigidbody;
    Engine::Ref<Engine::Transform> _mesh;
    Engine::Ref<Engine::Transform> _visual;
    float _rollFactor = 5;
    Engine::Vector3 _ingameRotation{0, 0, 0};
    float _zoomOutSpeedFactor = 0.1f;
    bool _started = false;
    Engine::Quaternion _visualRestRotation{1, 0, 0, 0};
    Engine::Quaternion _meshRestRotation{1, 0, 0, 0};
};

/// A projectile that shatters when it finishes: it goes back to its factory and its broken
/// template is placed where it was.
class BreakableProjectile : public Projectile {
public:
    void Complete(const Engine::Vector3& contactPoint) override;
    Engine::GameObject* BrokenTemplate() const { return _broken.Get(); }

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::GameObject> _broken;
};

}  // namespace Glowshot
