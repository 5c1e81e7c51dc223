// Sun shadows, the sky gradient and the low-end path, drawn offscreen and read back as pixels.
// Skipped where no offscreen context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/testing/ImageComparison.h"

using namespace Engine;

namespace {

// A plain mean of the channels, not a luma, so white lit only by an ambient of 0.2 reads as 0.2.
float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

/// A white floor seen from straight above, a cube floating over it and a sun slanting along +Z,
/// so the cube's shadow falls beside it on the floor.
struct ShadowScene {
    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* cube = nullptr;
    Vector3 shadowCentre;
    ShadowScene() {
        auto* camGo = GameObject::Create("Camera");
        camera = camGo->AddComponent<Camera>();
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color::Black());
        camGo->GetTransform()->SetLocalPosition({0, 10, 0});
        // A pitch of 90 degrees turns the view from +Z to straight down, so the floor fills the
        // picture.
        camGo->GetTransform()->SetLocalEulerAngles({90, 0, 0});
        auto* lightGo = GameObject::Create("Sun");
        sun = lightGo->AddComponent<Light>();
        sun->SetColor(Color::White());
        lightGo->GetTransform()->SetLocalEulerAngles({60, 0, 0});
        // With the strength at 1, a full shadow removes all sunlight and leaves exactly this
        // ambient, which gives the tests a known dark value of 0.2.
        RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
        RenderSettings::SetShadows(true);
        RenderSettings::SetShadowStrength(1.0f);
        Material* white = Material::Create(Shader::Find("Glowshot/Lit"));
        white->SetColor(Color::White());
        Primitives::Create(PrimitiveType::Plane, "Floor", nullptr, white);
        // The cube shares the floor's material. A test that changes only the cube must go through
        // its renderer, which then has a copy of its own.
        GameObject* c = Primitives::Create(PrimitiveType::Cube, "Cube", nullptr, white);
        const Vector3 centre{0, 2.5f, 0};
        c->GetTransform()->SetLocalPosition(centre);
        cube = c->GetComponent<MeshRenderer>();
        const Vector3 dir = sun->Direction();
        // Follows the sun's direction from the cube's centre down to the floor at y 0. At a pitch
        // of 60 the direction is (0, -0.866, 0.5), so the length is 2.5 / 0.866 = 2.89 and the
        // shadow centre is at z 1.44. The sun must point downward, or the division gives no point
        // on the floor.
        shadowCentre = centre + dir * (centre.y / -dir.y);
    }
    Color At(const Texture2D& image, const Vector3& world) const {
        Vector3 p = camera->WorldToScreenPoint(world);
        return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

}  // namespace

TEST(LightingTest, CubeShadesTheFloorOnlyWhereItsShadowFalls) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 128));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    ShadowScene s;
    // The cube itself hides part of the floor from the camera. Its top is 7 units away and the
    // floor 10, so it covers z out to 0.5 x 10 / 7 = 0.71. The shadow centre must lie beyond that
    // to be seen.
    ASSERT_GT(s.shadowCentre.z, 1.0f);
    // The same distance on the other side of the cube, away from the shadow and equally clear of
    // the cube.
    const Vector3 litFloor{0, 0, -s.shadowCentre.z};
    auto shadowed = RenderModule::Current()->Capture();
    // The same scene without shadows is the yardstick for the pixel by pixel comparison below.
    RenderSettings::SetShadows(false);
    auto plain = RenderModule::Current()->Capture();
    RenderSettings::SetShadows(true);

    const Color inShadow = s.At(*shadowed, s.shadowCentre), lit = s.At(*shadowed, litFloor);
    EXPECT_LT(Brightness(inShadow), 0.5f * Brightness(lit)) << "the floor under the cube's shadow is dark";
    EXPECT_NEAR(Brightness(inShadow), 0.2f, 0.06f) << "a full shadow leaves the ambient light";
    EXPECT_NEAR(Brightness(s.At(*plain, s.shadowCentre)), Brightness(lit), 0.02f);

    // Everything but the shadow's footprint is drawn as without shadows: no self-shadowing stripes
    // on the lit floor or the cube's top.
    const Vector3 lo = s.camera->WorldToScreenPoint({-1.0f, 0, s.shadowCentre.z - 1.3f});
    const Vector3 hi = s.camera->WorldToScreenPoint({1.0f, 0, s.shadowCentre.z + 1.3f});
    int strays = 0, inside = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const Color a = shadowed->GetPixel(x, y), b = plain->GetPixel(x, y);
            // The largest difference in one channel, so a change of hue is noticed even if the
            // brightness stays the same. Differences below 8 steps of 255 count as equal.
            const float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            if (d < 8.0f / 255.0f) continue;
            // Sorted with min and max because the camera's turn decides which corner has the
            // smaller pixel coordinates.
            const bool inFootprint = x >= std::min(lo.x, hi.x) && x <= std::max(lo.x, hi.x) && y >= std::min(lo.y, hi.y) && y <= std::max(lo.y, hi.y);
            (inFootprint ? inside : strays)++;
        }
    EXPECT_EQ(strays, 0) << "pixels changed by shadows away from the cube's shadow";
    // Without this, a scene that drew no shadow at all would also have no strays.
    EXPECT_GT(inside, 100);
}

