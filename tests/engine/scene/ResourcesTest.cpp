#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Texture.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace SceneTests;

namespace {
const std::string kRoot = std::string(GLOWSHOT_TEST_DIR) + "/fixtures/resources";

struct ResourcesTest : ::testing::Test {
    Testing::HeadlessWorld world;
    void SetUp() override { Resources::SetRoot(kRoot); }
};
}  // namespace

TEST_F(ResourcesTest, LoadsByPathOrBareNameAndCaches) {
    auto* level2 = Resources::Load<TestSettings>("Settings/Deep/Level2");
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(level2->_level, 2);
    EXPECT_EQ(level2->Name(), "Level2");
    EXPECT_EQ(level2->ResourcePath(), "Settings/Deep/Level2");
    EXPECT_EQ(Resources::Load<TestSettings>("Level2"), level2);  // a bare name is found in subfolders
    EXPECT_EQ(Resources::Load<TestSettings>("Settings/Deep/Level2"), level2);
    EXPECT_EQ(Resources::Load<Object>("Level2"), level2);

    // References in asset files: another asset by bare name, a prefab, a png as a Sprite.
    auto* level1 = Resources::Load<TestSettings>("Settings/Level1");
    EXPECT_EQ(level1->_next.Get(), level2);
    EXPECT_EQ(level2->_prefab.Get(), Resources::Load<GameObject>("Props/Lamp"));
    ASSERT_TRUE(level1->_icon);
    EXPECT_EQ(level1->_icon.Get(), Resources::Load<Sprite>("Icons/Dot"));

    // Missing files, and files of another type, give nullptr.
    EXPECT_EQ(Resources::Load<TestSettings>("Settings/Nope"), nullptr);
    EXPECT_EQ(Resources::Load<TestSettings>("Icons/Dot"), nullptr);
    EXPECT_EQ(Resources::Load<TestSettings>(""), nullptr);
    EXPECT_EQ(Resources::Load<TestSettings>("Deep/Level2"), nullptr);  // paths are from the root
}

TEST_F(ResourcesTest, PrefabsComeBackAsTheirTemplateAndPngsAsTexturesOrSprites) {
    GameObject* crate = Resources::Load<GameObject>("Props/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->IsTemplate());
    EXPECT_EQ(Resources::Load<Probe>("Props/Crate"), crate->GetComponent<Probe>());
    EXPECT_EQ(Resources::Load<Prefab>("Props/Crate")->Root(), crate);
    EXPECT_EQ(Resources::Load<Mover>("Props/Lamp"), Resources::Load<GameObject>("Props/Lamp")->GetComponent<Mover>());
    EXPECT_EQ(Resources::Load<GameObject>("Props/Lamp")->Name(), "Lamp");  // a root without a name takes the file's

    auto* texture = Resources::Load<Texture2D>("Icons/Dot");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 2);
    auto* sprite = Resources::Load<Sprite>("Icons/Dot");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Texture(), texture);
    EXPECT_EQ(sprite->TextureRect(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Resources::Load<Sprite>("Dot"), sprite);  // made once
    EXPECT_EQ(Resources::PathOf(sprite), "Icons/Dot");
    Component* templateHinge = crate->GetTransform()->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(Resources::PathOf(templateHinge), "Props/Crate");
}

TEST_F(ResourcesTest, LoadAllListsAFolderInPathOrderAndRegisteredObjectsJoin) {
    auto made = std::make_unique<TestSettings>();
    made->_level = 9;
    TestSettings* raw = made.get();
    Resources::Register("Settings/Made", std::move(made));
    EXPECT_EQ(Resources::Load<TestSettings>("Settings/Made"), raw);
    EXPECT_EQ(raw->ResourcePath(), "Settings/Made");
    auto all = Resources::LoadAll<TestSettings>("Settings");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->_level, 2);  // Settings/Deep/Level2
    EXPECT_EQ(all[1]->_level, 1);  // Settings/Level1
    EXPECT_EQ(all[2], raw);        // Settings/Made
    EXPECT_EQ(Resources::ListPaths("Props"), (std::vector<std::string>{"Props/Crate", "Props/Lamp", "Props/Stack"}));
}

