/*
 * Renders offscreen at 540 by 960 and judges the alert and the default splash by a few sampled
 * pixels, not by a reference picture. Both tests first make a light grey camera background, so a
 * dark sample must come from what is drawn over it. The captured frame is also written as a PNG to
 * the temporary directory, where it can be looked at after a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "engine/testing/ImageComparison.h"
#include "services/Alerts.h"
#include "services/NimbusAppSplash.h"

using namespace NimbusTools;

namespace {
struct Pixel {
    int r, g, b;
};
// Takes a position as fractions of the size, so 0 is the first pixel and 1 the last: at a width of
// 540, 0.5 gives int(0.5 * 539) = 269. Fractions outside 0 to 1 are not checked and must not be
// passed.
Pixel At(const Engine::Texture2D& img, float fx, float fy) {
    const int x = int(fx * float(img.Width() - 1)), y = int(fy * float(img.Height() - 1));
    const auto& p = img.Pixels();
    // Rows lie one after another with four values per pixel; the fourth is left out of the result.
    const std::size_t i = (std::size_t(y) * std::size_t(img.Width()) + std::size_t(x)) * 4;
    return {p[i], p[i + 1], p[i + 2]};
}
// A sum of three channels, so a limit written as 3 * 120 means an average of 120 per channel.
int Brightness(Pixel p) { return p.r + p.g + p.b; }
void MakeBrightCamera() {
    auto* cam = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    cam->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor({0.9f, 0.9f, 0.9f, 1});
}
}  // namespace

TEST(ServicesImage, AnAlertDarkensTheScreenAndShowsItsPanelWithTheMessage) {
    Engine::Testing::HeadlessWorld world(Engine::Testing::OffscreenOptions(540, 960));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    MakeBrightCamera();
    CommonAlertsService alerts;
    AlertsServiceExtensions::ShowLoadingIndicator(alerts, "Loading the level");
    world.Advance(0.5f);
    auto image = Engine::RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    Engine::RenderModule::WritePng(*image, (std::filesystem::temp_directory_path() / "glowshot-alert.png").string());
    EXPECT_LT(Brightness(At(*image, 0.05f, 0.05f)), 3 * 120);  // the shade over the bright background
    const Pixel panel = At(*image, 0.15f, 0.5f);                // left part of the panel, beside the text
    EXPECT_LT(Brightness(panel), 3 * 100);
    EXPECT_GT(panel.b, panel.r);  // the panel's night blue
}

TEST(ServicesImage, TheDefaultSplashShowsTheGamesPictureOverEverything) {
    Engine::Testing::HeadlessWorld world(Engine::Testing::OffscreenOptions(540, 960));
    GLOWSHOT_REQUIRE_OFFSCREEN();
    MakeBrightCamera();
    NimbusAppSplashConfig config;
    config.Sprite = Engine::Resources::Load<Engine::Sprite>("Splash/GlowshotSplash");
    NimbusAppSplashController splash(config);
    auto show = splash.ShowAsync({});
    world.Step(5);
    auto image = Engine::RenderModule::Current()->Capture();
    ASSERT_TRUE(image);
    Engine::RenderModule::WritePng(*image, (std::filesystem::temp_directory_path() / "glowshot-splash.png").string());
    const Pixel sky = At(*image, 0.5f, 0.03f);
    EXPECT_LT(Brightness(sky), 3 * 80);  // the night sky, not the bright background
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(Brightness(At(*image, 0.593f, 0.365f)), 3 * 200);  // the glowing shot
}
