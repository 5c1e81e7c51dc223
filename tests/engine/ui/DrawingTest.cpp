// What canvases hand the drawing layer (order, tint, culling), and pictures drawn offscreen: the
// UI sandbox against a committed reference. Pixel tests skip where no offscreen context exists.
#include <gtest/gtest.h>

#include "engine/testing/ImageComparison.h"

#include <cstdlib>
#include <filesystem>

#include "UITestScene.h"
#include "engine/core/ProjectSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
/// A flat-coloured cube on the UI layer under `parent`, `size` canvas units wide at `position`.
MeshRenderer* MakeCube(Transform* parent, Vector3 position, float size, Color color) {
    // The material is created inside the call, so each cube carries its own `_Color` and two cubes
    // in one scene can differ.
    Material* material = Material::Create(Shader::Find("Unlit/Color"));
    material->SetColor("_Color", color);
    GameObject* go = Primitives::Create(PrimitiveType::Cube, "Cube", parent, material);
    // Layer 5 is the bit the culling test takes out of the camera's mask with `~(1u << 5)`.
    go->SetLayer(5);
    // The position is local to the parent, and a canvas has its origin in the middle: on the
    // 128x64 canvas used further down, {0, 0, 0} lands on pixel (64, 32). Images are placed from
    // the bottom left corner instead.
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalScale(Vector3(size));
    return go->GetComponent<MeshRenderer>();
}

/// Index of the first item drawn for the renderer, or -1.
int ItemOf(const std::vector<DrawItem>& items, const Renderer* r) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].renderer == r) return static_cast<int>(i);
    // Callers have to rule out -1 before comparing positions, since it would pass as "drawn
    // earlier" in any less-than check.
    return -1;
}

/// Index of the item drawing the graphic, or -1.
int ItemOf(const std::vector<DrawItem>& items, const Graphic* g) {
    // A graphic is recognised by its mesh pointer. The second half of the condition keeps a
    // graphic that has no mesh from matching an item whose mesh is null too.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].mesh == g->GetMesh() && g->GetMesh()) return static_cast<int>(i);
    return -1;
}
}  // namespace

// High is made before Low although its order is the larger one, so creation order cannot produce
// the expected result. The list has to read L1, L2 (order 2), H1 (order 7), LiftedImage (order 9).
TEST(CanvasDrawing, ItemsFollowSortingOrderThenHierarchy) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* high = MakeCanvas("High", 7, cam);
    Canvas* low = MakeCanvas("Low", 2, cam);
    Image* h1 = MakeImage("H1", high->GetTransform(), {100, 100}, {50, 50});
    Image* l1 = MakeImage("L1", low->GetTransform(), {100, 100}, {50, 50});
    Image* l2 = MakeImage("L2", low->GetTransform(), {100, 100}, {50, 50});
    // A nested canvas that overrides sorting lifts its part above the other canvas.
    auto* nestedRt = MakeRect("Lifted", low->GetTransform(), {0, 0}, {10, 10});
    auto* nested = nestedRt->GetGameObject()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    // 9 is above High's 7 while the parent canvas stays at 2, so the lifted image leaves its
    // siblings and comes last.
    nested->SetSortingOrder(9);
    Image* lifted = MakeImage("LiftedImage", nestedRt, {0, 0}, {10, 10});
    // The frame runs before collecting because ItemOf finds a graphic only once it has a mesh.
    world.Step();
    std::vector<DrawItem> items;
    RenderPipeline::Collect(*cam, items);
    const int iH1 = ItemOf(items, h1), iL1 = ItemOf(items, l1), iL2 = ItemOf(items, l2), iLifted = ItemOf(items, lifted);
    // These stop the test before -1 can be compared or used as an index. L2 needs no check of its
    // own: it must be greater than iL1, which is already known to be 0 or more.
    ASSERT_GE(iH1, 0);
    ASSERT_GE(iL1, 0);
    ASSERT_GE(iLifted, 0);
    EXPECT_LT(iL1, iL2);
    EXPECT_LT(iL2, iH1);
    EXPECT_LT(iH1, iLifted);
    EXPECT_EQ(items[static_cast<std::size_t>(iLifted)].sortingOrder, 9);
    // The image has no depth offset, so its distance is that of the canvas plane, 100 units here.
    // The cube test below expects the same number for a model on a canvas.
    EXPECT_FLOAT_EQ(items[static_cast<std::size_t>(iL1)].distance, 100.0f);
}

