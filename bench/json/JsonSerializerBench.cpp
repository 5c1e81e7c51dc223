// Cost of writing and reading the saved progress and of merging a remote configuration: the save
// is written after every currency change, so its round trip must stay far below a frame.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Reflection.h"
#include "engine/json/JsonSerializer.h"

using namespace Engine;

namespace BenchSample {

// Times JSON writing, reading, in-place filling and merging on sample structs shaped like the
// saved progress and the settings. Each struct names its members in Fields, and the serializer
// reaches them through that visitor. The save benchmarks share the fixed values of MakeSave and
// prepare their text or tree before the loop, so a loop times one operation alone.
enum class Kind : int { Glow, Car, Raccoon, Hairdryer, Toaster, Gasoline, Cake, Flatiron, Watermelon, WaterBasket, RaccoonBee, RaccoonPink, None = -1 };
ENGINE_ENUM(Kind, Glow, Car, Raccoon, Hairdryer, Toaster, Gasoline, Cake, Flatiron, Watermelon, WaterBasket, RaccoonBee, RaccoonPink, None)
enum class Family : int { Strike, Electric, Pyro, Car, Animal, Count, None = -1 };
// The list repeats every enumerator, Count and None included, so a new one has to be added in both
// places.
ENGINE_ENUM(Family, Strike, Electric, Pyro, Car, Animal, Count, None)

// The saved progress: the members of the stored form plus the two per-family maps.
struct SaveData {
    bool MuteMusic = false, MuteSfx = false, IsHapticEnabled = true, _isFirstLaunch = true;
    std::vector<int> _currencies;
    bool IsRateAppShown = false;
    int _levelIndex = 0, _regularLevelIndex = 0, _levelCollectedStars = 0, _unlockProgress = 0, _currentUnlockNumber = 0;
    std::map<Family, std::vector<Kind>> _unlockedProjectiles;
    std::map<Family, Kind> _currentProjectile;
    std::vector<Kind> _availableProjectiles;
    int _speedBoost = 0, _powerBoost = 0;
    // Each member is visited under the key it has in the text, so a member left out here is
    // neither written nor read. The order matters too: BM_PopulateSaveFromTree compares a tree in
    // this order with one in reverse.
    void Fields(FieldVisitor& v) {
        v("MuteMusic", MuteMusic);
        v("MuteSfx", MuteSfx);
        v("IsHapticEnabled", IsHapticEnabled);
        v("_isFirstLaunch", _isFirstLaunch);
        v("_currencies", _currencies);
        v("IsRateAppShown", IsRateAppShown);
        v("_levelIndex", _levelIndex);
        v("_regularLevelIndex", _regularLevelIndex);
        v("_levelCollectedStars", _levelCollectedStars);
        v("_unlockProgress", _unlockProgress);
        v("_currentUnlockNumber", _currentUnlockNumber);
        v("_unlockedProjectiles", _unlockedProjectiles);
        v("_currentProjectile", _currentProjectile);
        v("_availableProjectiles", _availableProjectiles);
        v("_speedBoost", _speedBoost);
        v("_powerBoost", _powerBoost);
    }
};

// Fills both maps for all five families, so the text has nested objects and arrays as well as
// plain numbers. Members not set here, such as _levelCollectedStars, keep their defaults.
SaveData MakeSave() {
    SaveData s;
    s._currencies = {12345, 678};
    s.IsRateAppShown = true;
    s._levelIndex = 57;
    s._regularLevelIndex = 49;
    s._unlockProgress = 40;
    s._currentUnlockNumber = 6;
    // 3 + 2 + 2 + 1 + 3 = 11 of the 12 real kinds are unlocked; WaterBasket is left out.
    s._unlockedProjectiles = {{Family::Strike, {Kind::Glow, Kind::Cake, Kind::Flatiron}},
                              {Family::Electric, {Kind::Hairdryer, Kind::Toaster}},
                              {Family::Pyro, {Kind::Gasoline, Kind::Watermelon}},
                              {Family::Car, {Kind::Car}},
                              {Family::Animal, {Kind::Raccoon, Kind::RaccoonBee, Kind::RaccoonPink}}};
    // Each family's current kind is also in its unlocked list above, as in Electric with Toaster.
    // Keep that when changing either map.
    s._currentProjectile = {{Family::Strike, Kind::Cake}, {Family::Electric, Kind::Toaster}, {Family::Pyro, Kind::Gasoline},
                            {Family::Car, Kind::Car}, {Family::Animal, Kind::RaccoonBee}};
    s._availableProjectiles = {Kind::Cake, Kind::Flatiron, Kind::Toaster, Kind::Watermelon, Kind::RaccoonBee, Kind::RaccoonPink};
    s._speedBoost = 4;
    s._powerBoost = 3;
    return s;
}

struct Level {
    Family _projectileBaseType = Family::Strike;
    Kind _projectileType = Kind::None;
    std::string _location = "Gameplay";
    std::vector<std::string> _targets;
    float _autoFinishRadius = 5;
    bool _isPremium = false;
    // Nested levels are visited through their own Fields, so Settings only has to name the vector.
    void Fields(FieldVisitor& v) {
        v("_projectileBaseType", _projectileBaseType);
        v("_projectileType", _projectileType);
        v("_location", _location);
        v("_targets", _targets);
        v("_autoFinishRadius", _autoFinishRadius);
        v("_isPremium", _isPremium);
    }
};

struct Economy {
    int _resultMoney = 100, _resultRewardStars = 3, _resultBaseEarnedStars = 10;
    std::vector<int> _unlockSteps{20, 20, 25, 25, 30};
    void Fields(FieldVisitor& v) {
        v("_resultMoney", _resultMoney);
        v("_resultRewardStars", _resultRewardStars);
        v("_resultBaseEarnedStars", _resultBaseEarnedStars);
        v("_unlockSteps", _unlockSteps);
    }
};

struct Settings {
    float _glowSpeed = 10, _carSpeed = 12, _cameraRoll = 15;
    bool _useJoystick = false, _developmentBuild = false;
    Economy _economySettings;
    std::vector<Level> _levels;
    void Fields(FieldVisitor& v) {
        v("_glowSpeed", _glowSpeed);
        v("_carSpeed", _carSpeed);
        v("_cameraRoll", _cameraRoll);
        v("_useJoystick", _useJoystick);
        v("_developmentBuild", _developmentBuild);
        v("_economySettings", _economySettings);
        v("_levels", _levels);
    }
};

}  // namespace BenchSample

