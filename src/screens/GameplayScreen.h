#pragma once
// GameplayScreen: the screen component of a location's in-level UI canvas (touch zone, joystick,
// radar, target arrow ...). It adds nothing to the screen base: it gives the canvas its place in
// the screens' order.
#include "ui/UIScreen.h"

namespace Glowshot {

class GameplayScreen : public NimbusTools::UIScreen<GameplayScreen> {};

}  // namespace Glowshot