// Alpha and mask change between Collect calls with no further Step, so each collection has to work
// from the current values and not from those of the last frame.
TEST(CanvasDrawing, GroupAlphaTintsAndHidesAndTheCullingMaskApplies) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas("Screen", 0, cam);
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    Image* image = MakeImage("Image", canvas->GetTransform(), {100, 100}, {50, 50});
    image->SetColor(Color{1, 0, 0, 1});
    group->SetAlpha(0.5f);
    world.Step();
    std::vector<DrawItem> items;
    RenderPipeline::Collect(*cam, items);
    int i = ItemOf(items, image);
    ASSERT_GE(i, 0);
    // The image's own alpha of 1 times the group's 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(items[static_cast<std::size_t>(i)].tint.a, 0.5f);
    EXPECT_EQ(items[static_cast<std::size_t>(i)].mainTexture, Texture2D::WhiteTexture());
    group->SetAlpha(0);
    // The vector is reused, so it is emptied first; otherwise the item found in the previous pass
    // could be found again.
    items.clear();
    RenderPipeline::Collect(*cam, items);
    EXPECT_EQ(ItemOf(items, image), -1) << "faded out: not drawn";
    // Full alpha is restored so that the mask alone can explain the missing item in the last
    // check.
    group->SetAlpha(1);
    cam->SetCullingMask(~(1u << 5));
    items.clear();
    RenderPipeline::Collect(*cam, items);
    EXPECT_EQ(ItemOf(items, image), -1) << "the camera does not see the UI layer";
}

// The canvas is made without a camera, which makes it an overlay. Both cameras collect into their
// own list, and just the one with the higher order, 5 against 0, may contain the image.
TEST(CanvasDrawing, OverlayCanvasIsDrawnByTheLastCameraOnly) {
    Testing::HeadlessWorld world;
    Camera* first = MakeCamera("World", 0);
    Camera* last = MakeCamera("UI", 5);
    Canvas* overlay = MakeCanvas("Overlay", 0);
    Image* image = MakeImage("Image", overlay->GetTransform(), {100, 100}, {50, 50});
    world.Step();
    std::vector<DrawItem> a, b;
    RenderPipeline::Collect(*first, a);
    RenderPipeline::Collect(*last, b);
    EXPECT_EQ(ItemOf(a, image), -1);
    ASSERT_GE(ItemOf(b, image), 0);
    // The item's matrices put the image's centre at its screen pixel.
    const DrawItem& item = b[static_cast<std::size_t>(ItemOf(b, image))];
    // This follows the image's local origin through model, view and projection. Dividing by w
    // gives -1 to 1 across the screen, which is then scaled to pixels: for x = 100 the quotient is
    // -0.84375, and (-0.84375 * 0.5 + 0.5) * 1280 = 100.
    const Vector4 clip = last->ProjectionMatrix() * last->WorldToCameraMatrix() * item.model * Vector4(0, 0, 0, 1);
    EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280, 100, 0.01f);
    EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720, 100, 0.01f);
}

namespace {
// The name picks the PNG under `reference/` and also labels the comparison. Callers write the
// picture size into it, so changing the size of an offscreen world means a new name and a new
// reference picture.
void ExpectMatchesReference(const Texture2D& image, const std::string& name) {
    Testing::ExpectImageMatchesReference(image, std::string(GLOWSHOT_TEST_DIR) + "/reference/" + name + ".png", name, 32);
}
}  // namespace

TEST(CanvasDrawing, SandboxMatchesItsReference) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(480, 270));
    // The skip check comes after the world, which is what asks for the offscreen target, and
    // before anything is drawn or captured.
    GLOWSHOT_REQUIRE_OFFSCREEN();
    world.LoadScene("UISandbox", LoadSceneMode::Single);
    // The number of steps is part of the expected picture: a scene with anything moving in it
    // would look different after four or six.
    world.Step(5);
    auto image = RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    ExpectMatchesReference(*image, "UISandbox480x270");
}

