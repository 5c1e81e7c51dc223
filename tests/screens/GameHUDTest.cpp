// The in-game HUD of the real first scene: element flags, the pause button, the praise timing, and
// a layout where the quest boxes, the counters and the pause button never cover each other.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/GameHUDManager.h"
#include "screens/GameScreens.h"

using namespace Engine;
using namespace Glowshot;

namespace {
/// "Main" loaded and booted; the settings route replaced by one the test closes by hand.
struct Hud {
    // The destructor body runs before the members go, so the route is put back while this world
    // still exists.
    Testing::HeadlessWorld world;
    std::function<void()> closeSettings;
    int settingsOpened = 0;
    // Default member initialisers run before the constructor body, so this copies the route while
    // it is still the game's own. Moving the copy below the replacement would save the test's
    // lambda instead.
    std::function<void(std::function<void()>)> savedRoute = GameScreens::ShowSettings;
    Hud() {
        // The lambda holds this Hud by pointer and must not stay in the static route after it. It
        // keeps the closing callback without calling it, so settings count as open until the test
        // calls closeSettings.
        GameScreens::ShowSettings = [this](std::function<void()> closed) {
            ++settingsOpened;
            closeSettings = std::move(closed);
        };
        // The scene loads after the route is replaced, so its boot already sees the test's
        // version.
        world.LoadScene("Main");
        world.Step();
    }
    ~Hud() { GameScreens::ShowSettings = savedRoute; }
    static GameHUDManager& Get() { return *GameHUDManager::Instance(); }
    // A null component counts as not shown, so the helper can take a lookup's result directly.
    static bool Shown(Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
};
}  // namespace

TEST(GameHUD, IngameElementsShowThePauseButtonAndBoxesButNotSettings) {
    Hud hud;
    GameHUDManager& h = Hud::Get();
    // Starting from nothing lets the exact comparison of ActiveElements below prove that ShowUI
    // set the IngameAll flags and no others.
    h.HideUI(HUDElementType::All);
    EXPECT_FALSE(Hud::Shown(h.PauseButton()));
    h.ShowUI(HUDElementType::IngameAll, true);
    EXPECT_TRUE(Hud::Shown(h.PauseButton()));
    EXPECT_TRUE(Hud::Shown(h.CheckBoxes()));
    EXPECT_FALSE(Hud::Shown(h.SettingsButton()));
    EXPECT_EQ(h.ActiveElements(), HUDElementType::IngameAll);
    h.HideUI(HUDElementType::PauseButton);
    EXPECT_FALSE(Hud::Shown(h.PauseButton()));
    EXPECT_TRUE(Hud::Shown(h.CheckBoxes()));
}

TEST(GameHUD, PauseOpensSettingsOnlyWhileAllowedAndComesBackWhenItCloses) {
    Hud hud;
    GameHUDManager& h = Hud::Get();
    h.ShowUI(HUDElementType::IngameAll, true);
    // Hiding the button clears its flag, and that flag is what forbids the pause here: the call
    // below must not reach the settings route.
    h.HideUI(HUDElementType::PauseButton);
    h.ShowPauseIfAllowed();
    EXPECT_EQ(hud.settingsOpened, 0);
    h.ShowUI(HUDElementType::PauseButton, true);
    h.PauseButton()->Press();
    EXPECT_EQ(hud.settingsOpened, 1);
    EXPECT_FALSE(Hud::Shown(h.PauseButton()));
    // Calling an empty std::function throws, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(hud.closeSettings);
    hud.closeSettings();
    EXPECT_TRUE(Hud::Shown(h.PauseButton()));
    EXPECT_TRUE(HasFlags(h.ActiveElements(), HUDElementType::PauseButton));
}

TEST(GameHUD, ADefaultPraiseNeverInterruptsAnotherButATargetsPraiseDoes) {
    Hud hud;
    GameHUDManager& h = Hud::Get();
    h.ShowPerfect();
    // A copy, so the phrase stays comparable after the HUD changes its text.
    const std::string first = h.PerfectText()->GetText();
    EXPECT_NE(std::find(GameHUDManager::prefects.begin(), GameHUDManager::prefects.end(), first), GameHUDManager::prefects.end());
    hud.world.Advance(1.0f);
    h.ShowPerfect();
    EXPECT_EQ(h.PerfectText()->GetText(), first);
    h.ShowPerfect("SMASH!");  // restarts at scale zero with the new phrase
    EXPECT_EQ(h.PerfectText()->GetText(), "SMASH!");
    EXPECT_EQ(h.PerfectText()->GetTransform()->LocalScale().x, 0.0f);
    // Counted from the "SMASH!" call, not from the first praise, which began 2.8 seconds ago by
    // now. The restart has to restart the timing too, and 1.8 seconds must be enough to end it.
    hud.world.Advance(1.8f);
    EXPECT_FALSE(h.IsPerfectActive());
    h.ShowPerfect();
    EXPECT_TRUE(h.IsPerfectActive());
    EXPECT_NE(h.PerfectText()->GetText(), "SMASH!");
}

namespace {
/// A component's rect on its canvas, in world units: x0, y0, x1, y1.
std::array<float, 4> HudBounds(Component* c) {
    // The box starts as the first corner alone and grows over all of them, so the result does not
    // depend on the order of the corners. A turned rect gives the upright box around it.
    const auto corners = RectTransform::Of(c->GetGameObject())->WorldCorners();
    std::array<float, 4> b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vector3& p : corners) b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
    return b;
}
// Strict comparisons let boxes touch: {0, 0, 10, 10} and {10, 0, 20, 10} share an edge, 10 < 10 is
// false, and they do not overlap.
bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}
// The small tolerance absorbs float rounding when an element sits exactly on the safe area's edge.
bool Inside(const std::array<float, 4>& inner, const std::array<float, 4>& outer) {
    const float e = 1e-3f;
    return inner[0] >= outer[0] - e && inner[1] >= outer[1] - e && inner[2] <= outer[2] + e && inner[3] <= outer[3] + e;
}
}  // namespace

