/*
 * Drops balls and a crate in headless worlds to check that mesh colliders hold bodies up, scale
 * with their object and refuse bad data. The builders supply vertices for SetMesh, the world
 * advances long enough for the fall, and the final height shows whether the collider took effect.
 * The surfaces lie at height 0 and the bodies have a radius or half height of 0.5, so a supported
 * body settles at y 0.5.
 */
#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include "PhysicsTestHelpers.h"
#include "engine/core/Log.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {
/// A flat square of two triangles, `half` wide each way, at height 0 in local space.
std::vector<Vector3> QuadVertices(float half) { return {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}; }
// Both triangles share the diagonal 0-2 and are wound so that the cross product of their edges
// points up the y axis.
const std::vector<int> kQuadIndices{0, 2, 1, 0, 3, 2};

std::vector<Vector3> CubeCorners(float half) {
    std::vector<Vector3> v;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (half, -half, half).
    for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    return v;
}
}  // namespace

TEST(MeshCollider, TriangleFloorCatchesABallAndScalesWithItsObject) {
    Testing::HeadlessWorld world;
    auto* floor = GameObject::Create("Floor");
    // The quad ends at 2 in local space; the scale takes it to 4 in the world, which is what puts
    // the ball at x = z = 3 above it.
    floor->GetTransform()->SetLocalScale({2, 1, 2});
    floor->AddComponent<MeshCollider>()->SetMesh(QuadVertices(2), kQuadIndices);
    auto* ball = Ball("Ball", {3, 2, 3}, 0.5f, true);  // inside the floor only because of the scale
    world.Advance(2.0f);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.03f);
}

TEST(MeshCollider, ConvexMeshMovesWithABody) {
    Testing::HeadlessWorld world;
    Ground();
    auto* go = GameObject::Create("Crate");
    go->GetTransform()->SetPosition({0, 3, 0});
    go->AddComponent<Rigidbody>();
    auto* mesh = go->AddComponent<MeshCollider>();
    mesh->SetConvex(true);
    // A hull is built from corner points alone, so the empty index list must not be reported as an
    // error.
    mesh->SetMesh(CubeCorners(0.5f), {});
    world.Advance(3.0f);
    // The hull keeps a thin margin around the corners.
    EXPECT_NEAR(go->GetTransform()->Position().y, 0.5f, 0.03f);
    EXPECT_TRUE(world.Log().Entries(LogKind::Error).empty());
}

TEST(MeshCollider, BrokenDataIsReportedAndTheColliderStaysInert) {
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        const char* message;
    };
    const Case cases[] = {
        {"index out of range", QuadVertices(2), {0, 2, 7}, "index 7 is outside the 4 vertices"},
        {"incomplete triangle", QuadVertices(2), {0, 2, 1, 0}, "the mesh has 4 indices, not a positive multiple of three"},
        {"no vertices", {}, {}, "the mesh has no vertices"},
        {"not a number", {{0, 0, 0}, {NAN, 0, 0}, {1, 0, 1}}, {0, 1, 2}, "a vertex is not a finite number"},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        auto* floor = GameObject::Create("Floor");
        auto* mesh = floor->AddComponent<MeshCollider>();
        mesh->SetMesh(c.vertices, c.indices);
        auto* ball = Ball("Ball", {0.5f, 1, 0.5f}, 0.5f, true);
        world.Advance(1.0f);
        EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "MeshCollider on 'Floor': " + std::string(c.message))) << c.name;
        // One second of free fall covers about 4.9 m, from 1 to near -3.9; a ball held by the mesh
        // would still be at 0.5.
        EXPECT_LT(ball->GetTransform()->Position().y, -1.0f) << c.name;
        // Good data brings it to life.
        mesh->SetMesh(QuadVertices(2), kQuadIndices);
        ball->GetComponent<Rigidbody>()->SetPosition({0.5f, 1, 0.5f});
        // Cancels the nearly 10 m/s gathered in the fall, so that the second drop starts from
        // rest.
        ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
        world.Advance(1.5f);
        EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.03f) << c.name;
    }
}
