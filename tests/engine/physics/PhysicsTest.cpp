// Scene queries: overlap spheres, rays and sphere casts.
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestHelpers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {
// Compares addresses, so it asks for this very collider and not for an equal one.
bool Contains(const std::vector<Collider*>& v, const Collider* c) { return std::find(v.begin(), v.end(), c) != v.end(); }
}  // namespace

TEST(Physics, OverlapSphereFindsCollidersTouchingItsEdge) {
    struct Case {
        const char* name;
        float gap;  // distance from the query sphere's surface to the collider's surface
        bool found;
    };
    // The middle row sets the tolerance: a gap of 0.0005 still counts as touching, while 0.02 does
    // not.
    const Case gaps[] = {{"just inside", -0.01f, true}, {"barely touching", 0.0005f, true}, {"just outside", 0.02f, false}};
    for (const auto& g : gaps) {
        Testing::HeadlessWorld world;
        const float r = 2.0f;
        // A ball, a box face, a capsule's side and a compound child, each `gap` beyond the query radius.
        auto* ball = Ball("Ball", {r + 0.5f + g.gap, 0, 0}, 0.5f, true);
        auto* box = Box("Box", {0, 0, -(r + 0.5f + g.gap)}, {1, 1, 1}, false);
        auto* capsuleGo = GameObject::Create("Capsule");
        capsuleGo->GetTransform()->SetPosition({-(r + 0.3f + g.gap), 0, 0});
        auto* capsule = capsuleGo->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        // Tall enough that the query sphere meets the straight side and not a rounded end.
        capsule->SetHeight(3.0f);
        // The holder's own box is far away at z 10 and only its child comes near the sphere. A
        // query that answered per body would wrongly return both.
        auto* holder = Box("Holder", {0, 0, 10}, {1, 1, 1}, true);
        holder->GetComponent<Rigidbody>()->SetUseGravity(false);
        auto* part = Box("Part", {0, r + 0.5f + g.gap, 0}, {1, 1, 1}, false, holder->GetTransform());
        auto found = Physics::OverlapSphere({0, 0, 0}, r);
        // The element type is spelled out because the list mixes pointers to different collider
        // classes.
        for (Collider* c : std::initializer_list<Collider*>{ball->GetComponent<SphereCollider>(), box->GetComponent<BoxCollider>(), capsule,
                                                            part->GetComponent<BoxCollider>()})
            EXPECT_EQ(Contains(found, c), g.found) << g.name << ": " << c->GetGameObject()->Name();
        EXPECT_FALSE(Contains(found, holder->GetComponent<BoxCollider>())) << "only the child that reaches in";
    }
}

// The return value is the number of entries written, not the number of colliders in range: five
// balls with room for three give 3. A null buffer or a negative radius gives 0.
TEST(Physics, OverlapSphereNonAllocFillsAtMostTheBuffer) {
    Testing::HeadlessWorld world;
    for (int i = 0; i < 5; ++i) Ball("Ball", {float(i), 0, 0}, 0.3f, false);
    Collider* buffer[8] = {};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 5.0f, buffer, 8), 5);
    Collider* small[3] = {};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 5.0f, small, 3), 3);
    EXPECT_TRUE(small[0] && small[1] && small[2]);
    EXPECT_NE(small[0], small[1]);
    EXPECT_NE(small[1], small[2]);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 5.0f, nullptr, 3), 0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, -1.0f, buffer, 8), 0);
    // Only the ball at x = 2 is in reach; the surfaces of its neighbours are 0.7 m away from the
    // centre.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 0, 0}, 0.1f, buffer, 8), 1);
}

