#pragma once
// AudioListener: the ears of the scene (usually on the camera). Sources with a spatial blend are
// attenuated by their distance to the first enabled listener. The static volume and pause apply to
// everything heard.
#include "engine/core/Behaviour.h"

namespace Engine {

class AudioListener : public Behaviour {
public:
    /// Master volume of everything heard, 0 to 1.
    static float Volume();
    static void SetVolume(float volume);
    /// Pauses every source that does not ignore the listener pause.
    static bool Pause();
    static void SetPause(bool paused);
    /// The first enabled listener, or nullptr.
    static AudioListener* Current();

    void OnEnable() override;
    void OnDisable() override;
    /// Clears the static volume and pause (tests).
    static void ResetStatics();
};

}  // namespace Engine
