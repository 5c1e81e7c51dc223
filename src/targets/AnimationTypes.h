#pragma once
// The people's enumerations: the kind of person (the character factory's type index), the idle
// and mood animations, and the one-shot reactions. An animation value reaches the animator as the
// trigger "{enumeration}_{value}" (Idle_Dance_1, Reaction_Electric_Shok).
//
// Reaction::Bath_Shoсk keeps the Cyrillic "с" (U+0441) of the animation asset's name: its trigger
// is "Reaction_Bath_Sho\u0441k", spelled exactly so.
#include <cstdint>

#include "engine/core/Enum.h"

namespace Glowshot {

enum class CharacterType : std::int32_t { Boy = 0, Girl = 1, Man = 2, Woman = 3 };
ENGINE_ENUM(CharacterType, Boy, Girl, Man, Woman)

enum class Idle : std::int32_t {
    Simple_1 = 0,
    Simple_2 = 1,
    Simple_3 = 2,
    Simple_4 = 3,
    Dance_1 = 4,
    Dance_2 = 5,
    Dance_3 = 6,
    Dance_4 = 7,
    Dance_5 = 8,
    Weak = 9,
    Wobbling = 10,
    Laying_1 = 11,
    Laying_2 = 12,
    Laying_3 = 13,
    Laying_4 = 14,
    Laying_5 = 15,
    Wobbling_High = 16,
    Bath = 17,
    Electric_Var_1 = 18,
    Electric_Var_2 = 19,
    Electric_Var_3 = 20,
    Swimming_On = 21,
    Sad_1 = 22,
    Sad_2 = 23,
    Sad_3 = 24,
    Sad_4 = 25,
    Sad_5 = 26,
};
ENGINE_ENUM(Idle, Simple_1, Simple_2, Simple_3, Simple_4, Dance_1, Dance_2, Dance_3, Dance_4, Dance_5, Weak, Wobbling, Laying_1, Laying_2,
            Laying_3, Laying_4, Laying_5, Wobbling_High, Bath, Electric_Var_1, Electric_Var_2, Electric_Var_3, Swimming_On, Sad_1, Sad_2, Sad_3,
            Sad_4, Sad_5)

enum class Reaction : std::int32_t { Empty = 0, Bath_Shoсk = 1, Electric_Shok = 2 };
ENGINE_ENUM(Reaction, Empty, Bath_Shoсk, Electric_Shok)

}  // namespace Glowshot
