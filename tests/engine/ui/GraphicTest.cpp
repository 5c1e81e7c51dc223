// Graphics' generated geometry: image modes (simple, preserve aspect, sliced, filled), mesh
// effects, geometry made in code, and graphics' colour and dirtiness.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestScene.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
// Sums half the absolute cross product of two edges for each index triple, in x and y alone. The
// absolute value makes winding irrelevant, but overlapping triangles count twice, so the result
// equals the covered area only for geometry without overlaps. For (0,0), (200,0), (200,100) it
// gives 200 * 100 / 2 = 10000. No indices give 0.
float Area(const VertexHelper& vh) {
    const auto& v = vh.Vertices();
    const auto& i = vh.Indices();
    float area = 0;
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vector3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Takes the extremes over the vertices, whether or not a triangle uses them. The limits start
// inverted at 1e9 and -1e9, so the helper must hold at least one vertex for the rectangle to mean
// something.
Rect GeometryBounds(const VertexHelper& vh) {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& p : vh.Vertices()) minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x), minY = std::min(minY, p.position.y), maxY = std::max(maxY, p.position.y);
    return Rect::MinMax(minX, minY, maxX, maxY);
}

// The order of the fields matters: the sprite's initialiser uses the texture, so the texture is
// declared first. Destruction runs in reverse, so the sprite goes before the texture it was made
// from.
struct SpriteFixture {
    std::unique_ptr<Texture2D> texture = std::make_unique<Texture2D>(64, 32, Color::White());
    std::unique_ptr<Sprite> sprite = Sprite::Create(texture.get(), Rect(0, 0, 64, 32));
};
}  // namespace

TEST(Image, FilledModesCoverTheFillAmountOfTheRect) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* image = MakeImage("Fill", canvas->GetTransform(), {300, 300}, {200, 100});
    image->SetType(ImageType::Filled);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
    };
    // The meaning of the origin number depends on the method, so each case pairs the two. The last
    // two cases are the ends of the range: an amount of 0 must leave no area and 1 must cover the
    // whole rect.
    for (const Case c : {Case{FillMethod::Horizontal, 0, 0.25f}, Case{FillMethod::Horizontal, 1, 0.6f}, Case{FillMethod::Vertical, 1, 0.5f},
                         Case{FillMethod::Radial90, 0, 0.5f}, Case{FillMethod::Radial180, 0, 0.5f}, Case{FillMethod::Radial180, 2, 0.75f},
                         Case{FillMethod::Radial360, 0, 0.25f}, Case{FillMethod::Radial360, 3, 0.5f}, Case{FillMethod::Radial360, 1, 0.9f},
                         Case{FillMethod::Radial360, 0, 0.0f}, Case{FillMethod::Radial360, 2, 1.0f}}) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) + " amount " + std::to_string(c.amount));
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        image->Rebuild();
        // The tolerance is 1% of the full rect, 200 square units, whatever the amount. An amount
        // of 0.25 must therefore give 5000 within 200.
        EXPECT_NEAR(Area(image->LastGeometry()), 200 * 100 * c.amount, 200 * 100 * 0.01f);
    }
    // Horizontal from the right keeps the right edge.
    image->SetFillMethod(FillMethod::Horizontal);
    image->SetFillOrigin(int(OriginHorizontal::Right));
    image->SetFillAmount(0.5f);
    image->Rebuild();
    // The rect is 200 wide around its centre, from -100 to 100. Half of it, filled from the right,
    // spans 0 to 100.
    EXPECT_NEAR(GeometryBounds(image->LastGeometry()).XMax(), 100, 1e-3f);
    EXPECT_NEAR(GeometryBounds(image->LastGeometry()).x, 0, 1e-3f);
    // Amounts above 1 are limited when set, so the getter returns 1 without a rebuild.
    image->SetFillAmount(2.0f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
}

TEST(Image, PreserveAspectFitsTheSpriteInsideTheRect) {
    Testing::HeadlessWorld world;
    SpriteFixture f;  // 2:1
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* image = MakeImage("Icon", canvas->GetTransform(), {300, 300}, {100, 100});
    image->SetSprite(f.sprite.get());
    image->SetPreserveAspect(true);
    image->Rebuild();
    const Rect b = GeometryBounds(image->LastGeometry());
    // The square rect is limited by width for a 2:1 sprite: 100 wide leaves 100 / 2 = 50 high,
    // centred with 25 free above and below.
    EXPECT_NEAR(b.width, 100, 1e-3f);
    EXPECT_NEAR(b.height, 50, 1e-3f);
    EXPECT_NEAR(b.Center().y, 0, 1e-3f);
    // The size now comes from the sprite's 64 by 32 pixels and replaces the 100 by 100 given at
    // creation.
    image->SetNativeSize();
    EXPECT_EQ(RectTransform::Of(image->GetGameObject())->GetRect().Size(), Vector2(64, 32));
    EXPECT_EQ(image->PreferredWidth(), 64);
}