TEST(LightingTest, SwitchesThatRemoveTheShadow) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 128));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    ShadowScene s;
    const Vector3 litFloor{0, 0, -s.shadowCentre.z};
    struct Case {
        const char* label;
        // Each undo must restore exactly what its apply changed, since all cases run on the same
        // scene. The transparent case works on the cube's own material copy, so the floor stays
        // opaque.
        std::function<void()> apply, undo;
    } cases[] = {
        {"shadows off", [] { RenderSettings::SetShadows(false); }, [] { RenderSettings::SetShadows(true); }},
        {"low-end path", [] { RenderSettings::SetLowEnd(true); }, [] { RenderSettings::SetLowEnd(false); }},
        {"strength 0", [] { RenderSettings::SetShadowStrength(0); }, [] { RenderSettings::SetShadowStrength(1); }},
        {"cube casts none", [&] { s.cube->SetCastShadows(false); }, [&] { s.cube->SetCastShadows(true); }},
        {"no sun", [&] { s.sun->SetEnabled(false); }, [&] { s.sun->SetEnabled(true); }},
        {"transparent cube", [&] { s.cube->GetMaterial()->SetShader(Shader::Find("Unlit/Transparent")); },
         [&] { s.cube->GetMaterial()->SetShader(Shader::Find("Glowshot/Lit")); }},
    };
    for (const Case& c : cases) {
        c.apply();
        auto image = RenderModule::Current()->Capture();
        c.undo();
        // Without the sun the lit spot goes dark too, so comparing the two spots would prove
        // nothing. This case checks for the ambient value instead.
        if (std::string(c.label) == "no sun")
            EXPECT_NEAR(Brightness(s.At(*image, s.shadowCentre)), 0.2f, 0.02f) << c.label << ": ambient only";
        else
            EXPECT_NEAR(Brightness(s.At(*image, s.shadowCentre)), Brightness(s.At(*image, litFloor)), 0.02f) << c.label;
        // A new frame after the undo shows that the switch works both ways and that the next case
        // starts with a shadow to remove.
        auto again = RenderModule::Current()->Capture();
        EXPECT_LT(Brightness(s.At(*again, s.shadowCentre)), 0.3f) << c.label << ": undone, the shadow is back";
    }
}

