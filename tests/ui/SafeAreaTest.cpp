// Safe areas and the UI camera: fitting rects to the safe area, following its changes and the
// window's size.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/SafeArea.h"
#include "ui/SafeAreaCanvas.h"
#include "ui/UICamera.h"

using namespace NimbusTools;
using Engine::Vector2;

namespace {
/// A portrait canvas scaled from 1080x1920 with a stretched child holding a SafeArea.
struct Portrait {
    Engine::Canvas* canvas;
    Engine::RectTransform* content;
    // The screen size is set before the canvas exists, and UpdatePlacement runs before the child
    // is made, so the scale already matches w and h when a test adds its component.
    Portrait(int w, int h) {
        Engine::Screen::SetSize(w, h);
        auto* go = Engine::RectTransform::CreateUIObject("Canvas");
        canvas = go->AddComponent<Engine::Canvas>();
        auto* scaler = go->AddComponent<Engine::CanvasScaler>();
        scaler->SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetScreenMatchMode(Engine::ScreenMatchMode::Expand);
        canvas->UpdatePlacement();
        content = Engine::RectTransform::Of(Engine::RectTransform::CreateUIObject("Content", go->GetTransform()));
    }
};
}  // namespace

TEST(SafeArea, InsetsByTheSafeAreaInCanvasUnitsLessWhatIsGivenBack) {
    Engine::Testing::HeadlessWorld world;
    Portrait p(720, 1280);
    // The scale factor is pixels per canvas unit: 720 / 1080 is about 0.667, so an 80 px inset is
    // 120 units.
    const float k = p.canvas->ScaleFactor();
    ASSERT_NEAR(k, 720.0f / 1080.0f, 1e-4f);
    auto* safe = p.content->GetGameObject()->AddComponent<SafeArea>();
    EXPECT_EQ(p.content->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(p.content->AnchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(p.content->OffsetMin(), (Vector2{0, 0})) << "the whole screen is safe: no offsets";
    EXPECT_EQ(p.content->OffsetMax(), (Vector2{0, 0}));

    // A notch of 80 px at the top; 30 units of it are given back.
    p.content->GetGameObject()->SetActive(false);
    // The rect is x, y, width, height from the bottom left, so a height of 1200 on a 1280 screen
    // leaves 80 px at the top. No world step follows, so enabling the object has to apply the new
    // area by itself.
    Engine::Screen::SetSafeArea({0, 0, 720, 1200});
    p.content->GetGameObject()->SetActive(true);
    EXPECT_NEAR(p.content->OffsetMax().y, -80.0f / k, 1e-3f) << "pixels become canvas units";
    // The setter takes effect without a step: 120 units of inset less 30 leave 90, so the top
    // offset becomes -90.
    safe->SetExpandArea({.top = 30});
    EXPECT_NEAR(p.content->OffsetMax().y, -(80.0f / k - 30.0f), 1e-3f) << "30 units of the notch given back";
    // 500 is more than the 120 units there are. Unclamped, the offset would be +380 and the
    // content would reach past the canvas.
    safe->SetExpandArea({.top = 500});
    EXPECT_NEAR(p.content->OffsetMax().y, 0, 1e-3f) << "but never below 0";
    EXPECT_EQ(p.content->OffsetMin(), (Vector2{0, 0})) << "the other sides have no inset to give back";
}

TEST(SafeArea, FollowsANotchThatAppearsLater) {
    Engine::Testing::HeadlessWorld world;
    Portrait p(1080, 2400);
    p.content->GetGameObject()->AddComponent<SafeArea>();
    world.Step();
    EXPECT_EQ(p.content->OffsetMax(), (Vector2{0, 0}));
    // The area runs from y = 60 to 2280, so 60 px are lost at the bottom and 120 at the top. The
    // object stays active this time, so a frame has to notice the change.
    Engine::Screen::SetSafeArea({0, 60, 1080, 2400 - 60 - 120});
    world.Step();
    EXPECT_NEAR(p.content->OffsetMax().y, -120.0f / p.canvas->ScaleFactor(), 1e-3f);
    EXPECT_NEAR(p.content->OffsetMin().y, 60.0f / p.canvas->ScaleFactor(), 1e-3f);
}

TEST(SafeAreaCanvas, AnchorsToTheSafeAreaAndFollowsItsChanges) {
    Engine::Testing::HeadlessWorld world;
    Portrait p(720, 1280);
    p.content->GetGameObject()->SetActive(false);
    auto* fitter = p.content->GetGameObject()->AddComponent<SafeAreaCanvas>();
    // The component sits on an inactive object, so Reset runs before it is first enabled.
    fitter->Reset();
    p.content->GetGameObject()->SetActive(true);
    EXPECT_EQ(p.content->AnchorMin(), (Vector2{0, 0})) << "a safe area equal to the screen gives the whole canvas";
    EXPECT_EQ(p.content->AnchorMax(), (Vector2{1, 1}));

    // The height of 1088 puts the top edge at 1152: the anchors become 64 / 1280 = 0.05 and 1152 /
    // 1280 = 0.9.
    Engine::Screen::SetSafeArea({0, 64, 720, 1280 - 64 - 128});
    world.Step(2);
    EXPECT_NEAR(p.content->AnchorMin().y, 64.0f / 1280.0f, 1e-5f);
    EXPECT_NEAR(p.content->AnchorMax().y, 1.0f - 128.0f / 1280.0f, 1e-5f);
    Engine::Screen::ClearSafeAreaOverride();
    world.Step(2);
    EXPECT_EQ(p.content->AnchorMax(), (Vector2{1, 1}));
}

TEST(UICamera, OneWorldUnitIsOnePixelAlsoAfterAResize) {
    Engine::Testing::HeadlessWorld world;
    Engine::Screen::SetSize(540, 960);
    auto* go = Engine::GameObject::Create("UI Camera");
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->SetOrthographic(true);
    go->AddComponent<UICamera>();
    EXPECT_EQ(UICamera::Instance()->Camera(), cam);
    // An orthographic size is half the visible height, so 960 / 2 = 480 makes one unit one pixel.
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 480);
    // No frame runs before the check, so the camera must follow the resize without one: 2400 / 2 =
    // 1200.
    Engine::Screen::SetSize(1080, 2400);
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 1200);
}
