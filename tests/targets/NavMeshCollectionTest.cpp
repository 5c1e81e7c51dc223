// Star trails: stars every CoinDistance along the way, none for a short trail, and a level
// without a surface for its kind starts without stars but still calls back.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "targets/CollectibleItem.h"
#include "targets/NavMeshCollection.h"

using namespace Engine;
using namespace Glowshot;

namespace {
// A scene with one ground, one walkable surface and one agent. The ground's top is at y 0 (centre
// -0.5 plus half of 1) and it runs from z -5 to z 35, so both trail lengths in the tests lie fully
// on it.
struct Trail {
    Engine::Testing::HeadlessWorld world;
    NavMeshCollection* trail = nullptr;
    Trail() {
        auto* ground = GameObject::Create("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 15});
        ground->AddComponent<BoxCollider>()->SetSize({10, 1, 40});
        auto* surfaceGo = GameObject::Create("GroundSurface");
        auto* surface = surfaceGo->AddComponent<NavMeshSurface>();
        surface->SetCollectObjects(CollectObjects::All);
        // The ground has a collider but no mesh, so the surface must collect colliders to find
        // anything to build on.
        surface->SetUseGeometry(NavMeshCollectGeometry::PhysicsColliders);
        auto* agentGo = GameObject::Create("Agent");
        auto* agent = agentGo->AddComponent<NavMeshAgent>();
        agent->SetSpeed(20);
        agent->SetRadius(0.5f);
        auto* stars = GameObject::Create("Stars")->AddComponent<CollectibleItemFactory>();
        stars->SetPrefabs({Ref<NimbusTools::TypedFactoryProduct>(Resources::Load<CollectibleItem>("Targets/StarPickup"))});
        trail = GameObject::Create("Trails")->AddComponent<NavMeshCollection>();
        // Only the Ground layer gets a surface; the last test relies on the others having none.
        trail->SetSurfaces({NavMeshCollection::Surface{NavMeshCollection::SurfaceLayer::Ground, Ref<NavMeshSurface>(surface)}}, agent);
        world.Step();
    }
};
}  // namespace

TEST(NavMeshCollection, StarsAreDroppedEveryCoinDistanceAlongTheWay) {
    // A way of 20 must drop 3 to 5 stars and a way of 3 none. Each case makes its own Trail, so
    // the count starts at zero.
    for (auto [length, expectMin, expectMax] : {std::tuple{20.0f, 3, 5}, std::tuple{3.0f, 0, 0}}) {
        Trail t;
        bool called = false;
        t.trail->CreateTrail({0, 0, 0}, {0, 0, length}, ProjectileBaseType::Car, [&](Vector3) { called = true; });
        ASSERT_TRUE(t.world.StepUntil([&] { return t.trail->Finished(); }, 600));
        EXPECT_TRUE(called);
        EXPECT_GE(t.trail->DroppedItems(), expectMin) << length;
        EXPECT_LE(t.trail->DroppedItems(), expectMax) << length;
        EXPECT_TRUE(t.world.Log().ContainsPart(LogKind::Log, "Finished!"));
    }
}

// The callback is checked without a single step, so with no surface it has to run inside
// CreateTrail itself.
TEST(NavMeshCollection, NoSurfaceForTheKindStartsWithoutStarsButCallsBack) {
    Trail t;
    // The start value differs from the trail's end, so equality below proves both that the
    // callback ran and that it was given the end point.
    Vector3 look{0, 0, 0};
    t.trail->CreateTrail({0, 0, 0}, {0, 1, 12}, ProjectileBaseType::Strike, [&](Vector3 p) { look = p; });
    EXPECT_EQ(look, (Vector3{0, 1, 12}));
    EXPECT_TRUE(t.world.Log().ContainsPart(LogKind::Error, "Strike"));
    EXPECT_EQ(t.trail->DroppedItems(), 0);
}
