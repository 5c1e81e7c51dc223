#pragma once
// SoundPlayer: the game's few fixed sounds, each paired with a haptic feedback.
//
//   if (auto* p = SoundPlayer::Instance()) p->Victory();
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace NimbusTools {

class SoundPlayer : public Engine::Behaviour {
public:
    /// The first active SoundPlayer in the loaded scenes, cached while it exists; nullptr if none.
    static SoundPlayer* Instance();

    /// The purchase chime, then a soft impact.
    void ProductPurchase();
    /// The win jingle, then a medium impact.
    void Victory();
    /// The camera shutter, then a soft impact.
    void PhotoCapturing();
    void PlaySource(Engine::AudioSource* source);
    void StopSource(Engine::AudioSource* source);

    void Fields(Engine::FieldVisitor& v) override;

private:
    void Play(Engine::AudioClip* clip, int haptic);

    Engine::Ref<Engine::AudioClip> _productPurchase, _victory, _photoCapturing;
};

}  // namespace NimbusTools