// Blue covers x 8 to 56 and Red x 32 to 64, so pixel 16 shows Blue alone while pixel 50 lies in
// both and must show the later sibling.
TEST(CanvasDrawing, LaterImageCoversEarlierAndTextLeavesGlyphs) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas("Screen", 0, cam);
    MakeImage("Blue", canvas->GetTransform(), {32, 32}, {48, 48})->SetColor(Color{0, 0, 1, 1});
    MakeImage("Red", canvas->GetTransform(), {48, 32}, {32, 32})->SetColor(Color{1, 0, 0, 1});
    auto* label = MakeRect("Label", canvas->GetTransform(), {96, 32}, {60, 40}, {0, 0})->GetGameObject()->AddComponent<Text>();
    label->SetText("W");
    label->SetFontSize(30);
    label->SetAlignment(TextAnchor::MiddleCenter);
    world.Step();
    auto image = RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    EXPECT_GT(image->GetPixel(16, 32).b, 0.9f) << "blue where nothing covers it";
    EXPECT_GT(image->GetPixel(50, 32).r, 0.9f) << "red on top of blue";
    EXPECT_LT(image->GetPixel(50, 32).b, 0.1f);
    // Which pixels a glyph fills depends on the font, so the test takes the brightest one in a
    // 32x24 block around the label's centre (96, 32). Green is the channel to read because neither
    // the blue nor the red image has any.
    float brightest = 0;
    for (int x = 80; x < 112; ++x)
        for (int y = 20; y < 44; ++y) brightest = std::max(brightest, image->GetPixel(x, y).g);
    EXPECT_GT(brightest, 0.8f) << "the glyph is drawn in white";
    EXPECT_LT(image->GetPixel(126, 2).g, 0.05f) << "the background stays clear";
}

// Six items are expected in this order: the loose cube, BelowImage, Background, the canvas cube,
// Front, AboveImage. The canvas cube must sit between its siblings exactly where it was created.
TEST(CanvasDrawing, ModelInsideCameraCanvasDrawsAtItsHierarchyPlace) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* below = MakeCanvas("Below", 3, cam);
    Canvas* screen = MakeCanvas("Screen", 5, cam);
    Canvas* above = MakeCanvas("Above", 8, cam);
    Image* belowImage = MakeImage("BelowImage", below->GetTransform(), {100, 100}, {50, 50});
    Image* background = MakeImage("Background", screen->GetTransform(), {100, 100}, {200, 200});
    MeshRenderer* cube = MakeCube(screen->GetTransform(), {0, 0, 0}, 30, Color::Green());
    Image* front = MakeImage("Front", screen->GetTransform(), {100, 100}, {20, 20});
    Image* aboveImage = MakeImage("AboveImage", above->GetTransform(), {100, 100}, {50, 50});
    // The same cube outside any canvas keeps the ordinary opaque ordering.
    MeshRenderer* loose = MakeCube(nullptr, {0, 0, 100}, 30, Color::Green());
    world.Step();
    std::vector<DrawItem> items;
    RenderPipeline::Collect(*cam, items);
    const int iBelow = ItemOf(items, belowImage), iBack = ItemOf(items, background), iCube = ItemOf(items, cube),
              iFront = ItemOf(items, front), iAbove = ItemOf(items, aboveImage), iLoose = ItemOf(items, loose);
    // These three checks cover all six items. BelowImage has to come after the loose cube, and
    // Front and AboveImage after the canvas cube, so none of them can be -1 without failing a
    // comparison.
    ASSERT_GE(iCube, 0);
    ASSERT_GE(iBack, 0);
    ASSERT_GE(iLoose, 0);
    EXPECT_LT(iBelow, iBack);
    EXPECT_LT(iBack, iCube);
    EXPECT_LT(iCube, iFront);
    EXPECT_LT(iFront, iAbove);
    const DrawItem& c = items[static_cast<std::size_t>(iCube)];
    // Inside the canvas the cube takes over the canvas's order, the transparent queue and the
    // plane's distance. The loose cube, made by the same helper, stays in the geometry queue.
    EXPECT_EQ(c.sortingOrder, 5);
    EXPECT_EQ(c.queue, RenderQueue::Transparent);
    EXPECT_FLOAT_EQ(c.distance, 100.0f);
    // Depth testing is dropped only for graphics that follow a model in the same canvas. The cube
    // is 30 deep, so it reaches 15 units in front of the plane and would hide Front in a depth
    // test. Background comes before the cube and AboveImage belongs to another canvas, so both
    // keep the test.
    EXPECT_TRUE(items[static_cast<std::size_t>(iBack)].depthTest);
    EXPECT_FALSE(items[static_cast<std::size_t>(iFront)].depthTest) << "drawn over the cube whatever its depth";
    EXPECT_TRUE(items[static_cast<std::size_t>(iAbove)].depthTest) << "other canvases keep depth testing";
    EXPECT_EQ(items[static_cast<std::size_t>(iLoose)].queue, RenderQueue::Geometry);
    EXPECT_LT(iLoose, iBelow);

    // A camera that does not draw the canvas leaves the model to the ordinary ordering.
    Camera* other = MakeCamera("Other", 1);
    items.clear();
    // The canvas belongs to `cam`, so for this camera the cube has no canvas place to take and is
    // collected like the loose one.
    RenderPipeline::Collect(*other, items);
    const int iOther = ItemOf(items, cube);
    ASSERT_GE(iOther, 0);
    EXPECT_EQ(items[static_cast<std::size_t>(iOther)].queue, RenderQueue::Geometry);
}

