// The framework's controls: button sounds and haptics, the currency module, the switch toggle,
// tabs and the duplicates list.
#include <gtest/gtest.h>

#include "UITestRig.h"
#include "engine/core/Time.h"
#include "services/AudioLibrary.h"
#include "ui/CurrencyButtonModule.h"
#include "ui/DuplicatesList.h"
#include "ui/NimbusButton.h"
#include "ui/NimbusToggle.h"
#include "ui/SandboxScreens.h"
#include "ui/Tabs.h"

using namespace NimbusTools;
using namespace UIFrameworkTest;
using Engine::Vector2;

namespace {
// Sends touches to controls at fixed screen points and checks their state and what the recorded
// services received. Most tests use a Rig, whose sound and haptic lists keep growing during a
// test, so the expected sizes are running totals. Controls that are wired by setters sit on an
// inactive holder until their parts are set, so that they wake up complete. The remaining tests
// run in a bare HeadlessWorld, either to go without services or because they need no touches.
constexpr Vector2 At{300, 300};
}

TEST(NimbusButton, PressPlaysTheClickAndBothEdgesGiveTheirHaptics) {
    Rig rig;
    auto* button = rig.Control<NimbusButton>("Button", At);
    int down = 0, up = 0;
    button->PressedDown.Subscribe([&](Engine::PointerEventData&) { ++down; });
    button->GoesUp.Subscribe([&](Engine::PointerEventData&) { ++up; });
    // A tap is a press and a release, so each event is raised once.
    rig.world.Tap(0, At);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);
    // One tap gives one sound but two haptics. The sizes are asserted because the lists are
    // indexed next.
    ASSERT_EQ(rig.audio->sfx.size(), 1u);
    EXPECT_EQ(rig.audio->sfx[0], AudioLibrary::Instance()->DefaultButtonClick()) << "the library's default click";
    ASSERT_EQ(rig.haptics->feedback.size(), 2u);
    // The order matters: the press gives the light impact and the release the soft one.
    EXPECT_EQ(rig.haptics->feedback[0], HapticFeedbackType::LightImpact);
    EXPECT_EQ(rig.haptics->feedback[1], HapticFeedbackType::SoftImpact);

    button->SetMuteSfx(true);
    button->SetPressDownFeedback(HapticFeedbackType::None);
    // Sounds stay at 1 because of the mute. Haptics go from 2 to 3, as only the release adds one.
    rig.world.Tap(0, At);
    EXPECT_EQ(rig.audio->sfx.size(), 1u) << "muted";
    EXPECT_EQ(rig.haptics->feedback.size(), 3u) << "None gives nothing; the release still does";
}

TEST(NimbusButton, PressAnimationsGoAndComeBack) {
    Rig rig;
    auto* clickable = rig.Control<ClickableNimbusButton>("Lower", At, {200, 100});
    clickable->Reset();  // the editor's reset: pressed 15 units lower
    // Press and release are sent separately here, with a step after each, so that the pressed
    // state can be read in between.
    rig.world.TouchDown(0, At);
    rig.world.Step();
    // The height shrinks by the 15 units: 100 - 15 = 85 while held, and 100 again after the
    // release.
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(clickable->GetGameObject())->GetRect().height, 85);
    rig.world.TouchUp(0, At);
    rig.world.Step();
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(clickable->GetGameObject())->GetRect().height, 100);

    // Far enough from the first button that touches reach only this one.
    const Vector2 other{700, 300};
    auto* scalable = rig.Control<ScalableNimbusButton>("Squeeze", other);
    Engine::Time::SetTimeScale(0);  // the squeeze plays on real time
    rig.world.TouchDown(0, other);
    rig.world.Step();
    // The squeeze has to be over within this time, since the scale is expected at its final 0.9.
    rig.world.Advance(0.15f);
    EXPECT_NEAR(scalable->GetTransform()->LocalScale().x, 0.9f, 1e-4f);
    rig.world.TouchUp(0, other);
    rig.world.Step();
    rig.world.Advance(0.15f);
    EXPECT_NEAR(scalable->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
    // The time scale is global, so it has to be put back or later tests would run with stopped
    // time.
    Engine::Time::SetTimeScale(1);

    scalable->SetInteractable(false);
    // The earlier presses have already filled the list, so the check compares with its size before
    // the tap.
    const auto feedbackBefore = rig.haptics->feedback.size();
    rig.world.Tap(0, other);
    EXPECT_EQ(rig.haptics->feedback.size(), feedbackBefore) << "a switched-off button neither animates nor buzzes";
}

