// Every JSON file under assets reads without an error: each kind through its registered reader
// (assets, prefabs, materials, shaders, mixers, controllers), the project settings and the scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/ProjectSettings.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

TEST(ShippedFiles, EveryResourceAndSceneReads) {
    Testing::HeadlessWorld world;
    const std::filesystem::path assets = GLOWSHOT_ASSETS_DIR;
    EXPECT_TRUE(ProjectSettings::Load((assets / "resources/ProjectSettings.json").string()));
    int resources = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(assets / "resources")) {
        const std::string name = entry.path().filename().string();
        const auto dot = name.find('.');
        // The project settings were read above by their own loader, so they are left out here.
        if (dot == std::string::npos || !name.ends_with(".json") || name == "ProjectSettings.json") continue;
        const std::string rel = std::filesystem::relative(entry.path(), assets / "resources").generic_string();
        // Cuts everything from the first dot of the file name, not of the whole path. For
        // "ui/Button.prefab.json" the sizes are 21 and 18 and the dot is at 6, so 21 - (18 - 6) =
        // 9 characters remain: "ui/Button".
        const std::string path = rel.substr(0, rel.size() - (name.size() - dot));
        SCOPED_TRACE(rel);
        // Catching here lets the loop go on, so one run reports every file that throws.
        try {
            EXPECT_NE(Resources::LoadObject(path), nullptr);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ++resources;
    }
    // Without this, a folder with no matching files would pass with nothing read.
    EXPECT_GT(resources, 0);
    for (auto& entry : std::filesystem::directory_iterator(assets / "scenes")) {
        SCOPED_TRACE(entry.path().filename().string());
        try {
            EXPECT_FALSE(SceneFile::ReadScene(SceneFile::ReadText(entry.path().string()), SceneFile::DisplayName(entry.path().string())).empty());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}
