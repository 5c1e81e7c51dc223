/*
 * Supplies the hero that holds a level's projectile, through a maker that can be swapped. Make
 * calls the maker in MakerSlot, which is the default until SetMaker replaces it. InstantThrowHero
 * remembers the projectile and its spawn point, and ThrowProjectile then moves the projectile,
 * empties the hand and runs the callback within one call.
 */
#include "gameplay/ProjectileHero.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/IGameplaySession.h"
#include "gameplay/ProjectileBase.h"

namespace Glowshot {

using namespace Engine;

namespace {
ProjectileHeroHook::Maker DefaultMaker() {
    return [](ISpawnPoint*, Transform* parent) -> IProjectileHero* {
        GameObject* go = GameObject::Create("Hero", parent);
        return go->AddComponent<InstantThrowHero>();
    };
}
// A function-local static exists from its first use, whatever the order of static initialization
// elsewhere. The first call also registers the hook that restores the default maker.
ProjectileHeroHook::Maker& MakerSlot() {
    static ProjectileHeroHook::Maker maker = DefaultMaker();
    static const bool registered = (ResetHooks::Register("Glowshot.ProjectileHeroHook", [] { maker = DefaultMaker(); }), true);
    (void)registered;
    return maker;
}
}  // namespace

void ProjectileHeroHook::SetMaker(Maker maker) { MakerSlot() = maker ? std::move(maker) : DefaultMaker(); }
void ProjectileHeroHook::ResetMaker() { MakerSlot() = DefaultMaker(); }
IProjectileHero* ProjectileHeroHook::Make(ISpawnPoint* point, Transform* parent) { return MakerSlot()(point, parent); }

void InstantThrowHero::TakeProjectile(IProjectile* projectile, ISpawnPoint* point) {
    _projectile = projectile;
    // The interface pointer cannot show whether its object still lives, so this Ref follows the
    // same object and ProjectileInHand checks it first.
    _projectileObject.Reset(dynamic_cast<Object*>(projectile));
    _point = point;
}

IProjectile* InstantThrowHero::ProjectileInHand() const { return _projectileObject ? _projectile : nullptr; }

void InstantThrowHero::ThrowProjectile(std::function<void()> callback) {
    IProjectile* projectile = ProjectileInHand();
    if (!projectile) return;
    ++_throws;
    Transform* t = projectile->GetTransform();
    if (IGameplaySession* session = IGameplaySession::Current())
        if (Transform* parent = session->SessionTransform()) t->SetParent(parent, true);
    if (_point && _point->PointTransform()) {
        Transform* p = _point->PointTransform();
        Vector3 ahead = p->Position() + p->Forward() * 3.0f;
        t->SetPosition(ahead);
        if (auto* base = dynamic_cast<ProjectileBase*>(projectile))
            if (auto* body = base->GetComponent<Rigidbody>()) body->SetPosition(ahead);
    }
    // The hand is emptied before the callback, so a throw requested from inside it does nothing.
    _projectile = nullptr;
    _projectileObject.Reset();
    if (callback) callback();
}

void InstantThrowHero::PlaceCamera(ISpawnPoint* point) {
    // The stand-in has no body of its own: the camera starts where the projectile's would.
    if (auto* base = dynamic_cast<ProjectileBase*>(ProjectileInHand())) base->PlaceCamera(point);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::InstantThrowHero)
