/*
 * Checks the ways a single shared instance is found or made: scene singletons, lazy values,
 * component modules bound to a neighbour, and singletons answered by the application's service
 * container. Tests that use scene objects or the host create a headless world first. The kinds
 * differ when nothing is there: GameCamera and the nullable service singleton give null,
 * HudManager and ServiceSingleton throw, and CreatedService makes its own object.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "host/ServiceSingleton.h"
#include "host/Singletons.h"

using namespace NimbusTools;

namespace {
class GameCamera : public Singleton<GameCamera> {};

// HudManager and OtherHud share this one base, so they compete for a single instance; the accessor
// of the class that lost gives null.
class HudBase : public PolymorphicComponentSingleton<HudBase> {};
class HudManager : public HudBase {
public:
    static HudManager* Instance() { return GetInstanceOnScene<HudManager>(false); }
};
class OtherHud : public HudBase {
public:
    static OtherHud* Instance() { return GetInstanceOnScene<OtherHud>(true); }
};
class CreatedService : public PolymorphicComponentSingleton<CreatedService> {
public:
    static CreatedService* Instance() { return GetInstance<CreatedService>(true, false); }
};

struct Button : Engine::Behaviour {};
struct ClickSound : ComponentModule<Button> {};
}  // namespace

TEST(Singleton, FindsSceneObjectOnceItExistsAndAgainAfterDestruction) {
    Engine::Testing::HeadlessWorld world;
    EXPECT_EQ(GameCamera::Instance(), nullptr);
    auto* cam = Engine::GameObject::Create("Camera")->AddComponent<GameCamera>();
    EXPECT_EQ(GameCamera::Instance(), cam);
    // Destroys the camera at once, so the accessor must notice that its earlier answer is gone and
    // find the new one. cam must not be used after this.
    Engine::Object::DestroyImmediate(cam->GetGameObject());
    auto* next = Engine::GameObject::Create("Camera 2")->AddComponent<GameCamera>();
    EXPECT_EQ(GameCamera::Instance(), next);
}

TEST(PolymorphicSingleton, MissingManagerIsAnErrorAndSecondImplementationGetsNone) {
    Engine::Testing::HeadlessWorld world;
    try {
        HudManager::Instance();
        FAIL();
    } catch (const Engine::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "Failed to create singleton instance of (anonymous namespace)::HudManager.");
    }
    auto* hud = Engine::GameObject::Create("Hud")->AddComponent<HudManager>();
    Engine::GameObject::Create("Other")->AddComponent<OtherHud>();
    EXPECT_EQ(HudManager::Instance(), hud);
    EXPECT_EQ(OtherHud::Instance(), nullptr) << "the first implementation stored wins";
}

TEST(PolymorphicSingleton, AllowCreateMakesOneObjectThatSurvivesSceneChanges) {
    Engine::Testing::HeadlessWorld world;
    auto* made = CreatedService::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject()->Name(), "CreatedService");
    // Objects in this scene are not unloaded with ordinary scenes, so being in it stands for
    // surviving a scene change.
    EXPECT_EQ(made->GetGameObject()->GetScene(), Engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(CreatedService::Instance(), made);
}

TEST(LazyValue, FactoryRunsOnceAndNotAtAllAfterAWrite) {
    int calls = 0;
    // The factory's result depends on the counter: the first run gives 1 * 10 = 10, while a second
    // would give 20 and leave calls at 2.
    auto lazy = LazyValue<int>::Create([&] { return ++calls * 10; });
    EXPECT_FALSE(lazy.IsValueCreated());
    EXPECT_EQ(lazy.Value(), 10);
    EXPECT_EQ(lazy.Value(), 10);
    EXPECT_EQ(calls, 1);
    auto written = LazyValue<int>::Create([&] { return ++calls; });
    written.SetValue(5);
    EXPECT_EQ(written.Value(), 5);
    // Still 1 from the first lazy value, so the second factory never ran: the write came before
    // any read.
    EXPECT_EQ(calls, 1);
}

TEST(ComponentModule, BindsToItsMainComponentOrLogsOncePerEnabling) {
    Engine::Testing::HeadlessWorld world;
    auto* withButton = Engine::GameObject::Create("With");
    auto* button = withButton->AddComponent<Button>();
    EXPECT_EQ(withButton->AddComponent<ClickSound>()->MainComponent(), button);
    auto* without = Engine::GameObject::Create("Without");
    auto* module = without->AddComponent<ClickSound>();
    EXPECT_EQ(module->MainComponent(), nullptr);
    module->SetEnabled(false);
    module->SetEnabled(true);
    // One error from adding the module and one from enabling it again. Disabling logs nothing, and
    // neither does the module that found its button.
    EXPECT_EQ(world.Log().Entries(Engine::LogKind::Error).size(), 2u);
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Error,
                                     "(anonymous namespace)::ClickSound requires a component of type '(anonymous namespace)::Button' to bind to."));
}

namespace {
struct ISound {
    virtual ~ISound() = default;
};
struct Sound : ISound {};
}  // namespace

TEST(ServiceSingleton, CachesTheFirstAnswerNullableAsksUntilBound) {
    Engine::Testing::HeadlessWorld world;
    auto host = Arbor::AppHost::CreateDefault()->Build();
    Arbor::ApplicationHost::RunAsync(*host);
    // Neither this null nor the exception below may be remembered, or the lookups after
    // registration would still miss the service.
    EXPECT_EQ(Arbor::Ioc::ServiceNullableSingleton<ISound>::Instance(), nullptr);
    EXPECT_THROW(Arbor::Ioc::ServiceSingleton<ISound>::Instance(), Engine::InvalidOperationException);
    Arbor::Ioc::CreateService<Sound>(host->ServiceContainer()).ExclusivelyBindTo<ISound>().AsSingleton();
    ISound* sound = Arbor::Ioc::ServiceNullableSingleton<ISound>::Instance();
    ASSERT_NE(sound, nullptr);
    // Both singleton kinds must reach the same object, since Sound is registered once as a
    // singleton.
    EXPECT_EQ(Arbor::Ioc::ServiceSingleton<ISound>::Instance(), sound);
}
