#pragma once
// GameSettings: the game's one settings asset ("GameSettings" under assets/resources).
//
// Sections: the record types (levels, generation sets, unlock entries, boost tables, economy,
// visuals, "perfect" words, levels-map data) · GameSettings itself (tunables with their getters and
// setters) · the catalogue lookups.
//
//   const GameSettings& s = *GameSettings::Instance();
//   const GameSettings::Level& level = s.GetLevel(saveData.LevelIndex());   // wraps around
//   float speed = s.GlowSpeed() + s.GetSpeedBoostValue(saveData.SpeedBoost());
//
// Read-only at run time, except that the remote configuration overwrites its JSON-visible fields
// once at boot and the debug screen edits some tunables. Every lookup is pure.
//
// Lookups over a catalogue that breaks the asset's rules (no levels, no regular level, an empty
// boost table or unlock-step list, no generation entry) throw InvalidOperationException naming
// what is missing. Lookups over the unlock list answer None (or false) for a projectile or family
// it does not list; those ending in "or null" return null when nothing matches.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "game/GameTypes.h"
#include "game/NimbusGameSettings.h"

namespace Glowshot {

/// One block of the levels map: where the current level sits and where the family changes.
struct LevelMapObjectData {
    /// Position in the block.
    int LevelObjectIndex = 0;
    /// The family that starts there.
    ProjectileBaseType LevelObjectType = ProjectileBaseType::None;
    bool operator==(const LevelMapObjectData&) const = default;
};

/// What the levels map shows for the current regular level.
struct LevelsMapData {
    GameplayLocationType CurrentLocationType = GameplayLocationType::Gameplay;
    GameplayLocationType NextLocationType = GameplayLocationType::Forest;
    /// Levels in one block.
    int LevelsCount = 0;
    /// The current level's position in its block.
    int CurrentLevelIndex = 0;
    /// Markers at the upcoming levels of the block where the family changes, by position.
    std::vector<LevelMapObjectData> LevelMapObjectsData;
};

/// The settings asset; see the top of this file.
class GameSettings : public NimbusTools::NimbusGameSettings<GameSettings> {
public:
    // ---- record types ----

    /// One level of the catalogue.
    class Level {
    public:
        Level() = default;
        /// A level of `family` with the given priority-target tags (stored joined with ","), spawn
        /// point and location.
        Level(ProjectileBaseType family, const std::vector<std::string>& targets, std::string spawnpoint, GameplayLocationType location);

        void Fields(Engine::FieldVisitor& v);

        ProjectileBaseType GetProjectileBaseType() const { return _projectileBaseType; }
        /// The projectile played: the premium projectile of a premium level, else the fixed one,
        /// else the player's current projectile of the level's family (from the saved progress).
        ProjectileType GetProjectileType() const;
        bool IsPremium() const { return _isPremium; }
        ProjectileType PremiumProjectileType() const { return _premiumProjectileType; }
        const std::string& Spawnpoint() const { return _spawnpoint; }
        bool IsAutoFinishEnabled() const { return _isAutoFinishEnabled; }
        float AutoFinishRadius() const { return _autoFinishRadius; }
        GameplayLocationType Location() const { return _location; }
        /// The name of the location's scene ("Forest").
        std::string LocationScene() const;
        /// The priority-target tags: the target text split at every comma and blank, empty pieces
        /// dropped. A new list each call.
        std::vector<std::string> GetTargets() const;
        /// The star pick-up tags, split the same way.
        std::vector<std::string> GetStars() const;
        /// Stores the star tags joined with ",".
        void SetStars(const std::vector<std::string>& tags);

        void SetProjectileBaseType(ProjectileBaseType family) { _projectileBaseType = family; }
        void SetProjectileType(ProjectileType type) { _projectileType = type; }
        void SetIsPremium(bool premium) { _isPremium = premium; }
        void SetPremiumProjectileType(ProjectileType type) { _premiumProjectileType = type; }
        void SetSpawnpoint(std::string spawnpoint) { _spawnpoint = std::move(spawnpoint); }
        /// The raw target text (tags separated by commas or blanks).
        const std::string& TargetText() const { return _target; }
        void SetTargetText(std::string text) { _target = std::move(text); }
        void SetAutoFinish(bool enabled, float radius) { _isAutoFinishEnabled = enabled, _autoFinishRadius = radius; }
        void SetLocation(GameplayLocationType location) { _location = location; }

