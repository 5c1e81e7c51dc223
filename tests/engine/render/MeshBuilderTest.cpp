// Built shapes: closed, facing outwards, with the volume their parameters give; shared per
// parameter set; named from scene files, with a clear error for values that make no shape.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/MeshBuilders.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

// What Measure finds out about one mesh. For a sound solid the volume is positive and the other
// three are zero, openness up to rounding.
struct Solid {
    double volume = 0;
    Vector3 openness{0, 0, 0};  // sum of the faces' area vectors: zero for a closed surface
    int facingInward = 0;       // triangles whose winding disagrees with their vertices' normals
    int badNormals = 0;
};

// Walks the triangles of sub-mesh 0 once and sums volume, area vectors and winding faults, then
// checks the normals by themselves. Further sub-meshes are not read, so a shape split over several
// would be measured in part.
Solid Measure(const Mesh& m) {
    Solid s;
    const auto& v = m.Vertices();
    const auto& n = m.Normals();
    const auto& t = m.GetTriangles(0);
    // Writing i + 2 on the left avoids size() - 2, which would wrap round to a huge unsigned
    // number for an empty list.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        // Clockwise seen from outside: this cross product points out of the solid.
        const Vector3 face = glm::cross(b - a, c - a);
        // Signed volume of the tetrahedron from the origin to the triangle. Faces turned away from
        // the origin add and faces turned towards it subtract, so a closed surface sums to its
        // volume wherever the origin lies. For a, b, c at 1 on the x, y and z axes, cross(b, c) is
        // (1, 0, 0) and the result is 1/6.
        s.volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        // Half the cross product has the triangle's area as its length. Opposite faces cancel on a
        // closed surface; a unit cube without its top would leave a sum of length 1.
        s.openness += face * 0.5f;
        // The sum of the three corner normals stands for the side the surface should face. Zero
        // counts as a fault too, so a triangle collapsed to no area is reported as well.
        if (glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++s.facingInward;
    }
    for (const Vector3& nn : n)
        if (std::fabs(glm::length(nn) - 1.0f) > 1e-3f) ++s.badNormals;
    return s;
}

}  // namespace

// Each builder's result is run through Measure and compared with the volume worked out by formula.
// Together the checks catch holes, reversed triangles, bad normals and wrong sizes.
TEST(MeshBuilderTest, ShapesAreClosedFaceOutwardsAndHoldTheirVolume) {
    const float pi = Mathf::PI;
    const std::vector<Vector2> square{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // Its area is the 2 by 2 square less the missing 1 by 1 corner, 3, so at depth 0.5 the
    // expected volume is 1.5. The builder has to turn the winding round, or the faces would look
    // inwards.
    std::vector<Vector2> clockwiseL{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};  // concave, wound clockwise
    struct Case {
        const char* label;
        std::unique_ptr<Mesh> mesh;
        // The tolerance is a fraction of the volume. Flat facets cut into a round shape: a circle
        // drawn with 64 sides loses about 0.16 % of its area, so round shapes get 1 or 2 % and
        // flat-sided ones 0.01 %.
        double volume, tolerance;
    };
    // The frustum is pi * h / 3 * (R² + R * r + r²), with R = 1 and r = 0.5. The rounded box adds
    // 1 for the core, 3 for six slabs, 2.356 for twelve quarter cylinders and 0.524 for eight
    // corners that form one ball, 6.88 in all. The wedge is half of its 1 by 2 by 3 box.
    Case cases[] = {
        {"lathe cylinder", MeshBuilders::Lathe(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 64), pi * 2, 0.02},
        {"cone", MeshBuilders::Cone(0.5f, 0, 3, 64), pi * 0.25 * 3 / 3, 0.02},
        {"cone frustum", MeshBuilders::Cone(1, 0.5f, 1, 64), pi * 1 / 3.0 * (1 + 0.5 + 0.25), 0.02},
        {"square extrusion", MeshBuilders::Extrusion(square, 2), 2, 1e-4},
        {"concave clockwise extrusion", MeshBuilders::Extrusion(clockwiseL, 0.5f), 3 * 0.5, 1e-4},
        {"sharp box", MeshBuilders::RoundedBox({1, 2, 3}, 0, 2), 6, 1e-4},
        // The inner 1 m box grown by a 0.5 m ball: box, slabs, quarter cylinders, corners.
        {"rounded box", MeshBuilders::RoundedBox({2, 2, 2}, 0.5f, 8), 1 + 2 * 0.5 * 3 + pi * 0.25 * 3 + 4.0 / 3.0 * pi * 0.125, 0.01},
        {"torus", MeshBuilders::Torus(1, 0.25f, 64, 32), 2 * pi * pi * 1 * 0.0625, 0.02},
        {"wedge", MeshBuilders::Wedge({1, 2, 3}), 3, 1e-4},
    };
    // Taken by reference, because a case owns its mesh through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        ASSERT_TRUE(c.mesh) << c.label;
        const Mesh& m = *c.mesh;
        EXPECT_EQ(m.Normals().size(), m.Vertices().size()) << c.label;
        EXPECT_EQ(m.Uv().size(), m.Vertices().size()) << c.label;
        EXPECT_TRUE(m.IsValidForDrawing()) << c.label;
        const Solid s = Measure(m);
        EXPECT_EQ(s.facingInward, 0) << c.label;
        EXPECT_EQ(s.badNormals, 0) << c.label;
        EXPECT_LT(glm::length(s.openness), 1e-3f) << c.label << ": has a hole";
        EXPECT_NEAR(s.volume, c.volume, c.volume * c.tolerance) << c.label;
    }
}