TEST(Physics, QueriesFollowTheLayerMaskAndTriggerChoice) {
    Testing::HeadlessWorld world;
    const int target = ProjectSettings::NameToLayer("Target");
    auto* solid = Ball("Solid", {0, 0, 0}, 0.5f, false);
    auto* onTarget = Ball("OnTarget", {1, 0, 0}, 0.5f, false);
    onTarget->SetLayer(target);
    auto* trigger = Ball("Trigger", {-1, 0, 0}, 0.5f, false);
    trigger->GetComponent<SphereCollider>()->SetIsTrigger(true);
    // Sorts the names, so that the comparisons do not depend on the order in which a query returns
    // its results.
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> out;
        for (auto* c : v) out.push_back(c->GetGameObject()->Name());
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3)), (V{"OnTarget", "Solid", "Trigger"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, 1 << target)), (V{"OnTarget"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, Physics::AllLayers, QueryTriggerInteraction::Ignore)), (V{"OnTarget", "Solid"}));
    // Changes the default for queries that make no choice of their own; the explicit Collide below
    // still overrides it.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3)), (V{"OnTarget", "Solid"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, Physics::AllLayers, QueryTriggerInteraction::Collide)),
              (V{"OnTarget", "Solid", "Trigger"}));
    // Layer changes are seen by the next query, without a step in between.
    solid->SetLayer(target);
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, 1 << target)), (V{"OnTarget", "Solid"}));
    // Rays too.
    RaycastHit hit;
    // Either a miss or a hit on another ball is accepted here; what matters is that the trigger is
    // not the answer.
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit, 20.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
                 hit.GetCollider() == trigger->GetComponent<SphereCollider>());
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit, 20.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    // The trigger's surface at x = -1.5 is the first one the ray meets, ahead of the solid ball at
    // -0.5.
    EXPECT_EQ(hit.GetCollider(), trigger->GetComponent<SphereCollider>());
}

TEST(Physics, RaycastReportsTheNearestHit) {
    Testing::HeadlessWorld world;
    auto* near = Box("Near", {0, 0, 5}, {1, 1, 1}, false);
    auto* far = Box("Far", {0, 0, 10}, {1, 1, 1}, true);
    far->GetComponent<Rigidbody>()->SetUseGravity(false);
    RaycastHit hit;
    // The direction has length 2 on purpose. The near face is at 5 - 0.5 = 4.5, and the distance
    // must come out as 4.5 and not be halved by the longer vector.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.GetCollider(), near->GetComponent<BoxCollider>());
    // The near box has no body, so the hit names a collider but no rigidbody.
    EXPECT_EQ(hit.GetRigidbody(), nullptr);
    EXPECT_EQ(hit.GetTransform(), near->GetTransform());
    EXPECT_NEAR(hit.Distance(), 4.5f, 1e-3f);
    EXPECT_NEAR(hit.Point().z, 4.5f, 1e-3f);
    // The normal points back against the ray.
    EXPECT_NEAR(hit.Normal().z, -1.0f, 1e-3f);
    // The limit of 4 ends the ray half a metre before the near face.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    // Starting inside the near box, the ray only meets the far one.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetRigidbody(), far->GetComponent<Rigidbody>());
    auto all = Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 50.0f);
    // The results must be ordered by distance, nearest first, since the next checks go by index.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].GetCollider(), near->GetComponent<BoxCollider>());
    EXPECT_EQ(all[1].GetCollider(), far->GetComponent<BoxCollider>());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
}

TEST(Physics, SphereCastHitsWhatTheSphereWouldTouch) {
    Testing::HeadlessWorld world;
    // The box covers x from 0.3 to 1.3, so a ray along x = 0 misses it while a sphere of radius
    // 0.5 catches its edge.
    auto* box = Box("Box", {0.8f, 0, 5}, {1, 1, 1}, false);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "a thin ray passes beside the box";
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider(), box->GetComponent<BoxCollider>());
    // The distance is how far the sphere's centre travels. The box edge is 0.3 to the side, so
    // contact comes sqrt(0.25 - 0.09) = 0.4 before z 4.5, at about 4.1.
    EXPECT_GT(hit.Distance(), 3.5f);
    EXPECT_LT(hit.Distance(), 4.55f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.0f));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, -1}, hit));
}

// No step runs in this test, so each query has to pick up pending changes by itself.
TEST(Physics, QueriesSeeWhatWasMadeOrMovedThisFrame) {
    Testing::HeadlessWorld world;
    auto* box = Box("Box", {0, 0, 0}, {1, 1, 1}, false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
    box->GetTransform()->SetPosition({10, 0, 0});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 0.1f).size(), 1u);
    // Centred on x = 10 and 30 wide, the box now reaches from -5 to 25 and covers the origin
    // again.
    box->GetComponent<BoxCollider>()->SetSize({30, 1, 1});
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u) << "resized colliders are rebuilt";
}