    private:
        ProjectileBaseType _projectileBaseType = ProjectileBaseType::Strike;
        ProjectileType _projectileType = ProjectileType::None;
        bool _isPremium = false;
        ProjectileType _premiumProjectileType = ProjectileType::None;
        std::string _spawnpoint;
        std::string _target;
        bool _isAutoFinishEnabled = false;
        float _autoFinishRadius = 5;
        GameplayLocationType _location = GameplayLocationType::Gameplay;
        std::string _stars;
    };

    /// Priority targets a generated level of one family can pick from.
    struct LevelGeneration {
        ProjectileBaseType _projectileBaseType = ProjectileBaseType::Strike;
        std::vector<std::string> _priorityTargets;
        void Fields(Engine::FieldVisitor& v);
    };

    /// The generation material of one location.
    struct LevelGenerationSet {
        GameplayLocationType _location = GameplayLocationType::Gameplay;
        std::vector<LevelGeneration> _levelGeneration;
        void Fields(Engine::FieldVisitor& v);
    };

    /// One entry of the unlock list: a projectile and its family. The list order is the unlock
    /// order, and a family's first entry is its default projectile.
    class UnlockProjectileContainer {
    public:
        UnlockProjectileContainer() = default;
        UnlockProjectileContainer(ProjectileBaseType baseType, ProjectileType type, bool moveOnHold = false)
            : _baseType(baseType), _type(type), _moveOnHold(moveOnHold) {}
        void Fields(Engine::FieldVisitor& v);
        ProjectileBaseType BaseType() const { return _baseType; }
        ProjectileType Type() const { return _type; }
        /// The projectile moves only while the player holds the screen.
        bool MoveOnHold() const { return _moveOnHold; }

    private:
        ProjectileBaseType _baseType = ProjectileBaseType::Strike;
        ProjectileType _type = ProjectileType::Glow;
        bool _moveOnHold = false;
    };

    /// One step of a boost table; step 0 is the state before any purchase.
    class BoostContainerEntry {
    public:
        BoostContainerEntry() = default;
        BoostContainerEntry(float value, Glowshot::CurrencyType currency, int price) : _value(value), _currencyType(currency), _price(price) {}
        void Fields(Engine::FieldVisitor& v);
        float Value() const { return _value; }
        Glowshot::CurrencyType GetCurrencyType() const { return _currencyType; }
        int Price() const { return _price; }

    private:
        float _value = 0;
        Glowshot::CurrencyType _currencyType = Glowshot::CurrencyType::Bucks;
        int _price = 0;
    };

    /// A boost table: its entries, and how steps beyond them grow. Steps beyond the table cost
    /// stars, except every fourth step (3, 7, 11 ...), which is paid by watching an ad.
    class BoostContainer {
    public:
        // Declared, so that clang sees the type as default-constructible inside GameSettings.
        BoostContainer() {}
        void Fields(Engine::FieldVisitor& v);
        /// The entry's value below the end of the table; beyond it, the last value plus
        /// `_valueIncrement` per step past the end. A negative step reads as step 0.
        float GetValue(int step) const;
        /// The entry's price, or the last price plus `_priceIncrement` per step past the end.
        int GetPrice(int step) const;
        /// The entry's currency; beyond the table Ads when (step + 1) is a multiple of 4, else Stars.
        Glowshot::CurrencyType GetCurrency(int step) const;

        std::vector<BoostContainerEntry>& Values() { return _values; }
        void SetIncrements(float valueIncrement, int priceIncrement) { _valueIncrement = valueIncrement, _priceIncrement = priceIncrement; }

    private:
        const BoostContainerEntry& Last() const;

        std::vector<BoostContainerEntry> _values;
        float _valueIncrement = 1;
        int _priceIncrement = 1;
    };

    /// The result screen's rewards and the unlock steps.
    class GameEconomySettings {
    public:
        GameEconomySettings() {}
        void Fields(Engine::FieldVisitor& v);
        int ResultMoney() const { return _resultMoney; }
        int ResultXFactor() const { return _resultXFactor; }
        /// Stars paid for a finished level when stars are not collected in play.
        int ResultBaseEarnedStars() const { return _resultBaseEarnedStars; }
        /// Extra stars for the rewarded video on the result screen.
        int ResultRewardStars() const { return _resultRewardStars; }
        const std::vector<int>& UnlockSteps() const { return _unlockSteps; }
        void SetUnlockSteps(std::vector<int> steps) { _unlockSteps = std::move(steps); }
        /// Unlock progress per finished level during unlock number `i`, clamped to the list.
        int UnlockStepFor(int i) const;

    private:
        int _resultMoney = 100;
        int _resultXFactor = 3;
        int _resultBaseEarnedStars = 3;
        int _resultRewardStars = 5;
        std::vector<int> _unlockSteps{5};
    };

