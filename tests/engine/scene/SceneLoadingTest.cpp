/*
 * Drives scene loading and unloading through a headless world, where a frame passes only when the
 * test calls Step. The tests check a state straight after the request, step, and check again,
 * which shows what is put off to a later frame. Hooks report through the shared Calls() list of
 * the probes, while Spawner objects are found by name to see which scene they landed in. Failed
 * loads are expected to leave the test's own scene in place and active.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace SceneTests;

namespace {
const std::string kFixtures = std::string(GLOWSHOT_TEST_DIR) + "/fixtures";

struct SceneLoadingTest : ::testing::Test {
    Testing::HeadlessWorld world;
    void SetUp() override {
        Resources::SetRoot(kFixtures + "/resources");
        // The list is one static shared by the whole process, so entries from an earlier test
        // would break the checks for an empty list.
        Calls().clear();
    }
};
}  // namespace

TEST_F(SceneLoadingTest, AsyncLoadCompletesOnALaterFrameNeverInsideTheCall) {
    int completions = 0;
    int loadedEvents = 0;
    // The comparison adds 1 for the scene called Basic and 0 for any other.
    SceneManager::SceneLoaded().Subscribe([&](Scene* scene, LoadSceneMode) { loadedEvents += scene->Name() == "Basic"; });
    auto op = SceneManager::LoadSceneAsync(kFixtures + "/scenes/Basic.scene.json", LoadSceneMode::Additive);
    // Subscribing after the call still catches the completion, because the operation cannot finish
    // before the next Step.
    op->completed.Subscribe([&](AsyncOperation&) { ++completions; });
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::GetSceneByName("Basic"), nullptr);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(completions, 0);

    world.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(loadedEvents, 1);
    Scene* scene = SceneManager::GetSceneByName("Basic");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->RootCount(), 4);
    EXPECT_EQ(SceneManager::SceneCount(), 2);  // beside the test's own scene
}

TEST_F(SceneLoadingTest, UnknownOrBrokenScenesFailTheOperationAndTheProcessGoesOn) {
    try {
        // The synchronous call throws, while the asynchronous ones below return an operation that
        // carries the error text.
        SceneManager::LoadScene("NoSuchScene", LoadSceneMode::Additive);
        ADD_FAILURE() << "no error";
    } catch (const ArgumentException& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Scene 'NoSuchScene' couldn't be loaded: there is no scene file")) << e.what();
    }
    auto unknown = SceneManager::LoadSceneAsync("NoSuchScene", LoadSceneMode::Additive);
    auto broken = SceneManager::LoadSceneAsync(kFixtures + "/scenes/Broken.scene.json", LoadSceneMode::Additive);
    EXPECT_FALSE(unknown->IsDone());
    world.Step();
    ASSERT_TRUE(unknown->IsDone());
    EXPECT_TRUE(unknown->Failed());
    EXPECT_TRUE(unknown->Error().starts_with("Scene 'NoSuchScene' couldn't be loaded")) << unknown->Error();
    ASSERT_TRUE(broken->IsDone());
    // The message names the file and then the place inside it: the indexes count from zero, so
    // this is the first component of the second object.
    EXPECT_EQ(broken->Error(), kFixtures + "/scenes/Broken.scene.json: $.objects[1].components[0].fields._speed: expected a number, found a string");
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, broken->Error()));
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_TRUE(Calls().empty());
    world.Step(3);
    EXPECT_EQ(SceneManager::GetActiveScene(), world.DefaultScene());
}

TEST_F(SceneLoadingTest, UnloadingRunsDisableAndDestroyHooksOnALaterFrame) {
    Scene* scene = world.LoadScene(kFixtures + "/scenes/Basic.scene.json");
    // Drops the hooks recorded while loading, so that front() below is the first hook of the
    // unload.
    Calls().clear();
    auto op = SceneManager::UnloadSceneAsync(scene);
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(scene->IsLoaded());
    world.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(scene->IsLoaded());
    EXPECT_EQ(Calls().front(), "first.OnDisable");
    EXPECT_EQ(Calls().back(), "hinge.OnDestroy");
}

TEST_F(SceneLoadingTest, BrokenSceneLoadedSingleLeavesTheLoadedScenesAlone) {
    auto* keep = GameObject::Create("Keep");
    Ref<GameObject> kept(keep);
    EXPECT_THROW(SceneManager::LoadScene(kFixtures + "/scenes/Broken.scene.json", LoadSceneMode::Single), FormatException);
    EXPECT_TRUE(kept) << "reading fails before anything is unloaded";
    EXPECT_EQ(SceneManager::GetActiveScene(), world.DefaultScene());
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneLoadingTest, ObjectsMadeByAScenesHooksBelongToItAndLeaveWithIt) {
    Scene* first = world.DefaultScene();
    // Later counts are taken relative to this one, so the test does not depend on what the default
    // scene starts with.
    int firstRoots = first->RootCount();
    auto op = SceneManager::LoadSceneAsync(kFixtures + "/scenes/Spawning.scene.json", LoadSceneMode::Additive);
    world.Step(2);
    ASSERT_TRUE(op->IsDone());
    Scene* level = SceneManager::GetSceneByName("Spawning");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);  // an additive load leaves the active scene alone

    // A behaviour activated later from outside any hook still builds into its own scene.
    ASSERT_EQ(level->RootCount(), 6);
    // Checks that index 1 really is the inactive Party object before switching it on.
    ASSERT_EQ(level->Roots()[1]->Name(), "Party");
    level->Roots()[1]->SetActive(true);
    world.Step();
    // Outside hooks, and in the never-unloaded scene's hooks, new objects go to the active scene.
    GameObject::Create("loose");
    auto* keeper = GameObject::Create("Keeper");
    // Inactive while it is set up, so Awake waits until the label is set and the object has left
    // the active scene. Otherwise the spawned names would start with the default "spawner".
    keeper->SetActive(false);
    keeper->AddComponent<Spawner>()->_label = "keeper";
    SceneManager::DontDestroyOnLoad(keeper);
    keeper->SetActive(true);
    world.Step();

    struct Case {
        const char* name;
        Scene* scene;
    };
    for (Case c : {Case{"level.Awake", level}, {"level.OnEnable", level}, {"level.Start", level}, {"level.Prefab", level},
                   {"party.Awake", level}, {"party.OnEnable", level}, {"party.Start", level}, {"loose", first},
                   {"keeper.Awake", first}, {"keeper.Start", first}}) {
        GameObject* go = GameObject::Find(c.name);
        ASSERT_NE(go, nullptr) << c.name;
        EXPECT_EQ(go->GetScene(), c.scene) << c.name;
    }
    // Two roots come from the file. Seven are spawned: Awake, OnEnable, Start and Prefab for
    // level, then Awake, OnEnable and Start for party. Before Party was activated the count was 2
    // + 4 = 6.
    EXPECT_EQ(level->RootCount(), 2 + 7);

    auto unload = SceneManager::UnloadSceneAsync(level);
    world.Step();
    ASSERT_TRUE(unload->IsDone());
    for (const char* name : {"level.Awake", "level.Start", "level.Prefab", "party.OnEnable"}) EXPECT_EQ(GameObject::Find(name), nullptr) << name;
    EXPECT_NE(GameObject::Find("loose"), nullptr);
    EXPECT_NE(GameObject::Find("keeper.Start"), nullptr);
    // Keeper itself is not among the four, since DontDestroyOnLoad took it out of this scene, and
    // with no prefab set its Start makes only one object.
    EXPECT_EQ(first->RootCount(), firstRoots + 4);  // loose, keeper's three
}
