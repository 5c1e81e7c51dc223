/*
 * Checks how alerts open, close and leave the service's list, with a running input service whose
 * back button chain the alerts join. AlertsRig registers that service in a host's container, and
 * the tests show alerts through the extension helpers. Closing has two stages: the alert leaves
 * the list and the chain at once, while its object lives on until the closing animation has
 * played. That is why tests check the list right after a close, but advance time before expecting
 * the returned handle to be empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "host/AppHost.h"
#include "services/Alerts.h"
#include "services/BackButtonController.h"
#include "services/CommonUserInputService.h"

using namespace NimbusTools;
using Ext = AlertsServiceExtensions;

namespace {
/// The alerts service with the project's "DefaultAlertsController" and a running input service.
struct AlertsRig {
    // Member order matters: the world is built before everything below it and destroyed last, and
    // the input service exists before the constructor body registers it.
    Engine::Testing::HeadlessWorld world;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    std::shared_ptr<CommonUserInputService> input = std::make_shared<CommonUserInputService>();
    CommonAlertsService alerts;
    AlertsRig() {
        host = Arbor::AppHost::CreateDefault()->Build();
        Arbor::AppHost::AttachAppHost(host);
        Arbor::Ioc::CreateService<CommonUserInputService>(host->ServiceContainer(), input).ExclusivelyBindTo<IUserInputService>().AsSingleton();
        input->Run({});
    }
    // The static_cast checks nothing at run time, so this relies on the input service having
    // created a LegacyBackButtonController.
    BackButtonController& Back() { return static_cast<LegacyBackButtonController*>(input->BackButtonController())->Controller(); }
    // Calls the alert's pointer handler directly, with no event system or hit test, so it covers
    // the alert's reaction and not the way a touch reaches it.
    static void Click(IAlert* a) {
        Engine::PointerEventData data;
        dynamic_cast<Alert*>(a)->OnPointerClick(data);
    }
};
}  // namespace

TEST(Alerts, AMessageStaysUntilClickedThenAnimatesOutAndIsDestroyed) {
    AlertsRig rig;
    rig.world.Log().Clear();  // the rig's scene has no event system, which is reported
    auto alert = Ext::ShowMessage(rig.alerts, "Sorry, you don't have enough money.");
    ASSERT_TRUE(alert);
    // This raw pointer does not follow the object's lifetime, so it is used only before the
    // closing animation has been played out.
    auto* view = dynamic_cast<Alert*>(alert.Get());
    EXPECT_EQ(rig.Back().Count(), 1);
    rig.world.Advance(3.0f);
    ASSERT_TRUE(alert);
    EXPECT_EQ(rig.alerts.ActiveAlerts().size(), 1u);
    auto* text = view->GetGameObject()->GetComponentInChildren<Engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Sorry, you don't have enough money.");
    AlertsRig::Click(alert.Get());
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());
    EXPECT_EQ(rig.Back().Count(), 0);
    alert->Close();  // a second close does nothing
    rig.world.Advance(0.5f);
    EXPECT_FALSE(alert);
    for (auto& e : rig.world.Log().Entries()) EXPECT_EQ(e.kind, Engine::LogKind::Log) << e.text;  // the prefab reads cleanly
}

TEST(Alerts, AHintClosesItselfAfterASecondWithoutAShadeEvenWhileTheGameIsPaused) {
    AlertsRig rig;
    // With the time scale at 0, scaled time stands still, so the alerts can close only if they
    // count unscaled time.
    Engine::Time::SetTimeScale(0);
    auto hint = Ext::ShowHint(rig.alerts, "Swipe to steer");
    auto timed = Ext::ShowMessage(rig.alerts, "Two seconds", 2.0f);
    auto* shade = dynamic_cast<Alert*>(hint.Get())->GetGameObject()->GetComponentInChildren<Engine::Image>();
    rig.world.Advance(0.5f);
    // Checked at 0.5 s, after the fade-in is over, so a zero alpha is the hint's final state and
    // not the start of a fade.
    EXPECT_FLOAT_EQ(shade->GetColor().a, 0.0f);
    rig.world.Advance(0.9f);  // past 0.3 s fade-in + 1 s
    EXPECT_EQ(rig.alerts.ActiveAlerts().size(), 1u);
    // The clock is now at 0.5 + 0.9 + 1.0 = 2.4 s. With the same 0.3 s fade-in the timed message
    // is due at 2.3 s, so it was still open at 1.4 s and is closed here.
    rig.world.Advance(1.0f);
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());
    rig.world.Advance(0.5f);
    EXPECT_FALSE(hint);
    EXPECT_FALSE(timed);
    // The time scale is global, so it is put back for later tests.
    Engine::Time::SetTimeScale(1);
}

TEST(Alerts, ALoadingIndicatorIgnoresClicksHoldsTheBackKeyAndClosesByTag) {
    AlertsRig rig;
    auto loading = Ext::ShowLoadingIndicatorWithTag(rig.alerts, "load");
    auto* view = dynamic_cast<Alert*>(loading.Get());
    // Passing true includes inactive objects in the search, which is needed because the text
    // object is switched off here.
    auto* text = view->GetGameObject()->GetComponentInChildren<Engine::Text>(true);
    EXPECT_FALSE(text->GetGameObject()->ActiveSelf());  // no text: only the panel and the spinner
    AlertsRig::Click(loading.Get());
    rig.world.TapKey(Engine::KeyCode::Escape);
    rig.world.Step(2);
    rig.world.TapKey(Engine::KeyCode::Escape);
    rig.world.Step(2);
    EXPECT_EQ(rig.alerts.ActiveAlerts().size(), 1u);
    rig.alerts.CloseAlert("load");
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());

    // Back closes an alert that allows it.
    Ext::ShowMessage(rig.alerts, "Back closes me");
    rig.world.TapKey(Engine::KeyCode::Escape);
    rig.world.Step(2);
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());
}

TEST(Alerts, ClosingByTagClosesTheOlderOfTwo) {
    AlertsRig rig;
    // Tags need not be unique: one CloseAlert call closes a single match, the alert shown first.
    Ext::ShowMessageWithTag(rig.alerts, "first", "same");
    auto second = Ext::ShowMessageWithTag(rig.alerts, "second", "same");
    rig.alerts.CloseAlert("same");
    ASSERT_EQ(rig.alerts.ActiveAlerts().size(), 1u);
    EXPECT_EQ(rig.alerts.ActiveAlerts()[0], second.Get());
    // An alert destroyed without closing leaves the list and the chain.
    Engine::Object::DestroyImmediate(dynamic_cast<Alert*>(second.Get())->GetGameObject());
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());
    EXPECT_EQ(rig.Back().Count(), 0);
}

TEST(Alerts, WithoutAControllerOrItsPrefabShowingFailsWithTheDocumentedError) {
    const auto root = std::filesystem::temp_directory_path() / "glowshot-no-alerts";
    std::filesystem::create_directories(root);
    AlertsRig rig;
    // An empty resource root leaves no controller prefab to load, which forces the error path.
    Engine::Resources::SetRoot(root.string());
    try {
        Ext::ShowHint(rig.alerts, "nobody sees this");
        FAIL() << "expected MissingReferenceException";
    } catch (const Engine::MissingReferenceException& e) {
        EXPECT_STREQ(e.what(), "Failed to get or create alerts controller.");
    }
    // A failed show must not leave an entry behind in the list.
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());
    std::filesystem::remove_all(root);
}

TEST(Alerts, ATapAnywhereOnTheShadeClosesAMessageThroughTheEventSystem) {
    AlertsRig rig;
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    Ext::ShowMessage(rig.alerts, "Tap to close");
    rig.world.Step(2);
    // Unlike Click(), this tap has to find the alert through the event system, so the shade itself
    // must accept pointer input.
    rig.world.Tap(0, {40, 40});
    rig.world.Step(2);
    EXPECT_TRUE(rig.alerts.ActiveAlerts().empty());
}
