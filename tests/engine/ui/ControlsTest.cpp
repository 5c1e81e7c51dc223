// Controls: buttons (click, interactable, colour transition, subclassing), toggles and groups,
// drop-downs and text fields, driven by touches and keys through the event system.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/core/Input.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
// Serves both as the place of a control and as the point touched, so a tap here hits the control.
constexpr Vector2 Center{640, 360};

// The scene the tests start from. Members are initialised in declaration order, so the event
// system exists before the canvas. Each test creates its HeadlessWorld first and this after it.
struct Screen1 {
    EventSystem* events = MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
};

// Puts an image and the control under test on the same object. The image gives the control an area
// to touch and is the graphic a button tints by default.
template <class T>
T* Control(Canvas* canvas, const std::string& name, Vector2 at, Vector2 size = {200, 60}) {
    Image* image = MakeImage(name, canvas->GetTransform(), at, size);
    return image->GetGameObject()->AddComponent<T>();
}

// Fed text reaches the focused field during a frame, so the step is needed before a test can look
// at the result.
void TypeText(Testing::HeadlessWorld& world, const std::string& text) {
    Input::FeedText(text);
    world.Step();
}
}  // namespace

TEST(Button, ClicksOnlyWhileInteractable) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* button = Control<Button>(s.canvas, "Play", Center);
    int clicks = 0;
    button->OnClick().Subscribe([&] { ++clicks; });
    world.Tap(0, Center);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    world.Tap(0, Center);
    EXPECT_EQ(clicks, 1);
    // Switched on again first, so that the group alone is to blame when the next tap does nothing.
    button->SetInteractable(true);
    // A canvas group above that is not interactable switches the button off too.
    auto* group = s.canvas->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    world.Tap(0, Center);
    EXPECT_EQ(clicks, 1);
    // The button's own flag is still on; the state has to take the groups above it into account.
    EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Disabled);
    group->SetInteractable(true);
    world.Tap(0, Center);
    EXPECT_EQ(clicks, 2);
}

TEST(Button, ColourTransitionTintsTheTargetGraphicWithoutTouchingItsColour) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* button = Control<Button>(s.canvas, "Play", Center);
    Graphic* image = button->TargetGraphic();
    ASSERT_NE(image, nullptr) << "the image on the same object is the default target";
    // The colour set here and the tint of the transition are kept apart. The renderer colour
    // carries the tint, so the game can colour or tween the image while the button fades.
    image->SetColor(Color{0.2f, 0.4f, 0.6f, 1});
    world.TouchDown(0, Center);
    // The touch stays down meanwhile, since the pressed tint lasts only as long as the press.
    world.Advance(0.3f);  // past the fade
    const Color pressed = button->Colors().pressedColor;
    EXPECT_NEAR(image->CanvasRendererColor().r, pressed.r, 1e-4f);
    EXPECT_EQ(image->GetColor(), (Color{0.2f, 0.4f, 0.6f, 1})) << "the game's colour (and its tweens) stay untouched";
    world.TouchUp(0, Center);
    world.Advance(0.3f);
    EXPECT_NEAR(image->CanvasRendererColor().r, button->Colors().normalColor.r, 1e-4f);

    button->SetTransition(Transition::None);
    world.TouchDown(0, Center);
    world.Advance(0.3f);
    // White is the neutral tint, which leaves the image's own colour as it is.
    EXPECT_EQ(image->CanvasRendererColor(), Color::White()) << "no transition: the button animates itself";
    world.TouchUp(0, Center);
    world.Step();
}

namespace {
/// A press animation of the game's kind: it changes its look first, then runs the base.
class PressableButton : public Button {
public:
    // Public, so the click handler in the test can write to the same list; one list is what makes
    // the order of handlers and click visible.
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData& e) override {
        // Checked here as well, because the override runs even before the base class can turn a
        // press away.
        if (IsInteractable()) log.push_back("shrink");
        Button::OnPointerDown(e);
    }
    void OnPointerUp(PointerEventData& e) override {
        if (IsInteractable()) log.push_back("grow");
        Button::OnPointerUp(e);
    }
};
}  // namespace

TEST(Button, SubclassPointerHandlersRunAroundTheClick) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* button = Control<PressableButton>(s.canvas, "Play", Center);
    button->OnClick().Subscribe([&] { button->log.push_back("click"); });
    world.Tap(0, Center);
    // The click comes last because it is raised after pointer up has been handled, so an animation
    // has already been told to grow back when the click handler runs.
    EXPECT_EQ(button->log, (std::vector<std::string>{"shrink", "grow", "click"}));
}

