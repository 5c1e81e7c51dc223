#pragma once
// UiServices: how the framework's controls reach sound and haptics. Every lookup may find nothing
// (a sandbox scene started on its own has no host and no services), and then the control stays
// silent instead of failing.
#include "services/HapticFeedbackType.h"

namespace Engine {
class AudioClip;
}

namespace NimbusTools {

class IAudioService;
class IHapticService;

struct UiServices {
    /// The registered audio service, or nullptr.
    static IAudioService* Audio();
    /// The registered haptic service, or nullptr.
    static IHapticService* Haptics();
    /// Plays a control's sound effect: `clip`, else the library's default button click.
    static void PlayButtonClick(Engine::AudioClip* clip);
    /// Plays a toggle's sound effect: `clip`, else the library's default toggle click.
    static void PlayToggleClick(Engine::AudioClip* clip);
    /// Plays a screen's opening sound, ducking the music only.
    static void PlayScreenSfx(Engine::AudioClip* clip);
    /// Gives the feedback unless it is None.
    static void Feedback(HapticFeedbackType type);
};

}  // namespace NimbusTools
