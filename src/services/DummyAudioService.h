#pragma once
// The silent audio service: keeps the two mute switches and plays nothing. Registered when the
// first scene has no sound director, and handy in tests.
#include "services/IAudioService.h"

namespace NimbusTools {

class DummyAudioService final : public IAudioService {
public:
    bool MuteMusic() const override { return _muteMusic; }
    void SetMuteMusic(bool mute) override { _muteMusic = mute; }
    bool MuteSfx() const override { return _muteSfx; }
    void SetMuteSfx(bool mute) override { _muteSfx = mute; }
    void PlayMusic(Engine::AudioClip*) override {}
    void PlaySfx(Engine::AudioClip*) override {}

private:
    bool _muteMusic = false;
    bool _muteSfx = false;
};

}  // namespace NimbusTools
