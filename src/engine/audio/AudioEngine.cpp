/*
 * Keeps a list of playing voices and mixes them into interleaved stereo floats. Main-thread calls
 * add, retune and remove voices by id, while a block is pulled either by the SDL callback through
 * Mix or, when no device is open, by Update. Both paths end in MixLocked, which advances positions
 * and marks ended voices as finished; Update later erases them. The voice list and mixing state
 * are guarded by one non-recursive mutex, so helpers that expect it held, Find and MixLocked, must
 * not take it again.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// SDL gives the length in bytes, and a stereo float frame takes 8 of them, so 8192 bytes ask for
// 1024 frames.
void DeviceCallback(void* user, Uint8* stream, int len) {
    auto* engine = static_cast<AudioEngine*>(user);
    engine->Mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// Clamping the channel makes a mono clip answer for both output sides with its only channel. The
// frame must lie inside the clip; nothing here checks it.
float Sample(const AudioClipData& clip, std::int64_t frame, int channel) {
    return clip.samples[std::size_t(frame) * std::size_t(clip.channels) + std::size_t(std::min(channel, clip.channels - 1))];
}
}  // namespace

AudioEngine& AudioEngine::Instance() {
    static AudioEngine engine;
    return engine;
}

// Starts out in the silent state and leaves it only once a device has opened, so every failure
// path still ends with a working silent engine.
void AudioEngine::Open(bool silent) {
    Close();
    _silent = true;
    _sampleRate = 44100;
    if (silent) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    want.userdata = this;
    SDL_AudioDeviceID device = 0;
    std::string failure;
    {
        // Sound libraries print their own complaints when there is no card (ALSA's card lookups,
        // a missing runtime folder for the sound server); the game says it once, below.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // The error text is copied before the subsystem is shut down, since later SDL calls
            // may replace it.
            failure = SDL_GetError();
        } else if ((device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE)) == 0) {
            failure = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device == 0) {
        Debug::LogWarning("No sound device could be opened (" + failure + "); the game plays silently.");
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // The card may run at another rate than the 44100 asked for, and delays and playback steps
        // are computed from this value. SDL opens devices paused, so the rate is in place before
        // the first callback.
        _sampleRate = have.freq;
        _silent = false;
        _device = device;
    }
    SDL_PauseAudioDevice(device, 0);
}

void AudioEngine::Close() {
    if (_device) {
        // Closing waits for a running callback to end, and that callback takes the mutex, so
        // holding the mutex here could deadlock. Voices stay in the list.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _device = 0;
    }
    _silent = true;
}

// The caller must hold the mutex, and the pointer is good only until it is released, because the
// voice may be erased afterwards.
detail::Voice* AudioEngine::Find(std::uint64_t id) const {
    if (id == 0) return nullptr;
    for (auto& v : _voices)
        if (v->id == id) return v.get();
    return nullptr;
}

std::uint64_t AudioEngine::Start(const AudioSource* source, const AudioClip* clip, bool oneShot, bool loop, float delaySeconds, float gain, float pitch,
                                 float lowpassHz) {
    if (!clip || clip->Samples() == 0) return 0;
    auto voice = std::make_unique<detail::Voice>();
    voice->source = source;
    voice->clip = clip->SharedData();
    voice->clipName = clip->Name();
    voice->oneShot = oneShot;
    voice->loop = loop && !oneShot;
    voice->gain = gain;
    voice->pitch = pitch;
    voice->lowpassHz = lowpassHz;
    std::lock_guard lock(_mutex);
    // Converted to output frames, not clip frames: 0.5 s at 44100 Hz waits 22050 frames. Negative,
    // NaN and infinite delays become 0.
    voice->delayFrames = delaySeconds > 0 && std::isfinite(delaySeconds) ? std::int64_t(std::llround(double(delaySeconds) * _sampleRate)) : 0;
    voice->id = _nextId++;
    std::uint64_t id = voice->id;
    _voices.push_back(std::move(voice));
    return id;
}

void AudioEngine::Stop(std::uint64_t id) {
    std::lock_guard lock(_mutex);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [&](auto& v) { return v->id == id; }), _voices.end());
}

void AudioEngine::StopAll(const AudioSource* source) {
    std::lock_guard lock(_mutex);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [&](auto& v) { return v->source == source; }), _voices.end());
}

void AudioEngine::SetPaused(std::uint64_t id, bool paused) {
    std::lock_guard lock(_mutex);
    if (auto* v = Find(id)) v->paused = paused;
}

// Gain set here is only a target; the next mixed block ramps towards it. A one-shot ignores the
// loop flag, as it does in Start.
void AudioEngine::SetParams(std::uint64_t id, float gain, float pitch, float lowpassHz, bool loop) {
    std::lock_guard lock(_mutex);
    if (auto* v = Find(id)) {
        v->gain = gain;
        v->pitch = pitch;
        v->lowpassHz = lowpassHz;
        if (!v->oneShot) v->loop = loop;
    }
}

bool AudioEngine::IsAlive(std::uint64_t id) const {
    std::lock_guard lock(_mutex);
    auto* v = Find(id);
    // A finished voice counts as dead at once, even though it stays in the list until the next
    // Update.
    return v && !v->finished;
}

bool AudioEngine::IsDelayed(std::uint64_t id) const {
    std::lock_guard lock(_mutex);
    auto* v = Find(id);
    return v && v->delayFrames > 0;
}

float AudioEngine::Time(std::uint64_t id) const {
    std::lock_guard lock(_mutex);
    auto* v = Find(id);
    return v ? float(v->position / double(v->clip->frequency)) : 0.0f;
}

void AudioEngine::SetTime(std::uint64_t id, float seconds) {
    std::lock_guard lock(_mutex);
    if (auto* v = Find(id)) {
        // Limits the seek to the last frame: 10 s into a one-second clip at 44100 Hz lands on
        // frame 44099. NaN passes through the clamp, so the next line turns it into 0.
        double frames = std::clamp(double(seconds) * v->clip->frequency, 0.0, double(std::max(0, v->clip->Frames() - 1)));
        v->position = std::isfinite(frames) ? frames : 0.0;
    }
}

int AudioEngine::CountVoices(const AudioSource* source, bool oneShotsOnly) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (auto& v : _voices)
        if (v->source == source && !v->finished && (!oneShotsOnly || v->oneShot)) ++n;
    return n;
}

void AudioEngine::Update(float unscaledDeltaTime) {
    if (_silent && unscaledDeltaTime > 0 && std::isfinite(unscaledDeltaTime)) {
        // A long hitch (a debugger stop) should not make the silent device chew through minutes.
        _pendingFrames += double(std::min(unscaledDeltaTime, 1.0f)) * _sampleRate;
        int frames = int(_pendingFrames);
        // The fraction is carried over so that rounding down does not make silent playback drift:
        // 445.41 frames mix 445 now and leave 0.41 for the next call.
        _pendingFrames -= frames;
        if (frames > 0) {
            // Mixed in fixed blocks into one buffer sized once, so a long frame allocates nothing.
            constexpr int kBlock = 1024;
            if (_scratch.size() < std::size_t(kBlock) * 2) _scratch.resize(std::size_t(kBlock) * 2);
            std::lock_guard lock(_mutex);
            // MixLocked is called directly because Mix would lock the mutex a second time. For
            // 11025 frames this runs ten full blocks and one of 785.
            for (int done = 0; done < frames; done += kBlock) MixLocked(_scratch.data(), std::min(kBlock, frames - done));
        }
    }
    std::lock_guard lock(_mutex);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [](auto& v) { return v->finished; }), _voices.end());
}

void AudioEngine::Mix(float* out, int frames) {
    std::lock_guard lock(_mutex);
    MixLocked(out, frames);
}

void AudioEngine::MixLocked(float* out, int frames) {
    std::fill(out, out + std::size_t(frames) * 2, 0.0f);
    for (auto& vp : _voices) {
        detail::Voice& v = *vp;
        if (v.finished || v.paused) continue;
        int start = 0;
        if (v.delayFrames > 0) {
            // A delay may end inside a block: with 1500 frames to wait and blocks of 1024, the
            // first block is skipped and the second starts at frame 476.
            std::int64_t wait = std::min<std::int64_t>(v.delayFrames, frames);
            v.delayFrames -= wait;
            start = int(wait);
            if (start >= frames) continue;
        }
        const AudioClipData& clip = *v.clip;
        const std::int64_t clipFrames = clip.Frames();
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output at pitch 1 moves 0.5.
        // Pitch 0 holds the position, and negative pitch is treated as 0.
        const double step = double(clip.frequency) / double(_sampleRate) * double(std::clamp(v.pitch, 0.0f, 3.0f));
        // A negative applied gain marks a voice not yet mixed, which starts directly at its target
        // instead of ramping.
        float from = v.appliedGain < 0 ? v.gain : v.appliedGain;
        float to = v.gain;
        float alpha = 1.0f;
        if (v.lowpassHz < 21999.0f) {
            float rc = 1.0f / (2.0f * kPi * std::max(10.0f, v.lowpassHz));
            float dt = 1.0f / float(_sampleRate);
            // One-pole low-pass coefficient, about 0.125 for 1000 Hz at 44100 Hz. Left at 1, the
            // filter passes samples through while its state keeps following the signal.
            alpha = dt / (rc + dt);
        }
        const int count = frames - start;
        for (int i = 0; i < count; ++i) {
            if (v.position >= double(clipFrames)) {
                if (v.loop && clipFrames > 0) {
                    // Keeps the overshoot so loops stay in time: position 100.5 in a 100-frame
                    // clip resumes at 0.5.
                    v.position = std::fmod(v.position, double(clipFrames));
                } else {
                    v.finished = true;
                    break;
                }
            }
            std::int64_t f0 = std::int64_t(v.position);
            // The neighbour for interpolation wraps to frame 0 when looping, so the seam is
            // blended; otherwise the last frame is its own neighbour and no read goes past the
            // end.
            std::int64_t f1 = f0 + 1 < clipFrames ? f0 + 1 : (v.loop ? 0 : f0);
            float frac = float(v.position - double(f0));
            // Using i + 1 makes the last frame land on the target: 0 to 1 over four frames gives
            // 0.25, 0.5, 0.75, 1.
            float gain = from + (to - from) * (float(i + 1) / float(count));
            for (int c = 0; c < 2; ++c) {
                float s = Sample(clip, f0, c) * (1 - frac) + Sample(clip, f1, c) * frac;
                v.filterState[c] += alpha * (s - v.filterState[c]);
                out[std::size_t(start + i) * 2 + std::size_t(c)] += v.filterState[c] * gain;
            }
            v.position += step;
        }
        v.appliedGain = to;
    }
    float peak = 0;
    for (std::size_t i = 0; i < std::size_t(frames) * 2; ++i) {
        // Clipping comes after all voices are summed, so the recorded peak never exceeds 1.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak = std::max(peak, std::fabs(out[i]));
    }
    _lastPeak = peak;
}

std::vector<AudioVoiceInfo> AudioEngine::Voices() const {
    std::lock_guard lock(_mutex);
    std::vector<AudioVoiceInfo> out;
    for (auto& v : _voices) {
        if (v->finished) continue;
        AudioVoiceInfo info;
        info.id = v->id;
        info.source = v->source;
        info.clipName = v->clipName;
        info.oneShot = v->oneShot;
        info.paused = v->paused;
        info.delayed = v->delayFrames > 0;
        info.time = float(v->position / double(v->clip->frequency));
        info.gain = v->gain;
        out.push_back(std::move(info));
    }
    return out;
}

float AudioEngine::LastPeak() const {
    std::lock_guard lock(_mutex);
    return _lastPeak;
}

// The id counter is not rewound, so an id kept from before the reset cannot match a later voice.
// An open device stays open and plays silence.
void AudioEngine::Reset() {
    std::lock_guard lock(_mutex);
    _voices.clear();
    _pendingFrames = 0;
    _lastPeak = 0;
}

}  // namespace Engine
