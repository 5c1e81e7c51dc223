#pragma once
// Random: the engine's shared pseudo-random source. Seed it with InitState for repeatable tests;
// a recorded or replayed run seeds it with the seed written in the recording.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    /// In [0, 1] inclusive.
    static float Value();
    /// In [min, max] inclusive for floats.
    static float Range(float min, float max);
    /// In [min, max) for integers; min when max <= min.
    static int Range(int min, int max);
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    static Quaternion RotationUniform();
    /// A full 32-bit draw, for seeding a generator of one's own from this one: a seeded run
    /// (a recording, a replay, a test) then seeds those the same way too.
    static std::uint32_t NextSeed();
};

}  // namespace Engine
