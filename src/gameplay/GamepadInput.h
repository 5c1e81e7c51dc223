#pragma once
// GamepadInput: a connected game controller's left stick and A button, read once a frame.
//
// The first controller SDL reports is opened when the window runs (nothing is touched headless);
// the stick gets a small dead zone and comes out in [-1, 1] per axis with y up. Tests and tools
// feed values instead with Feed(), which wins over a real controller until ClearFeed().
#include "engine/core/Math.h"

namespace Glowshot {

class GamepadInput {
public:
    /// The left stick, dead zone applied, x right and y up, each in [-1, 1].
    static Engine::Vector2 LeftStick();
    /// Whether the A (south) button is held.
    static bool ButtonA();
    /// Whether the A button went down this frame.
    static bool ButtonADown();
    /// Whether a controller (or a fed value) is there.
    static bool Connected();

    /// Replaces the controller's values (tests, replays).
    static void Feed(Engine::Vector2 stick, bool buttonA);
    static void ClearFeed();
    /// Like Feed, for values LeftStick() already gave (the dead zone is not applied again): a
    /// replay feeds back what each recorded frame read.
    static void FeedRead(Engine::Vector2 stick, bool buttonA);

    /// Reads the controller for the current frame; the touch zone calls it once per frame.
    static void Poll();
    /// Stick deflections below this (as a fraction) read as zero.
    static constexpr float DeadZone = 0.15f;
};

}  // namespace Glowshot