TEST(LightingTest, SkyGradientRunsFromGroundThroughHorizonToZenith) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(32, 96));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    auto* camGo = GameObject::Create("Camera");
    auto* camera = camGo->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    // 120 degrees from bottom to top in a tall image, so the outer rows look nearly 60 degrees up
    // and down.
    camera->SetFieldOfView(120);
    const Color top{0, 0, 1, 1}, horizon{1, 1, 1, 1}, ground{0, 1, 0, 1};
    RenderSettings::SetSkyTopColor(top);
    RenderSettings::SetSkyHorizonColor(horizon);
    RenderSettings::SetSkyGroundColor(ground);
    // An opaque cube straight ahead stays in front of the sky.
    Material* red = Material::Create(Shader::Find("Glowshot/Unlit"));
    red->SetColor(Color::Red());
    GameObject* cube = Primitives::Create(PrimitiveType::Cube, "Cube", nullptr, red);
    // At this distance and angle the cube covers only about one and a half pixels, just enough for
    // the sample at (16, 48).
    cube->GetTransform()->SetLocalPosition({0, 0, 20});

    RenderSettings::SetSkyGradient(true);
    auto sky = RenderModule::Current()->Capture();
    // Row 94 looks about 59 degrees up and row 1 as far down. Row 52 is about 9 degrees above the
    // horizon, and its column at the left edge keeps clear of the cube.
    const Color up = sky->GetPixel(16, 94), down = sky->GetPixel(16, 1), side = sky->GetPixel(1, 52);
    EXPECT_GT(up.b, 0.9f);
    // The view stops short of straight up, so the limit leaves room for some of the white horizon
    // in the mix.
    EXPECT_LT(up.r, 0.25f) << "looking up shows the zenith colour";
    EXPECT_GT(down.g, 0.9f);
    EXPECT_LT(down.r, 0.1f) << "looking down shows the ground colour";
    EXPECT_GT(side.r, 0.6f);
    EXPECT_GT(side.g, 0.6f) << "near the horizon the horizon colour";
    EXPECT_EQ(sky->GetPixel(16, 48), Color::Red()) << "the sky stays behind opaque objects";

    for (bool lowEnd : {false, true}) {
        RenderSettings::SetSkyGradient(lowEnd);  // off, or on but overruled by the low-end path
        RenderSettings::SetLowEnd(lowEnd);
        auto flat = RenderModule::Current()->Capture();
        // Without the gradient, the top and bottom rows must both be exactly the horizon colour,
        // whichever switch turned it off.
        EXPECT_EQ(flat->GetPixel(16, 94), horizon) << "low end " << lowEnd << ": one colour";
        EXPECT_EQ(flat->GetPixel(16, 1), horizon) << "low end " << lowEnd;
    }
}

TEST(LightingTest, SceneLightingFieldsReachTheSettings) {
    Testing::HeadlessWorld world;
    GameObject* go = GameObject::Create("Lighting");
    auto* lighting = go->AddComponent<SceneLighting>();
    (void)lighting;
    // The defaults keep shadows and the sky gradient off, so old scenes draw as before.
    EXPECT_FALSE(RenderSettings::Shadows());
    EXPECT_FALSE(RenderSettings::SkyGradient());
    RenderSettings::SetShadowResolution(10);
    // Out-of-range values are clamped when set, so the getter returns the value in use: 10 becomes
    // 256 here, and a strength of 3 becomes 1 below.
    EXPECT_EQ(RenderSettings::ShadowResolution(), 256) << "clamped to a usable map";
    RenderSettings::SetShadowStrength(3);
    EXPECT_EQ(RenderSettings::ShadowStrength(), 1.0f);
    RenderSettings::SetShadows(true);
    EXPECT_TRUE(RenderSettings::DrawsShadows());
    RenderSettings::SetLowEnd(true);
    // Shadows are still switched on here. DrawsShadows gives the effective answer, in which the
    // low-end path overrules that wish.
    EXPECT_FALSE(RenderSettings::DrawsShadows());
}

TEST(LightingTest, ShadowMapKeptWhileStillFollowsAMovedCaster) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 128));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    ShadowScene s;
    auto first = RenderModule::Current()->Capture();
    auto still = RenderModule::Current()->Capture();
    EXPECT_EQ(first->Pixels(), still->Pixels()) << "a still scene draws the same picture from the kept map";

    // Moved sideways: the map may lag a frame while casters move, never more.
    const Vector3 step{-2.5f, 0, 0};
    Transform* t = s.cube->GetTransform();
    t->SetLocalPosition(t->LocalPosition() + step);
    // This frame is drawn and discarded, because its shadow may still come from the map made
    // before the move.
    RenderModule::Current()->Capture();
    auto moved = RenderModule::Current()->Capture();
    EXPECT_LT(Brightness(s.At(*moved, s.shadowCentre + step)), 0.3f) << "the shadow is under the cube's new place";
    EXPECT_GT(Brightness(s.At(*moved, s.shadowCentre)), 0.6f) << "its old place is lit again";
}

