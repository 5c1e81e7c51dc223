// The ways a run ends: each one saves and tears the world down before the process goes, never
// leaving the scenes to static destructors. Also the log file's per-run files and the --stats figures.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saves on quit, reports its destruction, and raises a signal in its Nth Update when asked.
// (What it reports goes to the test's own variables: the quit destroys it.)
struct Player : Behaviour {
    int* updates = nullptr;
    int raiseAt = 0;
    bool* quitSeen = nullptr;
    void Update() override {
        if (updates && ++*updates == raiseAt) raise(SIGTERM);
    }
    void OnApplicationQuit() override {
        KeyValueStore::Current().SetString("saved", "on quit");
        if (quitSeen) *quitSeen = true;
    }
    void OnDestroy() override { std::fputs("player destroyed\n", stderr); }
};

RuntimeOptions FileStoreOptions(const std::filesystem::path& dir) {
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.string();
    options.memoryStore = false;
    // A scene of its own, so the run does not need the game's scenes.
    std::ofstream(dir / "Empty.scene.json") << R"({"objects": [{"name": "Floor"}]})";
    options.firstScene = (dir / "Empty.scene.json").string();
    return options;
}

Player* AddPlayer() {
    auto* go = GameObject::Create("Player");
    SceneManager::DontDestroyOnLoad(go);
    return go->AddComponent<Player>();
}
}  // namespace

TEST(RuntimeExit, ASignalEndsTheRunAfterItsFrameWithTheWholeQuitSequence) {
    auto dir = FreshDir("glowshot-exit-signal");
    bool quitSeen = false;
    int updates = 0;
    {
        Testing::HeadlessWorld world(FileStoreOptions(dir));
        Player* player = AddPlayer();
        player->updates = &updates;
        player->raiseAt = 5;
        player->quitSeen = &quitSeen;
        EXPECT_EQ(world.GetRuntime().Run(), 0);
        EXPECT_EQ(updates, 5) << "the frame that got the signal is the last one";
        EXPECT_TRUE(world.GetRuntime().HasQuit());
        EXPECT_TRUE(world.Log().Contains(LogKind::Log, "Quitting on SIGTERM."));
        EXPECT_EQ(Runtime::Current(), nullptr);
        struct sigaction now {};
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);  // the previous disposition is back
    }
    EXPECT_TRUE(quitSeen);
    auto store = KeyValueStore::OpenOrFallback((dir / "store.db").string());
    EXPECT_EQ(store->GetString("saved"), "on quit");
    store.reset();
    std::filesystem::remove_all(dir);
}

TEST(RuntimeExit, ExitCalledDuringARunTearsTheWorldDownBeforeStaticDestructors) {
    auto dir = FreshDir("glowshot-exit-exit");
    // A library calling exit() mid-run (Xlib does when its display goes away): the scenes must be
    // destroyed and the progress saved by the runtime, then the process ends without running the
    // static destructors over a live world.
    EXPECT_EXIT(
        {
            Testing::HeadlessWorld world(FileStoreOptions(dir));
            AddPlayer();
            world.Step(3);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "player destroyed");
    auto store = KeyValueStore::OpenOrFallback((dir / "store.db").string());
    EXPECT_EQ(store->GetString("saved"), "on quit");
    store.reset();
    std::filesystem::remove_all(dir);
}

TEST(RuntimeExit, AbandonSavesDestroysTheScenesAndClosesTheStore) {
    auto dir = FreshDir("glowshot-exit-abandon");
    {
        Testing::HeadlessWorld world(FileStoreOptions(dir));
        AddPlayer();
        world.Step();
        testing::internal::CaptureStderr();
        world.GetRuntime().Abandon("The display went away");
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("player destroyed"), std::string::npos);
        EXPECT_TRUE(world.Log().Contains(LogKind::Warning, "The display went away; saving and closing the game."));
        EXPECT_TRUE(world.GetRuntime().HasQuit());
        EXPECT_EQ(KeyValueStore::Current().Location(), "memory");  // the file is closed
        world.GetRuntime().Quit();                                  // and a later Quit does nothing
    }
    auto store = KeyValueStore::OpenOrFallback((dir / "store.db").string());
    EXPECT_EQ(store->GetString("saved"), "on quit");
    store.reset();
    std::filesystem::remove_all(dir);
}

TEST(RuntimeExit, EachRunGetsItsOwnStampedLogFileAndTheLastFiveAreKept) {
    auto dir = FreshDir("glowshot-log-runs");
    auto path = dir / "glowshot.log";
    Debug::SetEchoToStderr(false);
    for (int run = 0; run < 7; ++run) {
        ASSERT_TRUE(Debug::OpenLogFile(path.string(), 5));
        Debug::WriteToLogFile("==== run " + std::to_string(run) + " ====\n");
        Debug::LogWarning("run " + std::to_string(run));
        Debug::CloseLogFile();
    }
    Debug::SetEchoToStderr(true);
    const std::regex stamped(R"(^==== run (\d) ====\n\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[warning\] run (\d)\n$)");
    for (int back = 0; back < 5; ++back) {
        auto file = back == 0 ? path : dir / ("glowshot." + std::to_string(back) + ".log");
        std::string text = ReadFile(file);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, stamped)) << file << ":\n" << text;
        EXPECT_EQ(m[1], std::to_string(6 - back));
        EXPECT_EQ(m[2], std::to_string(6 - back));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "glowshot.5.log"));
    std::filesystem::remove_all(dir);
}

TEST(RuntimeExit, StatsLeaveTheWarmUpOutAndNameEveryFigure) {
    auto dir = FreshDir("glowshot-stats");
    auto options = FileStoreOptions(dir);
    options.memoryStore = true;
    options.stats = true;
    options.frames = 40;
    Testing::HeadlessWorld world(options);
    testing::internal::CaptureStdout();
    EXPECT_EQ(world.GetRuntime().Run(), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    FrameStats st = world.GetRuntime().Stats();
    EXPECT_EQ(st.frames + st.warmupFrames, 40);
    EXPECT_EQ(st.warmupFrames, 10);
    EXPECT_LE(st.meanMs, st.maxMs);
    EXPECT_LE(st.p95Ms, st.p99Ms);
    EXPECT_LE(st.p99Ms, st.maxMs);
    EXPECT_EQ(st.allocationsPerFrame, -1);  // this program has no counting operator new
    for (const char* part : {"stats: 30 frames (first 10 left out as warm-up)", "95th percentile", "99th percentile", "CPU per frame",
                             "allocations per frame not counted"})
        EXPECT_NE(printed.find(part), std::string::npos) << part << "\n" << printed;
    std::filesystem::remove_all(dir);
}

TEST(QuietStderr, DeviceProbesPrintNothingAndStandardErrorComesBackAfter) {
    testing::internal::CaptureStderr();
    std::fputs("before ", stderr);
    {
        QuietStderr quiet;
        std::fputs("ALSA lib pcm.c: Unknown PCM default\n", stderr);
        [[maybe_unused]] auto n = write(2, "raw noise\n", 10);  // libraries write the descriptor directly too
    }
    std::fputs("after", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "before after");
}
