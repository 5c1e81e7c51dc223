// Meshes: the primitive shapes and generated meshes.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// Compares axis by axis, so a failure shows which component is off by more than 0.0001.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
}  // namespace

// Checks size, centre, winding and normals of the built-in shapes, and that asking twice gives the
// same mesh.
TEST(Mesh, PrimitivesHaveTheirSizeAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
        // For open shapes: the one direction every face looks; zero: a closed shape around 0.
        Vector3 facing;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, {0, 0, 0}},
        {PrimitiveType::Sphere, {1, 1, 1}, {0, 0, 0}},
        {PrimitiveType::Capsule, {1, 2, 1}, {0, 0, 0}},
        {PrimitiveType::Cylinder, {1, 2, 1}, {0, 0, 0}},
        {PrimitiveType::Plane, {10, 0, 10}, {0, 1, 0}},
        {PrimitiveType::Quad, {1, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const std::string name = Enums::ToString(c.type);
        Mesh* m = Mesh::GetPrimitive(c.type);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Mesh::GetPrimitive(c.type), m) << "shared";
        ExpectNear(m->GetBounds().Size(), c.size, name.c_str());
        ExpectNear(m->GetBounds().center, {0, 0, 0}, name.c_str());
        // The normals are read by vertex index further down, so unequal counts must stop the test
        // first.
        ASSERT_EQ(m->Normals().size(), m->Vertices().size());
        const auto& v = m->Vertices();
        const auto tri = m->Triangles();
        ASSERT_FALSE(tri.empty());
        for (std::size_t i = 0; i < tri.size(); i += 3) {
            Vector3 a = v[tri[i]], b = v[tri[i + 1]], cc = v[tri[i + 2]];
            // Front faces wind clockwise seen from the front: this cross product points out.
            Vector3 face = glm::cross(b - a, cc - a);
            // The closed shapes are convex and centred on 0, so the way from the origin to a
            // triangle's middle points outwards. A flat shape has no inside and uses its fixed
            // direction instead.
            Vector3 out = glm::length(c.facing) > 0 ? c.facing : (a + b + cc) / 3.0f;
            ASSERT_GT(glm::dot(face, out), 0.0f) << Enums::ToString(c.type) << " triangle " << i / 3;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            ASSERT_NEAR(glm::length(m->Normals()[i]), 1.0f, 1e-3f);
            Vector3 out = glm::length(c.facing) > 0 ? c.facing : v[i];
            // Looser than the triangle check: a normal at right angles to the outward direction
            // passes, with a little room for rounding.
            ASSERT_GE(glm::dot(m->Normals()[i], out), -1e-4f) << Enums::ToString(c.type) << " normal " << i;
        }
    }
    EXPECT_EQ(Mesh::GetPrimitive(PrimitiveType::None), nullptr);
}

// Builds a quad by hand, then feeds it bad input. Rejected calls must log an error and leave the
// data and the revision as they were.
TEST(Mesh, GeneratedMeshKeepsItsDataAndRejectsBadIndices) {
    Testing::HeadlessWorld world;
    Mesh* m = Mesh::Create("Quad");
    m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    m->SetColors({Color::Red(), Color::Red(), Color::Blue(), Color::Blue()});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles run clockwise seen from -z. For the first, the edges (0, 2, 0) and (2, 2, 0)
    // have the cross product (0, 0, -4), hence the normal (0, 0, -1) expected below.
    m->SetTriangles({0, 1, 2, 2, 3, 0});
    m->RecalculateNormals();
    ExpectNear(m->Normals()[0], {0, 0, -1}, "normal");
    ExpectNear(m->GetBounds().Size(), {2, 2, 0}, "bounds");
    // Taken after the last good change, so it can show later that refused input does not count as
    // a change.
    const auto revision = m->Revision();

    struct Bad {
        std::vector<std::uint32_t> indices;
        const char* message;
    } bad[] = {
        {{0, 1, 4}, "triangle index 4 is past the last of the 4 vertices; the triangles are not set."},
        {{0, 1}, "2 triangle indices is not a whole number of triangles; the triangles are not set."},
    };
    // Index 4 is the first one out of range, as 4 vertices allow 0 to 3. Two indices are all in
    // range but do not fill a triangle.
    for (const Bad& b : bad) {
        m->SetTriangles(b.indices);
        EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, b.message)) << b.message;
    }
    m->SetColors({Color::Red()});
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "1 colours given for 4 vertices"));
    EXPECT_EQ(m->Triangles().size(), 6u) << "bad input changes nothing";
    EXPECT_EQ(m->Colors().size(), 4u);
    EXPECT_EQ(m->Revision(), revision);

    // Shrinking the vertices under the indices makes the mesh undrawable rather than unsafe.
    m->SetVertices({{0, 0, 0}});
    // The old indices still reach up to 3 while one vertex is left. SetVertices accepts this, so
    // drawing code depends on this check.
    EXPECT_FALSE(m->IsValidForDrawing());
    m->Clear();
    // With neither vertices nor indices nothing points out of range, so an empty mesh counts as
    // valid.
    EXPECT_TRUE(m->IsValidForDrawing());
    EXPECT_EQ(m->VertexCount(), 0);
}

TEST(Mesh, FilterCopyOnWriteLeavesTheSharedMeshAlone) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Thing");
    auto* filter = go->AddComponent<MeshFilter>();
    Mesh* cube = Mesh::GetPrimitive(PrimitiveType::Cube);
    filter->SetSharedMesh(cube);
    Mesh* own = filter->GetMesh();
    // Emptying the copy is the strongest edit there is. The common cube must keep its 24 vertices,
    // 4 for each of 6 faces.
    own->SetVertices({});
    EXPECT_NE(own, cube);
    EXPECT_EQ(filter->GetMesh(), own);
    EXPECT_EQ(cube->VertexCount(), 24);
    Ref<Mesh> kept(own);
    Object::Destroy(go);
    // The filter's copy goes after the filter itself, so two frames are stepped, as for a
    // renderer's material copies.
    world.Step(2);
    EXPECT_TRUE(kept.IsMissing());
}

// A mesh file with one good and one bad sub-mesh still loads: the bad one is emptied and logged,
// the good one stays.
TEST(Mesh, AssetFileIsCheckedLikeCodeIs) {
    Testing::HeadlessWorld world;
    Resources::SetRoot(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/Resources");
    Mesh* m = Resources::Load<Mesh>("Meshes/Wedge");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->VertexCount(), 4);
    EXPECT_EQ(m->GetTriangles(0).size(), 3u);
    EXPECT_TRUE(m->GetTriangles(1).empty()) << "index 9 points past the vertices";
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, "Mesh 'Meshes/Wedge': triangle indices do not fit the vertices; the sub-mesh is left empty."));
    EXPECT_EQ(m->Normals().size(), 4u) << "normals are made when the file has none";
    ExpectNear(m->GetBounds().Size(), {1, 1, 1}, "bounds");
    // With the bad indices dropped, the remaining ones fit the 4 vertices, so the mesh can be
    // drawn.
    EXPECT_TRUE(m->IsValidForDrawing());
}
