#pragma once
// SoundDirector: the one scene object that plays the game's sound.
//   - two music sources that cross-fade through the mixer snapshots "Music1" / "Music2" (and their
//     "...Lowpass" forms); each new track goes to the source that is not audible;
//   - three one-shot sources: plain effects, effects that duck the music, effects that duck all;
//   - a repeat limiter (at most _maxSameSoundsCount plays of one effect per _delayBetweenSameSounds);
//   - playlists of clip resource paths (in order, random, or shuffled once);
//   - mute switches and volumes on the mixer's exposed "MasterVolume", "BgmVolume", "SfxVolume".
//
//   SoundDirector::Instance()->PlayMusic(SoundDirector::GetClip("Audio/MusicLoop1"));
//   SoundDirector::Instance()->PlaySfx("Audio/Hit", SoundDirector::DuckType::MusicOnly);
//
// Sources left unset in the scene are made as children routed to the mixer's groups
// ("Master/Music/Music1", "Master/Music/Music2", "Master/Sfx/Effects", "Master/Sfx/DuckMusic",
// "Master/Sfx/DuckAll"), so the component alone is a working director.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace NimbusTools {

class SoundDirector : public Engine::Behaviour {
public:
    enum class PlayingOrder : std::int32_t { Default = 0, Random = 1, Shuffle = 2 };
    enum class DuckType : std::int32_t { None = 0, MusicOnly = 1, AllSources = 2 };
    enum class PlayMode : std::uint8_t { Silence = 0, PlayingMusic = 1, PlaylistActive = 2, NeedMusicSwitch = 3 };
    ENGINE_NESTED_ENUM(PlayingOrder, Default, Random, Shuffle)
    ENGINE_NESTED_ENUM(DuckType, None, MusicOnly, AllSources)

    /// The cached director, or the first active one in the loaded scenes; nullptr when none.
    static SoundDirector* Instance();
    /// The clip at a resource path; nullptr (logged once per path) when it is missing or broken.
    static Engine::AudioClip* GetClip(const std::string& path);

    bool MuteMusic() const { return _muteMusic; }
    void SetMuteMusic(bool mute);
    bool MuteSfx() const { return _muteSfx; }
    void SetMuteSfx(bool mute);
    /// Volumes 0..1 (0.8 is 0 dB; 1 is +20 dB).
    float MasterVolume() const { return GetVolume("MasterVolume"); }
    void SetMasterVolume(float v) { SetVolume("MasterVolume", v); }
    float BgmVolume() const { return GetVolume("BgmVolume"); }
    void SetBgmVolume(float v);
    float SfxVolume() const { return GetVolume("SfxVolume"); }
    void SetSfxVolume(float v);
    float TransitionTime() const { return _transitionTime; }
    void SetTransitionTime(float seconds) { _transitionTime = seconds; }
    bool IsMusicPlaying() const;

    void PlayMusic(Engine::AudioClip* clip, std::optional<float> newTransitionTime = std::nullopt);
    void PlayMusic(const std::vector<std::string>& playlist);
    void PlayMusic(const std::string& first, const std::vector<std::string>& playlist);
    void StopMusic();
    void Lowpass(bool enable);

    void PlaySfx(Engine::AudioClip* clip, DuckType duck = DuckType::None);
    void PlaySfx(const std::string& path, DuckType duck = DuckType::None);
    void StopSfx();
    void PlayVoice(Engine::AudioClip* clip, float delay = 0);
    void PlayVoice(const std::string& path) { PlayVoice(GetClip(path)); }
    void StopVoice();

    /// Fired when a playlist track has ended.
    Engine::Event<> OnPlaylistTrackChange;

    // ---- for tests and tools ----
    Engine::AudioMixer* Mixer() const { return _mixer.Get(); }
    Engine::AudioSource* MusicSource1() const { return _musicSource1.Get(); }
    Engine::AudioSource* MusicSource2() const { return _musicSource2.Get(); }
    Engine::AudioSource* SfxSource() const { return _sfxSource.Get(); }
    Engine::AudioSource* DuckBgmSource() const { return _duckBgmSource.Get(); }
    Engine::AudioSource* DuckAllSource() const { return _duckAllSource.Get(); }
    bool ActiveFirstMusicSource() const { return _activeFirstMusicSource; }
    PlayMode Mode() const { return _mode; }
    int PlaylistPointer() const { return _playlistPointer; }
    const std::vector<std::string>& Playlist() const { return _playlist; }
    void SetPlaylistPlayingOrder(PlayingOrder order) { _playlistPlayingOrder = order; }
    std::vector<std::string>& LimitedSfxs() { return _limitedSfxs; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    /// The editor's reset step: the mixer lookup again.
    void Reset() { FillMixerData(); }

private:
    bool FillMixerData();
    void MakeMissingSources();
    float GetVolume(const char* parameter) const;
    void SetVolume(const char* parameter, float v);
    bool AllowSfx(const std::string& name);
    void PlayTrack(Engine::AudioClip* clip);
    void StartPlaylist(std::vector<std::string> list);
    void OnTrackChange();
    void Listen(bool listen);
    bool Has(PlayMode bit) const { return (std::uint8_t(_mode) & std::uint8_t(bit)) != 0; }
    void SetBit(PlayMode bit, bool on);

    Engine::Ref<Engine::AudioMixer> _mixer;
    Engine::Ref<Engine::AudioSource> _musicSource1, _musicSource2, _sfxSource, _duckBgmSource, _duckAllSource;
    float _transitionTime = 1.5f;
    float _lowpassTime = 0.4f;
    PlayingOrder _playlistPlayingOrder = PlayingOrder::Default;
    std::vector<std::string> _limitedSfxs;
    int _maxSameSoundsCount = 3;
    float _delayBetweenSameSounds = 0.3f;
    Engine::Ref<Engine::AudioMixerSnapshot> _music1Snapshot, _music1LowSnapshot, _music2Snapshot, _music2LowSnapshot;

    std::vector<std::string> _playlist;
    int _playlistPointer = -1;
    PlayMode _mode = PlayMode::Silence;
    bool _activeFirstMusicSource = false;
    bool _lowpass = false;
    bool _muteMusic = false, _muteSfx = false;
    float _cachedBgmVolume = 0.8f, _cachedSfxVolume = 0.8f;
    /// Per effect name, the play times that still matter: only the last _maxSameSoundsCount are
    /// ever compared, so older ones are dropped instead of piling up for the whole run.
    std::unordered_map<std::string, std::vector<double>> _limitedSfxTimings;
    std::optional<Engine::EventToken> _trackChangeToken;
};

}  // namespace NimbusTools
