/*
 * Cross-fades music between two sources, steps through playlists and sends effects and voice to
 * three more. Every way of starting music ends in PlayMusic(clip), which starts the inaudible
 * source and flips _activeFirstMusicSource. For a playlist, Update sees both sources silent and
 * raises OnPlaylistTrackChange, whose handler picks the next path. That needs both bits of _mode:
 * SetMuteMusic controls one, while StartPlaylist, PlayTrack and StopMusic control the other. Awake
 * loads the mixer before making sources, because they are routed to its groups.
 */
#include "services/SoundDirector.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"

ENGINE_COMPONENT(NimbusTools::SoundDirector)

namespace NimbusTools {

namespace {
Engine::Ref<SoundDirector>& Cached() {
    static Engine::Ref<SoundDirector> cached;
    return cached;
}
}  // namespace

SoundDirector* SoundDirector::Instance() {
    if (auto* d = Cached().Get()) return d;
    // The search runs only while no director is cached; with none in the scenes it repeats on each
    // call, so one that appears later is still found.
    Cached() = Engine::FindFirstObjectOfType<SoundDirector>();
    return Cached().Get();
}

Engine::AudioClip* SoundDirector::GetClip(const std::string& path) {
    if (path.empty()) return nullptr;
    static std::unordered_set<std::string> reported;
    try {
        auto* clip = Engine::Resources::Load<Engine::AudioClip>(path);
        // insert().second is true only the first time a path is added. Both logs share the set, so
        // a clip requested repeatedly cannot flood the log.
        if (!clip && reported.insert(path).second) Engine::Debug::LogWarning("Sound clip '" + path + "' is not among the resources; it stays silent.");
        return clip;
    } catch (const std::exception& e) {
        if (reported.insert(path).second) Engine::Debug::LogError("Sound clip '" + path + "' cannot be decoded, so it stays silent: " + e.what());
        return nullptr;
    }
}

void SoundDirector::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_mixer", _mixer);
    v("_musicSource1", _musicSource1);
    v("_musicSource2", _musicSource2);
    v("_sfxSource", _sfxSource);
    v("_duckBgmSource", _duckBgmSource);
    v("_duckAllSource", _duckAllSource);
    v("_transitionTime", _transitionTime);
    v("_lowpassTime", _lowpassTime);
    v("_playlistPlayingOrder", _playlistPlayingOrder);
    v("_limitedSfxs", _limitedSfxs);
    v("_maxSameSoundsCount", _maxSameSoundsCount);
    v("_delayBetweenSameSounds", _delayBetweenSameSounds);
}

bool SoundDirector::FillMixerData() {
    // A mixer set in the scene wins; the resource is only the fallback. With neither, sources
    // still play, but snapshots and volumes have no effect.
    if (!_mixer) {
        try {
            _mixer = Engine::Resources::Load<Engine::AudioMixer>("AudioMixer");
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("The mixer resource \"AudioMixer\" cannot be read: ") + e.what());
        }
    }
    if (!_mixer) {
        Engine::Debug::LogWarning("Can't find AudioMixer in the project!");
        return false;
    }
    _music1Snapshot = _mixer->FindSnapshot("Music1");
    _music1LowSnapshot = _mixer->FindSnapshot("Music1Lowpass");
    _music2Snapshot = _mixer->FindSnapshot("Music2");
    _music2LowSnapshot = _mixer->FindSnapshot("Music2Lowpass");
    return true;
}

void SoundDirector::MakeMissingSources() {
    struct Slot {
        Engine::Ref<Engine::AudioSource>* source;
        const char* name;
        const char* group;
    };
    // Each slot points at the member reference itself, so the assignment at the end of the loop
    // fills the field.
    const Slot slots[] = {{&_musicSource1, "Music 1", "Master/Music/Music1"}, {&_musicSource2, "Music 2", "Master/Music/Music2"},
                          {&_sfxSource, "Effects", "Master/Sfx/Effects"},     {&_duckBgmSource, "Duck music", "Master/Sfx/DuckMusic"},
                          {&_duckAllSource, "Duck all", "Master/Sfx/DuckAll"}};
    for (const Slot& s : slots) {
        if (*s.source) continue;
        auto* child = Engine::GameObject::Create(s.name, GetTransform());
        auto* source = child->AddComponent<Engine::AudioSource>();
        source->SetPlayOnAwake(false);
        // Keeps these sources playing while the audio listener is paused.
        source->SetIgnoreListenerPause(true);
        if (_mixer) source->SetOutputAudioMixerGroup(_mixer->FindGroup(s.group));
        *s.source = source;
    }
}

void SoundDirector::Awake() {
    FillMixerData();
    MakeMissingSources();
    if (!GetTransform()->Parent()) Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    // The first director to wake stays the shared one; a later one does not replace it.
    if (!Cached()) Cached() = this;
}

void SoundDirector::OnDestroy() {
    // The subscription's callback captures this, so it is removed before the object goes.
    Listen(false);
    if (Cached().Get() == this) Cached() = nullptr;
}

