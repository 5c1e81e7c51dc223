// Currency controls: the value texts and their counting, progress bars, the transit shadow and the
// HUD manager's pairing of currencies with counters.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/CurrencyControl.h"
#include "ui/HudManager.h"
#include "ui/ProgressBar.h"
#include "ui/UIShadow.h"

using namespace NimbusTools;

namespace {
/// A counter object: a text with an int value on it.
struct Counter {
    // Members are initialised in the order they are declared, so go has to stay above text, which
    // uses it.
    Engine::GameObject* go = Engine::GameObject::Create("Counter");
    Engine::Text* text = go->AddComponent<Engine::Text>();
    UiIntTextValue* value = nullptr;
    explicit Counter(std::string prefix = {}, std::string postfix = {}) {
        // The object is inactive while it is wired, so the value component becomes active with its
        // text, prefix and postfix in place.
        go->SetActive(false);
        value = go->AddComponent<UiIntTextValue>();
        value->SetText(text);
        value->SetPrefix(std::move(prefix));
        value->SetPostfix(std::move(postfix));
        go->SetActive(true);
    }
};
}  // namespace

TEST(UiIntTextValue, ShowsPrefixValuePostfixAndCountsFromWhatIsShown) {
    Engine::Testing::HeadlessWorld world;
    Counter x("x");
    x.value->SetValue(5);
    EXPECT_EQ(x.text->GetText(), "x5");

    Counter c;
    c.value->SetValue(0);
    c.value->AnimateTo(1000, 1.0f);
    // A steady count would show 250 by now. Ease out-quint gives 1 - 0.75^5, about 0.76, so
    // roughly 760 is shown and the bound of 500 tells the two apart.
    world.Advance(0.25f);
    const int shown = c.value->Value();
    EXPECT_GT(shown, 500) << "ease out-quint runs ahead";
    EXPECT_LT(shown, 1000);
    // The text must match the value at every moment of the count, not just at its end.
    EXPECT_EQ(c.text->GetText(), std::to_string(shown));
    c.value->AnimateTo(0, 0.5f);  // replaces the running count, from the value shown
    world.Step();
    // The new count starts from the number shown. It must not first jump up to the old target of
    // 1000.
    EXPECT_LE(c.value->Value(), shown);
    // Longer than the 0.5 s count, so it has ended exactly on its target.
    world.Advance(0.6f);
    EXPECT_EQ(c.value->Value(), 0);
    EXPECT_FALSE(c.value->IsAnimating());
}

TEST(CurrencyControl, ZeroDurationSetsAtOnceAndLeavesARunningCountAlone) {
    Engine::Testing::HeadlessWorld world;
    Counter c;
    auto* go = Engine::GameObject::Create("Control");
    go->SetActive(false);
    auto* control = go->AddComponent<CurrencyControl>();
    // The first part stays null, so the control has to work with the value text alone.
    control->SetParts(nullptr, c.value);
    go->SetActive(true);
    control->SetValueTo(100, 0.3f);
    // A few frames put the 0.3 s count in mid-run.
    world.Step(3);
    EXPECT_TRUE(c.value->IsAnimating());
    // A duration of 0 writes the number directly and does not stop the count.
    control->SetValueTo(7, 0);
    EXPECT_EQ(c.text->GetText(), "7");
    EXPECT_TRUE(c.value->IsAnimating()) << "the running count goes on";
    // The running count overwrites the 7 on its next frames and ends on its own target of 100. A
    // value set at once therefore only lasts when no count is running.
    world.Advance(0.4f);
    EXPECT_EQ(control->Value(), 100);
}

TEST(ProgressBar, ClampsAndTruncatesThePercentage) {
    Engine::Testing::HeadlessWorld world;
    auto* go = Engine::GameObject::Create("Bar");
    go->SetActive(false);
    auto* text = go->AddComponent<Engine::Text>();
    auto* bar = go->AddComponent<ProgressBar>();
    // Only the text is given. The missing parts must not stop the value from being stored and
    // shown.
    bar->SetParts(nullptr, nullptr, text);
    go->SetActive(true);
    struct Case {
        float in, stored;
        const char* shown;
    };
    // The value is clamped to 0..1 before it is stored. The text is cut and not rounded: 0.999 is
    // 99.9 percent and shows as 99%, so 100% only appears when the bar is full.
    for (const Case& c : {Case{1.5f, 1, "100%"}, Case{-0.2f, 0, "0%"}, Case{0.999f, 0.999f, "99%"}, Case{0.5f, 0.5f, "50%"}}) {
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(bar->Value(), c.stored);
        EXPECT_EQ(text->GetText(), c.shown);
    }
    EXPECT_FLOAT_EQ(bar->Alpha(), 1) << "no group: fully visible";
}