// With one canvas unit to a pixel, the cube covers x 48 to 80 and Front x 64 to 80. Pixel 56
// therefore shows the cube over the background and pixel 72 the later image over the cube,
// although the cube is nearer to the camera.
TEST(CanvasDrawing, ModelShowsOverTheBackgroundAndUnderLaterImages) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas("Screen", 0, cam);
    MakeImage("Background", canvas->GetTransform(), {64, 32}, {128, 64})->SetColor(Color{0, 0, 1, 1});
    // Centred on the canvas plane, so its front half is nearer the camera than the images.
    MakeCube(canvas->GetTransform(), {0, 0, 0}, 32, Color::Green());
    MakeImage("Front", canvas->GetTransform(), {72, 32}, {16, 16})->SetColor(Color{1, 0, 0, 1});
    world.Step();
    auto image = RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    EXPECT_GT(image->GetPixel(10, 10).b, 0.9f) << "background where nothing covers it";
    EXPECT_GT(image->GetPixel(56, 32).g, 0.9f) << "the cube over the background";
    EXPECT_LT(image->GetPixel(56, 32).b, 0.1f);
    EXPECT_GT(image->GetPixel(72, 32).r, 0.9f) << "the later image over the cube";
    EXPECT_LT(image->GetPixel(72, 32).g, 0.1f);
}

namespace {
/// A yellow square drawn by a SkinnedMeshRenderer (the other renderer kind) under `parent`.
void MakeMeshPart(Transform* parent, Vector3 position, float size) {
    Material* material = Material::Create(Shader::Find("Unlit/Color"));
    // Yellow has full red and full green, so the caller can ask for r + g above 1.5, a sum that
    // neither the red image nor the green particle reaches alone.
    material->SetColor("_Color", Color{1, 1, 0, 1});
    GameObject* go = GameObject::Create("Part", parent);
    go->SetLayer(5);
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalScale(Vector3(size));
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(Mesh::GetPrimitive(PrimitiveType::Quad));
    r->SetSharedMaterial(material);
    // Behind the backdrop in depth as well.
    go->GetTransform()->SetLocalPosition(position + Vector3(0, 0, 40));
}

/// A particle system on the UI layer under `parent` holding still particles `size` canvas units across.
ParticleSystem* MakeParticles(Transform* parent, Vector3 position, float size, Color color) {
    GameObject* go = GameObject::Create("Puff", parent);
    go->SetLayer(5);
    go->GetTransform()->SetLocalPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Zero speed and a lifetime of 100 seconds keep the particle in place and alive for the few
    // frames a test runs.
    ps->Main().startSpeed = MinMaxFloat(0.0f);
    ps->Main().startSize = MinMaxFloat(size);
    ps->Main().startLifetime = MinMaxFloat(100.0f);
    ps->Main().startColor = MinMaxColor(color);
    // In world space a particle stays where it was emitted, so the transform has to be placed
    // before Emit is called.
    ps->Main().simulationSpace = ParticleSimulationSpace::World;
    // With emission off, the Emit call below is the only source of particles, and with the shape
    // off the particle starts at the system's own position.
    ps->Emission().enabled = false;
    ps->Shape().enabled = false;
    ps->Emit(1);
    return ps;
}
}  // namespace

