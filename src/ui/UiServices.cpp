#include "ui/UiServices.h"

#include "host/ServiceSingleton.h"
#include "services/IAudioService.h"
#include "services/IHapticService.h"

namespace NimbusTools {

IAudioService* UiServices::Audio() { return Arbor::Ioc::ServiceNullableSingleton<IAudioService>::Instance(); }
IHapticService* UiServices::Haptics() { return Arbor::Ioc::ServiceNullableSingleton<IHapticService>::Instance(); }

void UiServices::PlayButtonClick(Engine::AudioClip* clip) {
    if (IAudioService* audio = Audio(); audio && clip) audio->PlaySfx(clip);
}

void UiServices::PlayToggleClick(Engine::AudioClip* clip) {
    if (IAudioService* audio = Audio(); audio && clip) audio->PlaySfx(clip);
}

void UiServices::PlayScreenSfx(Engine::AudioClip* clip) {
    if (IAudioService* audio = Audio(); audio && clip) audio->PlaySfx(clip);
}

void UiServices::Feedback(HapticFeedbackType type) {
    if (type == HapticFeedbackType::None) return;
    if (IHapticService* haptics = Haptics()) haptics->DoFeedback(type);
}

}  // namespace NimbusTools
