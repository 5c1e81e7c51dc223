#pragma once
// AudioEngine: the voices that are playing and the device they are mixed into. Sources are thin
// components over it. With a sound card the device's thread mixes; without one (headless runs,
// tests, machines with no audio) a silent device mixes the same voices once per frame into a
// buffer nobody hears, so positions, clip ends, the playing set and levels behave the same.
//
// Main thread: sources start, stop and retune voices; the audio module calls Update once per frame.
// Device thread: Mix. The two meet under one mutex.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

class AudioSource;

/// What a test or a tool can see of one playing voice.
struct AudioVoiceInfo {
    std::uint64_t id = 0;
    const AudioSource* source = nullptr;
    std::string clipName;
    bool oneShot = false;
    bool paused = false;
    /// Still waiting out a PlayDelayed delay.
    bool delayed = false;
    /// Seconds into the clip.
    float time = 0;
    /// The gain last applied (source volume × mixer groups × listener).
    float gain = 0;
};

namespace detail {
/// One playing clip. Fields below the mutex line are shared with the device thread.
struct Voice {
    std::uint64_t id = 0;
    const AudioSource* source = nullptr;
    std::shared_ptr<const AudioClipData> clip;
    std::string clipName;
    bool oneShot = false;
    double position = 0;          // frames into the clip
    std::int64_t delayFrames = 0; // output frames still to wait
    bool loop = false;
    bool paused = false;
    bool finished = false;
    float pitch = 1.0f;
    float gain = 0.0f;            // target gain
    float appliedGain = -1.0f;    // gain reached at the end of the last block (ramped to avoid clicks)
    float lowpassHz = 22000.0f;
    float filterState[2] = {0, 0};
};
}  // namespace detail

class AudioEngine {
public:
    /// The process-wide engine.
    static AudioEngine& Instance();

    /// Opens the sound card (or the silent device when `silent`, or when no device opens).
    void Open(bool silent);
    void Close();
    bool IsSilent() const { return _silent; }
    /// Output frames per second.
    int SampleRate() const { return _sampleRate; }

    /// Starts a voice; returns its id (0 when the clip is missing or empty).
    std::uint64_t Start(const AudioSource* source, const AudioClip* clip, bool oneShot, bool loop, float delaySeconds, float gain, float pitch, float lowpassHz);
    void Stop(std::uint64_t id);
    /// Stops every voice of a source.
    void StopAll(const AudioSource* source);
    void SetPaused(std::uint64_t id, bool paused);
    void SetParams(std::uint64_t id, float gain, float pitch, float lowpassHz, bool loop);
    bool IsAlive(std::uint64_t id) const;
    bool IsDelayed(std::uint64_t id) const;
    /// Seconds into the clip (0 for unknown voices).
    float Time(std::uint64_t id) const;
    void SetTime(std::uint64_t id, float seconds);
    /// Voices of a source that are still alive.
    int CountVoices(const AudioSource* source, bool oneShotsOnly) const;

    /// Once per frame on the main thread: the silent device mixes `unscaledDeltaTime` worth of
    /// audio, and finished voices are dropped.
    void Update(float unscaledDeltaTime);
    /// Mixes `frames` stereo frames into `out` (interleaved) and advances the voices.
    void Mix(float* out, int frames);

    /// Everything playing now.
    std::vector<AudioVoiceInfo> Voices() const;
    /// Highest absolute sample value of the most recently mixed block.
    float LastPeak() const;
    /// Stops everything (test resets, shutdown).
    void Reset();

private:
    AudioEngine() = default;
    detail::Voice* Find(std::uint64_t id) const;
    void MixLocked(float* out, int frames);

    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<detail::Voice>> _voices;
    std::uint64_t _nextId = 1;
    bool _silent = true;
    int _sampleRate = 44100;
    std::uint32_t _device = 0;
    double _pendingFrames = 0;
    std::vector<float> _scratch;
    float _lastPeak = 0;
};

}  // namespace Engine