TEST(Image, SlicedKeepsBordersAndShrinksThemInSmallRects) {
    Testing::HeadlessWorld world;
    SpriteFixture f;
    f.sprite->SetBorder({10, 8, 10, 8});
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* image = MakeImage("Panel", canvas->GetTransform(), {300, 300}, {200, 100});
    image->SetSprite(f.sprite.get());
    image->SetType(ImageType::Sliced);
    image->Rebuild();
    const auto& v = image->LastGeometry().Vertices();
    // Three columns by three rows of patches with four vertices each make 36. Neighbouring patches
    // do not share vertices, so the first four belong to the lower-left corner patch alone.
    EXPECT_EQ(v.size(), 9u * 4u);
    // The lower-left patch is exactly the border, showing the sprite's corner.
    EXPECT_EQ(v[0].position, Vector3(-100, -50, 0));
    // Vertex 2 is the corner opposite vertex 0. A border 10 wide and 8 high puts it at -100 + 10 =
    // -90 and -50 + 8 = -42.
    EXPECT_EQ(v[2].position, Vector3(-90, -42, 0));
    // The border is 10 of the sprite's 64 pixels wide, so the corner patch ends at u = 10 / 64
    // however large the image is drawn.
    EXPECT_NEAR(v[2].uv0.x, 10.0f / 64, 1e-6f);
    EXPECT_NEAR(Area(image->LastGeometry()), 200 * 100, 1e-2f);
    // Narrower than both side borders: they share the width in proportion.
    RectTransform::Of(image->GetGameObject())->SetSizeDelta({10, 100});
    image->Rebuild();
    // The side borders want 10 + 10 = 20 but the rect is 10 wide, so both are halved to 5. The
    // left one runs from -5 to 0, where it meets the right one.
    EXPECT_EQ(image->LastGeometry().Vertices()[2].position.x, 0.0f);
    image->SetFillCenter(false);
    image->Rebuild();
    // Without the centre, 8 patches remain. The rect is still 10 wide, so the middle column has no
    // width, yet its top and bottom patches are still counted.
    EXPECT_EQ(image->LastGeometry().CurrentVertCount(), 8 * 4);
}

TEST(Shadow, CopyUnderneathInTheEffectColour) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* image = MakeImage("Badge", canvas->GetTransform(), {300, 300}, {100, 100});
    image->SetColor(Color{1, 1, 1, 0.5f});
    auto* shadow = image->GetGameObject()->AddComponent<Shadow>();
    shadow->SetEffectColor(Color{0, 0, 1, 0.8f});
    shadow->SetEffectDistance({4, -6});
    Canvas::ForceUpdateCanvases();
    const auto& v = image->LastGeometry().Vertices();
    ASSERT_EQ(v.size(), 8u);
    // The quad's lower-left corner at (-50, -50) moves by the effect distance (4, -6) to (-46,
    // -56). Vertices 0 to 3 are the shadow and 4 to 7 the original.
    EXPECT_EQ(v[0].position, Vector3(-46, -56, 0)) << "the copy comes first, so it draws below";
    // The shadow's colour replaces the image's white, while the alphas multiply: 0.8 * 0.5 = 0.4.
    // A fading graphic thus takes its shadow along.
    EXPECT_EQ(v[0].color, (Color{0, 0, 1, 0.4f})) << "its alpha times the graphic's";
    EXPECT_EQ(v[4].color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(image->GetMesh()->VertexCount(), 8);
    // Switching the effect off must itself mark the graphic for a rebuild, since nothing else
    // changes before the next update drops the mesh back to 4 vertices.
    shadow->SetEnabled(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(image->GetMesh()->VertexCount(), 4);
}

namespace {
/// Geometry made in code, like the game's burst of rays: a triangle fan of n spokes.
class Star : public MaskableGraphic {
public:
    int points = 5;
    // Counts the calls of OnPopulateMesh, which lets the test tell a rebuilt mesh from one that
    // was kept.
    int populated = 0;

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        ++populated;
        // Starts from an empty helper because the triangles below use fixed indices: 0 for the hub
        // and 1 + i for spoke i.
        vh.Clear();
        const Rect r = GetRectTransform()->GetRect();
        vh.AddVert({0, 0, 0}, GetColor(), {0.5f, 0.5f});
        for (int i = 0; i < points; ++i) {
            // Spreads the spokes evenly around the circle, the first pointing right. Half the
            // width and half the height serve as radii, so a rect that isn't square gives an
            // ellipse.
            const float a = Mathf::PI * 2 * i / points;
            vh.AddVert({std::cos(a) * r.width * 0.5f, std::sin(a) * r.height * 0.5f, 0}, GetColor(), {0.5f, 1});
        }
        // Joins the hub to two neighbouring spokes. The remainder closes the fan: with 5 points
        // the last triangle is 0, 5, 1. With 0 points the loop doesn't run, so nothing is divided
        // by zero.
        for (int i = 0; i < points; ++i) vh.AddTriangle(0, 1 + i, 1 + (i + 1) % points);
    }
};
}  // namespace

