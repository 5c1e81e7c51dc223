#pragma once
// Easing curves: how a tween's progress (0 to 1 in time) maps to progress in value.
//
// The standard in / out / in-out families plus linear. `Ease::Unset` stands for the library's
// default ease (out-quad), so authored data can say "the default" without naming it.
#include "engine/core/Enum.h"

namespace Engine {

/// The easing curves a tween or sequence can follow.
enum class Ease : int {
    Unset = 0,
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
ENGINE_ENUM(Ease, Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
            InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc,
            InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce)

/// Evaluation of the easing curves.
namespace Easing {
/// The ease every tween starts with, and what `Ease::Unset` means.
inline constexpr Ease Default = Ease::OutQuad;
/// The overshoot of the back family.
inline constexpr float BackOvershoot = 1.70158f;

/// Eased progress for time progress `t` (clamped to [0, 1]); 0 maps to 0 and 1 to 1 for every
/// curve, while back and elastic curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);
}  // namespace Easing

}  // namespace Engine
