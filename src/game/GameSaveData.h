#pragma once
// GameSaveData: the player's progress — position in the level catalogue, unlock progress, the
// projectiles owned, made available and selected per family, the boost steps — on top of the
// framework's balances and switches. Stored as one JSON text under "GameSaveData".
//
//   GameSaveData* save = GameSaveData::Instance();
//   save->IncStars(3, "CollectInGame");     // raises CurrencyChanged, then saves
//   save->IncrementLevelIndex();            // saved with the next save
//
// Money and stars changes made here save at once; everything else is written with the next save
// (every currency change, going to the background, quitting). Owned projectiles and selections
// are stored too ("_unlockedProjectiles", "_currentProjectile", keyed by the family's number), so a
// bought projectile stays bought after a restart.
#include <map>
#include <string>
#include <vector>

#include "game/GameSettings.h"
#include "game/GameTypes.h"
#include "game/NimbusGameSaveData.h"

namespace Glowshot {

/// The saved progress; see the top of this file.
class GameSaveData : public NimbusTools::NimbusGameSaveData<GameSaveData> {
public:
    /// Currency slot of money ("Bucks").
    static constexpr int MoneySlot = 0;
    /// Currency slot of stars.
    static constexpr int StarsSlot = 1;

    void Fields(Engine::FieldVisitor& v) override;

    bool IsRateAppShown() const { return _isRateAppShown; }
    void SetIsRateAppShown(bool shown) { _isRateAppShown = shown; }
    /// Zero-based position in the level sequence; grows without bound (the catalogue wraps).
    int LevelIndex() const { return _levelIndex; }
    void SetLevelIndex(int index) { _levelIndex = index; }
    /// Number of finished levels that were not premium.
    int RegularLevelIndex() const { return _regularLevelIndex; }
    void SetRegularLevelIndex(int index) { _regularLevelIndex = index; }
    int LevelCollectedStars() const { return _levelCollectedStars; }
    void SetLevelCollectedStars(int stars) { _levelCollectedStars = stars; }
    int UnlockProgress() const { return _unlockProgress; }
    void SetUnlockProgress(int progress) { _unlockProgress = progress; }
    int CurrentUnlockNumber() const { return _currentUnlockNumber; }
    void SetCurrentUnlockNumber(int number) { _currentUnlockNumber = number; }
    int SpeedBoost() const { return _speedBoost; }
    void SetSpeedBoost(int step) { _speedBoost = step; }
    int PowerBoost() const { return _powerBoost; }
    void SetPowerBoost(int step) { _powerBoost = step; }

    /// LevelIndex + 1: the level number shown to the player.
    int Level() const { return _levelIndex + 1; }
    /// How many of the positions 0 to LevelIndex (through the wrapping catalogue) are regular levels.
    int RegularLevel() const;
    /// The catalogue's level at LevelIndex.
    const GameSettings::Level& GetCurrentLevel() const;
    /// Counts a finished regular level, then moves to the next position. Nothing is saved.
    void IncrementLevelIndex();

    int GetMoney() const { return GetCurrency(MoneySlot); }
    int GetStars() const { return GetCurrency(StarsSlot); }
    /// Set, raise CurrencyChanged, save.
    void SetMoney(int value, const std::string& placement);
    void SetStars(int value, const std::string& placement);
    /// Add `diff`, raise CurrencyChanged, save.
    void IncMoney(int diff, const std::string& placement);
    void IncStars(int diff, const std::string& placement);
    /// Subtract `diff` (a balance may go negative: purchase controls check first), raise, save.
    void DecMoney(int diff, const std::string& placement);
    void DecStars(int diff, const std::string& placement);

    /// The owned list of the projectile's family, made on first use holding the family's default
    /// projectile. Empty (and not recorded) for a projectile the unlock list does not know.
    const std::vector<ProjectileType>& CheckUnlockedProjectiles(ProjectileType projectileType);
    /// Owned by its family (or every projectile counts because the settings unlock all).
    bool IsProjectileUnlocked(ProjectileType projectileType);
    /// Adds the projectile to its family's owned list and reports the "item" analytics event with
    /// the number of distinct owned projectiles. Nothing when it is owned already (or unknown).
    /// Nothing is saved.
    void UnlockProjectile(ProjectileType projectileType, const std::string& itemCategory, int sourceType);
    /// The distinct owned projectiles over all families.
    std::vector<ProjectileType> AllUnlockedProjectiles() const;
    /// The family's selection; without one, the family's default, which becomes the selection.
    ProjectileType GetCurrentProjectile(ProjectileBaseType baseType);
    /// Makes the projectile the selection of its family.
    void SetCurrentProjectile(ProjectileType projectileType);
    /// Adds the projectile to the available list unless it is there.
    void MakeAvailableProjectile(ProjectileType projectileType);
    bool IsProjectileAvailable(ProjectileType projectileType) const;
    const std::vector<ProjectileType>& AvailableProjectiles() const { return _availableProjectiles; }

private:
    static GameSettings& Settings();
    std::vector<ProjectileType>* OwnedList(ProjectileType projectileType);

    bool _isRateAppShown = false;
    int _levelIndex = 0;
    int _regularLevelIndex = 0;
    int _levelCollectedStars = 0;
    int _unlockProgress = 0;
    int _currentUnlockNumber = 0;
    std::map<ProjectileBaseType, std::vector<ProjectileType>> _unlockedProjectiles;
    std::map<ProjectileBaseType, ProjectileType> _currentProjectile;
    std::vector<ProjectileType> _availableProjectiles;
    int _speedBoost = 0;
    int _powerBoost = 0;
};

}  // namespace Glowshot