    /// Icon and display name of a projectile.
    class ProjectileVisual {
    public:
        void Fields(Engine::FieldVisitor& v);
        ProjectileType Type() const { return _type; }
        Engine::Sprite* Icon() const { return _icon.Get(); }
        const std::string& Name() const { return _name; }

    private:
        ProjectileType _type = ProjectileType::None;
        Engine::Ref<Engine::Sprite> _icon;
        std::string _name;
    };

    /// Icon and display name of a location.
    class LocationConfig {
    public:
        void Fields(Engine::FieldVisitor& v);
        GameplayLocationType Type() const { return _type; }
        Engine::Sprite* Icon() const { return _icon.Get(); }
        const std::string& Name() const { return _name; }

    private:
        GameplayLocationType _type = GameplayLocationType::None;
        Engine::Ref<Engine::Sprite> _icon;
        std::string _name;
    };

    /// The levels-map marker of a family.
    class LevelsMapVisual {
    public:
        void Fields(Engine::FieldVisitor& v);
        ProjectileBaseType Type() const { return _type; }
        Engine::Sprite* Icon() const { return _icon.Get(); }
        const Engine::Color& BackColor() const { return _backColor; }

    private:
        ProjectileBaseType _type = ProjectileBaseType::None;
        Engine::Ref<Engine::Sprite> _icon;
        Engine::Color _backColor = Engine::Color::White();
    };

    /// The words shown for a perfect hit on one kind of target.
    class PerfectConfig {
    public:
        void Fields(Engine::FieldVisitor& v);
        TargetType Type() const { return _type; }
        const std::vector<std::string>& Perfects() const { return _perfects; }

    private:
        TargetType _type = TargetType::None;
        std::vector<std::string> _perfects;
    };

    // ---- the asset ----

    void Fields(Engine::FieldVisitor& v) override;

    ProjectileType DebugTryProjectile() const { return _debugTryProjectile; }
    bool DebugTryEnableRotation() const { return _debugTryEnableRotation; }
    bool DebugTryEnableAnimation() const { return _debugTryEnableAnimation; }
    int DebugTryAnimationValue() const { return _debugTryAnimationValue; }
    bool UnlockAllProducts() const { return _unlockAllProducts; }
    void SetUnlockAllProducts(bool v) { _unlockAllProducts = v; }

