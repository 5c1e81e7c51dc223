#pragma once
// ColorExtensions: colour copies with one channel replaced.
#include "engine/core/Math.h"

namespace Velk {

/// Colour helpers.
struct ColorExtensions {
    /// Copy of `c` with alpha `a`.
    static Engine::Color SetA(const Engine::Color& c, float a) { return {c.r, c.g, c.b, a}; }
};

}  // namespace Velk
