/*
 * Plays clips through the shared audio engine: one main voice plus overlapping one-shots, each
 * held by a voice id. Most setters just store a value; SyncVoices, run once per frame by the audio
 * module, works out gain, pitch and cut-off and sends them to the live voices. A voice can end in
 * the engine without notice here, so Prune drops dead ids before the playing state is reported.
 * Enabled sources stand in a shared list that the module walks.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}
}  // namespace

AudioSource::AudioSource() = default;

// The engine was given this pointer when voices started, so they are stopped before the object
// goes. Leaving the list keeps later frames from reaching it.
AudioSource::~AudioSource() {
    AudioEngine::Instance().StopAll(this);
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

const std::vector<AudioSource*>& AudioSource::ActiveSources() { return Sources(); }

void AudioSource::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_clip", _clip);
    v("_mixer", _mixer);
    v("_outputGroup", _outputGroup);
    v("_volume", _volume);
    v("_pitch", _pitch);
    v("_loop", _loop);
    v("_mute", _mute);
    v("_playOnAwake", _playOnAwake);
    v("_spatialBlend", _spatialBlend);
    v("_minDistance", _minDistance);
    v("_maxDistance", _maxDistance);
    v("_ignoreListenerPause", _ignoreListenerPause);
}

// Loading writes the fields directly, so they are passed through their own setters to get the same
// limits as values set from code.
void AudioSource::OnFieldsLoaded() {
    SetVolume(_volume);
    SetPitch(_pitch);
    SetSpatialBlend(_spatialBlend);
    ResolveGroup();
}

// Turns the saved group name into a live pointer. On failure the group is null, which adds no
// group gain and no filter, so the source still plays.
void AudioSource::ResolveGroup() {
    if (_outputGroup.empty()) return;
    AudioMixer* mixer = _mixer.Get();
    AudioMixerGroup* group = mixer ? mixer->FindGroup(_outputGroup) : nullptr;
    if (!group) {
        std::string where = GetGameObject() ? GetGameObject()->Name() : std::string("?");
        Debug::LogWarning("AudioSource on '" + where + "': no mixer group '" + _outputGroup + "'" + (mixer ? "" : " (no mixer set)") +
                          "; it plays straight to the output.");
        _group.Reset();
        return;
    }
    _group.Reset(group);
}

void AudioSource::Awake() {
    // Tries again when a name is set but no group has been resolved.
    if (!_group && !_outputGroup.empty()) ResolveGroup();
}

void AudioSource::OnEnable() {
    auto& s = Sources();
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void AudioSource::OnDestroy() { Stop(); }

// Setting the same clip again leaves the sound running. A different clip stops the main voice but
// not the one-shots, and does not start by itself.
void AudioSource::SetClip(AudioClip* clip) {
    if (_clip.Get() == clip && _clip.WasSet() == (clip != nullptr)) return;
    if (_main) {
        AudioEngine::Instance().Stop(_main);
        _main = 0;
    }
    _clip.Reset(clip);
}

void AudioSource::SetVolume(float v) { _volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
void AudioSource::SetPitch(float p) { _pitch = std::isfinite(p) ? std::clamp(p, -3.0f, 3.0f) : 1.0f; }
void AudioSource::SetSpatialBlend(float v) { _spatialBlend = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    // Sent at once, since the clip could reach its end before the next sync.
    if (_main) AudioEngine::Instance().SetParams(_main, EffectiveGain(), CurrentPitch(), CurrentLowpass(), _loop);
}

// Keeps the saved name and mixer in step with the live pointer, so the routing survives being
// written out and loaded again.
void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    _group.Reset(group);
    _outputGroup = group ? group->Path() : std::string();
    _mixer.Reset(group ? group->Mixer() : nullptr);
}

// Negative pitch is stored as given but reaches the engine as 0.
float AudioSource::CurrentPitch() const { return std::max(0.0f, _pitch); }

float AudioSource::CurrentLowpass() const {
    AudioMixerGroup* g = _group.Get();
    return g ? g->EffectiveLowpassHz() : Decibels::LowpassOff;
}

float AudioSource::EffectiveGain() const {
    if (_mute) return 0.0f;
    float gain = _volume * AudioListener::Volume();
    if (AudioMixerGroup* g = _group.Get()) gain *= g->EffectiveGain();
    if (_spatialBlend > 0) {
        float attenuation = 1.0f;
        AudioListener* listener = AudioListener::Current();
        if (listener && GetTransform()) {
            float d = VectorMath::Distance(listener->GetTransform()->Position(), GetTransform()->Position());
            // The lower bound of 0.01 keeps the division below defined, and `hi` is kept from
            // falling under `lo`, as std::clamp requires.
            float lo = std::max(0.01f, _minDistance), hi = std::max(lo, _maxDistance);
            d = std::clamp(d, lo, hi);
            // Gain falls with inverse distance: with a range of 1 to 50, a distance of 4 gives
            // 0.25. Past 50 it stays at 0.02 and does not fade to silence.
            attenuation = lo / d;
        }
        // Blends between no attenuation and the full amount: 0.25 at a blend of 0.5 gives 0.625.
        gain *= 1.0f + (attenuation - 1.0f) * _spatialBlend;
    }
    return gain;
}

void AudioSource::Play() { PlayDelayed(0); }

// Restarts the main voice. The old one is stopped before the clip is checked, so calling this
// without a clip still ends it.
void AudioSource::PlayDelayed(float seconds) {
    auto& engine = AudioEngine::Instance();
    if (_main) engine.Stop(_main);
    _main = 0;
    _paused = false;
    AudioClip* clip = _clip.Get();
    if (!clip) return;
    _main = engine.Start(this, clip, false, _loop, seconds, EffectiveGain(), CurrentPitch(), CurrentLowpass());
    // One-shots outlive the restart, and clearing _paused covers them too, so they resume here.
    for (auto& o : _oneShots) engine.SetPaused(o.id, false);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!std::isfinite(volumeScale)) volumeScale = 1.0f;
    volumeScale = std::max(0.0f, volumeScale);
    Prune();
    std::uint64_t id = AudioEngine::Instance().Start(this, clip, true, false, 0, EffectiveGain() * volumeScale, CurrentPitch(), CurrentLowpass());
    // The scale is kept with the id because SyncVoices recomputes the gain and has to multiply it
    // in again. An id of 0 is not stored.
    if (id) _oneShots.push_back({id, volumeScale});
}

void AudioSource::Stop() {
    AudioEngine::Instance().StopAll(this);
    _main = 0;
    _oneShots.clear();
    _paused = false;
}

// The flag matters as well as the engine calls, because SyncVoices applies the paused state again
// on each run.
void AudioSource::Pause() {
    _paused = true;
    auto& engine = AudioEngine::Instance();
    engine.SetPaused(_main, true);
    for (auto& o : _oneShots) engine.SetPaused(o.id, true);
}

void AudioSource::UnPause() {
    _paused = false;
    // Goes through the sync instead of resuming directly, so voices stay paused while the listener
    // pause holds them.
    SyncVoices();
}

// Const so that queries can call it; it changes nothing but the record of voice ids.
void AudioSource::Prune() const {
    auto& engine = AudioEngine::Instance();
    if (_main && !engine.IsAlive(_main)) _main = 0;
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(), [&](const VoiceRef& o) { return !engine.IsAlive(o.id); }), _oneShots.end());
}

// A delayed clip counts as playing, and the listener pause is not considered. IsSounding is
// stricter on both.
bool AudioSource::IsPlaying() const {
    if (_paused) return false;
    Prune();
    return _main != 0 || !_oneShots.empty();
}

bool AudioSource::IsSounding() const {
    if (_paused || (AudioListener::Pause() && !_ignoreListenerPause)) return false;
    Prune();
    auto& engine = AudioEngine::Instance();
    return (_main && !engine.IsDelayed(_main)) || !_oneShots.empty();
}

float AudioSource::Time() const { return _main ? AudioEngine::Instance().Time(_main) : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (_main && std::isfinite(seconds)) AudioEngine::Instance().SetTime(_main, seconds);
}

int AudioSource::ActiveOneShotCount() const {
    Prune();
    return int(_oneShots.size());
}

// Pruning first means the calls below go to voices that were still alive. The paused state joins
// the source's own flag with the listener's, unless the source ignores that one.
void AudioSource::SyncVoices() {
    Prune();
    auto& engine = AudioEngine::Instance();
    bool paused = _paused || (AudioListener::Pause() && !_ignoreListenerPause);
    float gain = EffectiveGain(), pitch = CurrentPitch(), lowpass = CurrentLowpass();
    if (_main) {
        engine.SetParams(_main, gain, pitch, lowpass, _loop);
        engine.SetPaused(_main, paused);
    }
    for (auto& o : _oneShots) {
        engine.SetParams(o.id, gain * o.volumeScale, pitch, lowpass, false);
        engine.SetPaused(o.id, paused);
    }
}

ENGINE_COMPONENT(AudioSource)

}  // namespace Engine
