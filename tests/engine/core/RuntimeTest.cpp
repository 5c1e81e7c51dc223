/*
 * Checks how many fixed steps the frame loop runs, what happens when the store file cannot be
 * used, and in which order a run shuts down. A restart is played by ending one HeadlessWorld's
 * scope and building a second on the same dataDir, so the second can read what the first saved
 * while closing. QuitWatcher records the shutdown from inside, behind a flag.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
/// Watches the quit sequence from a module's side, in the tests that switch it on.
bool g_watchQuit = false;
// A global, because the steps are noted while the world is being destroyed and are compared after
// it is gone.
std::vector<std::string> g_quitSteps;
class QuitWatcher final : public EngineModule {
public:
    std::string_view Name() const override { return "QuitWatcher"; }
    void BeforeQuit() override { Note("BeforeQuit"); }
    void TearDownWorld() override { Note("TearDownWorld"); }
    void Shutdown() override {
        Note("Shutdown");
        if (g_watchQuit) KeyValueStore::Current().SetString("saved-in-shutdown", "yes");
    }
    void Close() override { Note("Close"); }

private:
    // Adds " with the world" while TestScene can still be found and has a root object, so a
    // recorded step also tells whether the scene was alive at that moment.
    static void Note(const std::string& step) {
        if (!g_watchQuit) return;
        auto* scene = SceneManager::GetSceneByName("TestScene");
        g_quitSteps.push_back(step + (scene && scene->RootCount() > 0 ? " with the world" : ""));
    }
};

class FixedCounter : public Behaviour {
public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};
}  // namespace

ENGINE_MODULE(QuitWatcher)

TEST(Runtime, FixedStepsFollowScaledTimeAndAreCappedPerFrame) {
    Testing::HeadlessWorld world;
    auto* c = GameObject::Create("C")->AddComponent<FixedCounter>();
    world.Advance(1.0f);
    EXPECT_NEAR(c->fixed, 50, 1);  // 0.02 s steps
    c->fixed = 0;
    // One second of real time is now 0.2 s of scaled time, which makes 0.2 / 0.02 = 10 steps.
    Time::SetTimeScale(0.2f);
    world.Advance(1.0f);
    EXPECT_NEAR(c->fixed, 10, 1);
    c->fixed = 0;
    Time::SetTimeScale(1.0f);
    // One huge frame runs a few steps, not the whole gap, and the fixed clock falls behind: the
    // frames after it run at the usual pace instead of catching up.
    world.GetRuntime().RunFrame(10.0f);
    EXPECT_EQ(c->fixed, Time::MaximumFixedStepsPerFrame());
    c->fixed = 0;
    world.Step(6);  // 0.1 s
    EXPECT_NEAR(c->fixed, 5, 1);
    // A slow device (20 fps, three steps a frame) at double speed still keeps pace.
    c->fixed = 0;
    Time::SetTimeScale(2.0f);
    for (int i = 0; i < 20; ++i) world.GetRuntime().RunFrame(0.05f);
    // 20 frames x 0.05 s x 2 = 2 s, or 100 steps: five a frame, so a cap below five would fail
    // here.
    EXPECT_NEAR(c->fixed, 100, 1);
}

TEST(Runtime, UnusableStoreFileFallsBackToMemoryWithWarning) {
    auto dir = std::filesystem::temp_directory_path() / "glowshot-store-fallback";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "store.db");  // a folder where the file should be
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.string();
    // Makes the runtime try the file in dataDir; with a memory store the fallback would not be
    // exercised.
    options.memoryStore = false;
    {
        Testing::HeadlessWorld world(options);
        EXPECT_EQ(KeyValueStore::Current().Location(), "memory");
        EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "progress is kept in memory for this run"));
        EXPECT_TRUE(KeyValueStore::Current().SetString("k", "v"));
        EXPECT_EQ(KeyValueStore::Current().GetString("k"), "v");
    }
    std::filesystem::remove_all(dir);
}

TEST(Runtime, StoreValuesSurviveARestartAndQuitSavesBeforeClosing) {
    auto dir = std::filesystem::temp_directory_path() / "glowshot-store-restart";
    std::filesystem::remove_all(dir);
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.string();
    options.memoryStore = false;
    // Writes from OnDestroy, so the value reaches the file only if the store is still open while
    // the quit destroys objects.
    struct SaveOnQuit : Behaviour {
        void OnDestroy() override { KeyValueStore::Current().SetString("saved-on-quit", "yes"); }
    };
    {
        Testing::HeadlessWorld world(options);
        KeyValueStore::Current().SetString("progress", "{\"level\":3}");
        auto* go = GameObject::Create("Saver");
        go->AddComponent<SaveOnQuit>();
        SceneManager::DontDestroyOnLoad(go);
        world.Step();
    }
    {
        Testing::HeadlessWorld world(options);
        EXPECT_EQ(KeyValueStore::Current().GetString("progress"), "{\"level\":3}");
        EXPECT_EQ(KeyValueStore::Current().GetString("saved-on-quit"), "yes");
    }
    std::filesystem::remove_all(dir);
}

TEST(Runtime, ModulesSeeTheQuitInOrderAndTheStoreClosesLast) {
    auto dir = std::filesystem::temp_directory_path() / "glowshot-quit-order";
    std::filesystem::remove_all(dir);
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.string();
    options.memoryStore = false;
    g_quitSteps.clear();
    {
        Testing::HeadlessWorld world(options);
        // Gives TestScene a root object; without one the first recorded step would lack its " with
        // the world" suffix.
        GameObject::Create("Thing");
        world.Step();
        // Switched on after the last frame, so the list holds just what ending the world's scope
        // causes.
        g_watchQuit = true;
    }
    g_watchQuit = false;
    // The scenes are gone after BeforeQuit; a module's Shutdown still finds the store open.
    EXPECT_EQ(g_quitSteps, (std::vector<std::string>{"BeforeQuit with the world", "TearDownWorld", "Shutdown", "Close"}));
    {
        Testing::HeadlessWorld world(options);
        EXPECT_EQ(KeyValueStore::Current().GetString("saved-in-shutdown"), "yes");
    }
    std::filesystem::remove_all(dir);
}
