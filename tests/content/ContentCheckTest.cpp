// The content check. For every level of the shipped catalogue, the game is booted from "Main" at
// that level (as `--level N` does) and its location scene is checked as loaded: no error entry, a
// session, the spawn point the level names with a camera anchor for every projectile kind of the
// level's family, walls on "SideCollider", a target for each quest tag, the star points it lists
// (or trail surfaces when it lists none). The scene files are checked as files too: every prefab
// and material they name exists, and no two objects under one parent share a name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameSessionState.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "game/LaunchOptions.h"
#include "gameplay/ProjectileSpawnPoint.h"
#include "targets/IProjectileTarget.h"
#include "targets/NavMeshCollection.h"

using namespace Glowshot;
using Engine::LogKind;
namespace fs = std::filesystem;

namespace {

const fs::path Assets = GLOWSHOT_CONTENT_ASSETS;

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream f(p);
    return nlohmann::json::parse(f);
}

/// The shipped catalogue, read from the settings asset file.
std::vector<nlohmann::json> Catalogue() {
    auto j = ReadJson(Assets / "resources" / "GameSettings.asset.json");
    std::vector<nlohmann::json> out;
    for (auto& l : j["fields"]["_levels"]) out.push_back(l);
    return out;
}

std::vector<std::string> SplitTags(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ',' || c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool ResourceExists(const std::string& path) {
    const fs::path base = Assets / "resources";
    for (const char* ext : {".prefab.json", ".mat.json", ".asset.json", ".png", ".wav", ".ogg", ".shader.json", ".controller.json", ".anim.json", ""})
        if (fs::exists(base / (path + ext))) return true;
    return false;
}

/// Problems of a scene file as a file: unknown prefabs and resources, repeated sibling names.
void CheckFile(const nlohmann::json& objects, const std::string& where, std::vector<std::string>& problems) {
    std::set<std::string> names;
    for (auto& o : objects) {
        const std::string name = o.value("name", std::string("?"));
        if (!names.insert(name).second) problems.push_back(where + ": two objects named '" + name + "'");
        if (o.contains("prefab") && !ResourceExists(o["prefab"].get<std::string>()))
            problems.push_back(where + "/" + name + ": unknown prefab '" + o["prefab"].get<std::string>() + "'");
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
            if (v.is_string()) {
                const std::string s = v.get<std::string>();
                if (s.rfind("res:", 0) == 0 && !ResourceExists(s.substr(4)))
                    problems.push_back(where + "/" + name + ": unknown resource '" + s.substr(4) + "'");
            } else if (v.is_structured()) {
                for (auto& e : v) walk(e);
            }
        };
        if (o.contains("components")) walk(o["components"]);
        if (o.contains("overrides")) walk(o["overrides"]);
        if (o.contains("children")) CheckFile(o["children"], where + "/" + name, problems);
    }
}

std::vector<Engine::GameObject*> AllObjects(Engine::Scene* scene) {
    std::vector<Engine::GameObject*> out;
    std::function<void(Engine::Transform*)> walk = [&](Engine::Transform* t) {
        out.push_back(t->GetGameObject());
        for (Engine::Transform* c : t->Children()) walk(c);
    };
    for (auto& root : scene->Roots()) walk(root->GetTransform());
    return out;
}

Engine::GameObject* FindNamed(const std::vector<Engine::GameObject*>& all, const std::string& name) {
    for (auto* g : all)
        if (g->Name() == name) return g;
    return nullptr;
}

}  // namespace

TEST(Content, EveryLocationSceneFileNamesOnlyWhatExists) {
    std::set<std::string> seen;
    for (auto& level : Catalogue()) {
        const std::string location = level["_location"];
        if (!seen.insert(location).second) continue;
        const fs::path file = Assets / "scenes" / (location + ".scene.json");
        ASSERT_TRUE(fs::exists(file)) << "no scene file for location " << location;
        std::vector<std::string> problems;
        CheckFile(ReadJson(file)["objects"], file.filename().string(), problems);
        for (auto& p : problems) ADD_FAILURE() << p;
    }
    EXPECT_EQ(seen.size(), 13u) << "the catalogue should use all thirteen locations";
}

