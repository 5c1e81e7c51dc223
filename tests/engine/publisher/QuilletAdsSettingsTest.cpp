/*
 * Checks how ad settings get from JSON text into a run. Parse is called directly with good and bad
 * text, then a HeadlessWorld is started with a settings path to show that the file reaches both
 * QuilletAds and Quillet. Bad input ends differently on the two routes: Parse throws a
 * FormatException, while a world logs one error and carries on with the defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Exceptions.h"
#include "engine/publisher/Quillet.h"
#include "engine/publisher/QuilletAds.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// The process id in the name keeps test processes running side by side from overwriting each
// other's files. The stream is a temporary, so it is flushed and closed at the end of its own
// statement, before the path is handed out.
std::string WriteTemp(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("glowshot-publisher-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path) << text;
    return path.string();
}
}  // namespace

TEST(QuilletAdsSettings, EveryMemberIsReadAndModesIgnoreLetterCase) {
    auto s = QuilletAdsSettings::Parse(R"({
        "interstitial": "Unavailable", "rewarded": "skipping", "banner": "SLOW",
        "placements": {"ad_rewarded_try": "failing"},
        "durationSeconds": 2, "slowDurationSeconds": 9.5, "failAfterSeconds": 0.25, "skipAfterSeconds": 0.5,
        "consent": "yes", "initializationFrames": -1 })");
    EXPECT_EQ(s.interstitial, AdMode::Unavailable);
    EXPECT_EQ(s.rewarded, AdMode::Skipping);
    EXPECT_EQ(s.banner, AdMode::Slow);
    // An override for a placement wins over the mode of its kind. The next placement has no
    // override, so it falls back to the kind's mode, skipping.
    EXPECT_EQ(s.ModeFor(AdKind::Rewarded, "ad_rewarded_try"), AdMode::Failing);
    EXPECT_EQ(s.ModeFor(AdKind::Rewarded, "ad_rewarded_skip"), AdMode::Skipping);
    EXPECT_FLOAT_EQ(s.durationSeconds, 2);
    EXPECT_FLOAT_EQ(s.slowDurationSeconds, 9.5f);
    EXPECT_FLOAT_EQ(s.failAfterSeconds, 0.25f);
    EXPECT_FLOAT_EQ(s.skipAfterSeconds, 0.5f);
    EXPECT_EQ(s.consent, ConsentApplicability::Yes);
    EXPECT_EQ(s.initializationFrames, -1);
    // An empty object is valid input: members left out keep their defaults.
    auto defaults = QuilletAdsSettings::Parse("{}");
    EXPECT_EQ(defaults.rewarded, AdMode::Available);
    EXPECT_FLOAT_EQ(defaults.durationSeconds, 3);
}

TEST(QuilletAdsSettings, BadInputIsRejectedNamingTheOffendingValue) {
    // Every fault is "FILE: $.path: message", like every other file kind.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"rewarded": "sometimes"})", "test.json: $.rewarded: expected one of available, unavailable, failing, slow or skipping, found \"sometimes\""},
        {R"({"interstitial": 3})", "test.json: $.interstitial: expected a string, found a number"},
        {R"({"banner": "skipping"})", "test.json: $.banner: \"skipping\" has no meaning for a banner"},
        {R"({"placements": {"ad_rewarded_try": "later"}})", "test.json: $.placements.ad_rewarded_try: expected one of available"},
        {R"({"placements": ["ad_rewarded_try"]})", "test.json: $.placements: expected an object"},
        {R"({"durationSeconds": -1})", "test.json: $.durationSeconds: expected a number of seconds of 0 or more, found -1"},
        {R"({"failAfterSeconds": "soon"})", "test.json: $.failAfterSeconds: expected a number, found a string"},
        {R"({"consent": "maybe"})", "test.json: $.consent: expected yes, no or unknown, found \"maybe\""},
        {R"({"initializationFrames": 1.5})", "test.json: $.initializationFrames: expected an integer, found 1.5"},
        {R"({"colour": "red"})", "test.json: $.colour: unknown field \"colour\" of AdsSettings"},
        {R"(["rewarded"])", "test.json: $: expected an object"},
        {R"({"rewarded": )", "test.json: $.rewarded: not valid JSON: "},
        {R"({"durationSeconds": 1e999})", "test.json: $.durationSeconds: not valid JSON: a number out of range"},
    };
    for (const Case& c : cases) {
        try {
            QuilletAdsSettings::Parse(c.json, "test.json");
            // Reached when Parse returns normally. Without this line, bad input that was accepted
            // would pass unnoticed, since the catch block would not run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const FormatException& e) {
            // The expected text needs to match only the start of the message, so a row may stop
            // where the JSON parser's own wording or a list already checked in another row begins.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << c.json << " -> " << e.what();
        }
    }
}

TEST(QuilletAdsSettings, TheOptionFileDrivesTheRunAndABrokenOneIsRejectedLoudly) {
    // These values differ from what a run without a file gives (rewarded ads available, consent
    // No, initialisation on the third frame), so the checks below can tell that the file was used.
    const std::string good = WriteTemp("good.json", R"({"rewarded": "unavailable", "consent": "yes", "initializationFrames": 1})");
    {
        auto options = Testing::HeadlessWorld::DefaultOptions();
        options.adsSettingsPath = good;
        Testing::HeadlessWorld world(options);
        // Asked before the first step: the ad modes are in force as soon as the world is built,
        // while initialisation still needs the one frame set in the file.
        EXPECT_FALSE(QuilletAds::IsRewardedAvailable("ad_rewarded_try"));
        world.Step();
        EXPECT_TRUE(Quillet::IsInitialized());
        EXPECT_EQ(Quillet::GdprApplicability(), ConsentApplicability::Yes);
    }
    const std::string bad = WriteTemp("bad.json", R"({"rewarded": "sometimes"})");
    const std::string missing = (std::filesystem::temp_directory_path() / "glowshot-publisher-no-such-file.json").string();
    for (const std::string& path : {bad, missing}) {
        auto options = Testing::HeadlessWorld::DefaultOptions();
        options.adsSettingsPath = path;
        Testing::HeadlessWorld world(options);
        // No step has run yet, so the error has to be logged while the world is being built.
        auto errors = world.Log().Entries(LogKind::Error);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].text.find(path), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find("the default ads settings are used"), std::string::npos) << errors[0].text;
        // Only the malformed file has a value to quote; for the missing one the path is all the
        // message can name.
        if (path == bad) {
            EXPECT_NE(errors[0].text.find("\"sometimes\""), std::string::npos) << errors[0].text;
        }
        // The rejected file asked for an unknown rewarded mode, yet rewarded ads are available:
        // nothing from it is applied.
        EXPECT_TRUE(QuilletAds::IsRewardedAvailable("ad_rewarded_try"));
    }
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}
