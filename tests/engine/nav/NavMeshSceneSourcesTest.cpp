// Surfaces baked from the scene's own colliders and drawn meshes (the "physics" and "render"
// build-source providers).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

/// Does the segment a-b cross the rectangle [lo, hi] on the ground plane?
bool CrossesFootprint(Vector3 a, Vector3 b, Vector2 lo, Vector2 hi) {
    // Tests 201 points along the segment, ends included, so a 10 m segment is probed every 5 cm
    // and a shorter clip at a corner can slip through. The bounds are strict: touching the edge is
    // no crossing. The y of lo and hi is compared with the world z.
    for (int i = 0; i <= 200; ++i) {
        Vector3 p = a + (b - a) * (float(i) / 200.0f);
        if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
    }
    return false;
}

/// A surface whose object carries a 20 x 20 m floor collider, top at y = 0.
NavMeshSurface* ColliderFloor() {
    auto* go = GameObject::Create("Surface");
    auto* surface = go->AddComponent<NavMeshSurface>();
    auto* floor = GameObject::Create("Floor", go->GetTransform());
    // The box is 1 m high around its centre, so half a metre down puts its top at 0.
    floor->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    return surface;
}

}  // namespace

// Runs the same query over the same floor with a different obstacle in each case. Blocking cases
// must give a longer path that stays out of the footprint, and the others a straight one. The wall
// shapes all cover x from -10 to 6, which is -2 ± 8, so each must lead to the same detour round
// the +x end.
TEST(NavMeshSceneSources, CollidersBlockPathsUnlessTheyAreTriggersOrOff) {
    // Each case puts one thing across the straight line from (-4, 0, -5) to (-4, 0, 5).
    const Vector2 wallLo{-10, -0.5f}, wallHi{6, 0.5f};  // a 16 m wall leaving a gap at the +x end
    struct Case {
        std::string name;
        std::function<void(GameObject*)> build;
        bool blocks;
        // Holds x and z bounds. Cases that don't block leave it empty, as the loop moves on before
        // reading it.
        Vector2 lo, hi;     // footprint no path segment may cross
        // The straight line is 10 m. Round the wall's end at x = 6 it is about 11 m out and 11 m
        // back, hence 20 as the lower bound; the sphere needs only a small swerve, hence 10.5.
        float minLength;    // of a path around it
    };
    const Case cases[] = {
        {"box", [](GameObject* go) { go->AddComponent<BoxCollider>()->SetSize({16, 2, 1}); }, true, wallLo, wallHi, 20},
        {"rotated box",
         [](GameObject* go) {
             // The quarter turn brings the box's 16 m local z side onto the x axis. If the bake
             // ignored rotation, the box would cover only x from -2.5 to -1.5 and the line at x =
             // -4 would stay clear.
             go->GetTransform()->SetRotation(Rotations::Euler(0, 90, 0));
             go->AddComponent<BoxCollider>()->SetSize({1, 2, 16});
         },
         true, wallLo, wallHi, 20},
        {"scaled mesh",
         [](GameObject* go) {
             // The size comes from the transform alone here: unscaled, the small mesh around x =
             // -2 would not reach the path at x = -4.
             go->GetTransform()->SetLocalScale({16, 2, 1});
             NavMeshBuildSource unit = NavMeshBuildSource::Box(Matrix4x4(1.0f), Vector3(0), Vector3(1));
             go->AddComponent<MeshCollider>()->SetMesh(unit.vertices, unit.indices);
         },
         true, wallLo, wallHi, 20},
        {"capsule along x",
         [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             // Direction 0 lays the capsule along x. The expected footprint counts 16 as the whole
             // length with the round ends included, and the radius gives z from -1 to 1.
             c->SetDirection(0);
             c->SetHeight(16);
             c->SetRadius(1);
         },
         true, {-10, -1}, {6, 1}, 20},
        {"sphere",
         [](GameObject* go) {
             // Moved from the default place onto the middle of the path. The rectangle checked is
             // 1.5 m to each side, less than the 2 m radius, because a square of the full radius
             // would have corners outside the round shape.
             go->GetTransform()->SetPosition({-4, 1, 0});
             go->AddComponent<SphereCollider>()->SetRadius(2);
         },
         true, {-5.5f, -1.5f}, {-2.5f, 1.5f}, 10.5f},
        {"trigger",
         [](GameObject* go) {
             auto* box = go->AddComponent<BoxCollider>();
             box->SetSize({16, 2, 1});
             // The box is that of the first case, so the trigger flag alone must make the
             // difference.
             box->SetIsTrigger(true);
         },
         false, {}, {}, 0},
        {"disabled",
         [](GameObject* go) {
             auto* box = go->AddComponent<BoxCollider>();
             box->SetSize({16, 2, 1});
             box->SetEnabled(false);
         },
         false, {}, {}, 0},
        {"character controller",
         [](GameObject* go) {
             // Stands right on the path, so a straight result can only mean that the controller
             // was left out of the bake.
             go->GetTransform()->SetPosition({-4, 1, 0});
             go->AddComponent<CharacterController>()->SetRadius(1.5f);
         },
         false, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::HeadlessWorld world;
        auto* surface = ColliderFloor();
        // The obstacle is added after the surface component and nothing here calls BuildNavMesh,
        // so the query below must work on a bake that already includes it.
        auto* obstacle = GameObject::Create("Obstacle", surface->GetTransform());
        obstacle->GetTransform()->SetPosition({-2, 1, 0});
        // Runs after the default placement, which lets the sphere and controller cases override
        // the position.
        c.build(obstacle);

        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, -5}, {-4, 0, 5}, NavMesh::AllAreas, path));
        ASSERT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
        const auto& corners = path.Corners();
        EXPECT_NEAR(corners.back().z, 5, 0.1f);
        if (!c.blocks) {
            // Two corners are just the start and the end, with no turn between.
            EXPECT_EQ(corners.size(), 2u) << "straight through";
            EXPECT_NEAR(path.Length(), 10.0f, 0.05f);
            continue;
        }
        EXPECT_GT(path.Length(), c.minLength);
        for (std::size_t i = 1; i < corners.size(); ++i) EXPECT_FALSE(CrossesFootprint(corners[i - 1], corners[i], c.lo, c.hi)) << "segment " << i;
    }
}

// Checks that the geometry setting decides which objects are baked: drawn meshes for one setting,
// colliders for the other, and never a mesh whose renderer is off. Each case builds its geometry
// under a surface at y = 2 and probes for walkable ground there.
TEST(NavMeshSceneSources, RenderMeshSurfacesBakeDrawnMeshesOnly) {
    struct Case {
        std::string name;
        NavMeshCollectGeometry geometry;
        std::function<void(GameObject* surface)> build;
        bool walkable;
    };
    // The renderer is only switched off, not removed, so the object still has its mesh and the
    // bake has to look at the enabled state.
    auto plane = [](GameObject* surface, Vector3 scale, bool rendererOn) {
        GameObject* go = Primitives::Create(PrimitiveType::Plane, "Plane", surface->GetTransform());
        go->GetTransform()->SetLocalScale(scale);
        go->GetComponent<MeshRenderer>()->SetEnabled(rendererOn);
    };
    // A scale of -1 on x reverses the winding of the triangles, so the mirrored plane would face
    // down and not be walkable unless the bake corrects for it.
    const Case cases[] = {
        {"plane", NavMeshCollectGeometry::RenderMeshes, [&](GameObject* s) { plane(s, {1, 1, 1}, true); }, true},
        {"mirrored plane", NavMeshCollectGeometry::RenderMeshes, [&](GameObject* s) { plane(s, {-1, 1, 1}, true); }, true},
        {"plane not drawn", NavMeshCollectGeometry::RenderMeshes, [&](GameObject* s) { plane(s, {1, 1, 1}, false); }, false},
        {"plane on a collider surface", NavMeshCollectGeometry::PhysicsColliders, [&](GameObject* s) { plane(s, {1, 1, 1}, true); }, false},
        {"collider on a render surface", NavMeshCollectGeometry::RenderMeshes,
         [](GameObject* s) {
             // As large as the plane and with its top at the same height, 2 - 0.5 + 0.5 = 2, so
             // only the kind of geometry can explain why nothing is found.
             auto* floor = GameObject::Create("Floor", s->GetTransform());
             floor->GetTransform()->SetLocalPosition({0, -0.5f, 0});
             floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::HeadlessWorld world;
        auto* go = GameObject::Create("Surface");
        // Off the origin, so that a bake ignoring the parent's transform would miss the probes at
        // y = 2.
        go->GetTransform()->SetPosition({0, 2, 0});
        auto* surface = go->AddComponent<NavMeshSurface>();
        surface->SetUseGeometry(c.geometry);
        c.build(go);

        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition({3, 2.3f, -3}, hit, 1.0f, NavMesh::AllAreas), c.walkable);
        if (!c.walkable) continue;
        // The plane ends at x = 5, so the next probe at x = 7 is 2 m away from it and its 1 m
        // reach can't find ground.
        EXPECT_NEAR(hit.position.y, 2.0f, 0.2f);
        // The 10 x 10 plane, less the agent's radius at its edges.
        EXPECT_FALSE(NavMesh::SamplePosition({7, 2, 0}, hit, 1.0f, NavMesh::AllAreas));
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({-4, 2, -4}, {4, 2, 4}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    }
}
