/*
 * Forwards audio service calls to the scene's SoundDirector, chooses the default audio service,
 * and pairs a few game sounds with haptic feedback. The director is looked up on each call rather
 * than stored, so calls made while none exists do nothing. SoundPlayer uses the director directly
 * for sound but reaches haptics through the service container.
 */
#include "services/SoundDirectorAudioService.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "host/AppHost.h"
#include "services/AudioService.h"
#include "services/DummyAudioService.h"
#include "services/HapticService.h"
#include "services/SoundDirector.h"
#include "services/SoundPlayer.h"

ENGINE_COMPONENT(NimbusTools::SoundPlayer)

namespace NimbusTools {

bool SoundDirectorAudioService::MuteMusic() const {
    auto* d = SoundDirector::Instance();
    // Without a director the music reads as not muted.
    return d && d->MuteMusic();
}
void SoundDirectorAudioService::SetMuteMusic(bool mute) {
    if (auto* d = SoundDirector::Instance()) d->SetMuteMusic(mute);
}
bool SoundDirectorAudioService::MuteSfx() const {
    auto* d = SoundDirector::Instance();
    return d && d->MuteSfx();
}
void SoundDirectorAudioService::SetMuteSfx(bool mute) {
    if (auto* d = SoundDirector::Instance()) d->SetMuteSfx(mute);
}
void SoundDirectorAudioService::PlayMusic(Engine::AudioClip* clip) {
    if (auto* d = SoundDirector::Instance()) d->PlayMusic(clip);
}
void SoundDirectorAudioService::PlaySfx(Engine::AudioClip* clip) {
    if (auto* d = SoundDirector::Instance()) d->PlaySfx(clip, SoundDirector::DuckType::None);
}

bool AudioService::TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost) {
    auto& container = appHost.ServiceContainer();
    // An audio service bound earlier is kept, and false reports that nothing was added. True means
    // a binding was made, even if it is the dummy.
    if (container.ContainsAbstraction(Arbor::Ioc::TypeOf<IAudioService>())) return false;
    // Decided once, at this call: a director that appears later does not replace the dummy.
    if (SoundDirector::Instance()) {
        Arbor::Ioc::CreateService<SoundDirectorAudioService>(container, std::make_shared<SoundDirectorAudioService>())
            .ExclusivelyBindTo<IAudioService>()
            .AsSingleton();
    } else {
        Engine::Debug::LogWarning("Failed to resolve audio service implementation. SoundDirector.Instance == null.");
        Arbor::Ioc::CreateService<DummyAudioService>(container, std::make_shared<DummyAudioService>()).ExclusivelyBindTo<IAudioService>().AsSingleton();
    }
    return true;
}

// ---- SoundPlayer ----
namespace {
Engine::Ref<SoundPlayer>& CachedPlayer() {
    static Engine::Ref<SoundPlayer> cached;
    return cached;
}
}  // namespace

SoundPlayer* SoundPlayer::Instance() {
    // Searches the scenes only when no player is cached, as SoundDirector::Instance does.
    if (auto* p = CachedPlayer().Get()) return p;
    CachedPlayer() = Engine::FindFirstObjectOfType<SoundPlayer>();
    return CachedPlayer().Get();
}

void SoundPlayer::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_productPurchase", _productPurchase);
    v("_victory", _victory);
    v("_photoCapturing", _photoCapturing);
}

void SoundPlayer::Play(Engine::AudioClip* clip, int haptic) {
    // Sound and haptic are independent: with no director or no clip, the feedback below is still
    // attempted.
    if (auto* d = SoundDirector::Instance()) d->PlaySfx(clip, SoundDirector::DuckType::None);
    // The container is reached through the host, so without an attached one the method ends after
    // the sound.
    if (!Arbor::AppHost::Attached()) return;
    // The feedback type arrives as an int and is cast back unchecked, so callers must pass a
    // HapticFeedbackType value.
    if (auto h = Arbor::Ioc::GetService<IHapticService>(Arbor::AppHost::ServiceContainer())) h->DoFeedback(HapticFeedbackType(haptic));
}

void SoundPlayer::ProductPurchase() { Play(_productPurchase.Get(), int(HapticFeedbackType::SoftImpact)); }
void SoundPlayer::Victory() { Play(_victory.Get(), int(HapticFeedbackType::MediumImpact)); }
void SoundPlayer::PhotoCapturing() { Play(_photoCapturing.Get(), int(HapticFeedbackType::SoftImpact)); }
void SoundPlayer::PlaySource(Engine::AudioSource* source) {
    // Plays the given source directly, so the director's repeat limiter and choice of ducking
    // source do not apply.
    if (source) source->Play();
}
void SoundPlayer::StopSource(Engine::AudioSource* source) {
    if (source) source->Stop();
}

}  // namespace NimbusTools