TEST(MeshBuilderTest, WedgeRisesTowardsPlusZAndLatheSweepsPartWay) {
    auto wedge = MeshBuilders::Wedge({1, 1, 1});
    ASSERT_TRUE(wedge);
    // Fixes the direction of the slope: a wedge built the other way round would have its high edge
    // at negative z and fail.
    for (const Vector3& p : wedge->Vertices())
        if (p.y > 0.4f) EXPECT_GT(p.z, 0.4f) << "only the back edge is at full height";
    EXPECT_EQ(wedge->GetBounds().Size(), Vector3(1, 1, 1));

    // A straight upright line at radius 1, swept through 180 degrees instead of the full turn. The
    // result is an open surface, so it is not put through Measure.
    auto half = MeshBuilders::Lathe(std::vector<Vector2>{{1, 0}, {1, 1}}, 8, 180);
    ASSERT_TRUE(half);
    // The small allowance is for rounding: at the end of the half turn the sine of pi does not
    // come out as exactly 0.
    for (const Vector3& p : half->Vertices()) EXPECT_GE(p.z, -1e-5f) << "a half turn stays on one side";
}

// A shape that cannot be built must come back as null with a reason in the error text, not as an
// empty or broken mesh.
TEST(MeshBuilderTest, BadParametersMakeNoShapeAndSayWhy) {
    MeshBuilderParams p;
    struct Case {
        MeshBuilderType type;
        std::function<void(MeshBuilderParams&)> set;
    } cases[] = {
        {MeshBuilderType::Lathe, [](MeshBuilderParams& q) { q.profile = {{1, 0}}; }},
        {MeshBuilderType::Extrusion, [](MeshBuilderParams& q) { q.outline = {{0, 0}, {1, 0}, {2, 0}}; }},  // no area
        {MeshBuilderType::Extrusion, [](MeshBuilderParams& q) { q.outline = {{0, 0}, {1, 0}, {0, 1}}, q.depth = 0; }},
        {MeshBuilderType::RoundedBox, [](MeshBuilderParams& q) { q.size = {1, 0, 1}; }},
        {MeshBuilderType::Torus, [](MeshBuilderParams& q) { q.tube = -1; }},
        {MeshBuilderType::Cone, [](MeshBuilderParams& q) { q.radius = 0, q.topRadius = 0; }},
        {MeshBuilderType::Wedge, [](MeshBuilderParams& q) { q.size = {1, 1, std::nanf("")}; }},
    };
    // Every case starts from fresh default parameters and spoils them with its own setter, so
    // faults do not add up. The NaN size matters because NaN compares false with any number: a
    // test written as size <= 0 would let it pass.
    for (auto& c : cases) {
        MeshBuilderParams q;
        c.set(q);
        std::string error;
        EXPECT_EQ(MeshBuilders::Build(c.type, q, error), nullptr) << Enums::ToString(c.type);
        EXPECT_FALSE(error.empty());
    }
    // Huge segment counts are clamped, not allocated.
    p.segments = 1 << 30;
    std::string error;
    auto torus = MeshBuilders::Build(MeshBuilderType::Torus, p, error);
    ASSERT_TRUE(torus);
    // The bound is rough, 90,000 vertices. It is there to show that the count does not follow the
    // 1 << 30 asked for.
    EXPECT_LT(torus->VertexCount(), 300 * 300);
}

