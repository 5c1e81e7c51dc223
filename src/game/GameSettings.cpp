/*
 * Describes the settings records to the field visitor and answers lookups over the level
 * catalogue, the generation sets, the unlock list and the boost tables. Level indices wrap around
 * the catalogue, so a growing level number keeps finding a level, while boost steps past a table's
 * end are extrapolated from its last entry. Searches take the first match, which makes the order
 * of the lists part of their meaning. Missing catalogue data throws; an unlisted key gives None,
 * false or null. Two lookups also read the saved progress: the projectile a level plays and the
 * nearest locked one.
 */
#include "game/GameSettings.h"

#include <algorithm>
#include <limits>
#include <cctype>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameSaveData.h"
#include "util/Helpers.h"

namespace Glowshot {
namespace {
using Engine::FieldFlags;

// Runs of separators produce no empty tags: "a, b  c" gives a, b and c, and a text of separators
// alone gives an empty list.
std::vector<std::string> SplitTags(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        // std::isspace is undefined for negative values other than EOF, and plain char may be
        // signed, hence the cast.
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!piece.empty()) out.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // tag is collected.
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    // The last tag usually has no separator after it and would be lost without this.
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

// SplitTags gets the same list back only if the tags are non-empty and contain no comma or blank;
// "big tree" would return as two tags.
std::string JoinTags(const std::vector<std::string>& tags) {
    std::string out;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i) out += ',';
        out += tags[i];
    }
    return out;
}

/// `index` modulo `count`, never negative (count > 0).
std::size_t Wrap(int index, std::size_t count) {
    // Widening to a signed type first keeps a negative index negative; mixed with size_t it would
    // turn into a huge unsigned number. With 5 entries, -1 gives -1, then 4, then 4; 7 gives 2,
    // then 7, then 2.
    const auto n = static_cast<long long>(count);
    return static_cast<std::size_t>(((static_cast<long long>(index) % n) + n) % n);
}

// The settings know their instance type: a defaults-only instance must still be a GameSettings.
[[maybe_unused]] const bool instanceTypeKnown = [] {
    // Deriving from GameSettings gives Install access to the base's non-public members. The
    // variable exists for the side effect of its initialiser, and nothing reads its value.
    struct Access : GameSettings {
        static void Install() {
            SetDefaultFactory([] { return std::unique_ptr<NimbusTools::NimbusGameSettings<>>(new GameSettings()); });
        }
    };
    Access::Install();
    return true;
}();
}  // namespace

// ---- records ----

GameSettings::Level::Level(ProjectileBaseType family, const std::vector<std::string>& targets, std::string spawnpoint,
                           GameplayLocationType location)
    : _projectileBaseType(family), _spawnpoint(std::move(spawnpoint)), _target(JoinTags(targets)), _location(location) {}

void GameSettings::Level::Fields(Engine::FieldVisitor& v) {
    v("_projectileBaseType", _projectileBaseType);
    v("_projectileType", _projectileType);
    v("_isPremium", _isPremium);
    v("_premiumProjectileType", _premiumProjectileType);
    v("_spawnpoint", _spawnpoint);
    v("_target", _target);
    v("_isAutoFinishEnabled", _isAutoFinishEnabled);
    v("_autoFinishRadius", _autoFinishRadius);
    v("_location", _location);
    v("_stars", _stars);
}

// The order decides: premium projectile, then fixed projectile, then the player's own choice. The
// last depends on saved progress, so the same level can give different answers over time.
ProjectileType GameSettings::Level::GetProjectileType() const {
    // A premium level with no premium projectile set falls through to the rules for regular
    // levels.
    if (_isPremium && _premiumProjectileType != ProjectileType::None) return _premiumProjectileType;
    if (_projectileType != ProjectileType::None) return _projectileType;
    return NimbusTools::NimbusGameSaveData<GameSaveData>::Instance()->GetCurrentProjectile(_projectileBaseType);
}

// The scene name is the enumerator's own text, so renaming a location value also changes the scene
// looked for.
std::string GameSettings::Level::LocationScene() const { return Engine::Enums::ToString(_location); }