TEST(UIShadow, FadesAPrivateMaterialOnRealTime) {
    Engine::Testing::HeadlessWorld world;
    Engine::Material* shared = Engine::Resources::Load<Engine::Material>("UI/TransitShadowMaterial");
    ASSERT_NE(shared, nullptr);
    // Both shadows are built from the same material, with the image set before the object becomes
    // active.
    auto make = [&](const char* name) {
        auto* go = Engine::GameObject::Create(name);
        go->SetActive(false);
        auto* image = go->AddComponent<Engine::Image>();
        image->SetMaterial(shared);
        // The image starts disabled, so the check after Hide shows that hiding switches it on.
        image->SetEnabled(false);
        auto* shadow = go->AddComponent<UIShadow>();
        shadow->SetShadowImage(image);
        go->SetActive(true);
        return shadow;
    };
    UIShadow* a = make("A");
    UIShadow* b = make("B");
    EXPECT_NE(a->ShadowImage()->GetMaterial(), shared) << "each shadow fades its own copy";

    Engine::Time::SetTimeScale(0.0f);  // real time: the fade plays while the game is paused
    bool hidden = false;
    a->Hide([&] { hidden = true; });
    EXPECT_FLOAT_EQ(a->CurrentFade(), 1) << "hiding starts fully dark, also when nothing was shown";
    EXPECT_TRUE(a->ShadowImage()->Enabled());
    // The default fade is still under way after 0.3 s and over by 0.6 s.
    world.Advance(0.3f);
    EXPECT_GT(a->CurrentFade(), 0.05f);
    EXPECT_LT(a->CurrentFade(), 0.95f);
    EXPECT_FLOAT_EQ(b->CurrentFade(), 0) << "the other shadow is untouched";
    world.Advance(0.3f);
    EXPECT_TRUE(hidden);
    // The image is switched off once the fade is done, so a hidden shadow draws nothing.
    EXPECT_FALSE(a->ShadowImage()->Enabled());

    bool shownDone = false;
    a->Show([&] { shownDone = true; }, 0, 0.2f);
    // The fade has finished but the hold has not. The callback waits for both, and 0.75 s in total
    // covers them.
    world.Advance(0.55f);
    EXPECT_FLOAT_EQ(a->CurrentFade(), 1);
    EXPECT_FALSE(shownDone) << "the 0.2 s hold comes first";
    world.Advance(0.2f);
    EXPECT_TRUE(shownDone);
    // The time scale is shared by all tests, so it is restored here.
    Engine::Time::SetTimeScale(1.0f);
}

TEST(HudManager, UnpairedCurrenciesAreReportedAndOutOfRangeIndicesThrow) {
    Engine::Testing::HeadlessWorld world;
    auto* go = Engine::GameObject::Create("HUD");
    go->SetActive(false);
    auto* hud = go->AddComponent<HudManager>();
    // One definition and no controls, the mismatch under test.
    hud->SetCurrencies({Engine::Ref<CurrencyDefinition>(Engine::Resources::Load<CurrencyDefinition>("UI/Currencies/Stars"))}, {});
    go->SetActive(true);
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Error, "HUD Manager: Wrong currencies setup. Each definition should be paired with a control!"));
    // Despite the error the manager still registers itself and serves its definitions.
    EXPECT_EQ(HudManager::Instance(), hud);
    EXPECT_EQ(hud->GetCurrencyDefinition(0)->Name(), "Stars");
    // Index 0 is valid for definitions but not for controls: each list is checked against its own
    // size.
    EXPECT_THROW(hud->GetCurrencyControl(0), Engine::IndexOutOfRangeException);
    // Negative indices throw too.
    EXPECT_THROW(hud->GetCurrencyDefinition(-1), Engine::IndexOutOfRangeException);
}

TEST(HudManager, TheSandboxCountersShowTheirCurrencies) {
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("UIFrameworkSandbox");
    HudManager* hud = HudManager::Instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->CurrencyCount(), 2);
    // Pairing goes by position: the control at an index shows the icon of the definition at that
    // index.
    EXPECT_EQ(hud->GetCurrencyControl(0)->Image()->GetSprite(), hud->GetCurrencyDefinition(0)->Icon());
    EXPECT_EQ(hud->GetCurrencyDefinition(1)->Name(), "Stars");
    // Only a value above 0 is asked for, because the counts may still be running.
    world.Advance(1.0f);
    EXPECT_GT(hud->GetCurrencyControl(0)->Value(), 0) << "the sandbox sets them counting";
}
