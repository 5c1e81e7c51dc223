#pragma once
// The game's shared enumerations: projectiles and their families, target kinds, currencies of the
// boost tables, level locations, effects, HUD elements and the small state enumerations the screens
// exchange. Every one is reflected, so settings, saves and scene files can name its values; saves
// always write the numbers.
//
// A value's name is data in places: a GameplayLocationType's name is the name of its scene, and a
// ProjectileType's name is what analytics reports for it.
#include <cstdint>

#include "engine/core/Enum.h"

namespace Glowshot {

/// The controlled object's kind; also the projectile factory's type index.
enum class ProjectileType : std::int32_t {
    Glow = 0,
    Car = 1,
    Raccoon = 2,
    Hairdryer = 3,
    Toaster = 4,
    Gasoline = 5,
    Cake = 6,
    Flatiron = 7,
    Watermelon = 8,
    WaterBasket = 9,
    RaccoonBee = 10,
    RaccoonPink = 11,
    None = -1,
};
ENGINE_ENUM(ProjectileType, Glow, Car, Raccoon, Hairdryer, Toaster, Gasoline, Cake, Flatiron, Watermelon, WaterBasket, RaccoonBee,
            RaccoonPink, None)

/// A projectile's family. Which family a projectile belongs to comes from the settings' unlock
/// list, never from its ProjectileType value.
enum class ProjectileBaseType : std::int32_t {
    Strike = 0,
    Electric = 1,
    Pyro = 2,
    Car = 3,
    Animal = 4,
    Count = 5,
    None = -1,
};
ENGINE_ENUM(ProjectileBaseType, Strike, Electric, Pyro, Car, Animal, Count, None)

/// The kinds of things a projectile can hit.
enum class TargetType : std::int32_t {
    AnimalCage = 0,
    Breakable = 1,
    Character = 2,
    CharacterAttachment = 3,
    CollectibleThing = 4,
    Party = 5,
    ProjectileTrigger = 6,
    Ring = 7,
    Explodable = 8,
    Washer = 9,
    Count = 10,
    None = -1,
};
ENGINE_ENUM(TargetType, AnimalCage, Breakable, Character, CharacterAttachment, CollectibleThing, Party, ProjectileTrigger, Ring,
            Explodable, Washer, Count, None)

/// How a step of a boost table is paid. Only the boost tables use it: the saved progress keeps
/// its balances in numbered slots (0 money, 1 stars) that are not these values.
enum class CurrencyType : std::int32_t {
    Bucks = 0,
    /// Paid by watching a rewarded video.
    Ads = 1,
    Stars = 2,
};
ENGINE_ENUM(CurrencyType, Bucks, Ads, Stars)

/// The level locations; each value's name is the name of the scene that holds it.
enum class GameplayLocationType : std::int32_t {
    Gameplay = 0,
    Forest = 1,
    Demolition = 2,
    Level_Raccoon1 = 3,
    Level_Strike1 = 4,
    Level_Strike2 = 5,
    Level_Strike3 = 6,
    Level_Electric1 = 7,
    Level_Electric2 = 8,
    Level_Explosion1 = 9,
    Level_Raccoon_Party = 10,
    Level_Raccoon_Items1 = 11,
    Level_Raccoon_Save1 = 12,
    None = -1,
};
ENGINE_ENUM(GameplayLocationType, Gameplay, Forest, Demolition, Level_Raccoon1, Level_Strike1, Level_Strike2, Level_Strike3,
            Level_Electric1, Level_Electric2, Level_Explosion1, Level_Raccoon_Party, Level_Raccoon_Items1, Level_Raccoon_Save1, None)

/// Effects created at a position through the effect factory.
enum class CustomVfxType : std::int32_t {
    FxDeath = 0,
    FxPunch = 1,
    FxExplosion = 2,
    FxFire = 3,
    FxElectricityInWater = 4,
    FxWaterImpact = 5,
    FxCoinPickup = 6,
    None = -1,
};
ENGINE_ENUM(CustomVfxType, FxDeath, FxPunch, FxExplosion, FxFire, FxElectricityInWater, FxWaterImpact, FxCoinPickup, None)

/// How a projectile is used once released.
enum class ProjectileUsingAction : std::int32_t {
    Default = 0,
    Charge = 1,
};
ENGINE_ENUM(ProjectileUsingAction, Default, Charge)

/// A projectile's state in the shop.
enum class ProjectileState : std::int32_t {
    None = -1,
    Paid = 0,
    Unlocked = 1,
    Locked = 2,
};
ENGINE_ENUM(ProjectileState, None, Paid, Unlocked, Locked)

/// How the result screen was left.
enum class ResultScreenOutType : std::int32_t {
    Get = 0,
    GetX3 = 1,
    Skip = 2,
    Restart = 3,
};
ENGINE_ENUM(ResultScreenOutType, Get, GetX3, Skip, Restart)

/// The two boosts the main menu sells.
enum class AbilityType : std::int32_t {
    None = 0,
    Speed = 1,
    Power = 2,
};
ENGINE_ENUM(AbilityType, None, Speed, Power)

/// The in-game HUD's elements, combined as flags.
enum class HUDElementType : std::uint16_t {
    None = 0,
    PauseButton = 2,
    DayText = 4,
    TutorialText = 8,
    PerfectBase = 16,
    ProgressBase = 32,
    SettingsButton = 64,
    Hints = 128,
    InteractionElements = 256,
    SkipLevel = 512,
    /// PauseButton, DayText, PerfectBase, ProgressBase, Hints and InteractionElements.
    IngameAll = 438,
    /// Every flag from PauseButton to SkipLevel.
    All = 1022,
};
ENGINE_FLAGS_ENUM(HUDElementType, None, PauseButton, DayText, TutorialText, PerfectBase, ProgressBase, SettingsButton, Hints,
                  InteractionElements, SkipLevel, IngameAll, All)

constexpr HUDElementType operator|(HUDElementType a, HUDElementType b) {
    return HUDElementType(std::uint16_t(a) | std::uint16_t(b));
}
constexpr HUDElementType operator&(HUDElementType a, HUDElementType b) {
    return HUDElementType(std::uint16_t(a) & std::uint16_t(b));
}
constexpr HUDElementType operator~(HUDElementType a) { return HUDElementType(std::uint16_t(~std::uint16_t(a) & 0x3FEu)); }
/// True when every flag of `flags` is set in `set`.
constexpr bool HasFlags(HUDElementType set, HUDElementType flags) { return (set & flags) == flags; }

}  // namespace Glowshot
