// The level loop's timings with the real first scene and location scenes:
// - Boot: from an empty world to the first frame of level 1, in wall-clock time. The splash holds
//   the boot for at least 1.2 s of game time; headless frames take no wall time of their own, so
//   what is measured is the work beyond the splash (host boot, HUD, the location's load).
// - LevelSwitch: LoadNextLevel (unload + load) until the next location's first frame, for the
//   location scene given by its name (the largest of the catalogue by default).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "screens/GameScreens.h"

using namespace Engine;
using namespace Glowshot;

namespace {
bool LocationLoaded(Scene* previous) {
    GameState* state = GameState::Instance();
    Scene* s = state ? state->CurrentGameplayScene() : nullptr;
    return s && s != previous && s->IsLoaded();
}

/// The catalogue position whose location scene file is the largest.
int LargestLocationLevel() {
    int best = 0;
    std::uintmax_t bestSize = 0;
    const auto& levels = GameSettings::Instance()->Levels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(SceneManager::ScenePath(levels[i].LocationScene()), ec);
        if (!ec && size > bestSize) bestSize = size, best = static_cast<int>(i);
    }
    return best;
}

void Boot(benchmark::State& state) {
    for (auto _ : state) {
        Testing::HeadlessWorld world;
        GameScreens::ShowMainMenu = [](std::function<void()>) {};  // stay in the menu
        world.LoadScene("Main");
        world.StepUntil([] { return LocationLoaded(nullptr); }, 400);
        world.Step();
        if (!LocationLoaded(nullptr)) state.SkipWithError("the first location did not load");
    }
}
BENCHMARK(Boot)->Unit(benchmark::kMillisecond)->Iterations(5);

void LevelSwitch(benchmark::State& state) {
    Testing::HeadlessWorld world;
    GameScreens::ShowMainMenu = [](std::function<void()>) {};
    const int index = LargestLocationLevel();
    GameSaveData::Instance()->SetLevelIndex(index);  // LoadNextLevel replays the level at the saved index
    world.LoadScene("Main");
    world.StepUntil([] { return LocationLoaded(nullptr); }, 400);
    state.SetLabel(GameSettings::Instance()->Levels()[static_cast<std::size_t>(index)].LocationScene());
    for (auto _ : state) {
        Scene* before = GameState::Instance()->CurrentGameplayScene();
        GameState::Instance()->LoadNextLevel();
        world.StepUntil([before] { return LocationLoaded(before); }, 60);
        world.Step();
    }
}
BENCHMARK(LevelSwitch)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
