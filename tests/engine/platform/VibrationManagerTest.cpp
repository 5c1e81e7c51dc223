/*
 * Checks the vibration call log, reached directly and through the Java-style class lookup. A call
 * with acceptable arguments is stored as accepted, one with refused values is stored too but
 * marked and warned about, and one that fails the name or argument matching never gets into the
 * log. The log is static state, so the tests count from the start of a fresh HeadlessWorld.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/VibrationManager.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

TEST(VibrationManager, CallsAreRecordedAndLoggedOnlyInDevelopmentBuilds) {
    for (bool development : {false, true}) {
        auto options = Testing::HeadlessWorld::DefaultOptions();
        options.development = development;
        Testing::HeadlessWorld world(options);
        VibrationManager::PlayVibration(35, 200, false);
        VibrationManager::PlayVibration(10, 25, true);
        // Still two on the second pass: the calls of the previous world do not carry over.
        ASSERT_EQ(VibrationManager::Calls().size(), 2u);
        const VibrationCall& c = VibrationManager::Calls()[1];
        EXPECT_EQ(c.durationMs, 10);
        EXPECT_EQ(c.amplitude, 25);
        EXPECT_TRUE(c.isLowAmplitude);
        EXPECT_TRUE(c.accepted);
        EXPECT_EQ(world.Log().Contains(LogKind::Log, "[Vibration] playVibration(35, 200, false)"), development);
        // The exact count also rules out other messages at this level, not just the missing
        // vibration line.
        EXPECT_EQ(world.Log().Count(LogKind::Log), development ? 2u : 0u);
    }
}

TEST(VibrationManager, ValuesTheDeviceRefusesAreRecordedAsRefusedWithAWarning) {
    struct Case { std::int64_t ms; std::int32_t amplitude; bool accepted; };
    // The pairs sit on both sides of the limits: amplitudes 1 and 255 pass while 0 and 256 fail,
    // and -1 passes while -2 fails. A duration of zero is refused just like a negative one.
    const Case cases[] = {{15, 1, true}, {15, 255, true}, {15, -1, true}, {0, 50, false}, {-5, 50, false},
                          {15, 0, false}, {15, 256, false}, {15, -2, false}};
    Testing::HeadlessWorld world;
    for (const Case& c : cases) {
        // Clearing makes the count below cover this call alone.
        world.Log().Clear();
        VibrationManager::PlayVibration(c.ms, c.amplitude, false);
        EXPECT_EQ(VibrationManager::Calls().back().accepted, c.accepted) << c.ms << " " << c.amplitude;
        EXPECT_EQ(world.Log().Count(LogKind::Warning), c.accepted ? 0u : 1u) << c.ms << " " << c.amplitude;
    }
    // Relies on {15, -2} being the last case, because the log is cleared before each one.
    EXPECT_TRUE(world.Log().Contains(LogKind::Warning,
                                     "[Vibration] playVibration(15, -2, false) refused: the amplitude must be 1 to 255, or -1 for the default"));
}

TEST(AndroidJavaClass, ReachesTheVibrationClassByNameWithJavaArgumentMatching) {
    Testing::HeadlessWorld world;
    AndroidJavaClass vibration("com.custom.tools.VibrationManager");
    EXPECT_TRUE(vibration.Exists());
    vibration.CallStatic("playVibration", std::int64_t{150}, 70, false);
    vibration.CallStatic("playVibration", 15, 10, true);  // an int duration widens to long, as in Java
    ASSERT_EQ(VibrationManager::Calls().size(), 2u);
    EXPECT_EQ(VibrationManager::Calls()[0].durationMs, 150);
    EXPECT_EQ(VibrationManager::Calls()[1].amplitude, 10);
    EXPECT_EQ(world.Log().Count(LogKind::Error), 0u);

    struct Case { std::function<void()> call; const char* error; };
    // Widening goes one way only: an int fits the long duration, but a long is not narrowed to the
    // int amplitude. The argument count, method name and class name have to match as well, and a
    // missing class is reported at the call.
    const Case cases[] = {
        {[&] { vibration.CallStatic("playVibration", 15, std::int64_t{10}, true); },
         "AndroidJavaClass: 'com.custom.tools.VibrationManager.playVibration' takes (long, int, boolean), not (int, long, boolean)"},
        {[&] { vibration.CallStatic("playVibration", 15, 10); },
         "AndroidJavaClass: 'com.custom.tools.VibrationManager.playVibration' takes (long, int, boolean), not (int, int)"},
        {[&] { vibration.CallStatic("vibrate", 15); }, "AndroidJavaClass: no static method 'vibrate' in 'com.custom.tools.VibrationManager'"},
        {[&] { AndroidJavaClass("com.custom.tools.Missing").CallStatic("playVibration", 15, 10, true); },
         "AndroidJavaClass: class 'com.custom.tools.Missing' not found"},
    };
    for (const Case& c : cases) {
        world.Log().Clear();
        c.call();
        EXPECT_TRUE(world.Log().Contains(LogKind::Error, c.error)) << c.error;
    }
    // Still the two good calls from above, so the mismatched ones were stopped before reaching the
    // manager.
    EXPECT_EQ(VibrationManager::Calls().size(), 2u);
}

TEST(VibrationManager, TheCallLogKeepsABoundedWindowOfTheLatestCalls) {
    Testing::HeadlessWorld world;
    // Each call carries its own number as its duration, which shows which ones survive: with a
    // capacity of 100, calls 1 to 144 would leave 45 to 144.
    const int calls = static_cast<int>(VibrationManager::CallLogCapacity) + 44;
    for (int i = 1; i <= calls; ++i) VibrationManager::PlayVibration(i, 100, false);
    ASSERT_EQ(VibrationManager::Calls().size(), VibrationManager::CallLogCapacity);
    EXPECT_EQ(VibrationManager::Calls().front().durationMs, 45);  // the oldest 44 are gone
    EXPECT_EQ(VibrationManager::Calls().back().durationMs, calls);
    // The total also counts the calls that have dropped out of the window, and only clearing sets
    // it back to zero.
    EXPECT_EQ(VibrationManager::TotalCalls(), static_cast<std::uint64_t>(calls));
    VibrationManager::ClearCalls();
    EXPECT_TRUE(VibrationManager::Calls().empty());
    EXPECT_EQ(VibrationManager::TotalCalls(), 0u);
}
