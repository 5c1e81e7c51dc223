#pragma once
// GalleryDriver: puts the running game into one screen state for a picture, when the environment
// variable GLOWSHOT_GALLERY names it (scripts/gallery runs the game once per state). It plays the
// real flow: it presses play, wins or loses the level, steps the shop, opens settings or the
// rate-app prompt. Without the variable it does not exist.
//
//   GLOWSHOT_GALLERY=result-win glowshot --offscreen --frames 500 --screenshot win.png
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
};

}  // namespace Glowshot