void SoundDirector::Update() {
    // NeedMusicSwitch is both bits together (1 | 2 = 3), so a playlist does not advance while the
    // PlayingMusic bit is clear.
    if (_mode == PlayMode::NeedMusicSwitch && !IsMusicPlaying()) OnPlaylistTrackChange.Invoke();
}

// ---- volumes ----
float SoundDirector::GetVolume(const char* parameter) const {
    float db = 0;
    if (!_mixer || !_mixer->GetFloat(parameter, db)) return 0;
    // Inverse of SetVolume: 0 dB reads as (0 + 80) / 100 = 0.8. While muted, the Bgm and Sfx
    // volumes therefore read 0, not the remembered value.
    return (db + 80.0f) / 100.0f;
}

void SoundDirector::SetVolume(const char* parameter, float v) {
    if (!_mixer) return;
    // Linear in decibels: 0.5 gives 0.5 * 100 - 80 = -30 dB. Values below 0 become -80 dB and
    // values above 1 become +20 dB.
    _mixer->SetFloat(parameter, v < 0 ? -80.0f : std::min(v, 1.0f) * 100.0f - 80.0f);
}

void SoundDirector::SetBgmVolume(float v) {
    // Remembered even while muted, so unmuting applies the latest value.
    _cachedBgmVolume = v;
    if (!_muteMusic) SetVolume("BgmVolume", v);
}

void SoundDirector::SetSfxVolume(float v) {
    _cachedSfxVolume = v;
    if (!_muteSfx) SetVolume("SfxVolume", v);
}

void SoundDirector::SetBit(PlayMode bit, bool on) {
    // Changes one bit and leaves the other: clearing PlaylistActive in mode 3 gives 3 & ~2 = 1,
    // PlayingMusic.
    _mode = PlayMode(on ? (std::uint8_t(_mode) | std::uint8_t(bit)) : (std::uint8_t(_mode) & ~std::uint8_t(bit)));
}

void SoundDirector::SetMuteMusic(bool mute) {
    _muteMusic = mute;
    // Muting does not stop the sources. A track that ends while muted is followed by the next one
    // only after unmuting sets this bit again.
    SetBit(PlayMode::PlayingMusic, !mute);
    SetVolume("BgmVolume", mute ? 0.0f : _cachedBgmVolume);
}

void SoundDirector::SetMuteSfx(bool mute) {
    _muteSfx = mute;
    SetVolume("SfxVolume", mute ? 0.0f : _cachedSfxVolume);
}

// ---- music ----
bool SoundDirector::IsMusicPlaying() const {
    return (_musicSource1 && _musicSource1->IsPlaying()) || (_musicSource2 && _musicSource2->IsPlaying());
}

void SoundDirector::PlayMusic(Engine::AudioClip* clip, std::optional<float> newTransitionTime) {
    if (!clip || !_musicSource1 || !_musicSource2) return;
    // The flag starts false, so source 2 counts as audible and the very first track goes to source
    // 1.
    Engine::AudioSource* audible = _activeFirstMusicSource ? _musicSource1.Get() : _musicSource2.Get();
    if (audible->Clip() == clip && audible->IsPlaying()) return;
    const float fade = newTransitionTime ? *newTransitionTime : _transitionTime;
    // A playlist track must end by itself, since Update waits for silence; a single track repeats.
    const bool loop = !Has(PlayMode::PlaylistActive);
    Engine::AudioSource* next = _activeFirstMusicSource ? _musicSource2.Get() : _musicSource1.Get();
    next->SetClip(clip);
    next->SetLoop(loop);
    next->Play();
    auto* snapshot = _activeFirstMusicSource ? _music2Snapshot.Get() : _music1Snapshot.Get();
    if (snapshot) snapshot->TransitionTo(fade);
    _activeFirstMusicSource = !_activeFirstMusicSource;
    _lowpass = false;  // a new track always goes to a plain snapshot
}

void SoundDirector::Lowpass(bool enable) {
    if (enable == _lowpass) return;
    _lowpass = enable;
    // Picks the snapshot pair of the source now audible; taking the other pair would fade to the
    // wrong source.
    Engine::AudioMixerSnapshot* target = _activeFirstMusicSource ? (enable ? _music1LowSnapshot.Get() : _music1Snapshot.Get())
                                                                 : (enable ? _music2LowSnapshot.Get() : _music2Snapshot.Get());
    if (target) target->TransitionTo(_lowpassTime);
}

void SoundDirector::PlayMusic(const std::vector<std::string>& playlist) {
    if (playlist.empty()) return;
    // A one-entry list is played as a looping track, without playlist mode.
    if (playlist.size() == 1)
        PlayTrack(GetClip(playlist[0]));
    else
        StartPlaylist(playlist);
}

void SoundDirector::PlayMusic(const std::string& first, const std::vector<std::string>& playlist) {
    if (first.empty()) return;
    if (playlist.empty()) {
        PlayTrack(GetClip(first));
        return;
    }
    std::vector<std::string> list;
    list.reserve(playlist.size() + 1);
    list.push_back(first);
    list.insert(list.end(), playlist.begin(), playlist.end());
    StartPlaylist(std::move(list));
}

