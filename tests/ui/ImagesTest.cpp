// Generated images: rays, the rect with a hole and rounded rects, checked on their geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/RectTransform.h"
#include "ui/LayoutHelpers.h"
#include "ui/ProceduralImages.h"

using namespace NimbusTools;
using Engine::Vector2;

namespace {
// Builds generated graphics at known sizes and checks their vertices and indices by number,
// without drawing them. Make puts the component on a UI object of the given size, and Bounds
// reduces the vertices to a box. After a property changes, Rebuild has to run before LastGeometry
// is read. The checks rely on the order in which vertices are written, so reordering them breaks
// tests even if the picture stays the same. The last two tests use no generated image: they step
// the world and check a rotation and a mesh.
template <class T>
T* Make(const char* name, Vector2 size) {
    auto* go = Engine::RectTransform::CreateUIObject(name);
    Engine::RectTransform::Of(go)->SetSizeDelta(size);
    return go->AddComponent<T>();
}
// Starts inside out, so the first vertex replaces all four limits. With no vertices, xMin stays
// above xMax.
struct Box {
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
};
Box Bounds(const Engine::VertexHelper& vh) {
    Box b;
    for (auto& v : vh.Vertices()) {
        b.xMin = std::min(b.xMin, v.position.x), b.xMax = std::max(b.xMax, v.position.x);
        b.yMin = std::min(b.yMin, v.position.y), b.yMax = std::max(b.yMax, v.position.y);
    }
    return b;
}
}  // namespace

TEST(RaysImage, BuildsThreeVerticesAndTrianglesPerRayAndMendsTooFewRays) {
    Engine::Testing::HeadlessWorld world;
    auto* rays = Make<RaysImage>("Burst", {200, 300});
    // For 6 rays that is 19 vertices and 54 indices, which makes 18 triangles.
    for (int n : {6, 12}) {
        rays->SetRaysCount(n);
        rays->Rebuild();
        const auto& g = rays->LastGeometry();
        EXPECT_EQ(g.CurrentVertCount(), 3 * n + 1) << n << " rays: the centre, the inner ring and two tips each";
        EXPECT_EQ(g.CurrentIndexCount(), 9 * n);
        const Box b = Bounds(g);
        // The rect is 200 by 300, so the tips reach 200 / 2 = 100. The tolerance of 1 allows for
        // tips that do not lie exactly on the x axis.
        EXPECT_NEAR(b.xMax, 100, 1.0f) << "the tips reach half the smaller side";
    }
    rays->SetRaysCount(1);
    rays->Rebuild();
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Warning, "Wrong number of rays in object 'Burst'. It must be greater or equal to 2."));
    // The count is corrected in the component itself, and the geometry follows it: 3 * 2 + 1 = 7
    // vertices.
    EXPECT_EQ(rays->RaysCount(), 2);
    EXPECT_EQ(rays->LastGeometry().CurrentVertCount(), 7);

    rays->SetMode(RaysImageMode::Muddy);
    rays->Rebuild();
    // The mended count of 2 still applies: 2 rays of 3 triangles with 3 indices each make 18.
    EXPECT_EQ(rays->LastGeometry().CurrentIndexCount(), 18) << "muddy rays fan from the centre, three triangles each";
}

TEST(RectHoleImage, TheBandFollowsRectLerpAndTheHoleNeverInverts) {
    Engine::Testing::HeadlessWorld world;
    auto* hole = Make<RectHoleImage>("Spotlight", {400, 400});
    // Given as x, y, width and height, so the focused rect spans -50..50 across and -20..20 up.
    hole->SetFocusedRect({-50, -20, 100, 40});
    hole->SetMargin(30);
    hole->SetRectLerp(0);
    hole->Rebuild();
    const auto& g = hole->LastGeometry();
    // Asserted because single vertices are read by index below.
    ASSERT_EQ(g.CurrentVertCount(), 20);
    EXPECT_EQ(g.CurrentIndexCount(), 24 * 3);
    // Vertices 8..11 are the hole's corners: with RectLerp 0 the hole is the graphic's own rect.
    EXPECT_FLOAT_EQ(g.Vertices()[8].position.x, -200);
    EXPECT_FLOAT_EQ(g.Vertices()[10].position.y, 200);

    hole->DoLerpRect(1, 0.5f);
    // The tween takes 0.5 s, so it has ended. The geometry still needs a Rebuild to follow it.
    world.Advance(0.6f);
    hole->Rebuild();
    EXPECT_FLOAT_EQ(hole->LastGeometry().Vertices()[8].position.x, -50) << "tweened onto the focused rect";
    // The hole's left edge at -50 less the margin of 30 gives -80.
    EXPECT_FLOAT_EQ(hole->LastGeometry().Vertices()[4].position.x, -80) << "the margin band outside it";

    // Far more than half the focused height of 20, so without a limit the edges would cross.
    hole->SetPadding(500);
    hole->Rebuild();
    const auto& v = hole->LastGeometry().Vertices();
    EXPECT_FLOAT_EQ(v[8].position.y, v[9].position.y) << "padding beyond half the height collapses the hole to a line";
    EXPECT_LE(v[8].position.x, v[10].position.x);
}

