/*
 * Boots the application host with the framework's plugins in a headless world and checks which
 * services end up in the container, then checks the splash controller on its own and as part of a
 * boot. Boot adds the SDK, vibrations and framework plugins, starts the host and steps frames
 * until the launch action has run; Resolve then reads the host's container. EarlyPlugin binds an
 * instance ahead of the framework, so a test can see that a service already present is kept. Saved
 * switches and the SDK delay are shared state that the boot reads, so tests set them before
 * booting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/VibrationManager.h"
#include "engine/publisher/Quillet.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSaveData.h"
#include "host/AppHost.h"
#include "services/AdsService.h"
#include "services/AlertsService.h"
#include "services/AudioService.h"
#include "services/CommonAdsService.h"
#include "services/CommonHapticService.h"
#include "services/CommonUserInputService.h"
#include "services/DummyAudioService.h"
#include "services/HapticService.h"
#include "services/NimbusAppSplash.h"
#include "services/NimbusToolsPlugin.h"
#include "services/NimbusVibrations.h"
#include "services/QuilletPlugin.h"
#include "services/SoundDirector.h"
#include "services/SoundDirectorAudioService.h"
#include "services/UserInputService.h"

using namespace NimbusTools;
using namespace Arbor::ApplicationHost;

namespace {
/// A plugin of a higher layer that registers a service before the framework looks.
template <class TAbstraction, class TImplementation>
class EarlyPlugin final : public IAppHostPlugin {
public:
    explicit EarlyPlugin(std::shared_ptr<TImplementation> instance) : instance(std::move(instance)) {}
    std::vector<AppHostLayer> Layers() const override { return {AppHostLayer::Environment}; }
    Engine::Task<void> ConfigureAsync(IAppHost& h, AppHostLayer, Engine::CancellationToken) override {
        // The existing object is handed over, not a type to construct, so the tests can compare
        // what they resolve with it by address.
        Arbor::Ioc::CreateService<TImplementation>(h.ServiceContainer(), instance).template ExclusivelyBindTo<TAbstraction>().AsSingleton();
        co_return;
    }
    Engine::Task<void> RunAsync(IAppHost&, AppHostLayer, Engine::CancellationToken) override { co_return; }
    std::shared_ptr<TImplementation> instance;
};

/// Boots the game's plugins the way the first scene does and steps until the launch action ran.
bool Boot(Engine::Testing::HeadlessWorld& world, const std::function<void(IAppHostBuilder&)>& more = {}) {
    auto builder = Arbor::AppHost::CreateDefault();
    QuilletPluginExtensions::AddQuillet(*builder);
    NimbusVibrations::NimbusVibrationsPluginExtensions::AddNimbusVibrations(*builder);
    NimbusToolsExtensions::AddNimbusTools(*builder);
    // Added last, yet an EarlyPlugin still registers before the framework looks, because it works
    // in the Environment layer; the order of adding does not decide.
    if (more) more(*builder);
    // The flag is shared instead of captured by reference, because the launch action could still
    // run after Boot has given up and returned.
    auto launched = std::make_shared<bool>(false);
    Arbor::ApplicationHost::Run(*builder, nullptr, [launched](IAppHost&) { *launched = true; });
    // Gives up after 120 steps, so a boot that hangs returns false and fails the test's assertion
    // instead of blocking the run.
    return world.StepUntil([&] { return *launched; }, 120);
}

template <class T>
std::shared_ptr<T> Resolve() {
    // Reads the container through the static AppHost, so it is meaningful only after Boot has run.
    return Arbor::Ioc::GetService<T>(Arbor::AppHost::ServiceContainer());
}
}  // namespace

TEST(FrameworkPlugin, BootRegistersEveryDefaultServiceAndAppliesTheSavedSwitches) {
    Engine::Testing::HeadlessWorld world;
    auto* save = NimbusGameSaveData<Glowshot::GameSaveData>::Instance();
    save->SetMuteMusic(true);
    save->SetIsHapticEnabled(true);
    Engine::Quillet::SetInitializationDelayFrames(10);  // the module layer waits for the SDK
    ASSERT_TRUE(Boot(world));
    EXPECT_TRUE(Engine::Quillet::IsInitialized());
    // No sound director in the first scene: the silent service, with the warning.
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Warning, "Failed to resolve audio service implementation. SoundDirector.Instance == null."));
    auto audio = Resolve<IAudioService>();
    ASSERT_TRUE(dynamic_cast<DummyAudioService*>(audio.get()));
    EXPECT_TRUE(audio->MuteMusic());
    auto haptics = std::dynamic_pointer_cast<CommonHapticService>(Resolve<IHapticService>());
    ASSERT_TRUE(haptics);
    EXPECT_TRUE(haptics->IsEnabled());
    EXPECT_TRUE(haptics->IsSupported());  // the vibrations module ran in the layer above
    haptics->DoFeedback(HapticFeedbackType::HeavyImpact);
    ASSERT_FALSE(Engine::VibrationManager::Calls().empty());
    // 200 is the amplitude of the heavy impact preset, so the request went from the service
    // through the module to the vibration bridge.
    EXPECT_EQ(Engine::VibrationManager::Calls().back().amplitude, 200);
    auto ads = std::dynamic_pointer_cast<CommonAdsService_Runtime>(Resolve<IAdsService>());
    ASSERT_TRUE(ads);
    EXPECT_TRUE(ads->IsRewardedVideoAvailable(AdsPlacements::RewardedTry));  // through the SDK module
    EXPECT_TRUE(Resolve<IAlertsService>());
    auto input = std::dynamic_pointer_cast<CommonUserInputService>(Resolve<IUserInputService>());
    ASSERT_TRUE(input);
    EXPECT_NE(input->BackButtonController(), nullptr);  // the default service ran
}

TEST(FrameworkPlugin, ServicesBoundEarlierAreKeptAndNotRunButStillGetTheSavedSwitches) {
    Engine::Testing::HeadlessWorld world;
    auto* save = NimbusGameSaveData<Glowshot::GameSaveData>::Instance();
    save->SetIsHapticEnabled(true);
    save->SetMuteSfx(true);
    Engine::GameObject::Create("Sound")->AddComponent<SoundDirector>();  // would be chosen otherwise
    // The framework can pick a DummyAudioService by itself, so the type alone would not prove that
    // this instance was kept; the address comparison below does.
    auto audio = std::make_shared<DummyAudioService>();
    auto haptics = std::make_shared<CommonHapticService>();
    ASSERT_TRUE(Boot(world, [&](IAppHostBuilder& b) {
        b.AddPlugin(std::make_shared<EarlyPlugin<IAudioService, DummyAudioService>>(audio));
        b.AddPlugin(std::make_shared<EarlyPlugin<IHapticService, CommonHapticService>>(haptics));
    }));
    EXPECT_EQ(Resolve<IAudioService>().get(), audio.get());
    EXPECT_TRUE(audio->MuteSfx());
    EXPECT_EQ(Resolve<IHapticService>().get(), haptics.get());
    EXPECT_TRUE(haptics->IsEnabled());
    EXPECT_FALSE(haptics->IsSupported());  // never run, so it never found the module
}

TEST(FrameworkPlugin, ASoundDirectorInTheFirstSceneGetsTheDirectorService) {
    Engine::Testing::HeadlessWorld world;
    auto* director = Engine::GameObject::Create("Sound")->AddComponent<SoundDirector>();
    ASSERT_TRUE(Boot(world));
    auto audio = Resolve<IAudioService>();
    ASSERT_TRUE(dynamic_cast<SoundDirectorAudioService*>(audio.get()));
    // Muting goes in through the interface and is read back on the component, which shows that the
    // service drives this director.
    audio->SetMuteMusic(true);
    EXPECT_TRUE(director->MuteMusic());
}

TEST(FrameworkPlugin, ASdkThatNeverStartsHoldsTheBootUntilCancelled) {
    Engine::Testing::HeadlessWorld world;
    // With a delay of -1 the SDK does not start however many frames pass, so the boot stays in its
    // wait until the token is cancelled.
    Engine::Quillet::SetInitializationDelayFrames(-1);
    // Put together by hand instead of through Boot, since the test needs the task and its
    // cancellation token.
    auto builder = Arbor::AppHost::CreateDefault();
    QuilletPluginExtensions::AddQuillet(*builder);
    bool launched = false;
    auto host = builder->AddAppLaunchAction(std::make_shared<AppHostAction>([&](IAppHost&) { launched = true; })).Build();
    Engine::CancellationTokenSource source;
    auto task = host->RunAsync(source.Token());
    world.Step(120);
    EXPECT_FALSE(launched);
    source.Cancel();
    // A few frames let the cancelled boot unwind: the task ends, but the launch action is still
    // not run.
    world.Step(3);
    EXPECT_FALSE(launched);
    EXPECT_TRUE(task.IsCompleted());
}

// ---- splash ----
namespace {
Engine::Sprite* SplashPicture() { return Engine::Resources::Load<Engine::Sprite>("Splash/GlowshotSplash"); }
}  // namespace

TEST(AppSplash, APictureWithoutAReferenceUsesTheDefaultSplashAndNothingUsesTheTemporaryOne) {
    Engine::Testing::HeadlessWorld world;
    {
        // The inner scope ends the first controller and its task before a second one looks for a
        // splash.
        NimbusAppSplashConfig config;
        config.Sprite = SplashPicture();
        ASSERT_TRUE(config.Sprite);
        NimbusAppSplashController splash(config);
        auto show = splash.ShowAsync({});
        world.Step(4);
        EXPECT_TRUE(show.IsCompleted());
        auto* view = dynamic_cast<DefaultAppSplash*>(splash.Splash());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetSprite(), config.Sprite.Get());
        // The picture is the second Image in the hierarchy. This check ties the configured sprite
        // to the component that draws it, not just to the view's own getter.
        EXPECT_EQ(view->GetGameObject()->GetComponentsInChildren<Engine::Image>()[1]->GetSprite(), config.Sprite.Get());
        Engine::Object::DestroyImmediate(view->GetGameObject());  // else the next lookup finds it in the scene
    }
    NimbusAppSplashController plain;
    auto show = plain.ShowAsync({});
    world.Step(4);
    ASSERT_NE(dynamic_cast<TemporaryAppSplash*>(plain.Splash()), nullptr);
    auto* name = plain.Splash()->GetGameObject()->GetComponentInChildren<Engine::Text>();
    EXPECT_EQ(name->GetText(), "Glowshot");
}

TEST(AppSplash, HidingWaitsForTheMinimumOnRealTimeThenFadesOut) {
    Engine::Testing::HeadlessWorld world;
    NimbusAppSplashController splash;
    auto show = splash.ShowAsync({});
    world.Advance(0.3f);
    Engine::Time::SetTimeScale(0);  // the wait is real time
    const double hideAt = Engine::Time::RealtimeSinceStartup();
    auto hide = splash.HideAsync({});
    Engine::GameObject* go = splash.Splash()->GetGameObject();
    ASSERT_TRUE(world.StepUntil([&] { return hide.IsCompleted(); }, 200));
    // The splash had been up for about 0.3 s when hiding was asked for, and 0.9 s more gives a
    // minimum of about 1.2 s counted from showing. The task does not include the fade, which is
    // checked separately below.
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup() - hideAt, 0.9, 0.05);
    // A Ref turns false once its object is destroyed, where the raw pointer would be left
    // dangling.
    Engine::Ref<Engine::GameObject> ref(go);
    world.Advance(0.8f);  // the temporary splash fades on real time
    EXPECT_FALSE(ref);
    // The time scale is static, so it is restored before the second controller runs.
    Engine::Time::SetTimeScale(1);

    NimbusAppSplashController late;
    auto show2 = late.ShowAsync({});
    // 2.0 s is more than the minimum of about 1.2 s seen above, so HideAsync has nothing left to
    // wait for.
    world.Advance(2.0f);
    auto hide2 = late.HideAsync({});
    EXPECT_TRUE(hide2.IsCompleted());  // past the minimum: the fade starts at once
}

TEST(AppSplash, WithoutAnySplashTheBootGoesOnAndSaysSo) {
    // A directory without resources, used as the resource root, leaves the controller no splash to
    // load, which is how the failure is produced.
    const auto root = std::filesystem::temp_directory_path() / "glowshot-no-splash";
    std::filesystem::create_directories(root);
    Engine::Testing::HeadlessWorld world;
    // The root has to change before the host runs, since creating the splash is part of that run.
    Engine::Resources::SetRoot(root.string());
    auto builder = Arbor::AppHost::CreateDefault();
    NimbusAppSplashExtensions::SetNimbusApplicationSplash(*builder);
    bool launched = false;
    Arbor::ApplicationHost::Run(*builder, nullptr, [&](IAppHost&) { launched = true; });
    EXPECT_TRUE(world.StepUntil([&] { return launched; }, 200));
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Error, "Failed to create application splash"));
    std::filesystem::remove_all(root);
}