TEST(NimbusButton, WorksSilentlyWithoutServices) {
    Engine::Testing::HeadlessWorld world;
    // Without a Rig, everything a touch needs is built by hand: the event system, a canvas with a
    // raycaster, and an image for the ray to hit.
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    auto* go = Engine::RectTransform::CreateUIObject("Canvas");
    go->AddComponent<Engine::Canvas>()->UpdatePlacement();
    go->AddComponent<Engine::GraphicRaycaster>();
    auto* b = Engine::RectTransform::CreateUIObject("Button", go->GetTransform());
    Engine::RectTransform::Of(b)->SetAnchoredPosition({0, 0});
    b->AddComponent<Engine::Image>();
    auto* button = b->AddComponent<NimbusButton>();
    int clicks = 0;
    button->OnClick().Subscribe([&] { ++clicks; });
    // The button is anchored at {0, 0}, and this is the screen point where the tap has to meet it.
    world.Tap(0, {640, 360});
    EXPECT_EQ(clicks, 1);
    // Exceptions are counted as well as errors, so one that is caught and only logged still fails
    // the test.
    EXPECT_EQ(world.Log().Count(Engine::LogKind::Error) + world.Log().Count(Engine::LogKind::Exception), 0u);
}

TEST(CurrencyButtonModule, ChargesOnceAndReportsWhatIsMissing) {
    Rig rig;
    auto* button = rig.Control<NimbusButton>("Buy", At);
    auto* module = button->GetGameObject()->AddComponent<CurrencyButtonModule>();
    // The module finds its button on its own object, so the button has to be there before the
    // module is added.
    ASSERT_EQ(module->Button(), button) << "binds to the button beside it";
    std::string placement;
    rig.save->CurrencyChanged.Subscribe([&](int, int, int, const std::string& where) { placement = where; });
    module->SetPlacement("shop_speed");

    struct Case {
        int stars, cost;
        bool oneTime;
        int clicks, expectStars, expectSuccess, expectMissing;
    };
    // In order: 40 stars cannot pay 50, so nothing is charged and 10 are reported missing. With
    // 120 stars, two taps on a one-time purchase charge once and leave 70. Without the one-time
    // limit both taps charge, leaving 20.
    for (const Case& c : {Case{40, 50, true, 1, 40, 0, 10}, Case{120, 50, true, 2, 70, 1, 0}, Case{120, 50, false, 2, 20, 2, 0}}) {
        // The label differs from the module's placement, so this call cannot be what puts
        // "shop_speed" into placement.
        rig.save->SetCurrency(1, c.stars, "test");
        module->SetIsOneTimePurchase(c.oneTime);
        module->Init(1, c.cost);
        int success = 0, missing = 0;
        // The handlers capture locals of this iteration, so they are unsubscribed by these tokens
        // before the iteration ends.
        auto s = module->SuccessPurchase.Subscribe([&] { ++success; });
        auto m = module->NotEnough.Subscribe([&](int n) { missing = n; });
        module->SetEnabled(false);  // a fresh purchase state per case
        module->SetEnabled(true);
        for (int i = 0; i < c.clicks; ++i) rig.world.Tap(0, At);
        EXPECT_EQ(rig.save->GetCurrency(1), c.expectStars) << c.stars << " stars, cost " << c.cost;
        EXPECT_EQ(success, c.expectSuccess);
        EXPECT_EQ(missing, c.expectMissing);
        module->SuccessPurchase.Unsubscribe(s);
        module->NotEnough.Unsubscribe(m);
        // A refused purchase spends nothing, so the placement is only checked after a success.
        if (c.expectSuccess > 0) EXPECT_EQ(placement, "shop_speed");
        // Start the next case unbought.
        button->GetGameObject()->SetActive(false);
        // Destroyed at once and not later, so the old module is gone before its replacement is
        // added and a tap never meets two modules on one button.
        Engine::Object::DestroyImmediate(module);
        button->GetGameObject()->SetActive(true);
        module = button->GetGameObject()->AddComponent<CurrencyButtonModule>();
        // The new module starts without a placement, so it has to be set again.
        module->SetPlacement("shop_speed");
    }
}

