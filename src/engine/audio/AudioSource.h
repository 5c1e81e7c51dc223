#pragma once
// AudioSource: plays clips on its object, into a mixer group. One main voice (Play, PlayDelayed,
// Stop, Pause) and any number of one-shots (PlayOneShot) that overlap it and each other: a new
// one-shot never cuts off one that is still sounding. Stop and Pause act on all of them.
//
// Scene files route a source with `_mixer` (a mixer asset path) and `_outputGroup` (a group path
// such as "Master/Sfx/Effects"); code can also call SetOutputAudioMixerGroup.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* Clip() const { return _clip.Get(); }
    /// Changing the clip stops the main voice, as a new clip starts from the beginning.
    void SetClip(AudioClip* clip);
    float Volume() const { return _volume; }
    void SetVolume(float v);
    float Pitch() const { return _pitch; }
    void SetPitch(float p);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }
    /// 0: heard the same everywhere; 1: fully attenuated by distance to the listener.
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float v);
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool v) { _ignoreListenerPause = v; }

    /// The group the source plays into (nullptr: straight to the output).
    AudioMixerGroup* OutputAudioMixerGroup() const { return _group.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    /// (Re)starts the clip from the beginning on the main voice; one-shots keep playing.
    void Play();
    /// Play after `seconds` of audio time (real time; the game's time scale does not stretch it).
    void PlayDelayed(float seconds);
    /// Plays `clip` once on top of whatever plays, scaled by `volumeScale`. A missing clip is
    /// reported as a warning and ignored.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    /// Stops the main voice and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    /// Something of this source is sounding or waiting to (not paused).
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    /// Seconds into the main voice's clip.
    float Time() const;
    void SetTime(float seconds);
    /// One-shots still sounding.
    int ActiveOneShotCount() const;
    /// The gain applied now: volume, mute, distance, mixer groups and the listener volume.
    float EffectiveGain() const;

    void Fields(FieldVisitor& v) override;
    void OnFieldsLoaded() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- engine internals ----
    /// Pushes gains and pauses to the voices; called by the audio module every frame.
    void SyncVoices();
    /// The sources that are enabled now.
    static const std::vector<AudioSource*>& ActiveSources();
    /// True when a voice of this source is audible (alive, not paused, not waiting).
    bool IsSounding() const;

private:
    struct VoiceRef {
        std::uint64_t id = 0;
        float volumeScale = 1.0f;
    };
    void ResolveGroup();
    float CurrentPitch() const;
    float CurrentLowpass() const;
    void Prune() const;

    Ref<AudioClip> _clip;
    Ref<AudioMixer> _mixer;
    std::string _outputGroup;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = true;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    bool _ignoreListenerPause = false;

    Ref<AudioMixerGroup> _group;
    mutable std::uint64_t _main = 0;
    mutable std::vector<VoiceRef> _oneShots;
    bool _paused = false;
};

}  // namespace Engine
