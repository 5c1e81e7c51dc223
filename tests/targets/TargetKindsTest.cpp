// The simple target kinds in the targets sandbox scene: each reacts once, with one ProjectileHit;
// explodables chain; triggers answer only their families; broken content still counts once.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/testing/HeadlessWorld.h"
#include "targets/Breakable.h"
#include "targets/CollectibleItem.h"
#include "targets/CollectibleThing.h"
#include "targets/ProjectileTrigger.h"
#include "targets/Ring.h"
#include "TargetKindFixtures.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {
// Enters targets by hand in a freshly loaded scene and checks what they report through their hit
// events and through the projectile that records their calls. Most tests build their own Sandbox,
// find targets by object name and subscribe a counter before the first entry, since earlier hits
// are not counted. A HitCounter's subscription holds the counter's address, so the counter has to
// stay in scope for as long as its target can still be hit. One test moves a projectile through
// physics instead, and the broken content test builds its objects in an empty world.
struct Sandbox {
    Engine::Testing::HeadlessWorld world;
    Sandbox() {
        world.LoadScene("TargetsSandbox");
        world.Step(2);
    }
};
}  // namespace

TEST(TargetKinds, EachKindReactsOnceWithOneHit) {
    Sandbox s;
    // One projectile serves all three targets, so its enterEffects adds up over the loop.
    RecordingProjectile* p = RecordingProjectile::Make({0, 1, 0});
    for (const char* name : {"crate", "gift", "ring"}) {
        SCOPED_TRACE(name);
        IProjectileTarget* t = FindTarget(name);
        ASSERT_NE(t, nullptr);
        HitCounter count(t);
        EXPECT_FALSE(t->Inactive());
        t->OnProjectileEnter(p, nullptr);
        // The repeated entry must change nothing: hits stays at 1, and enterEffects ends at 2
        // below rather than 4.
        t->OnProjectileEnter(p, nullptr);
        EXPECT_TRUE(t->Inactive());
        EXPECT_EQ(count.hits, 1);
    }
    auto* crate = FindTarget<Breakable>("crate");
    // Breaking swaps the parts: the whole body goes inactive and the shards become active.
    EXPECT_FALSE(crate->Body()->ActiveSelf());
    for (auto& shard : crate->Shards()) EXPECT_TRUE(shard->GetGameObject()->ActiveSelf());
    EXPECT_EQ(GameObject::Find("ring"), nullptr);  // the ring goes once passed (Find skips inactive objects)
    EXPECT_EQ(p->enterEffects, 2);                 // the thing and the ring
}

TEST(TargetKinds, CollectibleThingStacksOnTheAnchorOrDisappears) {
    Sandbox s;
    RecordingProjectile* p = RecordingProjectile::Make({0, 1, 0});
    // The anchor has to be set before the hit. The previous test enters the same gift with a null
    // anchor.
    p->anchor = GameObject::Create("Anchor", p->GetTransform())->GetTransform();
    p->collectedHeight = 0.5f;
    auto* gift = FindTarget<CollectibleThing>("gift");
    gift->OnProjectileEnter(p, nullptr);
    EXPECT_EQ(gift->GetTransform()->Parent(), p->anchor);
    // The gift adds 0.8 to the 0.5 already collected and sits at 1.3. The projectile then holds
    // 1.3 as its new height, which is where stacking would continue.
    EXPECT_NEAR(gift->GetTransform()->LocalPosition().y, 0.8f + 0.5f, 1e-4f);
    EXPECT_NEAR(p->collectedHeight, 1.3f, 1e-4f);
}