    float GlowSpeed() const { return _glowSpeed; }
    void SetGlowSpeed(float v) { _glowSpeed = v; }
    float CarMaxSpeed() const { return _carMaxSpeed; }
    void SetCarMaxSpeed(float v) { _carMaxSpeed = v; }
    float RacoonSpeed() const { return _racoonSpeed; }
    void SetRacoonSpeed(float v) { _racoonSpeed = v; }
    float CameraZoomOutDistance() const { return _cameraZoomOutDistance; }
    void SetCameraZoomOutDistance(float v) { _cameraZoomOutDistance = v; }
    float CharacterThrowForce() const { return _characterThrowForce; }
    void SetCharacterThrowForce(float v) { _characterThrowForce = v; }
    float ProjectileCameraSensitivity() const { return _projectileCameraSensitivityInputField; }
    void SetProjectileCameraSensitivity(float v) { _projectileCameraSensitivityInputField = v; }
    float CarCameraSensitivity() const { return _carCameraSensitivityInputField; }
    void SetCarCameraSensitivity(float v) { _carCameraSensitivityInputField = v; }
    float RaccoonCameraSensitivity() const { return _raccoonCameraSensitivityInputField; }
    void SetRaccoonCameraSensitivity(float v) { _raccoonCameraSensitivityInputField = v; }
    float ProjectileCameraRollFactor() const { return _projectileCameraRollFactorInputField; }
    void SetProjectileCameraRollFactor(float v) { _projectileCameraRollFactorInputField = v; }
    float CarCameraRollFactor() const { return _carCameraRollFactorInputField; }
    void SetCarCameraRollFactor(float v) { _carCameraRollFactorInputField = v; }
    float RaccoonCameraRollFactor() const { return _raccoonCameraRollFactorInputField; }
    void SetRaccoonCameraRollFactor(float v) { _raccoonCameraRollFactorInputField = v; }
    float CoinDistance() const { return _coinDistance; }
    void SetCoinDistance(float v) { _coinDistance = v; }
    /// One-based level from which a won level offers the rate-app prompt.
    int RateAppLevel() const { return _rateAppLevel; }
    /// Null when the asset has none (a defaults-only instance).
    const GameEconomySettings* EconomySettings() const { return _economySettings ? &*_economySettings : nullptr; }
    ProjectileType StartProjectile() const { return _startProjectile; }
    /// Number of levels in one block of the levels map.
    int LevelsMapCount() const { return _levelsMapCount; }
    bool ShowTargetArrow() const { return _showTargetArrow; }
    bool UseDesaturatedMaterials() const { return _useDesaturatedMaterials; }
    bool UseJoystick() const { return _useJoystick; }
    void SetUseJoystick(bool v) { _useJoystick = v; }
    float JoystickSensivity() const { return _joystickSensivity; }
    void SetJoystickSensivity(float v) { _joystickSensivity = v; }
    bool UseStarsInGame() const { return _useStarsInGame; }
    void SetUseStarsInGame(bool v) { _useStarsInGame = v; }
    bool UseRotationAtSessionStart() const { return _useRotationAtSessionStart; }
    void SetUseRotationAtSessionStart(bool v) { _useRotationAtSessionStart = v; }
    /// Largest camera roll, in degrees.
    float CameraRollMaxAngle() const { return _cameraRollMaxValue; }
    void SetCameraRollMaxAngle(float v) { _cameraRollMaxValue = v; }
    float CameraRollRestoreFactor() const { return _cameraRollRestoreFactor; }
    void SetCameraRollRestoreFactor(float v) { _cameraRollRestoreFactor = v; }
    bool UseQuadJoystickControl() const { return _useQuadJoystickControl; }
    void SetUseQuadJoystickControl(bool v) { _useQuadJoystickControl = v; }
    bool UseQuadJoysticControlSpeed() const { return _useQuadJoysticControlSpeed; }
    void SetUseQuadJoysticControlSpeed(bool v) { _useQuadJoysticControlSpeed = v; }
    float JoysticControlSpeedMinValue() const { return _joysticControlSpeedMinValue; }
    void SetJoysticControlSpeedMinValue(float v) { _joysticControlSpeedMinValue = v; }
    float JoysticControlSpeedInactiveAngle() const { return _joysticControlSpeedInactiveAngle; }
    void SetJoysticControlSpeedInactiveAngle(float v) { _joysticControlSpeedInactiveAngle = v; }
    float JoysticControlSpeedInactiveRadius() const { return _joysticControlSpeedInactiveRadius; }
    void SetJoysticControlSpeedInactiveRadius(float v) { _joysticControlSpeedInactiveRadius = v; }
    bool UseHero() const { return _useHero; }
    bool UseHeroEmoji() const { return _useHeroEmoji; }

    // ---- catalogue lookups ----

    /// The level at `index` modulo the number of levels (premium ones included).
    const Level& GetLevel(int index) const;
    /// A new list of the levels that are not premium, in catalogue order.
    std::vector<Level> RegularLevels() const;
    /// The regular level at `index` modulo the number of regular levels.
    const Level& GetRegularLevel(int index) const;
    /// A generated level of `type` at `location` (None means Gameplay) with one priority target
    /// drawn from the generation entry by a generator seeded with `index`.
    Level GetRandomLevel(GameplayLocationType location, ProjectileBaseType type, int index) const;
    /// True when `name` is exactly (letter case included) the name of a GameplayLocationType value.
    static bool IsLocationScene(std::string_view name);
    /// The levels map for the one-based regular level number `regularLevel`.
    LevelsMapData GetLevelsMapData(int regularLevel) const;

    /// The family of the first unlock entry of `type`; None when no entry lists it.
    ProjectileBaseType GetProjectileBaseType(ProjectileType type) const;
    /// The first unlock entry's projectile of `baseType`; None when the family has no entry.
    ProjectileType GetDefaultProjectileType(ProjectileBaseType baseType) const;
    /// The distinct projectiles of the family's unlock entries, in unlock order.
    std::vector<ProjectileType> GettProjectileSkinsByType(ProjectileBaseType baseType) const;
    /// MoveOnHold of the family's first unlock entry; false when the family has no entry.
    bool GetMoveOnHold(ProjectileBaseType baseType) const;
    /// The unlock list itself.
    const std::vector<UnlockProjectileContainer>& GetProjectilesforUnlock() const { return _unlockProjectiles; }
    /// The first unlock entry whose projectile is neither owned nor available in the saved
    /// progress, or null.
    const UnlockProjectileContainer* NearestLockedProjectile() const;
    /// The projectile of the last unlock entry; None for an empty list.
    ProjectileType GetLastUnlockableProjectile() const;