TEST(LightingTest, RimGlowBrightensTheOutlineOnly) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(128, 128));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    auto* camGo = GameObject::Create("Camera");
    Camera* camera = camGo->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color::Black());
    camGo->GetTransform()->SetLocalPosition({0, 0, -4});
    RenderSettings::SetAmbientLight({0.3f, 0.3f, 0.3f, 1});
    Material* m = Material::Create(Shader::Find("Glowshot/Lit"));
    // Mid grey leaves room below white, so the glow can raise the brightness without being
    // clipped.
    m->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    Primitives::Create(PrimitiveType::Sphere, "Ball", nullptr, m);
    // Takes a new picture on each call, so it shows the material as it is at that moment. The
    // argument is a fraction of the ball's radius of 0.5. At 0.93 the surface is turned well away,
    // facing the viewer by only about sqrt(1 - 0.93 x 0.93) = 0.37.
    auto Sample = [&](float along) {
        auto image = RenderModule::Current()->Capture();
        const Vector3 p = camera->WorldToScreenPoint({along * 0.5f, 0, 0});
        return Brightness(image->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    };
    // Both reference values are taken before a rim colour is set.
    const float centre = Sample(0), edge = Sample(0.93f);
    m->SetColor("_RimColor", Color(1, 0.9f, 0.3f, 1));
    EXPECT_NEAR(Sample(0), centre, 0.03f) << "the face turned to the viewer keeps its colour";
    EXPECT_GT(Sample(0.93f), edge + 0.15f) << "the outline glows";
    // The alpha of the rim colour is its strength. At 0 the outline must return to its first value
    // even though the colour is still set.
    m->SetColor("_RimColor", Color(1, 0.9f, 0.3f, 0));
    EXPECT_NEAR(Sample(0.93f), edge, 0.01f) << "strength 0 turns it off";
}

TEST(LightingTest, RoundCastersDrawTheirLowDetailFormIntoTheShadowMap) {
    Testing::HeadlessWorld world(Testing::OffscreenOptions(256, 256));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    ShadowScene s;
    // A sphere in the cube's place, near enough to the camera to be drawn in full detail.
    s.cube->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::GetPrimitive(PrimitiveType::Sphere));
    // A radius of 1 hides the floor from the camera out to about 1.35, just short of the shadow
    // centre at 1.44. A larger sphere would cover the sampled point.
    s.cube->GetTransform()->SetLocalScale({2, 2, 2});
    // Three indices make one triangle, and the sphere is counted from its first submesh.
    const std::int64_t full = static_cast<std::int64_t>(Mesh::GetPrimitive(PrimitiveType::Sphere)->GetTriangles(0).size() / 3);
    const std::int64_t low = static_cast<std::int64_t>(Mesh::LowDetailOf(Mesh::GetPrimitive(PrimitiveType::Sphere))->GetTriangles(0).size() / 3);
    auto image = RenderModule::Current()->Capture();
    const RenderStats& stats = RenderModule::Current()->LastFrameStats();
    EXPECT_EQ(stats.lowDetailRenderers, 0) << "the camera draws the full sphere";
    EXPECT_EQ(stats.shadowCasters, 2);  // the floor and the sphere
    // The sphere counts with its low form and the floor with its full plane. The same sphere is
    // therefore full for the camera and low for the shadow map within one frame.
    EXPECT_EQ(stats.shadowTriangles, low + static_cast<std::int64_t>(Mesh::GetPrimitive(PrimitiveType::Plane)->GetTriangles(0).size() / 3));
    EXPECT_LT(low * 3, full);
    // The low form still shades the floor where the sphere's shadow falls.
    const Vector3 litFloor{0, 0, -s.shadowCentre.z};
    EXPECT_LT(Brightness(s.At(*image, s.shadowCentre)), 0.5f * Brightness(s.At(*image, litFloor)));
}