TEST(TargetKinds, ExplodablesChainAndEachExplodesOnce) {
    Sandbox s;
    RecordingProjectile* p = RecordingProjectile::Make({-1.6f, 1, 12});
    auto* first = FindTarget<Explodable>("drums");
    auto* second = FindTarget<Explodable>("drums2");
    // HitCounter accepts a null target, but the direct calls below do not, so both are checked
    // first.
    ASSERT_TRUE(first && second);
    HitCounter a(first), b(second);
    Collider* through = first->Body()->GetComponent<Collider>();
    // Only the first target is entered. The second is used up within this same call, as no frame
    // is stepped before the checks.
    first->OnProjectileEnter(p, through);
    EXPECT_TRUE(first->Used());
    EXPECT_TRUE(second->Used());
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);
    // Entering both again leaves the sum at 1 + 1 = 2, so neither the chain nor a direct entry can
    // set off a used target.
    second->OnProjectileEnter(p, through);
    first->OnProjectileEnter(p, through);
    EXPECT_EQ(a.hits + b.hits, 2);
    // The shards fly outward from the centre.
    s.world.Step(1);
    const Rigidbody* shard = first->Shards().front().Get();
    EXPECT_GT(glm::length(shard->Velocity()), 1.0f);
}

TEST(TargetKinds, NonQuestExplodableHidesUnlessDecorationAndBreakableStaysVisible) {
    Sandbox s;
    auto* drums = FindTarget<Explodable>("drums");
    auto* crate = FindTarget<Breakable>("crate");
    // The list names neither object. That hides the explodable, while the breakable only loses its
    // priority.
    drums->UpdatePriorityState({"other"});
    crate->UpdatePriorityState({"other"});
    EXPECT_FALSE(drums->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(crate->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(crate->IsPriorityTarget());
    EXPECT_FALSE(crate->CameraTimeAction());
    drums->SetUseAsDecoration(true);
    // The drums are inactive at this point, so the update has to work on an inactive object and be
    // able to switch it on again.
    drums->UpdatePriorityState({"other"});
    EXPECT_TRUE(drums->GetGameObject()->ActiveSelf());
    // Listing the object's name makes it a priority target, and its CameraTimeAction turns from
    // false to true with that.
    crate->UpdatePriorityState({"crate"});
    EXPECT_TRUE(crate->CameraTimeAction());
    // The layer is read from the object that carries the box collider, which need not be the root.
    EXPECT_EQ(crate->GetGameObject()->GetComponentInChildren<BoxCollider>()->GetGameObject()->Layer(), 8);  // "Target"
}

TEST(TargetKinds, ProjectileTriggerWinsOnlyForItsFamilyWhileCurrent) {
    Sandbox s;
    auto* pool = FindTarget<ProjectileTrigger>("pool");
    ASSERT_NE(pool, nullptr);
    HitCounter count(pool);
    RecordingProjectile* glow = RecordingProjectile::Make({0, 1, 18}, ProjectileType::Glow);  // a Strike projectile
    Collider* glowCollider = glow->GetComponent<Collider>();
    // The refusals come before the success because a completed trigger no longer reacts. Here the
    // pool is current, so only the projectile's family can be why it is refused.
    pool->SetIsPriorityTarget(true);
    pool->OnTriggerEnter(glowCollider);
    EXPECT_EQ(glow->uses, 0);
    RecordingProjectile* dryer = RecordingProjectile::Make({0, 1, 18}, ProjectileType::Hairdryer);
    // Now the family fits and only the priority is missing.
    pool->SetIsPriorityTarget(false);
    pool->OnTriggerEnter(dryer->GetComponent<Collider>());
    EXPECT_EQ(dryer->uses, 0);  // not the current target
    pool->SetIsPriorityTarget(true);
    // Family and priority both fit here, so the kind of call is the only reason for no hit.
    pool->OnProjectileEnter(dryer, nullptr);  // contacts do nothing
    EXPECT_EQ(count.hits, 0);
    pool->OnTriggerEnter(dryer->GetComponent<Collider>());
    // The second entry checks that completion sticks: one use and one hit in total.
    pool->OnTriggerEnter(dryer->GetComponent<Collider>());
    EXPECT_EQ(dryer->uses, 1);
    EXPECT_EQ(count.hits, 1);
    EXPECT_TRUE(pool->Completed());
}

TEST(TargetKinds, FlyingThroughTheTriggerVolumeReachesItThroughPhysics) {
    Sandbox s;
    auto* pool = FindTarget<ProjectileTrigger>("pool");
    pool->SetIsPriorityTarget(true);
    RecordingProjectile* dryer = RecordingProjectile::Make({0, 1, 14}, ProjectileType::Hairdryer);
    // At 0.1 a step the projectile travels from z 14 to at most 20. The loop ends as soon as the
    // pool completes, and the limit of 60 keeps a failure from looping forever.
    for (int i = 0; i < 60 && !pool->Completed(); ++i) {
        dryer->GetTransform()->SetPosition(dryer->GetTransform()->Position() + Vector3{0, 0, 0.1f});
        // The transform is moved directly, which suits a kinematic body. The step lets physics
        // notice the overlap and call the trigger.
        s.world.Step();
    }
    EXPECT_TRUE(pool->Completed());
    EXPECT_EQ(dryer->uses, 1);
}

TEST(TargetKinds, BrokenContentSaysWhichObjectAndStillCountsOnce) {
    Engine::Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Shardless Statue");
    auto* body = GameObject::Create("Body", go->GetTransform());
    body->AddComponent<BoxCollider>();
    auto* breakable = go->AddComponent<Breakable>();
    // An empty shard list is the broken part. The error must name the object, and it is expected
    // without a frame being stepped.
    breakable->SetParts(body, {});
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "Shardless Statue"));
    HitCounter count(breakable);
    // A target with broken content also has to accept a null projectile and a null collider.
    breakable->OnProjectileEnter(nullptr, nullptr);
    breakable->OnProjectileEnter(nullptr, nullptr);
    EXPECT_EQ(count.hits, 1);
    EXPECT_TRUE(body->ActiveSelf());  // stays whole: a plain collider

    // No parts are set at all, so adding the component is enough to log the error. The object has
    // its own name because the log still holds the statue's error.
    auto* bare = GameObject::Create("Bare Explodable")->AddComponent<Explodable>();
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "Bare Explodable"));
    HitCounter blast(bare);
    bare->OnProjectileEnter(nullptr, nullptr);
    bare->OnProjectileEnter(nullptr, nullptr);
    EXPECT_EQ(blast.hits, 1);
}

