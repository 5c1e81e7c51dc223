#pragma once
// ProjectileBase: the object the player controls in a level, and what every projectile kind shares.
//
// A projectile is made by the projectile factory at a spawn point (Create), rests there until the
// session starts, then each physics step the concrete class moves it along the camera rig. A
// contact pushes a loose prop, dies on a "SideCollider" wall, or hits a target (ProcessCollision).
// The outcome is reported to the session once (CompleteSession): after that the projectile is
// Inactive and ignores movement and contacts until a new placement (Restore).
//
// Sections: creation and placement · the outcome · effects and lock shading · hooks for the kinds.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Renderer.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/IProjectile.h"
#include "gameplay/ISpawnPoint.h"
#include "util/FactoryProduct.h"

namespace Engine {
class Collider;
}

namespace Glowshot {

class GameplayCamera;
class IGameplaySession;

class ProjectileBase : public NimbusTools::TypedFactoryProduct, public IProjectile {
public:
    ProjectileBase();

    // ---- creation and placement ----
    /// A projectile of `type` from the projectile factory, placed at `point`. Throws
    /// InvalidOperationException without a factory and ArgumentException without a template.
    static ProjectileBase* Create(ProjectileType type, ISpawnPoint* point);
    /// Takes the point's position and rotation, then places the camera for it.
    virtual void Initialize(ISpawnPoint* point);
    /// Puts the camera rig at the point's anchor for this projectile's type.
    void PlaceCamera(ISpawnPoint* point);
    /// Back to the created state, the rig at `cameraPosition` (cars and animals: `height` lower).
    virtual void Restore(float height, const Engine::Vector3& cameraPosition, const Engine::Quaternion& cameraRotation);

    // ---- IProjectile ----
    ProjectileType Type() const override { return _type; }
    Engine::Transform* GetTransform() const override { return Engine::Component::GetTransform(); }
    void Use(ProjectileUsingAction usingAction, const Engine::Vector3& contactPoint) override;
    bool Inactive() const override { return _inactive; }
    void DoCameraAction(const Engine::Vector3& agentPosition, std::function<void()> callback, float time) override;
    void SetLockState(bool locked) override;
    void ShowEnterEffect() override;
    Engine::Transform* CollectibleAnchor() const override { return _collectibleAnchor.Get(); }
    float CollectedHeight() const override { return _collectedHeight; }
    void SetCollectedHeight(float height) override { _collectedHeight = height; }

    std::int32_t TypeIndex() const override { return std::int32_t(_type); }

    // ---- speed ----
    /// The travel speed in m/s (slowed by a steep sideways joystick pull when the settings ask).
    float Speed() const;
    void SetSpeed(float speed) { _speed = speed; }
    /// The speed without the joystick's share.
    float BaseSpeed() const { return _speed; }
    bool MoveOnHold() const { return _moveOnHold; }

    // ---- the outcome ----
    /// Loses the level, then the kind's finishing move.
    virtual void Kill(const Engine::Vector3& contactPoint);
    /// Reports the outcome once; later calls do nothing.
    void CompleteSession(bool win);
    /// What a contact does: push a prop, die on a side wall, or hit a target.
    void ProcessCollision(Engine::Collider* collider, const Engine::Vector3& contactPoint);

    // ---- effects and lock shading ----
    void ShowPunchEffect(const Engine::Vector3& position);
    CustomVfx* PunchVfx() const { return _punchVfx.Get(); }
    CustomVfx* EnterVfx() const { return _enterVfx.Get(); }
    Engine::Transform* CameraAnchor() const { return _cameraAnchor.Get(); }
    /// The shader property "_LerpValue", resolved once.
    static int LerpValueId();

    /// Raised when a hit on a target with a camera time action happens.
    Engine::Event<> TargetAttacked;

    /// The direction the projectile is heading (loose props are pushed along it).
    virtual Engine::Vector3 HeadingForward() const;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    /// Runs every physics step; the base calls OnPhysicsStep while the outcome is open.
    virtual void PhysicsStep();
    virtual void OnPhysicsStep() {}
    /// Reads the family and speed from the settings, the session and the saved boosts.
    void SetupSpeed();

    static GameplayCamera* Rig();
    static IGameplaySession* Session();
    /// The session's view of the start (true without a session).
    static bool GameplayStarted();
    /// The session's view of motion (true without a session).
    static bool MotionAllowedNow();

    ProjectileType _type = ProjectileType::None;
    bool _destroyWithCollision = true;
    float _propsCollisionForce = 30;
    Engine::Ref<Engine::Transform> _cameraAnchor;
    std::vector<Engine::Ref<Engine::Renderer>> _renderers;
    Engine::Ref<CustomVfx> _enterVfx;
    Engine::Ref<CustomVfx> _punchVfx;
    Engine::Ref<Engine::Transform> _collectibleAnchor;
    bool _inactive = false;
    bool _moveOnHold = false;
    float _speed = 0;
    float _collectedHeight = 0;
};

/// The projectile factory, keyed by ProjectileType.
class ProjectileFactory : public NimbusTools::TypedFactory<ProjectileFactory, ProjectileBase> {};

}  // namespace Glowshot
