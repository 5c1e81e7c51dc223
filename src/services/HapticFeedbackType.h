/*
 * Numbers the kinds of haptic feedback and hands their names to ENGINE_ENUM.
 */
#pragma once
#include <cstdint>

#include "engine/core/Enum.h"

namespace NimbusTools {

/// The abstract vocabulary of tactile feedback.
enum class HapticFeedbackType : std::int32_t {
    None = 0,
    SoftImpact = 1,
    LightImpact = 2,
    MediumImpact = 3,
    HeavyImpact = 4,
    RigidImpact = 5,
    Success = 6,
    Failure = 7,
    Selection = 8,
    // Equal to SoftImpact, so a switch cannot have a case for both.
    Default = 1,
};
ENGINE_ENUM(HapticFeedbackType, None, SoftImpact, LightImpact, MediumImpact, HeavyImpact, RigidImpact, Success, Failure, Selection)

}  // namespace NimbusTools