using namespace BenchSample;

static void BM_SerializeSave(benchmark::State& state) {
    SaveData save = MakeSave();
    // The result is handed to DoNotOptimize because otherwise nothing would use it and the
    // compiler could drop work from the loop.
    for (auto _ : state) benchmark::DoNotOptimize(Json::Serialize(save));
}
BENCHMARK(BM_SerializeSave);

static void BM_DeserializeSave(benchmark::State& state) {
    SaveData save = MakeSave();
    std::string text = Json::Serialize(save);
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) benchmark::DoNotOptimize(Json::Deserialize<SaveData>(text));
}
BENCHMARK(BM_DeserializeSave);

// A save that a newer or a tampered build filled with 80,000 members this build does not know:
// reading must stay linear in the members.
static void BM_DeserializeSaveWithManyUnknownMembers(benchmark::State& state) {
    SaveData save = MakeSave();
    std::string text = Json::Serialize(save);
    // Takes off the closing brace so that members can be appended as text: {"a":1} becomes {"a":1
    // and then {"a":1,"_unknown0":0 and so on, until the brace is put back after the loop. The
    // leading comma is valid only because the save already has members, and the text must end
    // exactly in the brace.
    text.pop_back();
    for (int i = 0; i < 80'000; ++i) text += ",\"_unknown" + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) benchmark::DoNotOptimize(Json::Deserialize<SaveData>(text));
}
BENCHMARK(BM_DeserializeSaveWithManyUnknownMembers)->Unit(benchmark::kMillisecond);

static void BM_PopulateSaveInPlace(benchmark::State& state) {
    SaveData save = MakeSave();
    std::string text = Json::Serialize(save);
    // One target serves all iterations: the first fills a default save, the later ones write the
    // same values over a filled one. BM_DeserializeSave instead gets a new object each time.
    SaveData target;
    for (auto _ : state) {
        Json::PopulateObject(text, target);
        // PopulateObject returns nothing that is used here, so this makes the compiler treat the
        // writes to memory as observed.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PopulateSaveInPlace);

// The share of the above spent in nlohmann's parser alone.
static void BM_ParseSaveTextOnly(benchmark::State& state) {
    SaveData save = MakeSave();
    std::string text = Json::Serialize(save);
    // Parses the same text as BM_DeserializeSave, so the two times can be compared directly.
    for (auto _ : state) benchmark::DoNotOptimize(Json::ParseOrdered(text));
}
BENCHMARK(BM_ParseSaveTextOnly);

// Applying the parsed tree only (no parsing), with the members in field order and reversed: the
// reversed text costs one field visit per member.
static void BM_PopulateSaveFromTree(benchmark::State& state) {
    SaveData save = MakeSave();
    Json::OrderedJson tree = Json::ParseOrdered(Json::Serialize(save));
    if (state.range(0)) {
        Json::OrderedJson reversed = Json::OrderedJson::object();
        // The ordered object keeps its members as a sequence in insertion order, which is what
        // makes walking it backwards meaningful. Each new key is appended, so _powerBoost comes
        // first and MuteMusic last.
        const auto& members = tree.get_ref<const Json::OrderedJson::object_t&>();
        for (auto it = members.rbegin(); it != members.rend(); ++it) reversed[it->first] = it->second;
        // The members reference points into the old tree, so the tree may be replaced only once
        // the loop is done with it.
        tree = reversed;
    }
    state.SetLabel(state.range(0) ? "reversed member order" : "field order");
    SaveData target;
    for (auto _ : state) {
        // The tree is only read here, so every iteration applies the same input.
        WithStructValue(target, [&](StructValue& sv) { Json::Populate(tree, sv); });
        benchmark::ClobberMemory();
    }
}
// Argument 0 keeps the field order and 1 reverses it.
BENCHMARK(BM_PopulateSaveFromTree)->Arg(0)->Arg(1);

// A remote configuration replacing a catalogue of N levels and one economy value.
static void BM_RemoteMergeLevels(benchmark::State& state) {
    Settings source;
    for (int i = 0; i < state.range(0); ++i) {
        Level l;
        // The remainder runs from 0 to 4, Strike to Animal, so Count and None never appear. For i
        // = 4 the family is Animal and the location below is Level_Strike2, as 4 % 3 + 1 = 2.
        l._projectileBaseType = static_cast<Family>(i % 5);
        l._location = "Level_Strike" + std::to_string(i % 3 + 1);
        l._targets = {"Statue", "Car", "Guard"};
        source._levels.push_back(l);
    }
    std::string text = Json::Serialize(source);
    state.SetLabel(std::to_string(text.size()) + " bytes");
    // The target starts with no levels, so only the first merge meets an empty catalogue; later
    // ones meet the levels left by the merge before.
    Settings target;
    for (auto _ : state) {
        Json::PopulateObject(text, target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RemoteMergeLevels)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