// Filters asking for the same shape with the same parameters get one mesh from a common store. The
// store is keyed by type and by the parameters that type reads.
TEST(MeshBuilderTest, FiltersShareOneMeshPerParameterSet) {
    Testing::HeadlessWorld world;
    MeshBuilderParams a;
    a.radius = 0.3f;
    MeshBuilderParams b = a;
    // A difference of 0.01 has to give a mesh of its own, so the lookup must not treat close
    // values as equal.
    b.radius = 0.31f;
    auto* f1 = GameObject::Create("A")->AddComponent<MeshFilter>();
    auto* f2 = GameObject::Create("B")->AddComponent<MeshFilter>();
    auto* f3 = GameObject::Create("C")->AddComponent<MeshFilter>();
    ASSERT_TRUE(f1->SetBuilder(MeshBuilderType::Cone, a));
    // Taken after the first cone exists and compared with itself later, so meshes already in the
    // store do not disturb the test.
    const std::size_t count = MeshBuilders::SharedCount();
    ASSERT_TRUE(f2->SetBuilder(MeshBuilderType::Cone, a));
    EXPECT_EQ(f1->SharedMesh(), f2->SharedMesh());
    EXPECT_EQ(MeshBuilders::SharedCount(), count);
    ASSERT_TRUE(f3->SetBuilder(MeshBuilderType::Cone, b));
    EXPECT_NE(f3->SharedMesh(), f1->SharedMesh());
    // Values a cone does not read do not make another mesh.
    MeshBuilderParams c = a;
    // Apart from tube and profile, c equals a, so the lookup has to find the mesh made for f1. If
    // unread values were part of the key, equal cones would be stored several times.
    c.tube = 5;
    c.profile = {{1, 1}};
    std::string error;
    EXPECT_EQ(MeshBuilders::Shared(MeshBuilderType::Cone, c, error), f1->SharedMesh());
    // Editing a filter's own copy leaves the shared mesh alone.
    Mesh* own = f2->GetMesh();
    EXPECT_NE(own, f1->SharedMesh());
    // Once the filter owns a copy that may be edited, the parameters no longer describe its mesh,
    // so the builder is cleared.
    EXPECT_EQ(f2->Builder(), MeshBuilderType::None);
}

// One good and one faulty builder in the same scene: the fault is logged with the object's name,
// and both objects are still created.
TEST(MeshBuilderTest, SceneFileNamesABuilderWithItsParameters) {
    Testing::HeadlessWorld world;
    auto roots = SceneFile::ReadScene(R"({"objects": [
        {"name": "Vase", "components": [
            {"type": "MeshFilter", "fields": {"_builder": "Lathe",
                "_builderParams": {"profile": [[0, 0], [0.3, 0], [0.2, 0.5], [0, 0.6]], "segments": 12}}},
            {"type": "MeshRenderer"}]},
        {"name": "Broken", "components": [
            {"type": "MeshFilter", "fields": {"_builder": "Lathe", "_builderParams": {"profile": [[0, 0]]}}},
            {"type": "MeshRenderer"}]}
    ]})",
                                      "Builders.scene.json");
    ASSERT_EQ(roots.size(), 2u);
    auto* vase = roots[0]->GetComponent<MeshFilter>();
    ASSERT_TRUE(vase->SharedMesh());
    // Four profile points make 3 bands, with 2 rings of vertices to a band and 13 columns for 12
    // segments, the extra one closing the turn: 78 vertices.
    EXPECT_EQ(vase->SharedMesh()->VertexCount(), 3 * 2 * 13);
    EXPECT_NEAR(vase->SharedMesh()->GetBounds().Size().y, 0.6f, 1e-5f);
    EXPECT_EQ(roots[1]->GetComponent<MeshFilter>()->SharedMesh(), nullptr);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "'Broken'"));
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "at least two profile points"));
    EXPECT_EQ(roots[1]->GetComponent<MeshRenderer>()->DrawMesh(), nullptr) << "draws nothing, without failing";
}