    float GetSpeedBoostValue(int step) const { return SpeedBoost().GetValue(step); }
    int GetSpeedBoostPrice(int step) const { return SpeedBoost().GetPrice(step); }
    Glowshot::CurrencyType GetSpeedBoostCurrency(int step) const { return SpeedBoost().GetCurrency(step); }
    float GetPowerBoostValue(int step) const { return PowerBoost().GetValue(step); }
    int GetPowerBoostPrice(int step) const { return PowerBoost().GetPrice(step); }
    Glowshot::CurrencyType GetPowerBoostCurrency(int step) const { return PowerBoost().GetCurrency(step); }

    /// The first levels-map visual of the family, or null.
    const LevelsMapVisual* GetLevelMapVisual(ProjectileBaseType type) const;
    /// The icon of the first config of the location, or null.
    Engine::Sprite* GetLocationIcon(GameplayLocationType lType) const;
    /// The first "perfect" words of the target kind, or null.
    const PerfectConfig* GetPerfectConfig(TargetType tType) const;
    /// The first visual of the projectile, or null.
    const ProjectileVisual* GetPerfectConfig(ProjectileType tType) const;

    // ---- set-up (tests, tools) ----
    std::vector<Level>& Levels() { return _levels; }
    std::vector<LevelGenerationSet>& LevelGenerationSets() { return _levelGenerationSets; }
    std::vector<UnlockProjectileContainer>& UnlockProjectiles() { return _unlockProjectiles; }
    std::optional<GameEconomySettings>& EconomySettingsField() { return _economySettings; }
    std::optional<BoostContainer>& SpeedBoostSettings() { return _speedBoostSettings; }
    std::optional<BoostContainer>& PowerBoostSettings() { return _powerBoostSettings; }
    std::vector<PerfectConfig>& PerfectConfigs() { return _perfectConfigs; }
    const std::vector<ProjectileVisual>& ProjectileVisuals() const { return _projectileVisuals; }
    const std::vector<LocationConfig>& Locations() const { return _locations; }
    const std::vector<LevelsMapVisual>& LevelsMapVisuals() const { return _levelsMapVisual; }
    void SetLevelsMapCount(int count) { _levelsMapCount = count; }

private:
    const BoostContainer& SpeedBoost() const;
    const BoostContainer& PowerBoost() const;

    ProjectileType _debugTryProjectile = ProjectileType::Cake;
    bool _debugTryEnableRotation = true;
    bool _debugTryEnableAnimation = false;
    int _debugTryAnimationValue = 0;
    bool _unlockAllProducts = false;
    std::vector<ProjectileVisual> _projectileVisuals;
    std::vector<LocationConfig> _locations;
    std::vector<LevelsMapVisual> _levelsMapVisual;
    float _glowSpeed = 10;
    float _carMaxSpeed = 50;
    float _racoonSpeed = 10;
    float _cameraZoomOutDistance = 3;
    std::vector<LevelGenerationSet> _levelGenerationSets;
    std::vector<Level> _levels;
    float _characterThrowForce = 240;
    float _projectileCameraSensitivityInputField = 100;
    float _carCameraSensitivityInputField = 100;
    float _raccoonCameraSensitivityInputField = 100;
    float _projectileCameraRollFactorInputField = 0.4f;
    float _carCameraRollFactorInputField = 0.4f;
    float _raccoonCameraRollFactorInputField = 0.4f;
    float _coinDistance = 6;
    int _rateAppLevel = 1;
    std::optional<GameEconomySettings> _economySettings;
    ProjectileType _startProjectile = ProjectileType::Glow;
    std::vector<UnlockProjectileContainer> _unlockProjectiles;
    std::optional<BoostContainer> _speedBoostSettings;
    std::optional<BoostContainer> _powerBoostSettings;
    int _levelsMapCount = 8;
    std::vector<PerfectConfig> _perfectConfigs;
    bool _showTargetArrow = false;
    bool _useDesaturatedMaterials = false;
    bool _useJoystick = false;
    float _joystickSensivity = 50;
    bool _useStarsInGame = true;
    bool _useRotationAtSessionStart = true;
    float _cameraRollMaxValue = 10;
    float _cameraRollRestoreFactor = 0.5f;
    bool _useQuadJoystickControl = false;
    bool _useQuadJoysticControlSpeed = false;
    float _joysticControlSpeedMinValue = 0.2f;
    float _joysticControlSpeedInactiveAngle = 45;
    float _joysticControlSpeedInactiveRadius = 0.5f;
    bool _useHero = true;
    bool _useHeroEmoji = true;
};

}  // namespace Glowshot
