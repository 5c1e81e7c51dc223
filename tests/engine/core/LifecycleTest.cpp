/*
 * Checks when and in which order the engine calls behaviour hooks, from AddComponent through
 * frames to destruction and quitting. Recorder writes each call as "label.Hook" into one shared
 * list, and tests clear that list just before the part they measure, then compare it whole, so a
 * missing, extra or misplaced call fails. Counter and Thrower serve the tests that need only a
 * count or a failing hook. The last test also checks that scene indices and the update order
 * survive removals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// Shared by all recorders, so that the order between different objects can be seen. It outlives
// each test, and whoever reads it must clear it first.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    // Read at the time of each call. Awake and OnEnable run inside AddComponent, before a test can
    // set the label, so they are logged under "r".
    std::string label = "r";
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom in update"); }
};

class Counter : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Used mostly to drop FixedUpdate, whose calls depend on how much time has built up. Suffixes are
// passed with their dot, so ".Update" would not also remove ".LateUpdate".
std::vector<std::string> Without(const std::vector<std::string>& calls, const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& c : calls)
        if (!c.ends_with(suffix)) out.push_back(c);
    return out;
}
}  // namespace

TEST(Lifecycle, HooksRunInEngineOrderOverAFrameAndDestruction) {
    Testing::HeadlessWorld world;
    g_calls.clear();
    auto* go = GameObject::Create("Thing");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // at once, as AddComponent returns
    g_calls.clear();
    world.Step();  // 1/60 s: no fixed step yet at 0.02 s
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    // Two frames make about 0.033 s, which passes 0.02 s once, so a single FixedUpdate runs, ahead
    // of Update. Start does not come again.
    world.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    Object::Destroy(go);
    EXPECT_TRUE(g_calls.empty()) << "Destroy is deferred to the end of the frame";
    // The object still gets its normal updates in the frame that destroys it. OnDisable comes
    // before OnDestroy, both after LateUpdate.
    world.Step();
    auto calls = Without(g_calls, ".FixedUpdate");
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST(Lifecycle, DisabledBehaviourAwakesButDoesNotEnableOrUpdate) {
    Testing::HeadlessWorld world;
    g_calls.clear();
    auto* go = GameObject::Create("Inactive");
    // Must come before AddComponent, which on an active object would run Awake and OnEnable at
    // once.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty()) << "no hooks while the object is inactive";
    r->SetEnabled(false);
    // Activation wakes the behaviour although it is disabled, but OnEnable and Start wait until it
    // is enabled as well.
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
    world.Step(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
    // Enabling resumes where the sequence stopped: OnEnable, then Start in the next frame. Awake
    // is not repeated.
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Without(g_calls, ".FixedUpdate"), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenInHierarchyOrder) {
    Testing::HeadlessWorld world;
    g_calls.clear();
    auto* parent = GameObject::Create("Parent");
    parent->AddComponent<Recorder>()->label = "p";
    auto* child = GameObject::Create("Child", parent->GetTransform());
    child->AddComponent<Recorder>()->label = "c";
    // Drops the Awake and OnEnable entries that were logged while both labels were still "r".
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    // Only the state derived from the parents changes. The child's own flag stays true, so it can
    // come back along with its parent.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
}

TEST(Lifecycle, ThrowingHookIsLoggedAndFrameContinues) {
    Testing::HeadlessWorld world;
    GameObject::Create("Bad")->AddComponent<Thrower>();
    auto* counter = GameObject::Create("Good")->AddComponent<Counter>();
    world.Step(2);
    // The failing object is created first, yet the counter gets both of its updates. The exception
    // is caught around the single hook and logged once per frame, and Thrower is not switched off
    // after its first failure.
    EXPECT_EQ(counter->updates, 2);
    EXPECT_EQ(world.Log().Count(LogKind::Exception), 2u);
    EXPECT_TRUE(world.Log().Contains(LogKind::Exception, "boom in update"));
}

TEST(Lifecycle, QuitSendsPauseAndQuitThenDestroysEveryScene) {
    g_calls.clear();
    struct QuitRecorder : Recorder {
        void OnApplicationPause(bool paused) override { g_calls.push_back(label + (paused ? ".Pause" : ".Resume")); }
        void OnApplicationQuit() override { g_calls.push_back(label + ".Quit"); }
    };
    {
        Testing::HeadlessWorld world;
        auto* keeper = GameObject::Create("Keeper");
        keeper->AddComponent<QuitRecorder>()->label = "k";
        // Moves the object out of the default scene, so the expected OnDestroy shows that quitting
        // clears the persistent scene too.
        SceneManager::DontDestroyOnLoad(keeper);
        world.Step();
        g_calls.clear();
        world.Quit();
        auto calls = g_calls;
        EXPECT_EQ(calls, (std::vector<std::string>{"k.Pause", "k.Quit", "k.OnDisable", "k.OnDestroy"}));
    }
}

TEST(Lifecycle, ObjectsAddedDuringUpdateStartNextFrame) {
    Testing::HeadlessWorld world;
    struct Spawner : Behaviour {
        Counter* spawned = nullptr;
        void Update() override {
            // The null check keeps it to one spawn, so the second frame updates the same Counter
            // and adds no other.
            if (!spawned) spawned = GameObject::Create("Spawned")->AddComponent<Counter>();
        }
    };
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
    world.Step();
    ASSERT_NE(spawner->spawned, nullptr);
    // The new behaviour does not join the update pass that is running, whatever its place in the
    // list. Its first update comes one frame later.
    EXPECT_EQ(spawner->spawned->updates, 0);
    world.Step();
    EXPECT_EQ(spawner->spawned->updates, 1);
}

TEST(Lifecycle, RemovingManyRootsAndBehavioursKeepsOrderAndIndices) {
    Testing::HeadlessWorld world;
    g_calls.clear();
    Scene* scene = world.DefaultScene();
    // The scene may already hold roots of its own, so the indices and counts below are relative to
    // this number.
    int before = scene->RootCount();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 8; ++i) {
        auto* go = GameObject::Create("o" + std::to_string(i));
        go->AddComponent<Recorder>()->label = go->Name();
        objects.push_back(go);
    }
    world.Step();
    // Taken out between walks: destroyed (even ones), switched off (5), and one moved to the front.
    for (int i : {0, 2, 4, 6}) Object::Destroy(objects[i]);
    // Destroy takes effect at the end of this frame. Only then are the four even objects out of
    // the root list and the running list.
    world.Step();
    objects[5]->SetActive(false);
    // Puts o7 ahead of the other test objects among the roots. The update order checked below does
    // not follow: o7 still runs after o1 and o3.
    objects[7]->GetTransform()->SetSiblingIndex(before);
    g_calls.clear();
    world.Step();

    std::vector<std::string> names;
    for (GameObject* go : scene->GetRootGameObjects())
        if (go->Name().starts_with("o")) names.push_back(go->Name());
    // o5 is inactive but still a root. Switching an object off takes it out of the updates, not
    // out of the scene.
    EXPECT_EQ(names, (std::vector<std::string>{"o7", "o1", "o3", "o5"}));
    EXPECT_EQ(scene->RootCount(), before + 4);
    // Each object's stored sibling index must lead back to that object, which fails if removing or
    // moving a root leaves old indices behind.
    for (int i : {1, 3, 5, 7}) EXPECT_EQ(scene->Roots()[objects[i]->GetTransform()->GetSiblingIndex()].get(), objects[i]);
    // The running list kept its order through the holes.
    EXPECT_EQ(Without(Without(g_calls, ".FixedUpdate"), ".LateUpdate"), (std::vector<std::string>{"o1.Update", "o3.Update", "o7.Update"}));
    // A root made now goes after the others.
    auto* late = GameObject::Create("late");
    EXPECT_EQ(late->GetTransform()->GetSiblingIndex(), scene->RootCount() - 1);
}
