#pragma once
// TargetsSandbox: the sandbox scene's stand-in for a session — at start it makes every quest
// element of the scene part of the quest (so each target kind shows) and places a star at every
// star point.
#include "engine/core/Behaviour.h"

namespace Glowshot {

class TargetsSandbox : public Engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Glowshot
