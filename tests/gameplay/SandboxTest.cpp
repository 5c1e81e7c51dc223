// The GameplaySandbox scene as a person plays it: the chosen kind flies, a side wall loses, and the
// sandbox puts the (pooled) projectile back at the start to fly again.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "gameplay/GameplaySandbox.h"
#include "gameplay/ProjectileSpawnPointSet.h"

using namespace Engine;
using namespace Glowshot;

namespace {

TEST(GameplaySandbox, EveryKindLoadsAndFlies) {
    // An ASSERT that fails inside this loop returns from the whole test, so the kinds after the
    // failing one are not tried.
    for (ProjectileType type : {ProjectileType::Glow, ProjectileType::Hairdryer, ProjectileType::Toaster, ProjectileType::Gasoline,
                                ProjectileType::Cake, ProjectileType::Flatiron, ProjectileType::Watermelon, ProjectileType::WaterBasket,
                                ProjectileType::Car, ProjectileType::Raccoon, ProjectileType::RaccoonBee, ProjectileType::RaccoonPink}) {
        Testing::HeadlessWorld world;
        // The request is static and has to be made before LoadScene, because the scene picks its
        // projectile up while it starts.
        GameplaySandbox::SetRequestedProjectile(type);
        world.LoadScene("GameplaySandbox");
        world.Step(2);
        auto* set = FindFirstObjectOfType<ProjectileSpawnPointSet>();
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->Projectile(), nullptr) << Enums::ToString(type);
        EXPECT_EQ(set->Projectile()->Type(), type);
        EXPECT_EQ(world.Log().Count(LogKind::Error), 0u) << Enums::ToString(type);
        EXPECT_EQ(world.Log().Count(LogKind::Exception), 0u) << Enums::ToString(type);
        world.Step(60);
        // Kinds whose base type moves on hold are left out of the distance check, since the test
        // sends no input. The others must pass z = 4, further than the 3 m throw alone takes them.
        const bool holds = GameSettings::Instance()->GetMoveOnHold(GameSettings::Instance()->GetProjectileBaseType(type));
        if (!holds) EXPECT_GT(set->Projectile()->GetTransform()->Position().z, 4.0f) << Enums::ToString(type);
    }
}

TEST(GameplaySandbox, SideWallLossPutsTheProjectileBackAtTheStart) {
    Testing::HeadlessWorld world;
    GameplaySandbox::SetRequestedProjectile(ProjectileType::Glow);
    world.LoadScene("GameplaySandbox");
    auto* session = FindFirstObjectOfType<GameplaySandbox>();
    auto* set = FindFirstObjectOfType<ProjectileSpawnPointSet>();
    // The limit is 600 steps; reaching one completion means the first flight has been lost.
    ASSERT_TRUE(world.StepUntil([&] { return session->Completions() == 1; }, 60 * 10));
    // Kept to compare identity after the restart, not to read through.
    IProjectile* first = set->Projectile();
    // The restart shows in Completed() turning false again, while the Completions() count stays at
    // 1.
    ASSERT_TRUE(world.StepUntil([&] { return !session->Completed(); }, 60 * 4));
    EXPECT_EQ(set->Projectile(), first);  // the same projectile, back from the pool
    EXPECT_LT(set->Projectile()->GetTransform()->Position().z, 3.5f);  // the stand-in hero throws it 3 m ahead
    EXPECT_FALSE(set->Projectile()->Inactive());
    // Second flight: after 60 more steps it must be past z = 5 with no second loss counted.
    world.Step(60);
    EXPECT_GT(set->Projectile()->GetTransform()->Position().z, 5.0f);
    EXPECT_EQ(session->Completions(), 1);
}

}  // namespace