// Occlusion is baked into vertex colours, so it is measured by comparing the mean brightness near
// the foot with that near the top.
TEST(MeshBuilderTest, OcclusionDarkensTheFootOfBuiltShapesAndPrimitives) {
    Testing::HeadlessWorld world;
    // Mean brightness of the vertices in the lowest and the highest tenth of the mesh.
    auto FootAndTop = [](const Mesh& m) {
        const Bounds& b = m.GetBounds();
        // For a unit cube around 0 this gives -0.4 and 0.4, so the corners at -0.5 and 0.5 fall
        // into the two bands.
        const float lo = b.Min().y + 0.1f * b.Size().y, hi = b.Max().y - 0.1f * b.Size().y;
        float foot = 0, top = 0;
        int nf = 0, nt = 0;
        for (std::size_t i = 0; i < m.Vertices().size(); ++i) {
            // A mesh without colours counts as white, so the helper also works on shapes with
            // nothing baked in.
            const Color c = m.Colors().empty() ? Color::White() : m.Colors()[i];
            const float v = (c.r + c.g + c.b) / 3.0f;
            if (m.Vertices()[i].y <= lo) foot += v, ++nf;
            if (m.Vertices()[i].y >= hi) top += v, ++nt;
        }
        // With no vertex in a band the divisor becomes 1 and the mean 0, instead of 0 divided by
        // 0.
        return std::pair<float, float>{foot / std::max(nf, 1), top / std::max(nt, 1)};
    };
    MeshBuilderParams plain;
    plain.size = {1, 1, 1};
    plain.radius = 0.1f;
    // Differs from plain in the occlusion alone, so a separate mesh shows that occlusion is part
    // of what the store tells apart.
    MeshBuilderParams baked = plain;
    baked.occlusion = 0.6f;
    std::string error;
    Mesh* a = MeshBuilders::Shared(MeshBuilderType::RoundedBox, plain, error);
    Mesh* b = MeshBuilders::Shared(MeshBuilderType::RoundedBox, baked, error);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "the baked form is another shared mesh";
    EXPECT_TRUE(a->Colors().empty()) << "no occlusion, no colours";
    auto [foot, top] = FootAndTop(*b);
    EXPECT_LT(foot, 0.8f * top);
    EXPECT_NEAR(top, 1.0f, 0.01f) << "the upper part keeps its colour";

    // Primitives through the filter's field, as scene files give it.
    auto roots = SceneFile::ReadScene(R"({"objects": [
        {"name": "Crate", "components": [{"type": "MeshFilter", "fields": {"_primitive": "Cube", "_occlusion": 0.5}}]},
        {"name": "Plain", "components": [{"type": "MeshFilter", "fields": {"_primitive": "Cube"}}]}
    ]})",
                                      "Occlusion.scene.json");
    ASSERT_EQ(roots.size(), 2u);
    Mesh* crate = roots[0]->GetComponent<MeshFilter>()->SharedMesh();
    ASSERT_TRUE(crate);
    // Without occlusion the filter uses the common cube itself, by pointer. Baking therefore has
    // to work on a copy, or all plain cubes would darken too.
    EXPECT_EQ(roots[1]->GetComponent<MeshFilter>()->SharedMesh(), Mesh::GetPrimitive(PrimitiveType::Cube));
    EXPECT_NE(crate, Mesh::GetPrimitive(PrimitiveType::Cube)) << "the shared cube itself stays white";
    std::tie(foot, top) = FootAndTop(*crate);
    // The strength is 0.5 here against 0.6 above, and the bound is looser accordingly.
    EXPECT_LT(foot, 0.85f * top);
}

// The same baking reached through the setter: it replaces the mesh a filter already has and can be
// undone.
TEST(MeshBuilderTest, OcclusionSetInCodeOnACreatedPrimitive) {
    Testing::HeadlessWorld world;
    GameObject* go = GameObject::Create("Crate");
    auto* filter = go->AddComponent<MeshFilter>();
    // The shape is set before the occlusion, so SetOcclusion has a mesh to bake from.
    filter->SetSharedMesh(Mesh::GetPrimitive(PrimitiveType::Cube));
    filter->SetOcclusion(0.4f);
    Mesh* baked = filter->SharedMesh();
    ASSERT_TRUE(baked);
    EXPECT_NE(baked, Mesh::GetPrimitive(PrimitiveType::Cube));
    // Baking adds colours and leaves the vertices as they are in number.
    EXPECT_EQ(baked->VertexCount(), Mesh::GetPrimitive(PrimitiveType::Cube)->VertexCount());
    EXPECT_FALSE(baked->Colors().empty());
    filter->SetOcclusion(0);
    // The very same pointer has to come back, so the filter must remember its plain shape while it
    // shows the baked one.
    EXPECT_EQ(filter->SharedMesh(), Mesh::GetPrimitive(PrimitiveType::Cube)) << "0 gives the plain shape back";
}