TEST(StarPickups, CreateItemsAtTheListedPointsAndCollectOnlyFromSolidBodies) {
    Sandbox s;
    auto* collection = GameObject::Find("Stars")->GetComponent<CollectibleItemCollection>();
    auto* factory = CollectibleItemFactory::Instance();
    ASSERT_TRUE(collection && factory);
    const std::size_t before = factory->ActiveProducts().size();  // the sandbox's own five
    Vector3 look{0, 0, 0};
    // Two of the three names exist, so two items are added and the unknown one is skipped. The
    // callback receives the first listed point, S2.
    collection->CreateItems({"S2", "S4", "nowhere"}, [&](Vector3 p) { look = p; });
    EXPECT_EQ(factory->ActiveProducts().size(), before + 2);
    EXPECT_NEAR(look.x, -0.8f, 1e-4f);  // S2's position
    collection->CreateItems({"missing"}, [&](Vector3 p) { look = p; });
    EXPECT_TRUE(s.world.Log().ContainsPart(LogKind::Error, "missing"));

    // The last active product is one of those just created. The list holds a more general type,
    // hence the cast.
    auto* item = dynamic_cast<CollectibleItem*>(factory->ActiveProducts().back().Get());
    ASSERT_NE(item, nullptr);
    int collected = 0;
    item->Collected.Subscribe([&](CollectibleItem*) { ++collected; });
    // Each refused collider lacks one thing: this one has a rigidbody but is a trigger, and the
    // next is no trigger but has no rigidbody.
    auto* trigger = GameObject::Create("Trigger");
    auto* tc = trigger->AddComponent<BoxCollider>();
    tc->SetIsTrigger(true);
    trigger->AddComponent<Rigidbody>();
    item->OnTriggerEnter(tc);
    item->OnTriggerEnter(GameObject::Create("Static")->AddComponent<BoxCollider>());
    EXPECT_EQ(collected, 0);
    RecordingProjectile* p = RecordingProjectile::Make({0, 1, 0});
    // The projectile has a sphere collider together with a rigidbody, so this entry collects the
    // item.
    item->OnTriggerEnter(p->GetComponent<Collider>());
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(item->GetGameObject()->ActiveSelf());  // back in the pool
}
