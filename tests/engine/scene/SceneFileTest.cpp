/*
 * Reads scene files into objects, writes them back, and checks the errors for bad input. Objects
 * are built with their fields, prefab instances and references complete before any hook runs, so a
 * failed read can be dropped without a component having woken. LoadScene puts the result into a
 * scene and wakes it; SceneFile::ReadScene only returns owned roots, which suits the tests on text
 * alone. Expected values come from the fixture files, and the order of roots in them matters
 * because tests pick roots by index. The Calls() log is shared and is cleared before each fixture
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "TestComponents.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace SceneTests;

namespace {
const std::string kFixtures = std::string(GLOWSHOT_TEST_DIR) + "/fixtures";

// The world is a member, so it is made before SetUp runs and goes away after the test body. The
// resource root must be set before a scene is read, since scenes name prefabs and assets relative
// to it.
struct SceneFileTest : ::testing::Test {
    Testing::HeadlessWorld world;
    void SetUp() override {
        Resources::SetRoot(kFixtures + "/resources");
        Calls().clear();
    }
};

// Finds the probe at a path whose first part is a root's name: "Second/Child" looks for the root
// "Second" and then calls Find("Child") on it. The first root with that name decides the result.
// An unknown root or a path that leads nowhere gives nullptr.
Probe* ProbeAt(Scene* scene, std::string_view path) {
    std::string p(path);
    auto slash = p.find('/');
    for (GameObject* root : scene->GetRootGameObjects()) {
        if (root->Name() != p.substr(0, slash)) continue;
        // The case without a slash needs its own branch: npos + 1 wraps to 0, and the root would
        // then be searched for a child with its own name.
        Transform* t = slash == std::string::npos ? root->GetTransform() : root->GetTransform()->Find(p.substr(slash + 1));
        return t ? t->GetGameObject()->GetComponent<Probe>() : nullptr;
    }
    return nullptr;
}

// Keeps the calls that end in the suffix, in their original order, so one kind of hook can be
// compared without the others in between.
std::vector<std::string> Only(const std::vector<std::string>& calls, std::string_view suffix) {
    std::vector<std::string> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](auto& c) { return c.ends_with(suffix); });
    return out;
}
}  // namespace

TEST_F(SceneFileTest, BuildsObjectsWithPropertiesTransformsAndReferencesBeforeAnyHook) {
    Scene* scene = world.LoadScene(kFixtures + "/scenes/Basic.scene.json");
    ASSERT_NE(scene, nullptr);
    auto roots = scene->GetRootGameObjects();
    // An assertion, not an expectation, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[0]->Name(), "First");
    EXPECT_EQ(roots[1]->Name(), "Second");
    EXPECT_EQ(roots[2]->Name(), "PlacedCrate");
    EXPECT_EQ(roots[3]->Name(), "Stack");

    GameObject* second = roots[1];
    EXPECT_EQ(second->Tag(), "Player");
    // The layer is compared by name lookup, so the test does not depend on which number the
    // project gives it.
    EXPECT_EQ(second->Layer(), ProjectSettings::NameToLayer("Target"));
    Transform* t = second->GetTransform();
    EXPECT_EQ(t->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t->LocalScale(), Vector3(2, 2, 2));
    // Two equal unit quaternions have a dot product of 1.
    EXPECT_NEAR(glm::dot(t->LocalRotation(), Rotations::Euler(0, 90, 0)), 1.0f, 1e-5f);  // Euler angles in the file

    Probe* first = ProbeAt(scene, "First");
    Probe* secondProbe = ProbeAt(scene, "Second");
    ASSERT_TRUE(first && secondProbe);
    // First and Second point at each other, so one of the two references names an object that
    // comes later in the file. It can be filled in only once both exist.
    EXPECT_EQ(first->_peer.Get(), secondProbe);
    EXPECT_EQ(first->_target.Get(), second);
    EXPECT_EQ(secondProbe->_peer.Get(), first);
    EXPECT_EQ(secondProbe->_count, 3);

    // Awake ran with every field and reference in place and every object of the file in the scene,
    // later roots too (10 probes over the file, prefab instances included).
    EXPECT_EQ(first->fieldsLoadedBeforeAwake, 1);
    EXPECT_TRUE(first->peerLiveAtAwake);
    EXPECT_EQ(first->probesVisibleAtAwake, 10u);
    EXPECT_EQ(scene->RootCount(), 4);  // the roots end up at the scene's root level

    // A disabled component wakes but is not enabled; an inactive object does not wake.
    EXPECT_EQ(secondProbe->awakeCount, 1);
    EXPECT_FALSE(secondProbe->Enabled());
    Probe* child = second->GetTransform()->Find("Child")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(child->awakeCount, 0);
    // Eight of the ten probes wake. The two left out are the one on the inactive Child and the
    // hinge of PlacedCrate, whose Lid is switched off by an override. The crates and hinges at the
    // end belong to the two crates inside Stack.
    EXPECT_EQ(Only(Calls(), ".Awake"),
              (std::vector<std::string>{"first.Awake", "second.Awake", "crate.Awake", "stack.Awake", "crate.Awake", "hinge.Awake",
                                        "crate.Awake", "hinge.Awake"}));
    // Second is disabled and so has no OnEnable, but First is enabled and comes first in the file.
    EXPECT_EQ(Only(Calls(), ".OnEnable").front(), "first.OnEnable");
}

TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndNestedPrefabsKeepTheirOwnReferences) {
    Scene* scene = world.LoadScene(kFixtures + "/scenes/Basic.scene.json");
    GameObject* placed = scene->GetRootGameObjects()[2];
    EXPECT_EQ(placed->GetTransform()->LocalPosition(), Vector3(5, 0, 0));
    Probe* crate = placed->GetComponent<Probe>();
    Probe* hinge = placed->GetTransform()->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>();
    ASSERT_TRUE(crate && hinge);
    // Fields from the prefab, references inside it pointing at this instance's own objects.
    EXPECT_EQ(crate->_speed, 2);
    EXPECT_EQ(crate->_peer.Get(), hinge);
    EXPECT_EQ(crate->_target.Get(), placed->GetTransform()->Find("Lid")->GetGameObject());
    ASSERT_EQ(crate->_links.size(), 1u);
    EXPECT_EQ(crate->_links[0].probe.Get(), hinge);
    EXPECT_EQ(hinge->_anchor.Get(), placed->GetTransform()->Find("Lid"));
    // Overrides: a field, a reference to the scene file's own object, an active flag; an added child.
    EXPECT_EQ(hinge->_speed, 9);
    EXPECT_EQ(hinge->_target.Get(), scene->GetRootGameObjects()[0]);
    EXPECT_FALSE(placed->GetTransform()->Find("Lid")->GetGameObject()->ActiveSelf());
    // The Lid from the prefab stays at index 0 and the added child goes after it.
    ASSERT_EQ(placed->GetTransform()->ChildCount(), 2);
    EXPECT_EQ(placed->GetTransform()->GetChild(1)->GetGameObject()->Name(), "Extra");
    // Asset references resolve to the cached resource.
    EXPECT_EQ(crate->_settings.Get(), Resources::Load<TestSettings>("Settings/Level1"));

    // Nesting: a prefab of prefab instances, each with its own overrides.
    GameObject* stack = scene->GetRootGameObjects()[3];
    Transform* top = stack->GetTransform()->Find("Top");
    Transform* bottom = stack->GetTransform()->Find("Bottom");
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->LocalPosition(), Vector3(0, 2, 0));
    // The override for Top reaches its own hinge and leaves the one in Bottom at the template's
    // value of 1.
    EXPECT_EQ(top->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>()->_speed, 7);
    EXPECT_EQ(bottom->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>()->_speed, 1);
    // A reference held by the outer prefab can lead into an instance nested in it, here to the
    // probe of the crate named Top.
    EXPECT_EQ(stack->GetComponent<Probe>()->_peer.Get(), top->GetGameObject()->GetComponent<Probe>());
    // The nested crate's inner reference leads to its own hinge, not to that of Bottom or of the
    // template.
    EXPECT_EQ(top->GetGameObject()->GetComponent<Probe>()->_peer.Get(), top->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>());

    // The templates stay as they were read and never ran a hook.
    GameObject* crateTemplate = Resources::Load<GameObject>("Props/Crate");
    // The hinge is the part that the instances override with 9 and 7, so a write that went through
    // to the template would show here.
    Probe* templateHinge = crateTemplate->GetTransform()->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(templateHinge->_speed, 1);
    EXPECT_EQ(templateHinge->awakeCount, 0);
    EXPECT_EQ(crateTemplate->GetComponent<Probe>()->_peer.Get(), templateHinge);
}

// Feeds one faulty text after another to the reader. An error has the form file, path to the
// faulty value, reason; in $.objects[1].components[0].type the fault is in the first component of
// the second object. A fault inside a prefab names the prefab's file instead of the scene's.
TEST_F(SceneFileTest, BadInputFailsWithOneMessageNamingFileAndPath) {
    const std::string resources = kFixtures + "/resources";
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // exact, or the start of it when `prefix`
        // Set where the message goes on with further detail about the JSON error, which the test
        // leaves open.
        bool prefix = false;
    };
    // Reference strings come in two forms here: "@" plus an id in the same file, and "res:" plus a
    // resource path. The NUL row builds its text by joining strings because a NUL inside a plain
    // literal would end it early; the 15 characters before it fill bytes 0 to 14, so it sits at
    // byte 15. 1e999 is valid JSON syntax but too large for a double.
    const Case cases[] = {
        {"not JSON", R"({"objects": [)", "T.scene.json: $.objects[0]: not valid JSON: ", true},
        {"number overflow", R"({"objects": [{"name": "A", "transform": {"_localPosition": [0, 1e999, 0]}}]})",
         "T.scene.json: $.objects[0].transform._localPosition[1]: not valid JSON: a number out of range", true},
        {"NUL byte", std::string(R"({"objects": []})") + '\0' + "{}", "T.scene.json: $: not valid JSON: a NUL character at byte 15"},
        {"top level", R"([])", "T.scene.json: $: expected an object with 'objects', found an array"},
        {"unknown component type", R"({"objects": [{"name": "A"}, {"components": [{"type": "Rigidbdy"}]}]})",
         "T.scene.json: $.objects[1].components[0].type: unknown component type 'Rigidbdy'"},
        {"unknown field", R"({"objects": [{"components": [{"type": "Probe", "fields": {"_sped": 2}}]}]})",
         "T.scene.json: $.objects[0].components[0].fields._sped: unknown field \"_sped\" of Probe"},
        {"wrong value type", R"({"objects": [{"components": [{"type": "Probe", "fields": {"_speed": "fast"}}]}]})",
         "T.scene.json: $.objects[0].components[0].fields._speed: expected a number, found a string"},
        {"wrong member type", R"({"objects": [{"name": 3}]})", "T.scene.json: $.objects[0].name: expected a string, found a number"},
        {"unknown member", R"({"objects": [{"nmae": "A"}]})", "T.scene.json: $.objects[0].nmae: unknown member 'nmae'"},
        {"missing object", R"({"objects": [{"components": [{"type": "Probe", "fields": {"_peer": "@ghost"}}]}]})",
         "T.scene.json: $.objects[0].components[0].fields._peer: no object or component with id 'ghost' in this file"},
        {"object without the component", R"({"objects": [{"id": "a"}, {"components": [{"type": "Probe", "fields": {"_peer": "@a"}}]}]})",
         "T.scene.json: $.objects[1].components[0].fields._peer: '@a' is a GameObject without a component of type Probe"},
        {"missing asset", R"({"objects": [{"components": [{"type": "Probe", "fields": {"_settings": "res:Settings/Nope"}}]}]})",
         "T.scene.json: $.objects[0].components[0].fields._settings: missing asset 'Settings/Nope'"},
        {"asset of another type", R"({"objects": [{"components": [{"type": "Probe", "fields": {"_settings": "res:Icons/Dot"}}]}]})",
         "T.scene.json: $.objects[0].components[0].fields._settings: 'res:Icons/Dot' is of type Texture2D, not TestSettings"},
        {"missing prefab", R"({"objects": [{"prefab": "Props/Nope"}]})", "T.scene.json: $.objects[0].prefab: missing prefab 'Props/Nope'"},
        {"unknown layer", R"({"objects": [{"layer": "Lava"}]})", "T.scene.json: $.objects[0].layer: unknown layer 'Lava'"},
        {"layer out of range", R"({"objects": [{"layer": 40}]})", "T.scene.json: $.objects[0].layer: layer 40 is outside 0..31"},
        {"unknown tag", R"({"objects": [{"tag": "Boss"}]})", "T.scene.json: $.objects[0].tag: unknown tag 'Boss'"},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})", "T.scene.json: $.objects[1].children[0].id: duplicate id 'a'"},
        {"override of a missing child", R"({"objects": [{"prefab": "Props/Crate", "overrides": [{"path": "Lid/Nope", "type": "Probe"}]}]})",
         "T.scene.json: $.objects[0].overrides[0].path: no object 'Lid/Nope' in prefab 'Props/Crate'"},
        {"override of a missing component", R"({"objects": [{"prefab": "Props/Crate", "overrides": [{"path": "Lid", "type": "Probe"}]}]})",
         "T.scene.json: $.objects[0].overrides[0].type: 'Lid' of prefab 'Props/Crate' has no component of type 'Probe'"},
        {"asset type as component", R"({"objects": [{"components": [{"type": "TestSettings"}]}]})",
         "T.scene.json: $.objects[0].components[0].type: 'TestSettings' is not a component type"},
        {"broken nested prefab", R"({"objects": [{"prefab": "Broken/BadPrefab"}]})",
         resources + "/Broken/BadPrefab.prefab.json: $.root.components[0].type: unknown component type 'Nope'"},
        {"prefab including itself", R"({"objects": [{"prefab": "Broken/SelfA"}]})",
         resources + "/Broken/SelfA.prefab.json: 'Broken/SelfA' refers to itself (through the files it includes)."},
    };
    for (const Case& c : cases) {
        // Adds the name of the row to a failure, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        try {
            // The file name is just a label for messages here; the text comes from the table and
            // nothing is read from disk under that name.
            SceneFile::ReadScene(c.text, "T.scene.json");
            ADD_FAILURE() << "no error";
        } catch (const FormatException& e) {
            if (c.prefix)
                EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
            else
                EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(Calls().empty());  // nothing was adopted, so no hook ran
    world.Step(2);                 // and the process goes on
}

TEST_F(SceneFileTest, BrokenSceneFileLeavesNothingBehind) {
    // EXPECT_THROW checks the type but does not hand over the exception, so the inner try compares
    // the message first and then passes the exception on.
    EXPECT_THROW(
        {
            try {
                world.LoadScene(kFixtures + "/scenes/Broken.scene.json");
            } catch (const FormatException& e) {
                EXPECT_EQ(std::string(e.what()),
                          kFixtures + "/scenes/Broken.scene.json: $.objects[1].components[0].fields._speed: expected a number, found a string");
                // Without this the exception would end here and EXPECT_THROW would report that
                // nothing was thrown.
                throw;
            }
        },
        FormatException);
    try {
        world.LoadScene(kFixtures + "/scenes/NotJson.scene.json");
        ADD_FAILURE() << "no error";
    } catch (const FormatException& e) {
        // The path shows how far the reader got: the first object was complete and the error lies
        // in the second.
        EXPECT_TRUE(std::string(e.what()).starts_with(kFixtures + "/scenes/NotJson.scene.json: $.objects[1]: not valid JSON")) << e.what();
    }
    EXPECT_TRUE(Calls().empty());  // the valid first object never woke up
    // The failed load must leave no scene under its name, no object that can be found, and the
    // active scene unchanged. The step in between gives delayed work a chance to run before the
    // last check.
    EXPECT_EQ(SceneManager::GetSceneByName("Broken"), nullptr);
    EXPECT_EQ(GameObject::Find("Fine"), nullptr);
    world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene(), world.DefaultScene());
}

TEST_F(SceneFileTest, ATransformSubtypeEntryReplacesTheTransformAndSurvivesCopies) {
    // WideTransform is listed among the components but takes the place of the object's transform.
    // The position from the "transform" member, the id "rt" and the child must all end up with the
    // new one.
    auto roots = SceneFile::ReadScene(R"({"objects": [{"name": "Panel", "transform": {"_localPosition": [1, 0, 0]},
        "components": [{"type": "WideTransform", "id": "rt", "fields": {"_width": 5}}, {"type": "Probe", "fields": {"_anchor": "@rt"}}],
        "children": [{"name": "Inner"}]}]})",
                                      "T.scene.json");
    // The vector keeps ownership, so this pointer is good only while roots is alive.
    GameObject* panel = roots[0].get();
    auto* wide = dynamic_cast<WideTransform*>(panel->GetTransform());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->_width, 5);
    // The position was given for the plain transform and has to survive the replacement.
    EXPECT_EQ(wide->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(panel->GetComponent<Probe>()->_anchor.Get(), wide);
    // The child must hang under the new transform, not under the one it replaced.
    EXPECT_EQ(panel->GetTransform()->GetChild(0)->Parent(), wide);

    // The source is still owned by the vector and was never loaded through LoadScene; the copy
    // must keep the subtype and its field as well.
    GameObject* copy = Instantiate(panel);
    auto* copyWide = dynamic_cast<WideTransform*>(copy->GetTransform());
    ASSERT_NE(copyWide, nullptr);
    EXPECT_EQ(copyWide->_width, 5);
    // The anchor pointed inside the copied object, so it moves to the copy's own transform.
    EXPECT_EQ(copy->GetComponent<Probe>()->_anchor.Get(), copyWide);
    EXPECT_EQ(copy->GetTransform()->ChildCount(), 1);
}

TEST_F(SceneFileTest, ProjectScenesNameTheFileRelativeToTheProject) {
    // A path below the assets folder is shortened to start at "assets", which keeps messages the
    // same on every machine. Other paths stay whole.
    EXPECT_EQ(SceneFile::DisplayName(std::string(GLOWSHOT_ASSETS_DIR) + "/scenes/X.scene.json"), "assets/scenes/X.scene.json");
    EXPECT_EQ(SceneFile::DisplayName("/tmp/X.scene.json"), "/tmp/X.scene.json");
}

TEST_F(SceneFileTest, WrittenObjectsReadBackTheSame) {
    Scene* scene = world.LoadScene(kFixtures + "/scenes/Basic.scene.json");
    std::vector<GameObject*> roots = scene->GetRootGameObjects();
    // First is left out on purpose, although Second's probe points at it.
    std::string text = SceneFile::WriteScene({roots[1], roots[2]});
    auto copies = SceneFile::ReadScene(text, "written.scene.json");
    ASSERT_EQ(copies.size(), 2u);
    // The objects belong to the vector, so these references are valid as long as copies is.
    GameObject& second = *copies[0];
    EXPECT_EQ(second.Name(), "Second");
    EXPECT_EQ(second.Tag(), "Player");
    EXPECT_EQ(second.Layer(), roots[1]->Layer());
    EXPECT_EQ(second.GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(second.GetComponent<Probe>()->Enabled());
    EXPECT_FALSE(second.GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
    // The reference to First was outside what was written: it cannot be kept.
    EXPECT_FALSE(second.GetComponent<Probe>()->_peer.WasSet());
    GameObject& crate = *copies[1];
    Probe* hinge = crate.GetTransform()->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(crate.GetComponent<Probe>()->_peer.Get(), hinge);  // inside: kept as an id
    // The overridden value of the instance is written, not the 1 of the prefab.
    EXPECT_EQ(hinge->_speed, 9);
    EXPECT_EQ(crate.GetComponent<Probe>()->_settings.Get(), Resources::Load<TestSettings>("Settings/Level1"));  // as a resource path
    EXPECT_EQ(crate.GetComponent<Mover>()->_velocity, Vector3(1, 0, 0));
}

// Settings files fail in another way than scene files: Load catches the problem, returns false and
// logs one error with file and path. The settings are global, so the test also has to show that a
// failed load changes none of them.
TEST(ProjectSettingsFile, BrokenSettingsNameFileAndPathAndKeepTheDefaults) {
    Testing::HeadlessWorld world;
    const std::string path = ::testing::TempDir() + "/glowshot-project-settings.json";
    struct Case {
        const char* text;
        const char* message;
    };
    // Three of the rows hold a valid layer A before the faulty part. If values were applied while
    // reading, A would be known as layer 3 afterwards.
    for (const Case& c : {Case{R"({"layers": {"UI": 40}})", "$.layers.UI: layer 40 is outside 0..31"},
                          Case{R"({"layers": {"A": 3}, "ignoredCollisions": [["A", "B"]]})", "$.ignoredCollisions[0][1]: unknown layer 'B'"},
                          Case{R"({"layers": {"A": 3}, "gravity": [0, -1e999, 0]})", "$.gravity[1]: not valid JSON: a number out of range"},
                          Case{R"({"layers": {"A": 3}, "fixedTimestp": 0.01})", "$.fixedTimestp: unknown field"}}) {
        {
            // The inner block closes the stream, so the text is on disk before Load opens the
            // file.
            std::ofstream out(path, std::ios::binary);
            out << c.text;
        }
        // The log still holds the error of the row before, and clearing it ties the message found
        // below to this row.
        world.Log().Clear();
        EXPECT_FALSE(ProjectSettings::Load(path));
        EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, path + ": " + c.message)) << c.text;
        // -1 is the answer for a name that no layer has.
        EXPECT_EQ(ProjectSettings::NameToLayer("A"), -1) << "the settings before stay";
    }
    std::remove(path.c_str());
    // The settings outlive this test, so they go back to the defaults for those that follow.
    ProjectSettings::Reset();
}