void SoundDirector::PlayTrack(Engine::AudioClip* clip) {
    // PlayMusic returns early when this clip is already audible, so looping is set here as well; a
    // clip left over from a playlist would otherwise stop at its end.
    if (_musicSource1) _musicSource1->SetLoop(true);
    if (_musicSource2) _musicSource2->SetLoop(true);
    SetBit(PlayMode::PlaylistActive, false);
    Listen(false);
    PlayMusic(clip);
}

void SoundDirector::Listen(bool listen) {
    // The token allows one subscription at a time; a second would advance the list twice for each
    // ended track.
    if (listen && !_trackChangeToken) _trackChangeToken = OnPlaylistTrackChange.Subscribe([this] { OnTrackChange(); });
    if (!listen && _trackChangeToken) {
        OnPlaylistTrackChange.Unsubscribe(*_trackChangeToken);
        _trackChangeToken.reset();
    }
}

void SoundDirector::StartPlaylist(std::vector<std::string> list) {
    _playlist = std::move(list);
    // A source left looping, even a faded-out one, would keep IsMusicPlaying true and the list
    // would never advance.
    if (_musicSource1) _musicSource1->SetLoop(false);
    if (_musicSource2) _musicSource2->SetLoop(false);
    SetBit(PlayMode::PlaylistActive, true);
    Listen(true);
    _playlistPointer = -1;
    if (_playlistPlayingOrder == PlayingOrder::Shuffle)
        for (int n = int(_playlist.size()); n >= 2; --n) std::swap(_playlist[std::size_t(n - 1)], _playlist[std::size_t(Engine::Random::Range(0, n))]);
    OnTrackChange();
}

void SoundDirector::OnTrackChange() {
    if (_playlist.empty()) return;
    const int count = int(_playlist.size());
    if (_playlistPlayingOrder == PlayingOrder::Random) {
        // With one entry the redraw loop below could never find a different index.
        if (count == 1) {
            _playlistPointer = 0;
        } else {
            int next = _playlistPointer;
            while (next == _playlistPointer) next = Engine::Random::Range(0, count);
            _playlistPointer = next;
        }
    } else {
        // Starting from -1, three tracks give 0, 1, 2, then 0 again.
        _playlistPointer = (_playlistPointer + 1) % count;
    }
    // A path without a clip starts nothing; once both sources are silent, Update moves on to the
    // next entry.
    PlayMusic(GetClip(_playlist[std::size_t(_playlistPointer)]));
}

void SoundDirector::StopMusic() {
    // Cleared before the sources stop, or Update would take the silence for an ended track and
    // start the next.
    SetBit(PlayMode::PlaylistActive, false);
    Listen(false);
    if (_musicSource1) _musicSource1->Stop();
    if (_musicSource2) _musicSource2->Stop();
}

// ---- effects ----
bool SoundDirector::AllowSfx(const std::string& name) {
    // Names in this list pass without being timed.
    if (std::find(_limitedSfxs.begin(), _limitedSfxs.end(), name) != _limitedSfxs.end()) return true;
    const double now = Engine::Time::Elapsed();
    auto& times = _limitedSfxTimings[name];
    // At least 1, so the index below stays inside the vector.
    const std::size_t max = std::size_t(std::max(1, _maxSameSoundsCount));
    // Compares with the play `max` places back. With 3 and 0.3 s, plays at 0.00, 0.05 and 0.10
    // pass, one at 0.20 is refused (0.20 - 0.00 < 0.3), and one at 0.31 passes. Refused plays are
    // not recorded.
    if (times.size() >= max && now - times[times.size() - max] < _delayBetweenSameSounds) return false;
    if (times.size() >= max) times.erase(times.begin());  // only the last `max` are ever compared
    times.push_back(now);
    return true;
}

void SoundDirector::PlaySfx(Engine::AudioClip* clip, DuckType duck) {
    if (!clip || !AllowSfx(clip->Name())) return;
    Engine::AudioSource* source = duck == DuckType::AllSources ? _duckAllSource.Get() : duck == DuckType::MusicOnly ? _duckBgmSource.Get() : _sfxSource.Get();
    if (source) source->PlayOneShot(clip);
}

void SoundDirector::PlaySfx(const std::string& path, DuckType duck) { PlaySfx(GetClip(path), duck); }

void SoundDirector::StopSfx() {
    for (auto* s : {_sfxSource.Get(), _duckBgmSource.Get(), _duckAllSource.Get()})
        if (s) s->Stop();
}

void SoundDirector::PlayVoice(Engine::AudioClip* clip, float delay) {
    auto* source = _duckBgmSource.Get();
    if (!source || !clip) return;
    // Voice shares the source of the music-ducking effects, and a new voice replaces the previous
    // clip.
    source->SetClip(clip);
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
}

void SoundDirector::StopVoice() {
    // Also cuts off any MusicOnly effects, which play on this source.
    if (auto* s = _duckBgmSource.Get()) s->Stop();
}

}  // namespace NimbusTools
