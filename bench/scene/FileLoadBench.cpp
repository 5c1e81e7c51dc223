// Cost of reading every kind of file the game ships from a cold cache: settings and sprite assets
// (with the icons they reference), prefabs, materials, shaders, the audio mixer, the project
// settings and the scenes. Each iteration drops the resource cache and reads them all again.
// BENCH_ASSETS_DIR=<folder> reads another assets folder (to compare builds on the same files).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
struct ShippedFiles {
    std::vector<std::string> resources;  // resource paths of the JSON resource files
    std::vector<std::pair<std::string, std::string>> scenes;  // display name, text
    std::string projectSettings;
};

std::string AssetsDir() {
    const char* other = std::getenv("BENCH_ASSETS_DIR");
    return other && *other ? other : GLOWSHOT_ASSETS_DIR;
}

ShippedFiles Find() {
    ShippedFiles files;
    const std::filesystem::path root = AssetsDir() + "/resources";
    for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        const auto dot = name.find('.');
        if (dot == std::string::npos || !name.ends_with(".json") || name == "ProjectSettings.json") continue;
        std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        files.resources.push_back(rel.substr(0, rel.size() - (name.size() - dot)));
    }
    for (auto& entry : std::filesystem::directory_iterator(AssetsDir() + "/scenes"))
        files.scenes.emplace_back(SceneFile::DisplayName(entry.path().string()), SceneFile::ReadText(entry.path().string()));
    files.projectSettings = (root / "ProjectSettings.json").string();
    return files;
}

void BM_LoadEveryShippedFileKind(benchmark::State& state) {
    Testing::HeadlessWorld world;
    const ShippedFiles files = Find();
    Resources::SetRoot(AssetsDir() + "/resources");
    std::size_t objects = 0;
    for (auto _ : state) {
        Resources::ResetForTests();
        ProjectSettings::Load(files.projectSettings);
        for (auto& path : files.resources) benchmark::DoNotOptimize(Resources::LoadObject(path));
        for (auto& [name, text] : files.scenes) objects += SceneFile::ReadScene(text, name).size();
    }
    benchmark::DoNotOptimize(objects);
    state.counters["files"] = static_cast<double>(files.resources.size() + files.scenes.size() + 1);
}
BENCHMARK(BM_LoadEveryShippedFileKind)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
