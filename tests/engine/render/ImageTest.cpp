// Pictures drawn offscreen: the sandbox against a committed reference, and the shader properties
// the game writes by name, read back as pixels. Skipped where no offscreen context can be made.
#include <gtest/gtest.h>

#include "engine/testing/ImageComparison.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sandbox.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

// Here x counts from the left and y from the bottom, the same way as screen points.
Color Pixel(const Texture2D& image, int x, int y) { return image.GetPixel(x, y); }

/// A camera at the origin looking along +Z at a unit cube 3 units away, lit from the front.
struct CubeScene {
    Camera* camera;
    GameObject* cube;
    MeshRenderer* renderer;
    // The material given to the cube at creation. Asking the renderer for its material gives the
    // renderer a copy of its own, so settings meant for both must be written here before that
    // first request.
    Material* material;
    CubeScene() {
        auto* camGo = GameObject::Create("Camera");
        camera = camGo->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::Black());
        auto* lightGo = GameObject::Create("Light");
        lightGo->AddComponent<Light>()->SetColor(Color::White());
        lightGo->GetTransform()->SetLocalEulerAngles({0, 0, 0});  // shining along +Z, onto the cube's front
        material = Material::Create(Shader::Find("Glowshot/Unlit"));
        cube = Primitives::Create(PrimitiveType::Cube, "Cube", nullptr, material);
        // Puts the front face at z 2.5, the distance the fog and fill tests work from.
        cube->GetTransform()->SetLocalPosition({0, 0, 3});
        renderer = cube->GetComponent<MeshRenderer>();
    }
};

}  // namespace

namespace {
// Both sandbox tests compare with this one picture, so the scene file and the built-in code must
// also agree with each other. The label tells which of them failed. The world has to be 160 x 90
// to match the picture.
void ExpectMatchesSandboxReference(const Texture2D& image, const std::string& label) {
    Testing::ExpectImageMatchesReference(image, std::string(GLOWSHOT_TEST_DIR) + "/reference/Sandbox160x90.png", label);
}
}  // namespace

TEST(ImageTest, SandboxSceneFileMatchesReference) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(160, 90));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    world.LoadScene("Sandbox", LoadSceneMode::Single);
    // The same number of steps as in the built-in code test, so that whatever moves is caught at
    // the same moment in both.
    world.Step(30);
    auto image = RenderModule::Current()->Capture();
    // An ASSERT, because the image is dereferenced next.
    ASSERT_TRUE(image);
    ExpectMatchesSandboxReference(*image, "file");
}

TEST(ImageTest, SandboxBuiltInCodeLooksLikeTheSceneFile) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(160, 90));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    Sandbox::Build();
    world.Step(30);
    auto image = RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    ExpectMatchesSandboxReference(*image, "code");
}

TEST(ImageTest, PropertiesWrittenByNameReachTheDraw) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    CubeScene s;
    auto* green = new Texture2D(2, 2, Color{0, 1, 0, 1});
    // Resources takes ownership here. The raw pointer stays usable for the case below while the
    // entry is registered.
    Resources::Register("Tests/Green", std::unique_ptr<Object>(green));
    struct Case {
        const char* label;
        const char* shader;
        // Writes the case's properties by name. It runs after the shader is chosen, on the
        // renderer's own material.
        std::function<void(Material&)> set;
        Color centre;
        // A pixel that the setting leaves as background (x, y), or (-1, -1).
        Vector2Int clearAt{-1, -1};
    } cases[] = {
        {"unlit colour", "Glowshot/Unlit", [](Material& m) { m.SetColor("_Color", Color{1, 0, 0, 1}); }, {1, 0, 0, 1}},
        {"main texture", "Glowshot/Unlit", [&](Material& m) { m.SetTexture("_MainTex", green); }, {0, 1, 0, 1}},
        // Blended shaders draw both faces, so the cube covers the black twice: 1 - (1 - a)^2.
        {"text alpha", "TextMesh/Alpha", [](Material& m) { m.SetFloat("_AlphaColor", 0.5f); }, {0.75f, 0.75f, 0.75f, 1}},
        {"shadow fade", "Glowshot/UI/Shadow",
         [](Material& m) {
             m.SetColor("_Color", Color::White());
             // Each of the two faces lets 0.75 of what is behind it through, so white over black
             // gives 1 - 0.75 x 0.75 = 0.4375.
             m.SetFloat("_Fade", 0.25f);
         },
         {0.4375f, 0.4375f, 0.4375f, 1}},
        {"desaturated", "Glowshot/Desaturated",
         [](Material& m) {
             m.SetColor("_Color", Color{1, 0, 0, 1});
             // At saturation 0 only the luma is left: 1.42 x 0.299 = 0.4246 in all three channels.
             // Clamping the red to 1 first would give 0.299 and fail.
             m.SetFloat("_Saturation", 0.0f);
         },
         // Lit red (ambient 0.42 + sun 1) before clamping, then its luma.
         {0.4246f, 0.4246f, 0.4246f, 1}},
        {"ui model scale", "Corvane/UI/DefaultShader",
         [](Material& m) {
             // With full blue the channel reads the light factor itself. The z part of (1, -2, 1)
             // at unit length is 1 / sqrt(6) = 0.408, which gives 0.45 + 0.7 x 0.408 = 0.736.
             m.SetColor("_Color", Color{0, 0, 1, 1});
             m.SetFloat("_CustomScale", 0.3f);
         },
         // The screen's own light from (1, -2, 1): 0.45 + 0.7 x 0.408 on the front face.
         {0, 0, 0.736f, 1},
         {42, 32}},
    };
    for (const Case& c : cases) {
        Material* m = s.renderer->GetMaterial();
        // The cases share one material copy, so each starts again from the base properties.
        // Without this, the green texture of an earlier case could tint a later one.
        m->CopyPropertiesFromMaterial(*s.material);
        m->SetShader(Shader::Find(c.shader));
        c.set(*m);
        auto image = RenderModule::Current()->Capture();
        Color got = Pixel(*image, 32, 32);
        EXPECT_NEAR(got.r, c.centre.r, 0.03f) << c.label;
        EXPECT_NEAR(got.g, c.centre.g, 0.03f) << c.label;
        EXPECT_NEAR(got.b, c.centre.b, 0.03f) << c.label;
        // A negative x means the case names no such pixel. The scale case names (42, 32), ten
        // pixels right of centre, where a cube shrunk to 0.3 reaches only about three.
        if (c.clearAt.x >= 0) {
            EXPECT_EQ(Pixel(*image, c.clearAt.x, c.clearAt.y), Color::Black()) << c.label;
        }
        EXPECT_EQ(Pixel(*image, 2, 2), Color::Black()) << c.label << ": the background stays clear";
    }
    // Writing through the renderer must leave the shared material as it was.
    EXPECT_EQ(s.material->GetShader(), Shader::Find("Glowshot/Unlit")) << "only the renderer's own copy changed";
}

