#pragma once
// The audio service over the scene's sound director. It keeps nothing: every call looks the
// director up again, so a director that is replaced or gone is handled (calls then do nothing).
#include "services/IAudioService.h"

namespace NimbusTools {

class SoundDirectorAudioService final : public IAudioService {
public:
    bool MuteMusic() const override;
    void SetMuteMusic(bool mute) override;
    bool MuteSfx() const override;
    void SetMuteSfx(bool mute) override;
    void PlayMusic(Engine::AudioClip* clip) override;
    void PlaySfx(Engine::AudioClip* clip) override;
};

}  // namespace NimbusTools