TEST(Graphic, GeneratedGeometryRebuildsOnlyWhenDirty) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* rt = MakeRect("Star", canvas->GetTransform(), {0, 0}, {100, 100});
    auto* star = rt->GetGameObject()->AddComponent<Star>();
    world.Step();
    EXPECT_EQ(star->populated, 1);
    // Five spokes give five triangles, so 15 indices.
    EXPECT_EQ(star->GetMesh()->GetTriangles(0).size(), 15u);
    world.Step(3);
    EXPECT_EQ(star->populated, 1) << "nothing changed";
    rt->SetSizeDelta({200, 100});
    world.Step();
    EXPECT_EQ(star->populated, 2) << "a resize rebuilds";
    star->SetColor(Color::Red());
    world.Step();
    EXPECT_EQ(star->populated, 3);
    EXPECT_EQ(star->GetMesh()->Colors()[0], Color::Red());
    // The vertices are relative to the rect's own origin, so a new position changes where the mesh
    // is drawn but not the mesh.
    rt->SetAnchoredPosition({50, 50});
    world.Step();
    EXPECT_EQ(star->populated, 3) << "moving needs no new geometry";
    // A triangle pointing past the vertices is refused with an error, not drawn.
    VertexHelper vh;
    vh.AddVert({0, 0, 0}, Color::White(), {0, 0});
    vh.AddTriangle(0, 1, 2);
    EXPECT_EQ(vh.CurrentIndexCount(), 0);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "VertexHelper"));
}

TEST(Graphic, ImageWithoutRectTransformGetsOne) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Plain");
    go->AddComponent<Image>();
    EXPECT_NE(RectTransform::Of(go), nullptr);
}

TEST(UISandbox, OddValuesFromAFileFallBackInsteadOfBreaking) {
    // A camera canvas without a camera, a zero scale factor and constraint count, a negative font
    // size and drag threshold, a drop-down value past its options.
    Testing::HeadlessWorld world;
    world.LoadScene(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/OddValues.scene.json");
    world.Step(2);
    // A drag across the screen brings the negative drag threshold into use, which loading and
    // stepping alone would not.
    world.Drag(0, {100, 100}, {300, 300}, 4);
    auto* canvas = FindFirstObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->EffectiveRenderMode(), RenderMode::ScreenSpaceOverlay) << "no camera: drawn as an overlay";
    EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
    // With the scale factor fallen back to 1, the canvas measures the same as the 1280 by 720
    // screen.
    EXPECT_EQ(RectTransform::Of(canvas->GetGameObject())->SizeDelta(), Vector2(1280, 720));
    auto* dropdown = FindFirstObjectOfType<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(world.Log().Count(LogKind::Exception), 0u);
}

TEST(UISandbox, SceneLoadsWithEveryControl) {
    Testing::HeadlessWorld world;
    world.LoadScene("UISandbox", LoadSceneMode::Single);
    world.Step(2);
    EXPECT_EQ(world.Log().Count(LogKind::Error), 0u);
    EXPECT_EQ(world.Log().Count(LogKind::Exception), 0u);
    EXPECT_NE(FindFirstObjectOfType<Button>(), nullptr);
    EXPECT_NE(FindFirstObjectOfType<Toggle>(), nullptr);
    EXPECT_NE(FindFirstObjectOfType<InputField>(), nullptr);
    auto* dropdown = FindFirstObjectOfType<Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_GE(dropdown->Options().size(), 3u);
    EXPECT_NE(EventSystem::Current(), nullptr);
    // The button answers a tap at its place on the screen.
    auto* button = FindFirstObjectOfType<Button>();
    auto* rt = RectTransform::Of(button->GetGameObject());
    Camera* cam = button->GetGameObject()->GetComponentInParent<Canvas>()->EventCamera();
    auto corners = rt->WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the button's centre. It is
    // converted because Tap takes screen coordinates, not world ones.
    const Vector2 at = RectTransformUtility::WorldToScreenPoint(cam, (corners[0] + corners[2]) * 0.5f);
    int clicks = 0;
    button->OnClick().Subscribe([&] { ++clicks; });
    world.Tap(0, at);
    EXPECT_EQ(clicks, 1);
}
