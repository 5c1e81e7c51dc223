/*
 * Runs the haptic service against the Android vibrations module and reads what reached
 * VibrationManager, whose static call list stands in for a device. HapticRig binds the module into
 * a container, runs the service with it, switches it on and clears the list. A test then asks for
 * feedback, advances game time where repeats are involved and inspects the list. One test uses an
 * empty container instead, to show that requests are dropped when there is no module.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/VibrationManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "host/ServiceContainer.h"
#include "services/CommonHapticService.h"
#include "services/NimbusVibrations.h"

using namespace NimbusTools;
using namespace NimbusTools::NimbusVibrations;
using Engine::VibrationManager;

namespace {
/// A haptic service over the real Android vibrations module, as the boot wires them.
struct HapticRig {
    Engine::Testing::HeadlessWorld world;
    // Declared before the service and so destroyed after it, since Run is given the container's
    // address.
    Arbor::Ioc::ServiceContainer container;
    CommonHapticService service;
    HapticRig() {
        // The module has to be bound before Run, which looks for it in the container; a service
        // that finds none reports itself as unsupported.
        Arbor::Ioc::CreateService<NimbusVibrationsService_Android>(container)
            .ExclusivelyBindTo<NimbusVibrationsService>()
            .ExclusivelyBindTo<IHapticServiceModule>()
            .AsSingleton();
        service.Run({}, &container);
        service.SetIsEnabled(true);
        // Drops what was recorded up to here, so tests can count calls from zero.
        VibrationManager::ClearCalls();
    }
    // Needs at least one recorded call, since back() on an empty list is undefined.
    const Engine::VibrationCall& Last() const { return VibrationManager::Calls().back(); }
};
}  // namespace

TEST(HapticService, FeedbackKindsPlayTheirPresetsThroughTheVibrationBridge) {
    HapticRig rig;
    struct Case {
        HapticFeedbackType type;
        std::int64_t ms;
        std::int32_t amplitude;
        bool low;
    };
    // Several kinds share a preset: None, SoftImpact and LightImpact give 10 ms at amplitude 25,
    // HeavyImpact and RigidImpact 35 ms at 200. None does vibrate as a single feedback, unlike in
    // DoMultipleFeedback, where it starts nothing.
    const Case cases[] = {
        {HapticFeedbackType::None, 10, 25, true},        {HapticFeedbackType::SoftImpact, 10, 25, true},
        {HapticFeedbackType::LightImpact, 10, 25, true}, {HapticFeedbackType::MediumImpact, 15, 100, false},
        {HapticFeedbackType::HeavyImpact, 35, 200, false}, {HapticFeedbackType::RigidImpact, 35, 200, false},
        {HapticFeedbackType::Success, 15, 20, true},     {HapticFeedbackType::Failure, 15, 20, true},
        {HapticFeedbackType::Selection, 15, 15, true},
    };
    for (const Case& c : cases) {
        rig.service.DoFeedback(c.type);
        ASSERT_FALSE(VibrationManager::Calls().empty());
        EXPECT_EQ(rig.Last().durationMs, c.ms) << Engine::Enums::ToString(c.type);
        EXPECT_EQ(rig.Last().amplitude, c.amplitude) << Engine::Enums::ToString(c.type);
        EXPECT_EQ(rig.Last().isLowAmplitude, c.low) << Engine::Enums::ToString(c.type);
        EXPECT_TRUE(rig.Last().accepted);
    }
    EXPECT_EQ(VibrationManager::Calls().size(), std::size(cases));
}

TEST(HapticService, AConnectedControllerRumblesForThePresetDurationAtAmplitudeOver255) {
    HapticRig rig;
    std::int64_t ms = 0;
    float strength = 0;
    // The backend writes to two locals by reference, so it must be removed before they go out of
    // scope; setting an empty one further down does that. Returning true is what marks the call as
    // rumbled.
    VibrationManager::SetRumbleBackend([&](std::int64_t d, float s) {
        ms = d, strength = s;
        return true;
    });
    rig.service.DoFeedback(HapticFeedbackType::HeavyImpact);
    EXPECT_EQ(ms, 35);
    EXPECT_FLOAT_EQ(strength, 200.0f / 255.0f);
    EXPECT_TRUE(rig.Last().rumbled);
    VibrationManager::SetRumbleBackend({});  // nothing connected: only recorded
    rig.service.DoFeedback(HapticFeedbackType::HeavyImpact);
    EXPECT_FALSE(rig.Last().rumbled);
    EXPECT_EQ(VibrationManager::Calls().size(), 2u);
}

TEST(HapticService, RepeatsRunOnGameTimeStopByTagAndFollowTheSwitch) {
    HapticRig rig;
    // With 0 as the third value the three repeats do not fall into one frame: they come about 0.1
    // s apart.
    rig.service.DoMultipleFeedback({HapticFeedbackType::Success, 3, 0, ""});
    EXPECT_EQ(rig.service.ActiveMultipleFeedbackCount(), 1);
    rig.world.Advance(0.5f);
    ASSERT_EQ(VibrationManager::Calls().size(), 3u);
    EXPECT_NEAR(VibrationManager::Calls()[1].time - VibrationManager::Calls()[0].time, 0.1, 0.02);
    EXPECT_EQ(rig.service.ActiveMultipleFeedbackCount(), 0);

    // Nothing starts for a count of 0 or type None.
    rig.service.DoMultipleFeedback({HapticFeedbackType::Success, 0, 0, ""});
    rig.service.DoMultipleFeedback({HapticFeedbackType::None, 3, 0, ""});
    EXPECT_EQ(rig.service.ActiveMultipleFeedbackCount(), 0);

    VibrationManager::ClearCalls();
    HapticServiceExtensions::DoInfiniteFeedback(rig.service, HapticFeedbackType::Selection, 0.5f, "charge");
    HapticServiceExtensions::DoInfiniteFeedback(rig.service, HapticFeedbackType::HeavyImpact, 0.5f, "other");
    rig.world.Advance(0.6f);
    // Each repetition vibrates at its start and again after 0.5 s, so 0.6 s of two repetitions
    // gives 2 * 2 = 4 calls.
    EXPECT_EQ(VibrationManager::Calls().size(), 4u);
    rig.service.StopMultipleFeedback("charge");
    EXPECT_EQ(rig.service.ActiveMultipleFeedbackCount(), 1);

    // Off silences the running repetition without stopping it; on again and it vibrates again.
    rig.service.SetIsEnabled(false);
    VibrationManager::ClearCalls();
    rig.world.Advance(1.0f);
    EXPECT_TRUE(VibrationManager::Calls().empty());
    EXPECT_EQ(rig.service.ActiveMultipleFeedbackCount(), 1);
    rig.service.SetIsEnabled(true);
    rig.world.Advance(1.0f);
    ASSERT_FALSE(VibrationManager::Calls().empty());
    // 200 belongs to HeavyImpact, the kind tagged "other"; Selection would have left 15, so
    // "charge" did stop.
    EXPECT_EQ(VibrationManager::Calls().back().amplitude, 200);
    rig.service.StopMultipleFeedback("");
    EXPECT_EQ(rig.service.ActiveMultipleFeedbackCount(), 0);
}

TEST(HapticService, WithoutAModuleEverythingIsIgnoredAndContinuousFeedbackIsUnsupported) {
    Engine::Testing::HeadlessWorld world;
    Arbor::Ioc::ServiceContainer empty;
    CommonHapticService service;
    EXPECT_FALSE(service.IsEnabled());
    service.Run({}, &empty);
    service.SetIsEnabled(true);
    // The switch and the support are separate: the service can be on while it has no module to
    // play through.
    EXPECT_FALSE(service.IsSupported());
    service.DoFeedback(HapticFeedbackType::HeavyImpact);
    EXPECT_TRUE(VibrationManager::Calls().empty());
    EXPECT_FALSE(service.IsContinuousFeedbackSupported());
    service.StartContinuousFeedback({2, 0, 0});
    EXPECT_FALSE(service.CurrentContinuousFeedbackOptions().has_value());
}

TEST(HapticService, AVibrationTypeWithoutAPresetIsReportedAndPlaysNothing) {
    HapticRig rig;
    // This module is called directly, past the service; the rig supplies the world, its log and a
    // cleared call list.
    NimbusVibrationsService_Android android;
    android.PlayVibration(VibrationType::None);  // None never plays
    android.PlayVibration(VibrationType(999));
    EXPECT_TRUE(VibrationManager::Calls().empty());
    EXPECT_TRUE(rig.world.Log().Contains(Engine::LogKind::Error, "Internal error. Vibration type '999' is not implemented."));
    android.PlayVibration(VibrationType::Failed);
    EXPECT_EQ(rig.Last().durationMs, 150);
}