TEST(CanvasDrawing, ParticlesInsideCameraCanvasDrawAtTheirHierarchyPlace) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    Canvas* screen = MakeCanvas("Screen", 5, cam);
    Canvas* above = MakeCanvas("Above", 8, cam);
    Image* backdrop = MakeImage("Backdrop", screen->GetTransform(), {100, 100}, {200, 200});
    ParticleSystem* puff = MakeParticles(screen->GetTransform(), {0, 0, 0}, 30, Color::Green());
    Image* front = MakeImage("Front", screen->GetTransform(), {100, 100}, {20, 20});
    Image* aboveImage = MakeImage("AboveImage", above->GetTransform(), {100, 100}, {50, 50});
    world.Step();
    // Collect is called directly here, without a Capture, so the test prepares the particles
    // itself beforehand.
    RenderPipeline::PrepareParticles();
    std::vector<DrawItem> items;
    RenderPipeline::Collect(*cam, items);
    // The particle system is looked up through its renderer, which selects the ItemOf overload
    // that compares renderers; the images go through the one that compares meshes.
    const int iBack = ItemOf(items, backdrop), iPuff = ItemOf(items, puff->GetRenderer()), iFront = ItemOf(items, front),
              iAbove = ItemOf(items, aboveImage);
    ASSERT_GE(iPuff, 0);
    EXPECT_LT(iBack, iPuff) << "particles over the screen's backdrop";
    EXPECT_LT(iPuff, iFront) << "and under the graphics after them";
    EXPECT_LT(iFront, iAbove);
    EXPECT_EQ(items[static_cast<std::size_t>(iPuff)].sortingOrder, 5);
}

// The canvas centre is pixel (64, 32), so the puff is centred on x = 44 and spans 24 to 64, and
// the skinned part is centred on x = 94. Front covers x 47 to 57 at full height. The samples at
// 44, 52 and 94 thus hit the bare particle, the covered particle and the part.
TEST(CanvasDrawing, ParticlesShowOverTheBackdropAndUnderLaterImages) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    Camera* cam = MakeCamera();
    Canvas* canvas = MakeCanvas("Screen", 0, cam);
    MakeImage("Backdrop", canvas->GetTransform(), {64, 32}, {128, 64})->SetColor(Color{0, 0, 1, 1});
    // Far behind the backdrop in depth: only the canvas order puts them in front.
    MakeParticles(canvas->GetTransform(), {-20, 0, 40}, 40, Color::Green());
    MakeMeshPart(canvas->GetTransform(), {30, 0, 0}, 24);
    MakeImage("Front", canvas->GetTransform(), {52, 32}, {10, 64})->SetColor(Color{1, 0, 0, 1});
    world.Step();
    auto image = RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    ExpectMatchesReference(*image, "ParticlesInCanvas128x64");
    const Color puff = image->GetPixel(44, 32), covered = image->GetPixel(52, 32), part = image->GetPixel(94, 32);
    EXPECT_GT(puff.g, 0.5f) << "the particle over the backdrop";
    EXPECT_LT(puff.b, 0.5f);
    EXPECT_GT(covered.r, 0.9f) << "the later image over the particle";
    EXPECT_GT(part.r + part.g, 1.5f) << "a skinned part draws over the backdrop too";
    EXPECT_GT(image->GetPixel(4, 4).b, 0.9f);
}