TEST(RoundedRectImage, CornersNeverExceedHalfTheShorterSide) {
    Engine::Testing::HeadlessWorld world;
    auto* r = Make<RoundedRectImage>("Card", {60, 200});
    // Half the shorter side of 60 is 30, so the corners are drawn with 30. The stored radius stays
    // 40, as GetRadius shows further down.
    r->SetRadius(40);
    r->Rebuild();
    const auto& g = r->LastGeometry();
    ASSERT_EQ(g.CurrentVertCount(), 16);
    EXPECT_EQ(g.CurrentIndexCount(), 18 * 3) << "nine patches";
    // Corner 0 (left-bottom): the corner, then the point along x at its effective radius.
    EXPECT_FLOAT_EQ(g.Vertices()[1].position.x - g.Vertices()[0].position.x, 30);

    r->SetIsCornersLinked(false);
    // Index 3 is the left-top corner. Its own radius only counts while the corners are unlinked.
    r->SetLeftTopRadius(-5);
    EXPECT_FLOAT_EQ(r->LeftTopRadius(), 0) << "negative radii become 0";
    EXPECT_FLOAT_EQ(r->GetRadius(3), 0);
    EXPECT_FLOAT_EQ(r->GetRadius(7), 40) << "other indices give the linked radius";
    r->SetIsCornersLinked(true);
    EXPECT_FLOAT_EQ(r->GetRadius(3), 40);
}

TEST(DiscreteRotator, TurnsInStepsOnRealTimeFromItsStartAngle) {
    Engine::Testing::HeadlessWorld world;
    auto* go = Engine::GameObject::Create("Spinner");
    // A start of 5 shows whether steps are added to the start angle: snapping to multiples of 10
    // would fail the check. It is set before the rotator is added.
    go->GetTransform()->SetLocalEulerAngles({0, 0, 5});
    go->AddComponent<DiscreteRotator>();
    Engine::Time::SetTimeScale(0.0f);  // real time: it turns while the game is paused
    world.Advance(0.5f);
    const float z = go->GetTransform()->LocalEulerAngles().z;
    // 60 degrees a second in steps of 10: after about half a second, two or three steps past the start.
    EXPECT_NEAR(std::fmod(z - 5.0f + 360.0f, 10.0f), 0.0f, 1e-3f) << "whole steps only";
    EXPECT_GE(z, 5.0f + 20.0f - 1e-3f);
    EXPECT_LE(z, 5.0f + 30.0f + 1e-3f);
    Engine::Time::SetTimeScale(1.0f);
}

TEST(RectMeshQuad, IsAQuadTheSizeOfItsRect) {
    Engine::Testing::HeadlessWorld world;
    auto* go = Engine::RectTransform::CreateUIObject("Quad");
    Engine::RectTransform::Of(go)->SetSizeDelta({120, 40});
    // The quad writes its mesh into this filter, which is there before it.
    auto* filter = go->AddComponent<Engine::MeshFilter>();
    go->AddComponent<RectMeshQuad>();
    world.Step();
    ASSERT_NE(filter->SharedMesh(), nullptr);
    const auto& v = filter->SharedMesh()->Vertices();
    ASSERT_EQ(v.size(), 4u);
    // The rect is centred on its origin, so 120 by 40 gives corners at 60 and 20 either way.
    // Vertex 0 is the lower left and vertex 2 the upper right, the diagonal both triangles share.
    EXPECT_EQ(v[0], (Engine::Vector3{-60, -20, 0}));
    EXPECT_EQ(v[2], (Engine::Vector3{60, 20, 0}));
    EXPECT_EQ(filter->SharedMesh()->GetTriangles(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
}