TEST(Toggle, ClickFlipsAndAGroupKeepsOneOn) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* groupGo = RectTransform::CreateUIObject("Group", s.canvas->GetTransform());
    auto* group = groupGo->AddComponent<ToggleGroup>();
    auto* a = Control<Toggle>(s.canvas, "A", {300, 360});
    auto* b = Control<Toggle>(s.canvas, "B", {900, 360});
    Image* check = MakeImage("Check", a->GetTransform(), {100, 30}, {20, 20});
    a->SetCheckGraphic(check);
    // Without a transition the check mark switches at once, so its alpha can be compared right
    // after a tap instead of after a fade.
    a->SetToggleTransition(ToggleTransition::None);
    std::vector<std::string> log;
    a->OnValueChanged().Subscribe([&](bool on) { log.push_back(std::string("a ") + (on ? "on" : "off")); });
    b->OnValueChanged().Subscribe([&](bool on) { log.push_back(std::string("b ") + (on ? "on" : "off")); });
    a->SetGroup(group);
    b->SetGroup(group);
    // The group makes its choice during a frame, not at the moment the toggles join.
    world.Step();
    ASSERT_TRUE(a->IsOn()) << "a group that may not be all off turns its first toggle on";
    EXPECT_FLOAT_EQ(check->CanvasRendererColor().a, 1.0f);
    // Drops the change raised when the group turned the first toggle on.
    log.clear();
    world.Tap(0, {900, 360});
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    // The old toggle goes off before the new one reports on, so a listener to "b on" already finds
    // "a" off.
    EXPECT_EQ(log, (std::vector<std::string>{"a off", "b on"}));
    EXPECT_FLOAT_EQ(check->CanvasRendererColor().a, 0.0f);
    // The one toggle on cannot be switched off by itself.
    world.Tap(0, {900, 360});
    EXPECT_TRUE(b->IsOn());
    EXPECT_EQ(log.size(), 2u) << "nothing changed, nothing raised";
    group->SetAllowSwitchOff(true);
    world.Tap(0, {900, 360});
    EXPECT_FALSE(b->IsOn());
    b->SetIsOnWithoutNotify(true);
    // The third entry is "b off" from the tap before; setting the value without notice adds none.
    EXPECT_EQ(log.size(), 3u);
}

