#pragma once
// The hero that holds the level's projectile at the spawn point and throws it when the session
// starts (levels of the strike, electric and pyro families with the settings' UseHero on).
//
// IProjectileHero is what the spawn-point set needs of a hero. Which hero is made is a hook: the
// animal hero registers its maker with ProjectileHeroHook::SetMaker; until then the default maker
// gives an invisible stand-in that lets go of the projectile as soon as it is asked to throw.
#include <functional>

#include "engine/core/Behaviour.h"
#include "gameplay/IProjectile.h"
#include "gameplay/ISpawnPoint.h"

namespace Glowshot {

class IProjectileHero {
public:
    virtual ~IProjectileHero() = default;
    /// Takes the projectile in hand at `point`.
    virtual void TakeProjectile(IProjectile* projectile, ISpawnPoint* point) = 0;
    /// Throws the held projectile; `callback` runs once it has left the hand. Without a projectile
    /// nothing happens and the callback never runs.
    virtual void ThrowProjectile(std::function<void()> callback) = 0;
    /// Places the camera rig for the hero at `point`.
    virtual void PlaceCamera(ISpawnPoint* point) = 0;
    /// The projectile in hand, or nullptr.
    virtual IProjectile* ProjectileInHand() const = 0;
};

/// Makes the hero for a spawn point; the animal hero replaces the default maker. The hero it returns
/// must be an engine component (the set holds it by its liveness), made under `parent`.
class ProjectileHeroHook {
public:
    using Maker = std::function<IProjectileHero*(ISpawnPoint* point, Engine::Transform* parent)>;
    static void SetMaker(Maker maker);
    /// Back to the stand-in.
    static void ResetMaker();
    static IProjectileHero* Make(ISpawnPoint* point, Engine::Transform* parent);
};

/// The stand-in hero: holds the projectile where it was placed and throws it at once, putting it
/// 3 m ahead of the spawn point as a real throw would.
class InstantThrowHero : public Engine::Behaviour, public IProjectileHero {
public:
    void TakeProjectile(IProjectile* projectile, ISpawnPoint* point) override;
    void ThrowProjectile(std::function<void()> callback) override;
    void PlaceCamera(ISpawnPoint* point) override;
    IProjectile* ProjectileInHand() const override;
    /// How many throws ran (tests).
    int Throws() const { return _throws; }

private:
    Engine::Ref<Engine::Object> _projectileObject;
    IProjectile* _projectile = nullptr;
    ISpawnPoint* _point = nullptr;
    int _throws = 0;
};

}  // namespace Glowshot
