/*
 * Checks the order in which an application host boots and what happens when the boot fails, is
 * cancelled or is repeated. Most of the tests give a builder recording plugins, a splash or
 * actions that append to the shared g_log, run the host and compare the log with an exact list.
 * Tests that compare g_log clear it first, because it outlives each of them. A boot with no
 * waiting step finishes inside the call that starts it, while one that waits for a frame goes on
 * only when the world is stepped.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "host/AppHost.h"

using namespace Arbor;
using namespace Arbor::ApplicationHost;
using Engine::CancellationToken;
using Engine::Task;

namespace {
std::vector<std::string> g_log;

/// A plugin that records its steps; it can wait a frame in each step to prove the boot resumes.
class RecordingPlugin : public IAppHostPlugin {
public:
    RecordingPlugin(std::string name, std::vector<AppHostLayer> layers, bool waitFrames = false)
        : _name(std::move(name)), _layers(std::move(layers)), _wait(waitFrames) {}
    std::vector<AppHostLayer> Layers() const override { return _layers; }
    Task<void> ConfigureAsync(IAppHost&, AppHostLayer layer, CancellationToken) override {
        // The entry is written before the wait, so a step that is still waiting, or is cancelled
        // meanwhile, already shows in the log. The number is the layer's value, as in
        // p10.configure(10).
        g_log.push_back(_name + ".configure(" + std::to_string(int(layer)) + ")");
        if (_wait) co_await Engine::Tasks::NextFrame();
    }
    Task<void> RunAsync(IAppHost&, AppHostLayer layer, CancellationToken) override {
        g_log.push_back(_name + ".run(" + std::to_string(int(layer)) + ")");
        if (_wait) co_await Engine::Tasks::NextFrame();
    }

private:
    std::string _name;
    std::vector<AppHostLayer> _layers;
    bool _wait;
};
// Behaves the same but is a type of its own. The host refuses two plugins of one type, so tests
// that need two plugins use this for the second.
class OtherPlugin : public RecordingPlugin {
public:
    using RecordingPlugin::RecordingPlugin;
};

class RecordingSplash : public IAppSplash {
public:
    bool shown = false;
    Task<void> ShowAsync(CancellationToken) override {
        shown = true;
        g_log.push_back("splash.show");
        // A real wait even when no plugin waits, so a boot with this splash cannot finish inside
        // the starting call.
        co_await Engine::Tasks::NextFrame();
    }
    Task<void> HideAsync(CancellationToken) override {
        shown = false;
        g_log.push_back("splash.hide");
        co_return;
    }
};

HostCallback Record(std::string what) {
    // The text is captured by value, because the callback runs long after Record has returned.
    return [what](IAppHost&) { g_log.push_back(what); };
}
}  // namespace

TEST(AppHost, EmptyBuilderBootsAtOnceAndAttaches) {
    Engine::Testing::HeadlessWorld world;
    auto builder = AppHost::CreateDefault();
    auto host = builder->Build();
    auto task = RunAsync(*host);
    // No step has run: with nothing to wait for, the boot completes within RunAsync.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(AppHost::Attached(), host.get());
    EXPECT_EQ(Ioc::GetRequiredService<IAppHost>(AppHost::ServiceContainer()).get(), host.get());
}

TEST(AppHost, LayersRunHighestFirstAndConfigureBeforeRunWithinALayer) {
    Engine::Testing::HeadlessWorld world;
    g_log.clear();
    auto builder = AppHost::CreateDefault();
    auto splash = std::make_shared<RecordingSplash>();
    builder->SetApplicationSplash(splash);
    // Added first but expected after all the other run actions, since the layer and not the order
    // of adding decides.
    builder->AddRunAction(AppHostLayer::Application, std::make_shared<AppHostAction>(Record("app.runAction")));
    builder->AddPlugin(std::make_shared<RecordingPlugin>("p10", std::vector{AppHostLayer::CommonServices}, true));
    // The layer is listed twice, yet the expected log has one configure and one run for p20.
    builder->AddPlugin(std::make_shared<OtherPlugin>("p20", std::vector{AppHostLayer::CommonServiceModules, AppHostLayer::CommonServiceModules}));
    builder->AddRunAction(AppHostLayer::Core, std::make_shared<AppHostAction>(Record("core.runAction")));
    // No layer is named here. The expected log places the action after p10's run and before the
    // Application action.
    AddRunAction(*builder, Record("common.runAction"));
    ApplicationHost::Run(*builder, Record("initialise"), Record("launch"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"splash.show"})) << "Run returns at the first real wait";
    // The boot waits three times, once in the splash and twice in p10, so ten steps are more than
    // enough.
    world.Step(10);
    EXPECT_EQ(g_log, (std::vector<std::string>{"splash.show", "core.runAction", "p20.configure(20)", "p20.run(20)", "p10.configure(10)",
                                               "p10.run(10)", "common.runAction", "app.runAction", "initialise", "splash.hide", "launch"}));
    EXPECT_FALSE(splash->shown);
}

TEST(AppHost, TwoPluginsInALayerConfigureBothThenRunBoth) {
    Engine::Testing::HeadlessWorld world;
    g_log.clear();
    auto builder = AppHost::CreateDefault();
    // Core comes second in this list but runs first, because layers go by value: 1000 before 10.
    builder->AddPlugin(std::make_shared<RecordingPlugin>("a", std::vector{AppHostLayer::CommonServices, AppHostLayer::Core}));
    builder->AddPlugin(std::make_shared<OtherPlugin>("b", std::vector{AppHostLayer::CommonServices}));
    // Neither plugin waits, so the whole boot is done when this call returns and the log can be
    // read without a step.
    RunAsync(*builder->Build());
    // In layer 10 both plugins are configured before either runs, each time in the order they were
    // added.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.configure(1000)", "a.run(1000)", "a.configure(10)", "b.configure(10)", "a.run(10)", "b.run(10)"}));
}

TEST(AppHost, FailingInitialiseLeavesSplashShownSkipsLaunchAndLogs) {
    Engine::Testing::HeadlessWorld world;
    g_log.clear();
    auto builder = AppHost::CreateDefault();
    auto splash = std::make_shared<RecordingSplash>();
    builder->SetApplicationSplash(splash);
    // Run hands no task back, so the failure can be seen only in the log. Hiding the splash and
    // launching come after initialise in the boot, and the exception skips both.
    ApplicationHost::Run(*builder, [](IAppHost&) { throw Engine::InvalidOperationException("settings missing"); }, Record("launch"));
    world.Step(5);
    EXPECT_TRUE(splash->shown);
    EXPECT_EQ(g_log, (std::vector<std::string>{"splash.show"}));
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Exception, "settings missing"));
}

TEST(AppHost, DuplicatePluginTypeIsRefusedAndSecondHostCannotAttach) {
    Engine::Testing::HeadlessWorld world;
    auto builder = AppHost::CreateDefault();
    builder->AddPlugin(std::make_shared<RecordingPlugin>("a", std::vector{AppHostLayer::CommonServices}));
    try {
        // Name and layers differ from the first plugin; the shared type alone causes the refusal.
        builder->AddPlugin(std::make_shared<RecordingPlugin>("b", std::vector{AppHostLayer::Core}));
        FAIL() << "expected the duplicate plugin to fail";
    } catch (const Engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Failed to add plugin of type '(anonymous namespace)::RecordingPlugin' because it already exists.");
    }
    auto first = AppHost::CreateDefault()->Build();
    RunAsync(*first);
    // Building a second host is allowed. Only running it fails, and the first one stays attached.
    auto second = AppHost::CreateDefault()->Build();
    auto run = RunAsync(*second);
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_EQ(AppHost::Attached(), first.get());
}

TEST(AppHost, CancellationStopsAfterTheRunningStep) {
    Engine::Testing::HeadlessWorld world;
    g_log.clear();
    auto builder = AppHost::CreateDefault();
    builder->AddPlugin(std::make_shared<RecordingPlugin>("slow", std::vector{AppHostLayer::CommonServices}, true));
    Engine::CancellationTokenSource source;
    auto run = builder->Build()->RunAsync(source.Token());
    // At this point configure has written its entry and is waiting for the next frame. The five
    // steps let it resume, but run must not start.
    source.Cancel();
    world.Step(5);
    EXPECT_TRUE(run.IsCanceled());
    EXPECT_EQ(g_log, (std::vector<std::string>{"slow.configure(10)"}));
}

TEST(AppHost, LoadSceneRemembersTheFirstAnswerAndWarnsWhenLoaded) {
    Engine::Testing::HeadlessWorld world;  // one scene loaded: the test scene
    const std::string boot = std::string(GLOWSHOT_TEST_DIR) + "/fixtures/Boot.scene.json";
    auto builder = AppHost::CreateDefault();
    // Asked while one scene is loaded. That answer is remembered and reused for the second builder
    // below, when two scenes are loaded.
    EngineSceneManagerActions::LoadScene(*builder, boot);
    Engine::SceneManager::CreateScene("Second");
    auto other = AppHost::CreateDefault();
    EngineSceneManagerActions::LoadScene(*other, boot);  // two scenes now, but the first answer holds
    auto run = RunAsync(*builder->Build());
    world.StepUntil([&] { return run.IsCompleted(); });
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("Boot"));
    // Boot is loaded by now, so this completes at once with a warning, without any step.
    auto again = EngineSceneManagerActions::LoadSceneAsync(*AppHost::Attached(), "Boot", {});
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Warning, "Scene 'Boot' is already loaded."));
}

TEST(AppHost, RunningAFinishedHostAgainDoesNothing) {
    Engine::Testing::HeadlessWorld world;
    g_log.clear();
    auto builder = AppHost::CreateDefault();
    builder->SetApplicationSplash(std::make_shared<RecordingSplash>());
    builder->AddPlugin(std::make_shared<RecordingPlugin>("p", std::vector{AppHostLayer::CommonServices}));
    AddAppInitializeAction(*builder, Record("initialise"));
    AddAppLaunchAction(*builder, Record("launch"));
    auto host = builder->Build();
    auto first = RunAsync(*host);
    world.Step(3);
    // Stops here if the boot is unfinished, since the copy taken next would then be a partial log
    // and the comparison meaningless.
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    const auto booted = g_log;

    // The boot's splash, plugins and actions are gone; a second run has nothing left to do.
    auto second = RunAsync(*host);
    // Gives any work the second run might have put off to a later frame the chance to reach the
    // log before it is compared.
    world.Step(3);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(g_log, booted);
    EXPECT_EQ(AppHost::Attached(), host.get());
    EXPECT_EQ(Ioc::GetRequiredService<IAppHost>(AppHost::ServiceContainer()).get(), host.get());
}