TEST(GameHUD, OneToSixQuestBoxesShowClearOfTheCountersAndPauseButtonInsideTheSafeArea) {
    struct Phone {
        int w, h;
        Rect safe;
    };
    // A 9:16 phone, a tall one, and a tall one with a notch and a home bar.
    const Phone phones[] = {{1080, 1920, {0, 0, 1080, 1920}}, {1080, 2340, {0, 0, 1080, 2340}}, {1170, 2532, {0, 102, 1170, 2330}}};
    for (const Phone& phone : phones) {
        // Each phone gets a freshly booted HUD. The screen is resized after the boot, so the
        // layout has to follow the change within the steps below.
        Hud hud;
        Screen::SetSize(phone.w, phone.h);
        Screen::SetSafeArea(phone.safe);
        GameHUDManager& h = Hud::Get();
        h.ShowUI(HUDElementType::IngameAll, true);
        hud.world.Step(3);
        // The pause button's parent is the element fitted to the safe area; the HUD object's own
        // rect, read below, spans the whole canvas.
        Component* root = h.PauseButton()->GetTransform()->Parent()->GetGameObject()->GetComponent<RectTransform>();
        const std::array<float, 4> safe = HudBounds(root), pause = HudBounds(h.PauseButton());
        const std::array<float, 4> money = HudBounds(h.GetCurrencyControl(0)), stars = HudBounds(h.GetCurrencyControl(1));
        // The HUD's root keeps off the notch and the home bar: its edges sit where the safe area's do.
        const std::array<float, 4> whole = HudBounds(h.GetComponent<RectTransform>());
        // Canvas units are not pixels, so the margins are compared as fractions of the height. The
        // notched phone has 2532 - (102 + 2330) = 100 pixels on top, about 0.0395, and 102 below,
        // about 0.0403.
        const float height = whole[3] - whole[1];
        EXPECT_NEAR((whole[3] - safe[3]) / height, 1.0f - (phone.safe.y + phone.safe.height) / phone.h, 0.002f);
        EXPECT_NEAR((safe[1] - whole[1]) / height, phone.safe.y / phone.h, 0.002f);
        for (const auto& fixed : {pause, money, stars}) EXPECT_TRUE(Inside(fixed, safe)) << phone.w << "x" << phone.h;
        EXPECT_FALSE(Overlap(pause, money));
        EXPECT_FALSE(Overlap(money, stars));
        // The same CheckBoxes object is set up again for each count, so the size check also proves
        // that boxes of the previous round are gone.
        for (int count = 1; count <= 6; ++count) {
            h.CheckBoxes()->Initialize(count);
            h.CheckBoxes()->ShowBoxes();
            // One second lets the entrance finish; scale and alpha are expected at 1 afterwards,
            // and bounds taken earlier could be those of smaller boxes.
            hud.world.Advance(1.0f);
            ASSERT_EQ(h.CheckBoxes()->Boxes().size(), static_cast<size_t>(count));
            std::vector<std::array<float, 4>> boxes;
            for (const auto& box : h.CheckBoxes()->Boxes()) {
                EXPECT_TRUE(Hud::Shown(box.Get()));
                EXPECT_NEAR(box->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
                EXPECT_NEAR(box->GetComponent<CanvasGroup>()->Alpha(), 1.0f, 1e-3f);
                boxes.push_back(HudBounds(box.Get()));
            }
            for (size_t i = 0; i < boxes.size(); ++i) {
                const std::string where = std::to_string(phone.w) + "x" + std::to_string(phone.h) + ", box " + std::to_string(i + 1) +
                                          " of " + std::to_string(count);
                EXPECT_TRUE(Inside(boxes[i], safe)) << where;
                for (const auto& fixed : {pause, money, stars}) EXPECT_FALSE(Overlap(boxes[i], fixed)) << where;
                // Starting at i + 1 compares each pair once: six boxes give 15 pairs.
                for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << where;
            }
        }
    }
}