std::vector<std::string> GameSettings::Level::GetTargets() const { return SplitTags(_target); }

std::vector<std::string> GameSettings::Level::GetStars() const { return SplitTags(_stars); }

void GameSettings::Level::SetStars(const std::vector<std::string>& tags) { _stars = JoinTags(tags); }

void GameSettings::LevelGeneration::Fields(Engine::FieldVisitor& v) {
    v("_projectileBaseType", _projectileBaseType);
    v("_priorityTargets", _priorityTargets);
}

void GameSettings::LevelGenerationSet::Fields(Engine::FieldVisitor& v) {
    v("_location", _location);
    v("_levelGeneration", _levelGeneration);
}

void GameSettings::UnlockProjectileContainer::Fields(Engine::FieldVisitor& v) {
    v("_baseType", _baseType);
    v("_type", _type);
    v("_moveOnHold", _moveOnHold);
}

void GameSettings::BoostContainerEntry::Fields(Engine::FieldVisitor& v) {
    v("_value", _value);
    v("_currencyType", _currencyType);
    v("_price", _price);
}

void GameSettings::BoostContainer::Fields(Engine::FieldVisitor& v) {
    v("_values", _values);
    v("_valueIncrement", _valueIncrement);
    v("_priceIncrement", _priceIncrement);
}

// GetValue and GetPrice come here only for steps beyond the table; calling back() on an empty
// vector would be undefined.
const GameSettings::BoostContainerEntry& GameSettings::BoostContainer::Last() const {
    if (_values.empty()) throw Engine::InvalidOperationException("The boost table has no entries.");
    return _values.back();
}

float GameSettings::BoostContainer::GetValue(int step) const {
    step = std::max(step, 0);
    const int n = static_cast<int>(_values.size());
    if (step < n) return _values[static_cast<std::size_t>(step)].Value();
    // The first step past the end already earns one increment. With 3 entries, a last value of 6
    // and an increment of 2, step 3 gives 8 and step 4 gives 10.
    return Last().Value() + _valueIncrement * static_cast<float>(step - n + 1);
}

int GameSettings::BoostContainer::GetPrice(int step) const {
    step = std::max(step, 0);
    const int n = static_cast<int>(_values.size());
    if (step < n) return _values[static_cast<std::size_t>(step)].Price();
    // A step read from a broken save can be huge: the price stops at the largest int.
    const long long price = static_cast<long long>(Last().Price()) + static_cast<long long>(_priceIncrement) * (static_cast<long long>(step) - n + 1);
    // The sum is made in 64 bits because the product can exceed int. The lower bound matters too,
    // since a negative increment makes prices fall.
    return static_cast<int>(std::clamp<long long>(price, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Glowshot::CurrencyType GameSettings::BoostContainer::GetCurrency(int step) const {
    step = std::max(step, 0);
    const int n = static_cast<int>(_values.size());
    if (step < n) return _values[static_cast<std::size_t>(step)].GetCurrencyType();
    // The rule counts from the start of the table, not from its end: with 5 entries the first ad
    // step beyond it is 7, as 8 is a multiple of 4. The widening keeps step + 1 from overflowing
    // at the largest int.
    return (static_cast<long long>(step) + 1) % 4 == 0 ? Glowshot::CurrencyType::Ads : Glowshot::CurrencyType::Stars;
}

void GameSettings::GameEconomySettings::Fields(Engine::FieldVisitor& v) {
    v("_resultMoney", _resultMoney);
    v("_resultXFactor", _resultXFactor);
    v("_resultBaseEarnedStars", _resultBaseEarnedStars);
    v("_resultRewardStars", _resultRewardStars);
    v("_unlockSteps", _unlockSteps);
}

int GameSettings::GameEconomySettings::UnlockStepFor(int i) const {
    if (_unlockSteps.empty()) throw Engine::InvalidOperationException("The economy settings list no unlock steps.");
    const int last = static_cast<int>(_unlockSteps.size()) - 1;
    // Unlocks past the end of the list reuse its last step: with {5, 10}, numbers 1, 2 and 9 all
    // give 10, and a negative number gives 5.
    return _unlockSteps[static_cast<std::size_t>(std::clamp(i, 0, last))];
}

void GameSettings::ProjectileVisual::Fields(Engine::FieldVisitor& v) {
    v("_type", _type);
    v("_icon", _icon);
    v("_name", _name);
}

void GameSettings::LocationConfig::Fields(Engine::FieldVisitor& v) {
    v("_type", _type);
    v("_icon", _icon);
    v("_name", _name);
}

void GameSettings::LevelsMapVisual::Fields(Engine::FieldVisitor& v) {
    v("_type", _type);
    v("_icon", _icon);
    v("_backColor", _backColor);
}

void GameSettings::PerfectConfig::Fields(Engine::FieldVisitor& v) {
    v("_type", _type);
    v("_perfects", _perfects);
}

// ---- the asset ----

void GameSettings::Fields(Engine::FieldVisitor& v) {
    NimbusGameSettings<GameSettings>::Fields(v);
    // The fields flagged NoJson stay outside the JSON-visible set, so the remote configuration
    // does not overwrite them: debug values, the unlock-all switch and the icon-bearing visual
    // lists.
    v("_debugTryProjectile", _debugTryProjectile, FieldFlags::NoJson);
    v("_debugTryEnableRotation", _debugTryEnableRotation, FieldFlags::NoJson);
    v("_debugTryEnableAnimation", _debugTryEnableAnimation, FieldFlags::NoJson);
    v("_debugTryAnimationValue", _debugTryAnimationValue, FieldFlags::NoJson);
    v("_unlockAllProducts", _unlockAllProducts, FieldFlags::NoJson);
    v("_projectileVisuals", _projectileVisuals, FieldFlags::NoJson);
    v("_locations", _locations, FieldFlags::NoJson);
    v("_levelsMapVisual", _levelsMapVisual, FieldFlags::NoJson);
    // From here on the fields carry no flag and are therefore open to the remote configuration.
    // Code using them should expect values other than the defaults in the class.
    v("_glowSpeed", _glowSpeed);
    v("_carMaxSpeed", _carMaxSpeed);
    v("_racoonSpeed", _racoonSpeed);
    v("_cameraZoomOutDistance", _cameraZoomOutDistance);
    v("_levelGenerationSets", _levelGenerationSets);
    v("_levels", _levels);
    v("_characterThrowForce", _characterThrowForce);
    v("_projectileCameraSensitivityInputField", _projectileCameraSensitivityInputField);
    v("_carCameraSensitivityInputField", _carCameraSensitivityInputField);
    v("_raccoonCameraSensitivityInputField", _raccoonCameraSensitivityInputField);
    v("_projectileCameraRollFactorInputField", _projectileCameraRollFactorInputField);
    v("_carCameraRollFactorInputField", _carCameraRollFactorInputField);
    v("_raccoonCameraRollFactorInputField", _raccoonCameraRollFactorInputField);
    v("_coinDistance", _coinDistance);
    v("_rateAppLevel", _rateAppLevel);
    v("_economySettings", _economySettings);
    v("_startProjectile", _startProjectile);
    v("_unlockProjectiles", _unlockProjectiles);
    v("_speedBoostSettings", _speedBoostSettings);
    v("_powerBoostSettings", _powerBoostSettings);
    v("_levelsMapCount", _levelsMapCount);
    v("_perfectConfigs", _perfectConfigs);
    v("_showTargetArrow", _showTargetArrow);
    v("_useDesaturatedMaterials", _useDesaturatedMaterials);
    v("_useJoystick", _useJoystick);
    v("_joystickSensivity", _joystickSensivity);
    v("_useStarsInGame", _useStarsInGame);
    v("_useRotationAtSessionStart", _useRotationAtSessionStart);
    v("_cameraRollMaxValue", _cameraRollMaxValue);
    v("_cameraRollRestoreFactor", _cameraRollRestoreFactor);
    v("_useQuadJoystickControl", _useQuadJoystickControl);
    v("_useQuadJoysticControlSpeed", _useQuadJoysticControlSpeed);
    v("_joysticControlSpeedMinValue", _joysticControlSpeedMinValue);
    v("_joysticControlSpeedInactiveAngle", _joysticControlSpeedInactiveAngle);
    v("_joysticControlSpeedInactiveRadius", _joysticControlSpeedInactiveRadius);
    v("_useHero", _useHero);
    v("_useHeroEmoji", _useHeroEmoji);
}

// ---- catalogue lookups ----

const GameSettings::Level& GameSettings::GetLevel(int index) const {
    if (_levels.empty()) throw Engine::InvalidOperationException("The level catalogue is empty.");
    // The result refers into the catalogue, so changing the list through Levels() can leave it
    // dangling.
    return _levels[Wrap(index, _levels.size())];
}

std::vector<GameSettings::Level> GameSettings::RegularLevels() const {
    std::vector<Level> out;
    for (const Level& level : _levels)
        if (!level.IsPremium()) out.push_back(level);
    return out;
}

// The index counts regular levels only. In a catalogue of regular A, premium P and regular B,
// index 1 gives B and index 2 wraps to A.
const GameSettings::Level& GameSettings::GetRegularLevel(int index) const {
    // Pointers avoid copying the levels, and let the returned reference point into the catalogue
    // rather than into this temporary list.
    std::vector<const Level*> regular;
    for (const Level& level : _levels)
        if (!level.IsPremium()) regular.push_back(&level);
    if (regular.empty()) throw Engine::InvalidOperationException("The level catalogue has no regular level.");
    return *regular[Wrap(index, regular.size())];
}

// The generated level keeps projectile type None, so its GetProjectileType answers with the
// player's current projectile of that family.
GameSettings::Level GameSettings::GetRandomLevel(GameplayLocationType location, ProjectileBaseType type, int index) const {
    // Replaced before the search, so the returned level also carries Gameplay as its location,
    // never None.
    if (location == GameplayLocationType::None) location = GameplayLocationType::Gameplay;
    for (const LevelGenerationSet& set : _levelGenerationSets) {
        if (set._location != location) continue;
        for (const LevelGeneration& generation : set._levelGeneration) {
            if (generation._projectileBaseType != type) continue;
            std::vector<std::string> targets;
            // An entry without priority targets is still valid and yields a level with no target
            // tags.
            if (!generation._priorityTargets.empty()) targets.push_back(Helpers::GetRandomWithSeed(generation._priorityTargets, index));
            return Level(type, targets, "", location);
        }
        // If that set lacks the family, the search ends in the exception below, even when a later
        // set of the same location has it.
        break;  // only the first set of the location counts
    }
    throw Engine::InvalidOperationException("No level generation for " + Engine::Enums::ToString(type) + " at " +
                                            Engine::Enums::ToString(location) + ".");
}

bool GameSettings::IsLocationScene(std::string_view name) {
    for (const auto& entry : Engine::Enums::Info<GameplayLocationType>().entries)
        if (entry.first == name) return true;
    return false;
}

// The map covers the block containing the current level. For level 11 and blocks of 8, r is 10,
// the position in the block is 2 and the block starts at regular index 8.
LevelsMapData GameSettings::GetLevelsMapData(int regularLevel) const {
    const int c = _levelsMapCount;
    const int r = regularLevel - 1;
    LevelsMapData data;
    data.CurrentLocationType = GameplayLocationType::Gameplay;
    data.NextLocationType = GameplayLocationType::Forest;
    data.LevelsCount = c;
    // The zero test prevents a division by zero; without blocks the position is simply the
    // zero-based level.
    data.CurrentLevelIndex = c == 0 ? r : r % c;
    if (c <= 0) return data;
    // The block's first level; the sum may pass the largest int near the end of the range, and a
    // remote configuration may ask for a huge block: the map shows at most kMaxMapLevels of it.
    constexpr int kMaxMapLevels = 1000;
    const long long start = static_cast<long long>(r) - (r % c);
    ProjectileBaseType previous = ProjectileBaseType::None;
    for (int i = 0; i < std::min(c, kMaxMapLevels); ++i) {
        // Folds positions past the largest int back to 0, so the cast below stays in range.
        const long long position = (start + i) % (static_cast<long long>(std::numeric_limits<int>::max()) + 1);
        const ProjectileBaseType family = GetRegularLevel(static_cast<int>(position)).GetProjectileBaseType();
        // Position 0 has no predecessor to compare with, and changes at or before the current
        // level are left out. With the current level at 2 and families A A B B C C, only position
        // 4 gets a marker.
        if (i > 0 && family != previous && i > data.CurrentLevelIndex) data.LevelMapObjectsData.push_back({i, family});
        // Updated for skipped positions too, so the first upcoming level is compared with the
        // current one.
        previous = family;
    }
    return data;
}

ProjectileBaseType GameSettings::GetProjectileBaseType(ProjectileType type) const {
    for (const auto& entry : _unlockProjectiles)
        if (entry.Type() == type) return entry.BaseType();
    return ProjectileBaseType::None;
}

ProjectileType GameSettings::GetDefaultProjectileType(ProjectileBaseType baseType) const {
    for (const auto& entry : _unlockProjectiles)
        if (entry.BaseType() == baseType) return entry.Type();
    return ProjectileType::None;
}

// A projectile listed twice appears once, at the place of its first entry.
std::vector<ProjectileType> GameSettings::GettProjectileSkinsByType(ProjectileBaseType baseType) const {
    std::vector<ProjectileType> out;
    for (const auto& entry : _unlockProjectiles)
        if (entry.BaseType() == baseType && std::find(out.begin(), out.end(), entry.Type()) == out.end()) out.push_back(entry.Type());
    return out;
}

// The first entry speaks for the whole family; the flag on its later entries has no effect here.
bool GameSettings::GetMoveOnHold(ProjectileBaseType baseType) const {
    for (const auto& entry : _unlockProjectiles)
        if (entry.BaseType() == baseType) return entry.MoveOnHold();
    return false;
}

// List order decides, not price or family. The pointer refers into the unlock list and is valid
// only while that list is unchanged.
const GameSettings::UnlockProjectileContainer* GameSettings::NearestLockedProjectile() const {
    GameSaveData* save = NimbusTools::NimbusGameSaveData<GameSaveData>::Instance();
    for (const auto& entry : _unlockProjectiles)
        if (!save->IsProjectileUnlocked(entry.Type()) && !save->IsProjectileAvailable(entry.Type())) return &entry;
    return nullptr;
}

ProjectileType GameSettings::GetLastUnlockableProjectile() const {
    return _unlockProjectiles.empty() ? ProjectileType::None : _unlockProjectiles.back().Type();
}

// Covers an absent table; one that is present but empty passes here and throws later, when a value
// or price is read.
const GameSettings::BoostContainer& GameSettings::SpeedBoost() const {
    if (!_speedBoostSettings) throw Engine::InvalidOperationException("The settings have no speed boost table.");
    return *_speedBoostSettings;
}

const GameSettings::BoostContainer& GameSettings::PowerBoost() const {
    if (!_powerBoostSettings) throw Engine::InvalidOperationException("The settings have no power boost table.");
    return *_powerBoostSettings;
}

const GameSettings::LevelsMapVisual* GameSettings::GetLevelMapVisual(ProjectileBaseType type) const {
    for (const auto& visual : _levelsMapVisual)
        if (visual.Type() == type) return &visual;
    return nullptr;
}

// The first config of the location ends the search, even if a later one has a different icon.
Engine::Sprite* GameSettings::GetLocationIcon(GameplayLocationType lType) const {
    for (const auto& location : _locations)
        if (location.Type() == lType) return location.Icon();
    return nullptr;
}

const GameSettings::PerfectConfig* GameSettings::GetPerfectConfig(TargetType tType) const {
    for (const auto& config : _perfectConfigs)
        if (config.Type() == tType) return &config;
    return nullptr;
}

// Shares its name with the lookup above but searches the projectile visuals; the argument's enum
// type selects the overload.
const GameSettings::ProjectileVisual* GameSettings::GetPerfectConfig(ProjectileType tType) const {
    for (const auto& visual : _projectileVisuals)
        if (visual.Type() == tType) return &visual;
    return nullptr;
}

}  // namespace Glowshot

ENGINE_ASSET(Glowshot::GameSettings)
