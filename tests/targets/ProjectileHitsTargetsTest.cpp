// The real projectile meets a person: it counts
// once through its collision processing, flung, and settles on the ground.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "targets/Character.h"
#include "TargetKindFixtures.h"

using namespace Engine;
using namespace Glowshot;

// The test never calls OnProjectileEnter itself, so a ragdoll can only come from the projectile
// really reaching the person.
TEST(ProjectileHitsTargets, TheGlowingProjectileFlingsAPersonOnce) {
    Glowshot::Testing::GameplayWorld w;
    Instantiate(Resources::Load<GameObject>("Targets/TargetFactories"));
    auto* pose = GameObject::Create("Pose");
    // The person stands at z 8, turned half around to look back along -z.
    pose->GetTransform()->SetPositionAndRotation({0, 0, 8}, Rotations::Euler(0, 180, 0));
    Character* person = Character::Create(CharacterType::Man, pose->GetTransform(), "man");
    ASSERT_NE(person, nullptr);
    person->SetIsPriorityTarget(true);
    Glowshot::Testing::HitCounter hits(person);
    // The person is the last target, so the hit comes at the end of the level.
    w.session.targetsLeft = 1;
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    ASSERT_NE(p, nullptr);
    const Vector3 start = person->GetTransform()->Position();
    ASSERT_TRUE(w.world.StepUntil([&] { return person->IsRagdoll(); }, 600));
    // Four more seconds let the body settle and give later contacts time to show up as extra hits.
    w.world.Advance(4.0f);
    EXPECT_EQ(hits.hits, 1);
    for (auto& part : person->Parts()) {
        EXPECT_GT(part->Position().y, -0.05f) << part->GetGameObject()->Name();
        EXPECT_LT(VectorMath::Distance(part->Position(), start), 20.0f) << part->GetGameObject()->Name();
    }
}
