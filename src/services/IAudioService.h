#pragma once
// IAudioService: what the framework (buttons, ads, settings) asks of sound. The game's sound
// director stands behind it (SoundDirectorAudioService); without one the silent DummyAudioService.
//
//   AudioService::Instance()->PlaySfx(AudioLibrary::Instance()->DefaultButtonClick());
//   AudioService::Instance()->SetMuteMusic(true);
namespace Engine {
class AudioClip;
}

namespace NimbusTools {

class IAudioService {
public:
    virtual ~IAudioService() = default;
    virtual bool MuteMusic() const = 0;
    virtual void SetMuteMusic(bool mute) = 0;
    virtual bool MuteSfx() const = 0;
    virtual void SetMuteSfx(bool mute) = 0;
    /// Cross-fades to `clip` (looped). A null clip is ignored.
    virtual void PlayMusic(Engine::AudioClip* clip) = 0;
    /// Plays `clip` once as an effect, without ducking. A null clip is ignored.
    virtual void PlaySfx(Engine::AudioClip* clip) = 0;
};

}  // namespace NimbusTools