TEST(Dropdown, ListOpensAndPickingAnOptionRaisesTheChange) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* dropdown = Control<Dropdown>(s.canvas, "Projectile", {640, 600}, {300, 50});
    // The label is made by hand and handed over as caption, which then follows the chosen option,
    // starting with the first one added.
    auto* caption = MakeRect("Label", dropdown->GetTransform(), {150, 25}, {280, 50}, {0, 0})->GetGameObject()->AddComponent<Text>();
    dropdown->SetCaptionText(caption);
    dropdown->AddOptions({"Glow", "Car", "Raccoon"});
    std::vector<int> changes;
    dropdown->OnValueChanged().Subscribe([&](int v) { changes.push_back(v); });
    EXPECT_EQ(caption->GetText(), "Glow");
    // Under the drop-down, a button that the open list covers.
    auto* under = Control<Button>(s.canvas, "Under", {640, 470}, {300, 50});
    int underClicks = 0;
    under->OnClick().Subscribe([&] { ++underClicks; });

    world.Tap(0, {640, 600});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The items are 50 high below the drop-down (which spans y 575..625): "Raccoon" is the third.
    world.Tap(0, {640, 575 - 4 - 50 * 2 - 25});
    // The tap was at y = 575 - 4 - 100 - 25 = 446: below the drop-down by a gap of 4, then two
    // whole items and half of the third, which has index 2.
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(caption->GetText(), "Raccoon");
    EXPECT_FALSE(dropdown->IsExpanded());
    // The covered button spans y 445 to 495, so the tap at 446 was inside it as well and would
    // have counted without the list.
    EXPECT_EQ(underClicks, 0) << "the list was on top";

    // Open again and touch elsewhere: the list closes, nothing changes, nothing below is clicked.
    world.Tap(0, {640, 600});
    ASSERT_TRUE(dropdown->IsExpanded());
    // This point holds no control. The touch is spent on closing the list, without picking an
    // option.
    world.Tap(0, {100, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(changes.size(), 1u);
    world.Step();
    // The counterpart to the check above: with the list gone, the same button can be reached.
    world.Tap(0, {640, 470});
    EXPECT_EQ(underClicks, 1);
    // Three options allow indices 0 to 2, so 99 becomes 2.
    dropdown->SetValue(99);
    EXPECT_EQ(dropdown->Value(), 2) << "clamped to the options";
}

TEST(InputField, TypingFollowsTheContentType) {
    struct Case {
        ContentType type;
        std::string typed;
        std::string expected;
    };
    // Integers accept a minus at the front alone, so "-12a-3.5" loses the letter, the second minus
    // and the point. Decimals take a point or a comma, but just one separator: "2.5,1" becomes
    // 2.51 while "-3,25" stays whole. The "ë" checks that a character of several bytes survives.
    for (const Case& c : {Case{ContentType::IntegerNumber, "-12a-3.5", "-1235"}, Case{ContentType::DecimalNumber, "2.5,1", "2.51"},
                         Case{ContentType::DecimalNumber, "-3,25", "-3,25"}, Case{ContentType::Standard, "Zoë 1!", "Zoë 1!"},
                         Case{ContentType::Alphanumeric, "a-b 9", "ab9"}}) {
        SCOPED_TRACE(c.typed);
        // A fresh world for each case, so neither focus nor text carries over.
        Testing::HeadlessWorld world;
        Screen1 s;
        auto* field = Control<InputField>(s.canvas, "Field", Center, {300, 50});
        auto* label = MakeRect("Text", field->GetTransform(), {150, 25}, {280, 50}, {0, 0})->GetGameObject()->AddComponent<Text>();
        field->SetTextComponent(label);
        field->SetContentType(c.type);
        // Text goes to the focused field, so it has to be tapped before typing.
        world.Tap(0, Center);
        ASSERT_TRUE(field->IsFocused());
        TypeText(world, c.typed);
        EXPECT_EQ(field->GetText(), c.expected);
        EXPECT_EQ(label->GetText(), c.expected);
    }
}

TEST(InputField, EditingEndsOnReturnEscapeOrFocusLoss) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* field = Control<InputField>(s.canvas, "Field", Center, {300, 50});
    auto* label = MakeRect("Text", field->GetTransform(), {150, 25}, {280, 50}, {0, 0})->GetGameObject()->AddComponent<Text>();
    auto* placeholder = MakeRect("Hint", field->GetTransform(), {150, 25}, {280, 50}, {0, 0})->GetGameObject()->AddComponent<Text>();
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->SetContentType(ContentType::IntegerNumber);
    std::vector<std::string> changed, ended;
    field->OnValueChanged().Subscribe([&](const std::string& t) { changed.push_back(t); });
    field->OnEndEdit().Subscribe([&](const std::string& t) { ended.push_back(t); });
    // The placeholder shows while the field is empty and hides once there is text.
    EXPECT_TRUE(placeholder->Enabled());

    world.Tap(0, Center);
    TypeText(world, "42");
    EXPECT_FALSE(placeholder->Enabled());
    // A caret after the typed text, inside the label.
    Transform* caret = label->GetTransform()->Find("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->GetGameObject()->ActiveSelf());
    // Two characters were typed, so the caret belongs at position 2. The next check rules out that
    // all positions are the same.
    EXPECT_NEAR(caret->LocalPosition().x, label->CaretPosition(2).x, 1e-3f);
    EXPECT_GT(caret->LocalPosition().x, label->CaretPosition(0).x);
    world.TapKey(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "4");
    world.TapKey(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(caret->GetGameObject()->ActiveSelf());
    EXPECT_EQ(ended, (std::vector<std::string>{"4"}));
    // Text fed in one go raises one change, not one per character. Ending the edit adds no change.
    EXPECT_EQ(changed, (std::vector<std::string>{"42", "4"}));

    // Escape restores the text editing began with.
    world.Tap(0, Center);
    TypeText(world, "99");
    world.TapKey(KeyCode::Escape);
    // Escape drops the typed 99, yet the end of editing is still reported, with the restored text.
    EXPECT_EQ(field->GetText(), "4");
    EXPECT_EQ(ended.back(), "4");

    // Touching elsewhere ends editing too.
    world.Tap(0, Center);
    TypeText(world, "7");
    // Gives the tap below a control to land on, away from the field.
    auto* other = Control<Button>(s.canvas, "Other", {200, 100});
    (void)other;
    world.Tap(0, {200, 100});
    EXPECT_FALSE(field->IsFocused());
    // Typing went on behind the existing "4", and losing focus keeps the result, unlike Escape.
    EXPECT_EQ(ended.back(), "47");
    // Keys typed now go nowhere.
    TypeText(world, "1");
    EXPECT_EQ(field->GetText(), "47");
}

TEST(InputField, SetTextIsFilteredAndLimited) {
    Testing::HeadlessWorld world;
    Screen1 s;
    auto* field = Control<InputField>(s.canvas, "Field", Center);
    field->SetContentType(ContentType::DecimalNumber);
    field->SetCharacterLimit(4);
    // Text set by code passes the same filter as typed text. The separator counts towards the
    // limit of 4, which leaves "12.3".
    field->SetText("12.3456");
    EXPECT_EQ(field->GetText(), "12.3");
    // No character of it passes the filter, so the old text is replaced by an empty one rather
    // than kept.
    field->SetText("x");
    EXPECT_EQ(field->GetText(), "");
}