TEST(NimbusButtonModule, WithoutAButtonLogsItsTypeName) {
    Engine::Testing::HeadlessWorld world;
    Engine::GameObject::Create("Lonely")->AddComponent<CurrencyButtonModule>();
    // The message carries the concrete type's name, although the check is about modules in
    // general. It is logged on adding the component, with no frame stepped.
    EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Error, "CurrencyButtonModule requires an any NimbusButton to bind to."));
}

TEST(NimbusToggle, InitWithIsSilentAndAPlayerChangeIsHeard) {
    Rig rig;
    auto* toggle = rig.Control<NimbusToggle>("Switch", At, {150, 70});
    auto* knob = Engine::RectTransform::CreateUIObject("Knob", toggle->GetTransform());
    auto* knobImage = knob->AddComponent<Engine::Image>();
    // The knob lies over the switch. As it is no raycast target, the touch goes to the toggle's
    // own image.
    knobImage->SetRaycastTarget(false);
    toggle->SetGraphics(knobImage, toggle->GetComponent<Engine::Image>());
    // The first position is for on and the second for off, as the checks at 40 and -40 show.
    toggle->SetPositions({40, 0, 0}, {-40, 0, 0});

    // Setting the state this way skips the slide, the sound and the haptic, which suits showing a
    // stored setting.
    toggle->InitWith(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FLOAT_EQ(knob->GetTransform()->LocalPosition().x, 40) << "placed at once";
    // The background is green when on and turns red when off.
    EXPECT_EQ(toggle->GetComponent<Engine::Image>()->GetColor(), (Engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(rig.audio->sfx.empty());
    EXPECT_TRUE(rig.haptics->feedback.empty());

    rig.world.Tap(0, At);
    EXPECT_FALSE(toggle->IsOn());
    ASSERT_EQ(rig.audio->sfx.size(), 1u);
    EXPECT_EQ(rig.audio->sfx[0], AudioLibrary::Instance()->DefaultToggleClick());
    ASSERT_EQ(rig.haptics->feedback.size(), 1u);
    EXPECT_EQ(rig.haptics->feedback[0], HapticFeedbackType::Selection);
    // Halfway through the slide. The bounds only ask for a point strictly between the ends, so
    // they do not depend on the easing.
    rig.world.Advance(0.2f);
    const float midway = knob->GetTransform()->LocalPosition().x;
    EXPECT_LT(midway, 40);
    EXPECT_GT(midway, -40) << "slides over 0.4 s";
    // 0.5 s in total, past the end of the slide.
    rig.world.Advance(0.3f);
    EXPECT_NEAR(knob->GetTransform()->LocalPosition().x, -40, 1e-3);
    EXPECT_EQ(toggle->GetComponent<Engine::Image>()->GetColor(), (Engine::Color{1, 0, 0, 1}));
}

TEST(Tabs, SelectingFollowsClicksExceptLockedOrAlreadySelectedTabs) {
    Rig rig;
    auto* holder = Engine::GameObject::Create("Tabs");
    // The holder stays inactive until the lists are set, so the control does not start with empty
    // ones.
    holder->SetActive(false);
    auto* tabs = holder->AddComponent<TabsControl>();
    std::vector<Engine::Ref<TabButton>> buttons;
    std::vector<Engine::Ref<TabPage>> pages;
    for (int i = 0; i < 3; ++i) {
        // The tabs are centred at x = 150, 400 and 650, the points tapped below.
        buttons.emplace_back(rig.Control<TabButton>("Tab" + std::to_string(i), {150.0f + 250.0f * i, 600}));
        pages.emplace_back(Engine::GameObject::Create("Page" + std::to_string(i))->AddComponent<TabPage>());
    }
    tabs->SetTabsAndPages(buttons, pages);
    holder->SetActive(true);
    // Activating the control gives each button its place in the list as its index.
    EXPECT_EQ(buttons[2]->Idx, 2);
    std::vector<int> changes;
    // Subscribed after activation, so the list holds only changes made by the taps.
    tabs->SelectionChanged.Subscribe([&](int i) { changes.push_back(i); });

    rig.world.Tap(0, {400, 600});
    EXPECT_EQ(tabs->SelectedIdx(), 1);
    EXPECT_TRUE(buttons[1]->IsSelected());
    EXPECT_TRUE(pages[1]->GetGameObject()->ActiveSelf());
    rig.world.Tap(0, {400, 600});
    EXPECT_EQ(changes.size(), 1u) << "clicking the selected tab raises nothing";

    buttons[2]->IsLocked = true;
    rig.world.Tap(0, {650, 600});
    EXPECT_EQ(tabs->SelectedIdx(), 1) << "a locked tab changes nothing";

    rig.world.Tap(0, {150, 600});
    EXPECT_EQ(tabs->SelectedIdx(), 0);
    EXPECT_FALSE(buttons[1]->IsSelected());
    EXPECT_FALSE(pages[1]->GetGameObject()->ActiveSelf()) << "the previous page hides";
    // Five steps of input leave only two changes: the repeated tap and the locked tab add nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST(Tabs, UnequalTabsAndPagesAreReportedAndTheControlSwitchesOff) {
    Engine::Testing::HeadlessWorld world;
    auto* holder = Engine::GameObject::Create("Shop tabs");
    holder->SetActive(false);
    auto* tabs = holder->AddComponent<TabsControl>();
    std::vector<Engine::Ref<TabPage>> pages{Engine::Ref<TabPage>(Engine::GameObject::Create("Page")->AddComponent<TabPage>())};
    // No tabs against one page. The lists are given before activation, and the error has to name
    // the object.
    tabs->SetTabsAndPages({}, pages);
    holder->SetActive(true);
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Error, "TabsControl (Shop tabs): Tabs and Pages don't match!"));
    // Only the component is switched off, not its object.
    EXPECT_FALSE(tabs->Enabled());
}

TEST(DuplicatesList, KeepsTheTemplateClonesWhatIsMissingAndDestroysTheRest) {
    Engine::Testing::HeadlessWorld world;
    auto* parent = Engine::RectTransform::CreateUIObject("List");
    auto* holder = Engine::GameObject::Create("Holder");
    holder->SetActive(false);
    auto* list = holder->AddComponent<RectTransformDuplicatesList>();
    std::vector<Engine::Ref<Engine::RectTransform>> items;
    for (int i = 0; i < 5; ++i)
        items.emplace_back(Engine::RectTransform::Of(Engine::RectTransform::CreateUIObject("Item" + std::to_string(i), parent->GetTransform())));
    // The first item serves as the template, and the other four are duplicates already present.
    list->SetItems(items);
    holder->SetActive(true);

    std::vector<int> order;
    // The last argument moves the template to the end: indices 1 and 2 are set up first, then 0.
    list->Init(3, [&](Engine::RectTransform*, int i) { order.push_back(i); }, true);
    // The surplus items are destroyed by the end of this step. Their Refs then test as false.
    world.Step();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0})) << "the template last when asked";
    EXPECT_FALSE(items[3]) << "items past the total are destroyed";
    EXPECT_FALSE(items[4]);
    EXPECT_EQ((*list)[0], items[0].Get());

    // Shrinks the list to the template alone, so that the next Init has to clone two items.
    list->Init(1);
    world.Step();
    ASSERT_EQ(list->Count(), 1);
    // The callback runs for each item with its index, so the third one becomes "Made2".
    list->Init(3, [](Engine::RectTransform* rt, int i) { rt->GetGameObject()->SetName("Made" + std::to_string(i)); });
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[2]->GetTransform()->Parent(), parent->GetTransform()) << "clones go under the template's parent";
    EXPECT_EQ((*list)[2]->GetGameObject()->Name(), "Made2");

    // A total of 0 still keeps one item, since later clones are copied from it. The request is
    // logged as an error.
    list->Init(0);
    world.Step();
    EXPECT_EQ(list->Count(), 1) << "the template survives";
    EXPECT_TRUE(items[0]);
    EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Error, "keeps its template item"));
}