TEST(Content, TheFileCheckCatchesAnUnknownPrefabAndARepeatedName) {
    auto objects = nlohmann::json::parse(R"([
        {"name": "Crate", "prefab": "Props/NoSuchProp"},
        {"name": "Crate", "components": [{"type": "MeshRenderer", "fields": {"_materials": ["res:Materials/Levels/CNOPE"]}}]}
    ])");
    std::vector<std::string> problems;
    CheckFile(objects, "Broken.scene.json", problems);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "Broken.scene.json/Crate: unknown prefab 'Props/NoSuchProp'");
    EXPECT_EQ(problems[1], "Broken.scene.json: two objects named 'Crate'");
    EXPECT_EQ(problems[2], "Broken.scene.json/Crate: unknown resource 'Materials/Levels/CNOPE'");
}

class ContentLevel : public ::testing::TestWithParam<int> {};

TEST_P(ContentLevel, LoadsWithEverythingTheLevelNeeds) {
    const int number = GetParam();  // one-based, as --level
    const auto catalogue = Catalogue();
    ASSERT_LE(number, int(catalogue.size()));
    const auto& level = catalogue[number - 1];
    const std::string location = level["_location"];
    SCOPED_TRACE("level " + std::to_string(number) + " at " + location);

    Engine::Testing::HeadlessWorld world;
    LaunchOptions::SetStartLevel(number);
    world.LoadScene("Main");
    const bool loaded = world.StepUntil([] {
        GameSessionState* s = GameSessionState::Instance();
        return s && s->Projectile() && GameState::Instance() && GameState::Instance()->CurrentGameplayScene() &&
               GameState::Instance()->CurrentGameplayScene()->IsLoaded();
    }, 400);
    for (auto& e : world.Log().Entries())
        if (e.kind == LogKind::Error || e.kind == LogKind::Exception) ADD_FAILURE() << "error entry: " << e.text;
    ASSERT_TRUE(loaded) << "the level did not start with a session and a projectile";
    Engine::Scene* scene = GameState::Instance()->CurrentGameplayScene();
    ASSERT_EQ(scene->Name(), location);
    const auto all = AllObjects(scene);

    // The spawn point, with the anchor of every kind of the level's family.
    const std::string spawn = level["_spawnpoint"];
    ProjectileSpawnPoint* point = nullptr;
    for (auto* g : all)
        if (auto* p = g->GetComponent<ProjectileSpawnPoint>(); p && p->Tag() == spawn) point = p;
    ASSERT_NE(point, nullptr) << "no spawn point '" << spawn << "'";
    const GameSettings& settings = *GameSettings::Instance();
    const auto family = GameState::Instance()->CurrentLevel().GetProjectileBaseType();
    for (ProjectileType kind : settings.GettProjectileSkinsByType(family))
        EXPECT_NE(point->GetInitialCameraAnhor(kind), nullptr) << "spawn point '" << spawn << "' has no anchor for kind " << int(kind);

    // Walls that lose the level, and a lid over them.
    const int side = Engine::ProjectSettings::NameToLayer("SideCollider");
    int walls = 0;
    for (auto* g : all)
        if (g->Layer() == side && g->GetComponent<Engine::Collider>()) ++walls;
    EXPECT_GE(walls, 5) << "four walls and a lid on \"SideCollider\"";

    // A target for each quest tag.
    std::map<std::string, int> byTag;
    for (auto* g : all)
        for (auto& c : g->Components())
            if (auto* t = dynamic_cast<IProjectileTarget*>(c.get())) ++byTag[t->Tag()];
    for (const std::string& tag : SplitTags(level["_target"]))
        EXPECT_GT(byTag[tag], 0) << "no target with quest tag '" << tag << "'";

    // The star points it lists, or the trail surfaces when it lists none.
    const auto stars = SplitTags(level["_stars"]);
    for (const std::string& tag : stars) EXPECT_NE(FindNamed(all, tag), nullptr) << "no star point '" << tag << "'";
    if (stars.empty()) {
        // The trail only starts on a surface for the projectile's kind: one for every kind the
        // level can be played with, and the agent that walks it.
        Engine::GameObject* trails = FindNamed(all, "Trails");
        ASSERT_NE(trails, nullptr) << "a trail level needs its surfaces";
        auto* collection = trails->GetComponent<NavMeshCollection>();
        ASSERT_NE(collection, nullptr) << "the trail surfaces need a NavMeshCollection";
        for (ProjectileType kind : settings.GettProjectileSkinsByType(family))
            EXPECT_TRUE(collection->HasSurface(NavMeshCollection::LayerFor(kind))) << "no trail surface for kind " << int(kind);
        EXPECT_NE(trails->GetComponentInChildren<Engine::NavMeshAgent>(true), nullptr) << "no agent to walk the trail";
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ContentLevel, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });
