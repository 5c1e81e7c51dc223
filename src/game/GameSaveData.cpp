/*
 * Keeps the player's progress and answers questions about it by combining the stored fields with
 * the game settings, which supply the level catalogue and the projectile families. Level queries
 * wrap a growing position around the catalogue. Projectile queries go through one list per family,
 * which is created on first use, so even a question can add an entry. The currency methods save
 * right away, while the other setters only change memory.
 */
#include "game/GameSaveData.h"

#include <algorithm>
#include <limits>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/QuilletAnalyticsHelper.h"

namespace Glowshot {

// The base class fields come first. The quoted names identify the values in stored saves, so a
// renamed one would no longer match progress saved earlier; this includes "IsRateAppShown", which
// has no underscore.
void GameSaveData::Fields(Engine::FieldVisitor& v) {
    NimbusGameSaveData<GameSaveData>::Fields(v);
    v("IsRateAppShown", _isRateAppShown);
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

GameSettings& GameSaveData::Settings() {
    GameSettings* settings = GameSettings::Instance();
    if (!settings) throw Engine::InvalidOperationException("The settings instance is not a GameSettings.");
    return *settings;
}

// Example: with five levels, the third premium, and _levelIndex 6, there are 7 positions. That is
// one whole round with 4 regular levels plus a part of 2 positions, both regular, so the result is
// 6. A negative index gives 0 before the settings are needed.
int GameSaveData::RegularLevel() const {
    if (_levelIndex < 0) return 0;
    const auto& levels = Settings().Levels();
    if (levels.empty()) throw Engine::InvalidOperationException("The level catalogue is empty.");
    // Positions 0..LevelIndex walk the catalogue in whole rounds plus a part of one; counting per
    // round gives the same number as walking every position, at the cost of one round.
    const long long positions = static_cast<long long>(_levelIndex) + 1;
    // The sums use long long because _levelIndex + 1 would overflow an int at its maximum; the
    // result is capped to the int range at the end.
    const long long n = static_cast<long long>(levels.size());
    long long perRound = 0, inPart = 0;
    for (long long i = 0; i < n; ++i) {
        if (levels[static_cast<std::size_t>(i)].IsPremium()) continue;
        ++perRound;
        if (i < positions % n) ++inPart;
    }
    const long long count = (positions / n) * perRound + inPart;
    return static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max()));
}

const GameSettings::Level& GameSaveData::GetCurrentLevel() const { return Settings().GetLevel(_levelIndex); }

void GameSaveData::IncrementLevelIndex() {
    // The premium test reads the level at the old position, so it has to come before the index
    // moves.
    if (!GetCurrentLevel().IsPremium()) ++_regularLevelIndex;
    ++_levelIndex;
}

void GameSaveData::SetMoney(int value, const std::string& placement) {
    SetCurrency(MoneySlot, value, placement);
    Save();
}

void GameSaveData::SetStars(int value, const std::string& placement) {
    SetCurrency(StarsSlot, value, placement);
    Save();
}

void GameSaveData::IncMoney(int diff, const std::string& placement) {
    ChangeCurrency(MoneySlot, diff, placement);
    Save();
}

void GameSaveData::IncStars(int diff, const std::string& placement) {
    ChangeCurrency(StarsSlot, diff, placement);
    Save();
}

void GameSaveData::DecMoney(int diff, const std::string& placement) {
    // Negating the smallest int would overflow, so that one value is replaced by the largest int.
    // An ordinary diff of 5 becomes -5.
    ChangeCurrency(MoneySlot, diff == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -diff, placement);
    Save();
}

void GameSaveData::DecStars(int diff, const std::string& placement) {
    ChangeCurrency(StarsSlot, diff == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -diff, placement);
    Save();
}

// Finds the family's list or creates it with the family's default. A family without a default
// still gets an empty list, and null means the projectile has no family. The pointer refers to a
// std::map element, so it stays valid when other families are added later.
std::vector<ProjectileType>* GameSaveData::OwnedList(ProjectileType projectileType) {
    const GameSettings& settings = Settings();
    const ProjectileBaseType family = settings.GetProjectileBaseType(projectileType);
    if (family == ProjectileBaseType::None) return nullptr;
    auto it = _unlockedProjectiles.find(family);
    if (it == _unlockedProjectiles.end()) {
        std::vector<ProjectileType> owned;
        const ProjectileType defaultType = settings.GetDefaultProjectileType(family);
        if (defaultType != ProjectileType::None) owned.push_back(defaultType);
        it = _unlockedProjectiles.emplace(family, std::move(owned)).first;
    }
    return &it->second;
}

const std::vector<ProjectileType>& GameSaveData::CheckUnlockedProjectiles(ProjectileType projectileType) {
    // A shared empty list lets the method return a reference even for a projectile without a
    // family.
    static const std::vector<ProjectileType> none;
    std::vector<ProjectileType>* owned = OwnedList(projectileType);
    return owned ? *owned : none;
}

bool GameSaveData::IsProjectileUnlocked(ProjectileType projectileType) {
    const auto& owned = CheckUnlockedProjectiles(projectileType);
    // The list is looked up before the unlock-all switch is read, so the family's entry is created
    // even when that switch decides the answer.
    return std::find(owned.begin(), owned.end(), projectileType) != owned.end() || Settings().UnlockAllProducts();
}

void GameSaveData::UnlockProjectile(ProjectileType projectileType, const std::string& itemCategory, int sourceType) {
    std::vector<ProjectileType>* owned = OwnedList(projectileType);
    if (!owned) {
        Engine::Debug::LogWarning("Cannot unlock " + Engine::Enums::ToString(projectileType) + ": the settings' unlock list does not name it.");
        return;
    }
    if (std::find(owned->begin(), owned->end(), projectileType) != owned->end()) return;
    // Added before the event is sent, so the reported count includes it: with two families holding
    // one default each, unlocking a third projectile reports 3. Only families that already have a
    // list are counted.
    owned->push_back(projectileType);
    QuilletAnalyticsHelper::TrackItem(Engine::Enums::ToString(projectileType), itemCategory, static_cast<int>(AllUnlockedProjectiles().size()),
                                      sourceType);
}

// Goes through the lists in family order and keeps the first occurrence, so a type present in two
// lists counts once.
std::vector<ProjectileType> GameSaveData::AllUnlockedProjectiles() const {
    std::vector<ProjectileType> out;
    for (const auto& [family, owned] : _unlockedProjectiles)
        for (ProjectileType type : owned)
            if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
    return out;
}

ProjectileType GameSaveData::GetCurrentProjectile(ProjectileBaseType baseType) {
    auto it = _currentProjectile.find(baseType);
    if (it != _currentProjectile.end()) return it->second;
    const ProjectileType defaultType = Settings().GetDefaultProjectileType(baseType);
    // None is not recorded, so a family without a default is looked up in the settings again next
    // time.
    if (defaultType != ProjectileType::None) _currentProjectile[baseType] = defaultType;
    return defaultType;
}

void GameSaveData::SetCurrentProjectile(ProjectileType projectileType) {
    const ProjectileBaseType family = Settings().GetProjectileBaseType(projectileType);
    if (family == ProjectileBaseType::None) {
        Engine::Debug::LogWarning("Cannot select " + Engine::Enums::ToString(projectileType) + ": the settings' unlock list does not name it.");
        return;
    }
    _currentProjectile[family] = projectileType;
}

void GameSaveData::MakeAvailableProjectile(ProjectileType projectileType) {
    // The check keeps the list free of duplicates, however often a projectile is offered.
    if (!IsProjectileAvailable(projectileType)) _availableProjectiles.push_back(projectileType);
}

bool GameSaveData::IsProjectileAvailable(ProjectileType projectileType) const {
    return std::find(_availableProjectiles.begin(), _availableProjectiles.end(), projectileType) != _availableProjectiles.end();
}

}  // namespace Glowshot

ENGINE_TYPE_NAME(Glowshot::GameSaveData)
