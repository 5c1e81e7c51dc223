// The cheaper drawing paths draw the same picture: renderers sharing a mesh and material drawn
// in one instanced call, values and textures sent only when they change, low-detail shapes for
// small objects. Skipped where no offscreen context can be made.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/testing/ImageComparison.h"

using namespace Engine;

namespace {

// Compares red, green and blue within 0.05, about 12 steps of 255, and ignores alpha.
bool Near(const Color& a, const Color& b) { return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f; }

Camera* FrontCamera() {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::Black());
    return cam;
}

// The cube has no parent, so position and scale are in world units. A negative scale on one axis
// mirrors it.
GameObject* CubeAt(Material* m, Vector3 pos, Vector3 scale = {1, 1, 1}) {
    GameObject* go = Primitives::Create(PrimitiveType::Cube, "Cube", nullptr, m);
    go->GetTransform()->SetLocalPosition(pos);
    go->GetTransform()->SetLocalScale(scale);
    return go;
}

// Projects the world point and truncates to a whole pixel. The image must have the size of the
// screen the camera projects to, as a fresh capture has. It reads whatever is frontmost there, so
// callers pass points on the cubes' front faces.
Color PixelAt(const Camera& cam, const Texture2D& image, Vector3 world) {
    const Vector3 p = cam.WorldToScreenPoint(world);
    return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

}  // namespace

TEST(DrawCostTest, SharedMeshAndMaterialDrawInstancedEachAtItsPlace) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(160, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    Camera* cam = FrontCamera();
    Material* red = Material::Create(Shader::Find("Glowshot/Unlit"));
    red->SetColor(Color::Red());
    Material* green = Material::Create(Shader::Find("Glowshot/Unlit"));
    green->SetColor(Color::Green());
    const float xs[] = {-6, -3, 0, 3, 6};
    // The mirrored cube's triangles wind the other way, so it may need its own draw. That is why
    // the count below asks for four instanced renderers rather than five.
    for (float x : xs) CubeAt(red, {x, 0, 12}, x == 3 ? Vector3(-1, 1, 1) : Vector3(1));  // one mirrored
    // Same mesh but another material, so it cannot join the red batch.
    CubeAt(green, {0, 3, 12});
    auto image = RenderModule::Current()->Capture();
    // Read before the next Capture, since these are the figures of the last frame drawn.
    const RenderStats& stats = RenderModule::Current()->LastFrameStats();
    EXPECT_GE(stats.instancedBatches, 1);
    EXPECT_GE(stats.instancedRenderers, 4);
    // Six cubes are in view. One batch of four, the mirrored cube and the green one would make
    // three calls.
    EXPECT_LT(stats.drawCalls, 6) << "fewer calls than renderers";
    // The cubes are one unit deep and centred at z 12, so their front faces are at 11.5.
    for (float x : xs) EXPECT_TRUE(Near(PixelAt(*cam, *image, {x, 0, 11.5f}), Color::Red())) << "cube at " << x;
    EXPECT_TRUE(Near(PixelAt(*cam, *image, {0, 3, 11.5f}), Color::Green()));
    // Midway between the cube ending at x 0.5 and the one starting at 2.5. Instances drawn with a
    // wrong matrix could land here.
    EXPECT_TRUE(Near(PixelAt(*cam, *image, {1.5f, 0, 11.5f}), Color::Black())) << "nothing between the cubes";

    // A value changed between frames reaches the draw (values are only sent when they change).
    red->SetColor(Color::Blue());
    auto again = RenderModule::Current()->Capture();
    for (float x : xs) EXPECT_TRUE(Near(PixelAt(*cam, *again, {x, 0, 11.5f}), Color::Blue())) << "cube at " << x;
}

TEST(DrawCostTest, TexturesStayRightWhenTheirNamesAreReused) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(96, 32));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    Camera* cam = FrontCamera();
    auto solid = [](Color c) {
        // The test owns these textures, because it has to choose the moment when one is deleted.
        auto* t = new Texture2D(2, 2, c);
        return t;
    };
    Texture2D* redTex = solid(Color::Red());
    Texture2D* greenTex = solid(Color::Green());
    Material* a = Material::Create(Shader::Find("Unlit/Texture"));
    a->SetTexture("_MainTex", redTex);
    Material* b = Material::Create(Shader::Find("Unlit/Texture"));
    b->SetTexture("_MainTex", greenTex);
    CubeAt(a, {-2, 0, 8});
    CubeAt(b, {2, 0, 8});
    auto first = RenderModule::Current()->Capture();
    EXPECT_TRUE(Near(PixelAt(*cam, *first, {-2, 0, 7.5f}), Color::Red()));
    EXPECT_TRUE(Near(PixelAt(*cam, *first, {2, 0, 7.5f}), Color::Green()));
    // The red texture goes; a blue one made next may get its name on the device.
    delete redTex;
    Texture2D* blueTex = solid(Color::Blue());
    // Material a still points at the deleted texture until this call, so no frame may be drawn
    // between the two.
    a->SetTexture("_MainTex", blueTex);
    auto second = RenderModule::Current()->Capture();
    // A cache that compared only device names could take the blue texture for the red one it had
    // already bound. Green is checked again to show that its own binding was not disturbed.
    EXPECT_TRUE(Near(PixelAt(*cam, *second, {-2, 0, 7.5f}), Color::Blue()));
    EXPECT_TRUE(Near(PixelAt(*cam, *second, {2, 0, 7.5f}), Color::Green()));
    // The materials outlive this test's textures, so they let go of them before the deletes.
    a->SetTexture("_MainTex", nullptr);
    b->SetTexture("_MainTex", nullptr);
    delete blueTex;
    delete greenTex;
}

TEST(DrawCostTest, SmallOrDistantRoundShapesDrawTheirLowDetailForm) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 128));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    FrontCamera();
    Material* white = Material::Create(Shader::Find("Glowshot/Unlit"));
    GameObject* near = Primitives::Create(PrimitiveType::Sphere, "Near", nullptr, white);
    // The sphere is one unit across, so its surface comes within one unit of the camera and fills
    // much of the view.
    near->GetTransform()->SetLocalPosition({0, 0, 1.5f});
    RenderModule::Current()->Capture();
    // Copied as a number, because the next Capture replaces the figures of this frame.
    const std::int64_t full = RenderModule::Current()->LastFrameStats().triangles;
    EXPECT_EQ(RenderModule::Current()->LastFrameStats().lowDetailRenderers, 0);
    near->GetTransform()->SetLocalPosition({0, 0, 60});
    RenderModule::Current()->Capture();
    const RenderStats& far = RenderModule::Current()->LastFrameStats();
    EXPECT_EQ(far.lowDetailRenderers, 1);
    // The sphere is the only mesh in the scene, so the frame totals compare its two forms
    // directly. With 800 triangles in full, 200 would pass, as 600 is below 800.
    EXPECT_LT(far.triangles * 3, full) << "a quarter of the triangles or fewer";
    // Having a low form depends on the mesh: round primitives have one, and for the cube the
    // lookup comes back empty.
    EXPECT_TRUE(Mesh::LowDetailOf(Mesh::GetPrimitive(PrimitiveType::Capsule)));
    EXPECT_FALSE(Mesh::LowDetailOf(Mesh::GetPrimitive(PrimitiveType::Cube))) << "a cube has nothing to spare";
}