TEST_F(ResourcesTest, BrokenFilesThrowNamingFileAndPath) {
    struct Case {
        const char* path;
        std::string message;
    };
    const Case cases[] = {
        {"Broken/UnknownType", kRoot + "/Broken/UnknownType.asset.json: $.type: unknown asset type 'NoSuchSettings'"},
        {"Broken/BadField", kRoot + "/Broken/BadField.asset.json: $.fields._levle: unknown field \"_levle\" of TestSettings"},
        {"Broken/BadPrefab", kRoot + "/Broken/BadPrefab.prefab.json: $.root.components[0].type: unknown component type 'Nope'"},
        {"Broken/NotAnImage", kRoot + "/Broken/NotAnImage.png: not a readable image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Resources::LoadObject(c.path);
            ADD_FAILURE() << "no error";
        } catch (const FormatException& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // Still broken the second time: a failure is not cached as an empty result.
        EXPECT_THROW(Resources::LoadObject(c.path), FormatException);
    }
}

TEST_F(ResourcesTest, UnloadUnusedAssetsFreesWhatFilesReferencedOnceNothingLiveDoes) {
    // The scene reads Crate and Stack; the crate's probe points at Level1, which points at Level2
    // and the Dot sprite (made from the texture); Level2 points at the Lamp prefab.
    Scene* scene = world.LoadScene(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/scenes/Basic.scene.json");
    Ref<TestSettings> level1 = scene->GetRootGameObjects()[2]->GetComponent<Probe>()->_settings;
    ASSERT_TRUE(level1);
    Ref<TestSettings> level2 = level1->_next;
    Ref<Sprite> sprite = level1->_icon;
    Ref<GameObject> lamp = level2->_prefab;
    Ref<Object> cratePrefab = Resources::LoadDependency("Props/Crate");  // cached, and not handed to code
    Ref<Object> stackPrefab = Resources::LoadDependency("Props/Stack");
    ASSERT_TRUE(level2 && sprite && lamp && cratePrefab && stackPrefab);
    auto registered = std::make_unique<TestSettings>();
    Ref<TestSettings> made = registered.get();
    Resources::Register("Made", std::move(registered));

    // Live objects keep Level1 and everything behind it; the prefabs were only copied from.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(level1 && level2 && sprite && lamp && made);
    EXPECT_FALSE(cratePrefab);
    EXPECT_FALSE(stackPrefab);
    EXPECT_TRUE(cratePrefab.IsMissing());
    Ref<Object> crateAgain = Resources::LoadDependency("Props/Crate");  // read again from its file
    ASSERT_TRUE(crateAgain);
    EXPECT_NE(crateAgain, cratePrefab);

    // What code loads itself stays even with no field pointing at it: it may sit in a singleton.
    Ref<Texture2D> texture = Resources::Load<Texture2D>("Icons/Dot");
    SceneManager::UnloadSceneImmediate(scene);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(level1);
    EXPECT_FALSE(level2);
    EXPECT_FALSE(lamp);
    EXPECT_FALSE(crateAgain);
    EXPECT_TRUE(texture);
    EXPECT_TRUE(sprite);  // made from the kept texture
    EXPECT_TRUE(made);
    EXPECT_EQ(Resources::Load<Sprite>("Icons/Dot"), sprite.Get());
}

TEST_F(ResourcesTest, AnAssetDestroyedByHandIsReadAgainNotFreedTwice) {
    auto* level2 = Resources::Load<TestSettings>("Level2");
    Ref<TestSettings> old = level2;
    Object::DestroyImmediate(level2);
    EXPECT_FALSE(old);
    auto* fresh = Resources::Load<TestSettings>("Level2");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->_level, 2);
    Resources::UnloadUnusedAssets();  // must not touch the destroyed one again
}
