/*
 * Exercises navigation from baking to walking. Small scenes are built from source boxes under a
 * surface, then queried for the nearest point, for paths and by area mask. Further tests switch
 * surfaces on and off, add a custom source provider, and save and reload baked data. The agent
 * tests advance the world step by step, because an agent finds the mesh and receives its path
 * during a step and not at the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

// The new object is a child of the given parent and the centre is local to it, so the box moves
// with the surface and is switched off with it.
NavMeshSourceBox* AddBox(GameObject* parent, const std::string& name, Vector3 center, Vector3 size, int area = NavMeshAreas::Walkable) {
    auto* go = GameObject::Create(name, parent->GetTransform());
    go->GetTransform()->SetLocalPosition(center);
    auto* box = go->AddComponent<NavMeshSourceBox>();
    box->SetSize(size);
    box->SetArea(area);
    return box;
}

/// A 20 x 20 m floor at `height`, under a surface of its own.
NavMeshSurface* Floor(const std::string& name, float height = 0, int defaultArea = 0) {
    auto* go = GameObject::Create(name);
    auto* surface = go->AddComponent<NavMeshSurface>();
    // AddBox marks the ground Walkable, yet the area mask test expects polygons of the surface's
    // default area. A box left at Walkable therefore takes on the default given here.
    surface->SetDefaultArea(defaultArea);
    AddBox(go, "Ground", {0, height - 0.5f, 0}, {20, 1, 20});
    return surface;
}

/// Does the segment a-b cross the rectangle [lo, hi] on the ground plane?
bool CrossesFootprint(Vector3 a, Vector3 b, Vector2 lo, Vector2 hi) {
    // Samples 201 points instead of intersecting exactly, so the spacing grows with the segment:
    // 10 cm at 20 m, well under the 1 m thickness of the wall.
    for (int i = 0; i <= 200; ++i) {
        Vector3 p = a + (b - a) * (float(i) / 200.0f);
        if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
    }
    return false;
}

}  // namespace

TEST(NavMesh, SamplePositionFindsOnlyPointsWithinTheDistance) {
    Testing::HeadlessWorld world;
    Floor("Surface");
    struct Case {
        Vector3 probe;
        float maxDistance;
        bool found;
    };
    // The walkable part ends at 9.5, so the probe at x = 12 is 2.5 m away: too far for 1, within
    // 3. The probe at (11.2, 11.2) is 1.7 m off on each axis but about 2.4 m on the diagonal, so a
    // reach of 2 must refuse it.
    const Case cases[] = {
        {{0, 0.5f, 0}, 1.0f, true},     // just above the floor
        {{3, -0.2f, 4}, 0.5f, true},    // slightly under it
        {{0, 5, 0}, 1.0f, false},       // high above, out of reach
        {{0, 5, 0}, 6.0f, true},
        {{12, 0, 0}, 1.0f, false},      // beside the floor (edge at 9.5 after the agent radius)
        {{12, 0, 0}, 3.0f, true},
        {{11.2f, 0, 11.2f}, 2.0f, false},  // inside the search box but outside the sphere
        {{200, 0, 0}, 5.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.probe.x << "," << c.probe.y << "," << c.probe.z << " within " << c.maxDistance);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.probe, hit, c.maxDistance, NavMesh::AllAreas), c.found);
        // The flag in the result has to agree with the return value, on failure too.
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LE(hit.distance, c.maxDistance);
            EXPECT_NEAR(glm::length(hit.position - c.probe), hit.distance, 1e-3f);
            EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
        }
    }
}

TEST(NavMesh, AreaMaskSelectsPolygonsByArea) {
    Testing::HeadlessWorld world;
    Floor("Flight", 0, 3);
    NavMeshHit hit;
    // A mask has one bit for each area number. The floor is area 3, so bit 3 (value 8) finds it
    // and the Walkable bit does not.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 1 << NavMeshAreas::Walkable));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 1 << 3));
    EXPECT_EQ(hit.mask, 1 << 3);
    NavMeshPath path;
    // Mask 1 is the bit of area 0 only, so no polygon qualifies even as a starting point.
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, 1, path));
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
}

TEST(NavMesh, PathGoesAroundAnObstacle) {
    Testing::HeadlessWorld world;
    auto* surface = Floor("Surface");
    // A wall across the middle, with a gap at the +x end only.
    AddBox(surface->GetGameObject(), "Wall", {-2, 1, 0}, {16, 2, 1});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, -5}, {-4, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    const auto& corners = path.Corners();
    // A detour needs at least one turn between start and end.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -4, 0.1f);
    EXPECT_NEAR(corners.back().z, 5, 0.1f);
    for (std::size_t i = 1; i < corners.size(); ++i)
        EXPECT_FALSE(CrossesFootprint(corners[i - 1], corners[i], {-10, -0.5f}, {6, 0.5f})) << "segment " << i;
    EXPECT_GT(path.Length(), 20.0f);  // round the end of the wall, not 10 m straight through

    // Closing the gap leaves only a partial path to the nearest reachable point.
    AddBox(surface->GetGameObject(), "Plug", {8, 1, 0}, {4, 2, 1});
    // The path above used a mesh baked without the plug. The plug covers x from 6 to 10, exactly
    // the gap, and counts once the surface is built again.
    surface->BuildNavMesh();
    // A partial path also returns true, so callers must read the status to learn whether the goal
    // was reached.
    ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, -5}, {-4, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    // The nearest reachable point lies on the starting side of the wall, where z is negative.
    EXPECT_LT(path.Corners().back().z, 0.0f);
    // The start is 30 m above the floor, too far from any polygon, so this time there is no path
    // at all, not even a partial one.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 30, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
}

TEST(NavMesh, SurfacesAreSwitchedByActivatingTheirObjects) {
    Testing::HeadlessWorld world;
    auto* ground = Floor("Ground", 0);
    // Ten metres apart with a search reach of 1 m, so a probe can only find the floor of its own
    // height.
    auto* air = Floor("Aircraft", 10);
    air->GetGameObject()->SetActive(false);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 10.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    ground->GetGameObject()->SetActive(false);
    air->GetGameObject()->SetActive(true);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 10.5f, 0}, hit, 1.0f, NavMesh::AllAreas));
    // The inactive surface's data must leave the list, not merely be skipped by queries.
    EXPECT_EQ(NavMesh::ActiveData().size(), 1u);
}

TEST(NavMesh, StoredBakedDataAndRegisteredProvidersServeLikeABake) {
    Testing::HeadlessWorld world;
    // A provider standing in for another module's colliders: one quad, registered by name.
    NavMeshBuildSources::Register("test-quads", [](const NavMeshCollectContext& ctx, std::vector<NavMeshBuildSource>& out) {
        for (GameObject* root : ctx.roots)
            if (root->Name() == "Quad" && ctx.Accepts(root)) {
                NavMeshBuildSource s;
                // The first two triangles form the 12 x 12 m quad, wound so that they face up. The
                // third refers to vertex 99 of four, and the bake must still yield a walkable
                // quad.
                s.AddTriangles({{-6, 0, -6}, {6, 0, -6}, {6, 0, 6}, {-6, 0, 6}}, {0, 2, 1, 0, 3, 2, 0, 1, 99});
                out.push_back(s);
            }
    });
    auto* surface = GameObject::Create("Quad")->AddComponent<NavMeshSurface>();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));
    // The bake is done by now. With the provider gone, what is found later must come from stored
    // data.
    NavMeshBuildSources::Unregister("test-quads");

    const std::string file = (std::filesystem::temp_directory_path() / "glowshot-nav-test.navmesh").string();
    ASSERT_TRUE(surface->GetNavMeshData()->Save(file));
    auto stored = NavMeshData::LoadFromFile(file);
    EXPECT_EQ(stored->PolygonCount(), surface->GetNavMeshData()->PolygonCount());
    Object::DestroyImmediate(surface->GetGameObject());
    // The loaded copy already exists here, but it serves no queries until a surface is given it.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));

    auto* fromFile = GameObject::Create("Stored")->AddComponent<NavMeshSurface>();
    fromFile->SetNavMeshData(stored.get());
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas));

    // Opening the stream empties the old file, and the temporary closes at the end of the
    // statement, so the short content is on disk before the load.
    std::ofstream(file, std::ios::binary) << "GSNAVM01 but cut short";
    EXPECT_THROW(NavMeshData::LoadFromFile(file), FormatException);
    std::filesystem::remove(file);
    // The surface was given a raw pointer while `stored` keeps ownership. As `stored` is released
    // before the world, the surface has to go first.
    Object::DestroyImmediate(fromFile->GetGameObject());
}

TEST(NavMesh, SurfaceWithNothingWalkableWarnsAndFindsNothing) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Empty");
    go->AddComponent<NavMeshSurface>();
    // There is geometry, but none an agent may stand on, so the outcome is a warning that names
    // the surface's object and an empty search, not an exception.
    AddBox(go, "Lava", {0, -0.5f, 0}, {10, 1, 10}, NavMeshAreas::NotWalkable);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 2.0f, NavMesh::AllAreas));
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "NavMeshSurface 'Empty': nothing was baked"));
}

TEST(NavMeshAgent, WalksThePathAndDropsItOnArrival) {
    Testing::HeadlessWorld world;
    auto* surface = Floor("Surface");
    AddBox(surface->GetGameObject(), "Wall", {-2, 1, 0}, {16, 2, 1});
    auto* go = GameObject::Create("Agent");
    go->GetTransform()->SetPosition({-4, 0, -5});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->SetSpeed(6);
    // The agent is placed on the mesh during a step, and SetDestination is refused before that.
    world.Step();
    ASSERT_TRUE(agent->IsOnNavMesh());

    ASSERT_TRUE(agent->SetDestination({-4, 0, 5}));
    // SetDestination only files the request: the path is pending until the next step delivers it.
    EXPECT_TRUE(agent->PathPending());
    EXPECT_FALSE(agent->HasPath());
    world.Step();
    EXPECT_FALSE(agent->PathPending());
    ASSERT_TRUE(agent->HasPath());
    float remaining = agent->RemainingDistance();
    EXPECT_GT(remaining, 20.0f);
    world.Advance(1.0f);
    // Reaching 6 m/s at 8 m/s² takes 0.75 s and 2.25 m, and the last 0.25 s adds 1.5 m. That makes
    // about 3.75 m, so 3 leaves some margin.
    EXPECT_LT(agent->RemainingDistance(), remaining - 3.0f);  // 6 m/s after speeding up at 8 m/s²
    // Never through the wall.
    EXPECT_FALSE(go->GetTransform()->Position().z > -0.5f && go->GetTransform()->Position().z < 0.5f && go->GetTransform()->Position().x < 6);

    // Stop freezes the agent at once but keeps the path, so Resume carries on without a new
    // destination.
    agent->Stop();
    Vector3 held = go->GetTransform()->Position();
    world.Advance(0.5f);
    EXPECT_EQ(go->GetTransform()->Position(), held);
    EXPECT_TRUE(agent->HasPath());
    agent->Resume();
    // Losing the path is the sign of arrival. The limit of 600 keeps an agent that never arrives
    // from hanging the test.
    EXPECT_TRUE(world.StepUntil([&] { return !agent->HasPath(); }, 600));
    EXPECT_NEAR(go->GetTransform()->Position().x, -4, 0.1f);
    EXPECT_NEAR(go->GetTransform()->Position().z, 5, 0.1f);
    // Without a path the remaining distance reads as zero.
    EXPECT_FLOAT_EQ(agent->RemainingDistance(), 0.0f);
}

TEST(NavMeshAgent, OnMeshFlagFollowsWarpsAndSurfaces) {
    Testing::HeadlessWorld world;
    auto* surface = Floor("Surface");
    surface->GetGameObject()->SetActive(false);
    auto* agent = GameObject::Create("Agent")->AddComponent<NavMeshAgent>();
    world.Step();
    EXPECT_FALSE(agent->IsOnNavMesh());
    // Refused with a false return and a logged error, not an exception.
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));

    // The surface comes on later: the agent finds it by itself.
    surface->GetGameObject()->SetActive(true);
    world.Step();
    EXPECT_TRUE(agent->IsOnNavMesh());
    // The floor ends 10 m from the centre, so this target has no mesh nearby. The failed warp also
    // clears the flag that was set before.
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_FALSE(agent->IsOnNavMesh());
    // Warped a little above the floor (as to a projectile's height), it snaps down onto it.
    EXPECT_TRUE(agent->Warp({2, 1.5f, 3}));
    EXPECT_NEAR(agent->GetTransform()->Position().y, 0.0f, 0.3f);
    // Snapping changes the height alone, so x must stay as asked to within a millimetre.
    EXPECT_NEAR(agent->GetTransform()->Position().x, 2.0f, 1e-3f);
}
