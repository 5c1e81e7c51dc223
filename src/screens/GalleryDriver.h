#pragma once
// GalleryDriver: puts the running game into one screen state for a picture, when the environment
// variable GLOWSHOT_GALLERY names it (scripts/gallery runs the game once per state). It plays the
// real flow: it presses play (for the HUD it then ticks the first quest box and puts a praise up),
// wins or loses the level, steps the shop, opens settings or the rate-app prompt. "first-hit" leaves
// the play to the bot and ends the run just after the level's first quest hit. Without the variable
// it does not exist.
//
//   GLOWSHOT_GALLERY=result-win glowshot --offscreen --frames 500 --screenshot win.png
//   GLOWSHOT_GALLERY=first-hit glowshot --autoplay --offscreen --frames 3000 --screenshot hit.png
#include <string>

#include "engine/core/Behaviour.h"

namespace Glowshot {

class GalleryDriver : public Engine::Behaviour {
public:
    /// The state asked for, or empty.
    static std::string RequestedState();
    /// Creates the driver once, if a state is asked for.
    static void EnsureCreated();

    void Update() override;

private:
    std::string _state;
    int _step = 0;
    double _menuSeen = -1;
    double _playSeen = -1;  // when play started (hud)
    long long _hitFrame = -1;  // the frame of the first quest hit (first-hit)
};

}  // namespace Glowshot