TEST(ImageTest, FogCoversDistantSurfaces) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    CubeScene s;
    s.material->SetShader(Shader::Find("Glowshot/Lit"));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogColor(Color{0, 1, 1, 1});
    RenderSettings::SetFogStartDistance(0.5f);
    // The front face is 2.5 away, past the end of the fog, so (2.5 - 0.5) / 1.5 exceeds 1 and the
    // fog covers it fully. The background is black, so cyan at the centre can only be the fogged
    // cube.
    RenderSettings::SetFogEndDistance(2.0f);
    auto image = RenderModule::Current()->Capture();
    Color c = Pixel(*image, 32, 32);
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.g, 0.95f);
    EXPECT_GT(c.b, 0.95f);
}

TEST(ImageTest, LockShadingFloatDarkensTheModel) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    CubeScene s;
    s.material->SetShader(Shader::Find("Glowshot/Lit"));
    // Set before the renderer makes its own copy, so the copy taken below is yellow too.
    s.material->SetColor(Color{1, 1, 0, 1});
    auto open = RenderModule::Current()->Capture();
    // An id looked up once replaces the name in later calls; this checks that a value written by
    // id reaches the draw as well.
    static const int LerpValueId = Shader::PropertyToID("_LerpValue");
    s.renderer->GetMaterial()->SetFloat(LerpValueId, 1.0f);
    auto locked = RenderModule::Current()->Capture();
    Color a = Pixel(*open, 32, 32), b = Pixel(*locked, 32, 32);
    EXPECT_GT(a.r + a.g, 1.2f);
    // Blue is counted here although the open picture has none, so a result that only shifted in
    // hue would not pass as darker.
    EXPECT_LT(b.r + b.g + b.b, 0.9f);
}

TEST(ImageTest, CullingMaskHidesLayer) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    CubeScene s;
    s.material->SetColor(Color::White());
    const int ui = ProjectSettings::NameToLayer("UI");
    // A missing layer must stop the test here, as shifting by a negative number is undefined.
    ASSERT_GE(ui, 0);
    s.cube->SetLayer(ui);
    // The two masks are complements: first every layer but this one, then this one alone. The cube
    // must vanish with the first and return with the second.
    s.camera->SetCullingMask(~(1u << ui));
    auto hidden = RenderModule::Current()->Capture();
    s.camera->SetCullingMask(1u << ui);
    auto shown = RenderModule::Current()->Capture();
    EXPECT_LT(Pixel(*hidden, 32, 32).r, 0.05f);
    EXPECT_GT(Pixel(*shown, 32, 32).r, 0.95f);
}

