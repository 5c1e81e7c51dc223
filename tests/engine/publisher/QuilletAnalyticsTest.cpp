/*
 * Checks what the analytics calls leave in memory, in the log and on disk. A Track call either
 * records one event with a name and ordered JSON values or, when a value is out of range or empty,
 * logs an error and records nothing. Recorded events are also appended to analytics.jsonl in the
 * data folder, where they outlast the run, while memory holds no more than the latest MemoryLimit
 * of them. If the file cannot be written, memory still works.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/publisher/QuilletAnalytics.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

TEST(QuilletAnalytics, EachCallRecordsItsNameAndValuesInOrder) {
    struct Case { std::function<void()> call; const char* name; const char* params; };
    // The calls are stored as functions so that they run inside the loop, once the world exists;
    // building the table records nothing. The rows also fix which edge values are valid: a score
    // of 0, and 0 or an empty string among custom values.
    const Case cases[] = {
        {[] { QuilletAnalytics::TrackLevelStart(5); }, "level_start", R"({"level":5})"},
        {[] { QuilletAnalytics::TrackLevelComplete(5, 0); }, "level_complete", R"({"level":5,"score":0})"},
        {[] { QuilletAnalytics::TrackLevelFail(7, 0); }, "level_fail", R"({"level":7,"score":0})"},
        {[] { QuilletAnalytics::TrackBonusLevelStart(); }, "bonus_level_start", R"({})"},
        {[] { QuilletAnalytics::TrackBonusLevelComplete(0); }, "bonus_level_complete", R"({"score":0})"},
        {[] { QuilletAnalytics::TrackBonusLevelFail(0); }, "bonus_level_fail", R"({"score":0})"},
        {[] { QuilletAnalytics::TrackStageStart("stage_2", 2); }, "stage_start", R"({"name":"stage_2","stage":2})"},
        {[] { QuilletAnalytics::TrackStageComplete(); }, "stage_complete", R"({})"},
        {[] { QuilletAnalytics::TrackStageFail(); }, "stage_fail", R"({})"},
        {[] { QuilletAnalytics::TrackTutorialStep("main_funnel", "swipe"); }, "tutorial_step", R"({"funnel":"main_funnel","step":"swipe"})"},
        {[] { QuilletAnalytics::TrackSoftCurrencyIncome(150, 40, "result_stars"); }, "soft_currency_income",
         R"({"amount":150,"balance":40,"placement":"result_stars"})"},
        {[] { QuilletAnalytics::TrackSoftCurrencyOutcome(30, 190, "shop"); }, "soft_currency_outcome",
         R"({"amount":30,"balance":190,"placement":"shop"})"},
        {[] { QuilletAnalytics::TrackRewardedOffer("ad_rewarded_try"); }, "rewarded_offer", R"({"placement":"ad_rewarded_try"})"},
        {[] { QuilletAnalytics::TrackCustomEvent("item", {2, 2, "Toaster", "result"}); }, "custom",
         R"({"name":"item","values":[2,2,"Toaster","result"]})"},
        {[] { QuilletAnalytics::TrackCustomEvent("speed_upgrade", {3, 120, 3, std::string()}); }, "custom",
         R"({"name":"speed_upgrade","values":[3,120,3,""]})"},
        {[] { QuilletAnalytics::TrackCustomEvent("tap", {1.5, 0, "x"}); }, "custom", R"({"name":"tap","values":[1.5,0,"x"]})"},
    };
    Testing::HeadlessWorld world;
    for (const Case& c : cases) {
        // Clearing before the call lets every row expect one event, at index 0.
        QuilletAnalytics::Clear();
        c.call();
        ASSERT_EQ(QuilletAnalytics::Events().size(), 1u) << c.name;
        const AnalyticsEvent& e = QuilletAnalytics::Events()[0];
        EXPECT_EQ(e.name, c.name);
        // Comparing the dumped text checks the order of the keys as well as the values, and that
        // whole numbers stay whole: 2 is not written as 2.0.
        EXPECT_EQ(e.params.dump(), c.params) << c.name;
    }
    EXPECT_EQ(world.Log().Count(LogKind::Error), 0u);
    // Each pass cleared the list, so only the last row's event is left. The lookup goes by the
    // name given to TrackCustomEvent, \"tap\", and not by the event's own name, which is
    // \"custom\".
    EXPECT_EQ(QuilletAnalytics::CustomEventsNamed("tap").size(), 1u);
}

TEST(QuilletAnalytics, ValuesNoBackendAcceptsAreRefusedNamingThemAndNotRecorded) {
    struct Case { std::function<void()> call; const char* message; };
    // The rows mark the limits: levels start at 1, scores and balances may not be below 0, amounts
    // must be above 0, and names, steps and placements may not be empty.
    const Case cases[] = {
        {[] { QuilletAnalytics::TrackLevelStart(0); }, "[Quillet] analytics event level_start refused: level 0 (levels count from 1)"},
        {[] { QuilletAnalytics::TrackLevelComplete(-1, 0); }, "[Quillet] analytics event level_complete refused: level -1 (levels count from 1)"},
        {[] { QuilletAnalytics::TrackLevelFail(3, -5); }, "[Quillet] analytics event level_fail refused: negative score -5"},
        {[] { QuilletAnalytics::TrackStageStart("", 1); }, "[Quillet] analytics event stage_start refused: empty stage name"},
        {[] { QuilletAnalytics::TrackTutorialStep("main_funnel", ""); }, "[Quillet] analytics event tutorial_step refused: empty step"},
        {[] { QuilletAnalytics::TrackSoftCurrencyIncome(-10, 40, "p"); },
         "[Quillet] analytics event soft_currency_income refused: amount -10 (it must be positive)"},
        {[] { QuilletAnalytics::TrackSoftCurrencyOutcome(10, -1, "p"); }, "[Quillet] analytics event soft_currency_outcome refused: negative balance -1"},
        {[] { QuilletAnalytics::TrackSoftCurrencyIncome(10, 0, ""); }, "[Quillet] analytics event soft_currency_income refused: empty placement"},
        {[] { QuilletAnalytics::TrackRewardedOffer(""); }, "[Quillet] analytics event rewarded_offer refused: empty placement"},
        {[] { QuilletAnalytics::TrackCustomEvent("", {1}); }, "[Quillet] analytics event custom refused: empty event name"},
    };
    Testing::HeadlessWorld world;
    for (const Case& c : cases) {
        // The log is cleared for each row so that an earlier message cannot satisfy a later check.
        // The events are not cleared, because none may be recorded in the whole loop.
        world.Log().Clear();
        c.call();
        EXPECT_TRUE(world.Log().Contains(LogKind::Error, c.message)) << c.message;
        EXPECT_TRUE(QuilletAnalytics::Events().empty()) << c.message;
    }
}

TEST(QuilletAnalytics, EventsAreAppendedAsJsonLinesToTheDataFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("glowshot-analytics-" + std::to_string(::getpid()));
    // Process ids are reused, and lines left in a folder of the same name would upset the count
    // below.
    std::filesystem::remove_all(dir);
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.string();
    options.memoryStore = true;
    for (int run = 0; run < 2; ++run) {  // a second run adds to what the first one wrote
        Testing::HeadlessWorld world(options);
        // Three frames put the clock at 3 / 60 = 0.05 s, the time expected in the first line.
        world.Step(3);
        QuilletAnalytics::TrackLevelStart(5);
        QuilletAnalytics::TrackCustomEvent("item", {2, 2, "Toaster", "result"});
    }
    // Opened after both worlds are gone, so whatever they wrote is in the file by now.
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    EXPECT_EQ(lines[0]["level"], 5);
    // The time is compared with a tolerance because it comes from adding up frame lengths.
    EXPECT_NEAR(lines[0]["time"].get<double>(), 3.0 / 60, 1e-3);
    EXPECT_EQ(lines[3]["event"], "custom");
    EXPECT_EQ(lines[3]["values"].dump(), R"([2,2,"Toaster","result"])");
    std::filesystem::remove_all(dir);
}

TEST(QuilletAnalytics, AnUnwritableFolderIsReportedOnceAndEventsStayInMemory) {
    Testing::HeadlessWorld world;
    const auto file = std::filesystem::temp_directory_path() / ("glowshot-analytics-file-" + std::to_string(::getpid()));
    // A plain file where the folder should be makes writing below it fail for any user, which
    // taking away write permission would not do for an administrator.
    std::ofstream(file) << "not a folder";
    // Set before the first event, so the very first write already meets the bad path.
    Application::SetPersistentDataPath(file.string());
    for (int i = 1; i <= 3; ++i) QuilletAnalytics::TrackLevelStart(i);
    EXPECT_EQ(QuilletAnalytics::Events().size(), 3u);
    // Three events fail to reach the disk, but the problem is reported once and not for each
    // event.
    EXPECT_EQ(world.Log().Count(LogKind::Warning), 1u);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "they are kept in memory only"));
    std::filesystem::remove(file);
}

TEST(QuilletAnalytics, MemoryKeepsTheLatestEventsAndTheFileKeepsThemAll) {
    // A long session sends events for ever: memory must not grow with them (the file has them all).
    const auto dir = std::filesystem::temp_directory_path() / ("glowshot-analytics-cap-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.string();
    options.memoryStore = true;
    {
        Testing::HeadlessWorld world(options);
        // The level doubles as a running number. With 250 events more than memory holds, levels 1
        // to 250 are dropped and the oldest one kept is 251, whatever the limit is.
        const int sent = int(QuilletAnalytics::MemoryLimit) + 250;
        for (int level = 1; level <= sent; ++level) QuilletAnalytics::TrackLevelStart(level);
        const auto& events = QuilletAnalytics::Events();
        // An ASSERT, because front and back below must not be called on an empty list.
        ASSERT_EQ(events.size(), QuilletAnalytics::MemoryLimit);
        EXPECT_EQ(events.front().params["level"], 251) << "the oldest go first";
        EXPECT_EQ(events.back().params["level"], sent);
        // Read while the world is still alive: the lines must reach the file as the events are
        // sent, not just at shutdown.
        std::ifstream in(dir / "analytics.jsonl");
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        EXPECT_EQ(lines, sent);
    }
    std::filesystem::remove_all(dir);
}
