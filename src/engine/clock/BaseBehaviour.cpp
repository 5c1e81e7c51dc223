/*
 * Looks up a behaviour's Timeline and the shared gameplay clock on demand and keeps each in a Ref,
 * so later calls skip the search until that Ref reads null.
 */
#include "engine/clock/BaseBehaviour.h"

#include "engine/clock/Clocks.h"
#include "engine/core/GameObject.h"

namespace Engine {

Timeline* BaseBehaviour::GetTime() {
    if (Timeline* t = _time.Get()) return t;
    GameObject* go = GetGameObject();
    if (!go) return nullptr;
    Timeline* t = go->GetComponent<Timeline>();
    if (!t) t = go->AddComponent<Timeline>();
    _time.Reset(t);
    return t;
}

GlobalClock* BaseBehaviour::Clock() {
    if (GlobalClock* c = _clock.Get()) return c;
    _clock.Reset(Clocks::Get(Clocks::Gameplay));
    return _clock.Get();
}

}  // namespace Engine