TEST(ImageTest, ReplacementShaderDrawsGlobalGlowColour) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    CubeScene s;
    s.material->SetColor(Color{1, 0, 0, 1});
    // Set globally and on no material, so the replacement shader has to find it among the global
    // values. The cube's own colour is red, so any green comes from that shader.
    Shader::SetGlobalColor("_GlowColor", Color{0, 1, 0, 1});
    s.camera->SetReplacementShader(Shader::Find("Glowshot/Glow"), "");
    auto glow = RenderModule::Current()->Capture();
    Color c = Pixel(*glow, 32, 32);
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.g, 0.3f);
}

TEST(ImageTest, FillShaderColoursBelowTheLineOnly) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    CubeScene s;
    s.material->SetShader(Shader::Find("Glowshot/Fill"));
    s.material->SetColor(Color{1, 0, 0, 1});
    s.material->SetColor("_FillColor", Color{0, 0, 1, 1});
    // The cube spans screen rows about 22..42; fill it halfway between its bottom and top.
    s.material->SetFloat("_FillStart", s.camera->WorldToScreenPoint({0, -0.5f, 2.5f}).y);
    // The limits are screen rows, found by projecting the bottom and top edges of the front face,
    // so they follow the camera and the image size.
    s.material->SetFloat("_FillEnd", s.camera->WorldToScreenPoint({0, 0.5f, 2.5f}).y);
    s.material->SetFloat("_FillState", 0.5f);
    auto image = RenderModule::Current()->Capture();
    // Half filled, the line falls near row 32, and the samples sit six rows to either side. Below
    // it the material's own red shows, above it the fill colour.
    Color low = Pixel(*image, 32, 26), high = Pixel(*image, 32, 38);
    EXPECT_GT(low.r, 0.3f);
    EXPECT_LT(low.b, 0.05f);
    EXPECT_GT(high.b, 0.95f);
    EXPECT_LT(high.r, 0.05f);
}

TEST(ImageTest, ScreenshotOnQuitWritesPng) {
    const auto path = std::filesystem::temp_directory_path() / "glowshot-render-quit.png";
    // Clears away a file left by an earlier run, so that finding one later proves this run wrote
    // it.
    std::filesystem::remove(path);
    RuntimeOptions o = Testing::OffscreenOptions(48, 32);
    // The path is part of the options and so has to be set before the world is made.
    o.screenshotPath = path.string();
    {
        // The inner scope ends the world before the file is opened, so both Quit and the shutdown
        // are over by then.
        Testing::HeadlessWorld world(o);
        GLOWSHOT_REQUIRE_OFFSCREEN();
        CubeScene s;
        s.material->SetColor(Color{0, 1, 0, 1});
        world.Step(2);
        world.Quit();
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    auto image = Texture2D::LoadFromFile(path.string());
    EXPECT_EQ(image->Width(), 48);
    EXPECT_EQ(image->Height(), 32);
    // The middle of the 48 x 32 picture, where the green cube is. PNG is lossless, so the corner
    // can be compared with black exactly.
    EXPECT_GT(image->GetPixel(24, 16).g, 0.95f);
    EXPECT_EQ(image->GetPixel(1, 1), Color::Black());
}

TEST(ImageTest, HeadlessScreenshotIsAnErrorNotACrash) {
    // Without offscreen options nothing is drawn, so this test needs no graphics context and is
    // not skipped. Screenshot must return false and log the reason, and the check below depends on
    // that wording.
    Testing::HeadlessWorld world;
    EXPECT_FALSE(RenderModule::Current()->DrawsPixels());
    EXPECT_FALSE(RenderModule::Current()->Screenshot("/tmp/never-written.png"));
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "nothing is drawn in a headless run"));
}

TEST(ImageTest, OverlayItemsDrawInScreenPixels) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(64, 64));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    struct Overlay : IDrawItemSource {
        Material* material = Material::Create(Shader::Find("UI/Default"));
        // Items for cameras and items for the overlay are collected by separate calls. This source
        // gives only the second kind.
        void CollectDrawItems(const Camera&, std::vector<DrawItem>&) override {}
        void CollectOverlayItems(std::vector<DrawItem>& out) override {
            DrawItem item;
            item.mesh = Mesh::GetPrimitive(PrimitiveType::Quad);
            item.material = material;
            // The unit quad made 32 pixels wide, its centre at (16, 16): the lower-left quarter.
            item.model = glm::translate(Matrix4x4(1.0f), Vector3{16, 16, 0}) * glm::scale(Matrix4x4(1.0f), Vector3{32, 32, 1});
            item.tint = Color{1, 0, 0, 1};
            out.push_back(item);
        }
    } overlay;
    RenderPipeline::AddSource(&overlay);
    auto image = RenderModule::Current()->Capture();
    // Removed before the overlay goes out of scope, as the pipeline was given its address.
    RenderPipeline::RemoveSource(&overlay);
    EXPECT_EQ(Pixel(*image, 8, 8), Color::Red());
    EXPECT_EQ(Pixel(*image, 40, 40), Color::Black()) << "no camera: the rest is cleared black";
}
