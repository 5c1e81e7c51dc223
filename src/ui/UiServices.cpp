/*
 * Finds its service anew on each call and returns quietly when there is none. Clicks go straight
 * to the audio service with a default clip to fall back on, while screen sounds go through
 * SoundDirector.
 */
#include "ui/UiServices.h"

#include "engine/core/GameObject.h"
#include "host/ServiceSingleton.h"
#include "services/AudioLibrary.h"
#include "services/IAudioService.h"
#include "services/IHapticService.h"
#include "services/SoundDirector.h"

namespace NimbusTools {

IAudioService* UiServices::Audio() { return Arbor::Ioc::ServiceNullableSingleton<IAudioService>::Instance(); }
IHapticService* UiServices::Haptics() { return Arbor::Ioc::ServiceNullableSingleton<IHapticService>::Instance(); }

void UiServices::PlayButtonClick(Engine::AudioClip* clip) {
    IAudioService* audio = Audio();
    if (!audio) return;
    // The library is asked only when the caller passes no clip; it may be absent or have no
    // default, hence the second check before playing.
    if (!clip)
        if (AudioLibrary* library = AudioLibrary::Instance()) clip = library->DefaultButtonClick();
    if (clip) audio->PlaySfx(clip);
}

void UiServices::PlayToggleClick(Engine::AudioClip* clip) {
    IAudioService* audio = Audio();
    if (!audio) return;
    if (!clip)
        if (AudioLibrary* library = AudioLibrary::Instance()) clip = library->DefaultToggleClick();
    if (clip) audio->PlaySfx(clip);
}

// Unlike the clicks, a null clip here means no sound at all.
void UiServices::PlayScreenSfx(Engine::AudioClip* clip) {
    if (!clip) return;
    if (SoundDirector* director = SoundDirector::Instance()) director->PlaySfx(clip, SoundDirector::DuckType::MusicOnly);
}

void UiServices::Feedback(HapticFeedbackType type) {
    if (type == HapticFeedbackType::None) return;
    if (IHapticService* haptics = Haptics()) haptics->DoFeedback(type);
}

}  // namespace NimbusTools
