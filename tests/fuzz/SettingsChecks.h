#pragma once
// The lookups the game makes on the settings after reading them (from the asset, or merged with a
// remote configuration): each may refuse a broken catalogue with an exception, never crash.
#include <climits>
#include <exception>

#include "game/GameSettings.h"

namespace Fuzz {

inline void UseSettings(const Glowshot::GameSettings& s) {
    using namespace Glowshot;
    auto guarded = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    for (int index : {0, 1, -1, 7, 1000003, INT_MAX, INT_MIN}) {
        guarded([&] { (void)s.GetLevel(index); });
        guarded([&] { (void)s.GetRegularLevel(index); });
        // The levels map is asked for RegularLevel(), never negative.
        if (index >= 0) guarded([&] { (void)s.GetLevelsMapData(index); });
        guarded([&] { (void)s.GetSpeedBoostValue(index); });
        guarded([&] { (void)s.GetSpeedBoostPrice(index); });
        guarded([&] { (void)s.GetPowerBoostValue(index); });
        guarded([&] { (void)s.GetPowerBoostCurrency(index); });
    }
    guarded([&] { (void)s.RegularLevels(); });
    guarded([&] { (void)s.GetLastUnlockableProjectile(); });
    for (int type = 0; type < 4; ++type) {
        guarded([&] { (void)s.GetDefaultProjectileType(static_cast<ProjectileBaseType>(type)); });
        guarded([&] { (void)s.GettProjectileSkinsByType(static_cast<ProjectileBaseType>(type)); });
        guarded([&] { (void)s.GetMoveOnHold(static_cast<ProjectileBaseType>(type)); });
        guarded([&] { (void)s.GetRandomLevel(GameplayLocationType::Gameplay, static_cast<ProjectileBaseType>(type), type * 31); });
    }
}

}  // namespace Fuzz
