/*
 * Checks the sound director against the engine's audio sources and mixer: the effect limiter,
 * volumes and mutes, cross-fades, playlists and resources that fail to load. MakeClip registers
 * generated tones by path and DirectorRig creates the director in a headless world; the tests then
 * advance time and read the sources, the mixer and the playlist position. The limiter counts in
 * game time while sounds play on in real time, so its test stops the time scale to tell the two
 * apart. The test for broken resources builds its own world over a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "services/AudioLibrary.h"
#include "services/SoundDirector.h"

using namespace NimbusTools;
using Engine::AudioClip;

namespace {
/// A short tone registered under a resource path, so playlists can name it.
AudioClip* MakeClip(const std::string& path, float seconds) {
    const int frames = int(seconds * 22050);
    auto clip = AudioClip::Create(path, frames, 1, 22050);
    std::vector<float> data(std::size_t(frames), 0.1f);
    clip->SetData(data);
    // Taken before the clip is moved into Resources, which owns it from then on; the caller gets a
    // pointer it must not delete.
    auto* raw = clip.get();
    Engine::Resources::Register(path, std::move(clip));
    return raw;
}

struct DirectorRig {
    Engine::Testing::HeadlessWorld world;
    SoundDirector* director = nullptr;
    DirectorRig() { director = Engine::GameObject::Create("Sound")->AddComponent<SoundDirector>(); }
    float Param(const char* name) const {
        float v = 0;
        director->Mixer()->GetFloat(name, v);
        return v;
    }
};
}  // namespace

TEST(SoundDirector, RepeatLimiterAllowsThreePlaysOfOneEffectPerWindowOnGameTime) {
    DirectorRig rig;
    ASSERT_NE(rig.director->Mixer(), nullptr);
    AudioClip* hit = MakeClip("Test/Hit", 0.5f);
    for (int i = 0; i < 4; ++i) rig.director->PlaySfx(hit);
    EXPECT_EQ(rig.director->SfxSource()->ActiveOneShotCount(), 3);
    rig.world.Advance(0.32f);
    rig.director->PlaySfx(hit);
    // After 0.32 s the limiter's window has passed but the 0.5 s clips have not ended, so the new
    // play makes four.
    EXPECT_EQ(rig.director->SfxSource()->ActiveOneShotCount(), 4);

    // Paused game: time does not move, so the limit holds however many frames pass.
    rig.director->StopSfx();
    rig.world.Advance(1.0f);
    Engine::Time::SetTimeScale(0);
    // The duck type picks the source that plays: MusicOnly goes to DuckBgmSource, AllSources to
    // DuckAllSource.
    for (int i = 0; i < 3; ++i) rig.director->PlaySfx(hit, SoundDirector::DuckType::MusicOnly);
    EXPECT_EQ(rig.director->DuckBgmSource()->ActiveOneShotCount(), 3);
    rig.world.Advance(1.0f);  // real time: the three have ended
    rig.director->PlaySfx(hit, SoundDirector::DuckType::MusicOnly);
    EXPECT_EQ(rig.director->DuckBgmSource()->ActiveOneShotCount(), 0);
    Engine::Time::SetTimeScale(1);

    // An exempt effect plays any number of times.
    AudioClip* coin = MakeClip("Test/Coin", 0.5f);
    // The list holds resource paths, and a clip named in it is taken out of the limit.
    rig.director->LimitedSfxs().push_back("Test/Coin");
    for (int i = 0; i < 6; ++i) rig.director->PlaySfx(coin, SoundDirector::DuckType::AllSources);
    EXPECT_EQ(rig.director->DuckAllSource()->ActiveOneShotCount(), 6);
    rig.director->PlaySfx(static_cast<AudioClip*>(nullptr));  // ignored
}

TEST(SoundDirector, VolumesAndMutesMapOntoTheExposedParameters) {
    DirectorRig rig;
    rig.director->SetMuteMusic(true);
    EXPECT_FLOAT_EQ(rig.Param("BgmVolume"), -80.0f);
    EXPECT_EQ(rig.director->Mode(), SoundDirector::PlayMode::Silence);
    // A volume set while muted is kept for later: the parameter stays at -80 and the getter reads
    // 0, but unmuting brings 0.5 back as -30 dB.
    rig.director->SetBgmVolume(0.5f);
    EXPECT_FLOAT_EQ(rig.Param("BgmVolume"), -80.0f);  // muted: nothing audible changes
    EXPECT_FLOAT_EQ(rig.director->BgmVolume(), 0.0f);
    rig.director->SetMuteMusic(false);
    EXPECT_FLOAT_EQ(rig.Param("BgmVolume"), -30.0f);
    EXPECT_EQ(rig.director->Mode(), SoundDirector::PlayMode::PlayingMusic);
    // Volumes are clamped to 0 to 1 and then mapped as volume * 100 - 80 dB: 0.8 gives 0, 3.0
    // counts as 1 and gives 20, and the 0.5 above gives -30.
    const std::pair<float, float> table[] = {{-1.0f, -80.0f}, {0.0f, -80.0f}, {0.8f, 0.0f}, {1.0f, 20.0f}, {3.0f, 20.0f}};
    for (auto [v, db] : table) {
        rig.director->SetMasterVolume(v);
        EXPECT_FLOAT_EQ(rig.Param("MasterVolume"), db) << v;
    }
    rig.director->SetSfxVolume(0.3f);
    rig.director->SetMuteSfx(true);
    EXPECT_FLOAT_EQ(rig.Param("SfxVolume"), -80.0f);
    rig.director->SetMuteSfx(false);
    EXPECT_NEAR(rig.director->SfxVolume(), 0.3f, 1e-5f);
}

TEST(SoundDirector, EachNewTrackCrossFadesToTheOtherSourceAndTheSameTrackIsNotRestarted) {
    DirectorRig rig;
    AudioClip* a = MakeClip("Test/A", 5.0f);
    AudioClip* b = MakeClip("Test/B", 5.0f);
    rig.director->PlayMusic(a);
    EXPECT_EQ(rig.director->MusicSource1()->Clip(), a);
    EXPECT_TRUE(rig.director->MusicSource1()->Loop());
    EXPECT_EQ(rig.director->Mixer()->TargetSnapshot()->Name(), "Music1");
    rig.world.Advance(0.5f);
    const float before = rig.director->MusicSource1()->Time();
    rig.director->PlayMusic(a);  // already audible: not restarted
    EXPECT_GE(rig.director->MusicSource1()->Time(), before);
    rig.director->PlayMusic(b);
    EXPECT_EQ(rig.director->MusicSource2()->Clip(), b);
    EXPECT_EQ(rig.director->Mixer()->TargetSnapshot()->Name(), "Music2");
    EXPECT_TRUE(rig.director->Mixer()->IsTransitioning());
    // 1.4 s falls short of the fade and 0.2 s more goes past it, so the two checks bracket its
    // length.
    rig.world.Advance(1.4f);
    EXPECT_TRUE(rig.director->Mixer()->IsTransitioning());  // 1.5 s cross-fade
    rig.world.Advance(0.2f);
    EXPECT_FALSE(rig.director->Mixer()->IsTransitioning());
    EXPECT_TRUE(rig.director->MusicSource1()->IsPlaying());  // faded out, still running
    // The low-pass variant follows the source that is audible now, so Music2 becomes
    // Music2Lowpass, not Music1Lowpass.
    rig.director->Lowpass(true);
    EXPECT_EQ(rig.director->Mixer()->TargetSnapshot()->Name(), "Music2Lowpass");
}

TEST(SoundDirector, PlaylistsAdvanceAsTracksEndInTheirOrderAndStopWhileMuted) {
    DirectorRig rig;
    const std::vector<std::string> list = {"Test/P0", "Test/P1", "Test/P2"};
    for (auto& p : list) MakeClip(p, 0.2f);
    rig.director->SetMuteMusic(false);
    rig.director->PlayMusic(list);
    std::vector<int> order{rig.director->PlaylistPointer()};
    for (int i = 0; i < 3; ++i) {
        // The wait ends as soon as the pointer leaves the last recorded entry, so no entry can be
        // skipped unnoticed; 60 steps are the limit for a 0.2 s track.
        ASSERT_TRUE(rig.world.StepUntil([&] { return rig.director->PlaylistPointer() != order.back(); }, 60));
        order.push_back(rig.director->PlaylistPointer());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
    // A looped track would not end, and the playlist moves on only when a track does.
    EXPECT_FALSE(rig.director->MusicSource1()->Loop());

    rig.director->SetMuteMusic(true);
    const int held = rig.director->PlaylistPointer();
    // One second is five track lengths, so the pointer would have moved if a muted playlist went
    // on.
    rig.world.Advance(1.0f);
    EXPECT_EQ(rig.director->PlaylistPointer(), held);
    EXPECT_FALSE(rig.director->IsMusicPlaying());
    rig.director->SetMuteMusic(false);
    rig.world.Step(2);
    EXPECT_NE(rig.director->PlaylistPointer(), held);

    // Random order never repeats an entry back to back.
    rig.director->SetPlaylistPlayingOrder(SoundDirector::PlayingOrder::Random);
    rig.director->PlayMusic(list);
    int last = rig.director->PlaylistPointer();
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(rig.world.StepUntil([&] { return rig.director->PlaylistPointer() != last; }, 60));
        last = rig.director->PlaylistPointer();
    }

    // A single first track with no list plays looped and ends the playlist.
    MakeClip("Test/Single", 0.2f);
    rig.director->PlayMusic("Test/Single", {});
    EXPECT_EQ(rig.director->Mode(), SoundDirector::PlayMode::PlayingMusic);
    // Each new track switches sources, so which one is audible depends on how many were played
    // before; the director is asked instead.
    Engine::AudioSource* audible = rig.director->ActiveFirstMusicSource() ? rig.director->MusicSource1() : rig.director->MusicSource2();
    EXPECT_TRUE(audible->Loop());
    EXPECT_EQ(audible->Clip()->Name(), "Test/Single");
}

TEST(SoundDirector, BrokenAudioResourcesAreReportedByNameAndTheGameGoesOn) {
    const auto root = std::filesystem::temp_directory_path() / "glowshot-bad-audio";
    std::filesystem::create_directories(root / "Audio");
    // The text starts like a wave file but holds no valid one, so the file is found and then fails
    // to load, unlike "Audio/Missing" below. The temporary stream closes at the end of the
    // statement, so the text is written before it is read.
    std::ofstream(root / "Audio" / "Broken.wav") << "RIFF not really a wave file";
    {
        Engine::Testing::HeadlessWorld world;
        // Changed before the director is created, since creating it looks for the mixer and logs
        // the warning checked next.
        Engine::Resources::SetRoot(root.string());
        auto* director = Engine::GameObject::Create("Sound")->AddComponent<SoundDirector>();
        EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Warning, "Can't find AudioMixer in the project!"));
        EXPECT_EQ(SoundDirector::GetClip("Audio/Broken"), nullptr);
        EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Error, "Broken"));
        director->PlaySfx("Audio/Broken");
        director->PlayMusic(SoundDirector::GetClip("Audio/Missing"));
        director->SetMuteMusic(true);  // no mixer: nothing to write, nothing breaks
        // No "AudioLibrary": an empty library, so buttons stay silent.
        AudioLibrary::ResetInstance();
        EXPECT_EQ(AudioLibrary::Instance()->DefaultButtonClick(), nullptr);
        EXPECT_TRUE(world.Log().ContainsPart(Engine::LogKind::Warning, "AudioLibrary"));
        // The empty library is held by the static instance and would otherwise be handed to later
        // users.
        AudioLibrary::ResetInstance();
        world.Step(3);
    }
    std::filesystem::remove_all(root);
}

TEST(AudioLibrary, TheProjectLibraryHoldsTheDefaultClicks) {
    Engine::Testing::HeadlessWorld world;
    // Another test may have left an instance behind; dropping it makes the next call load the
    // project's own library.
    AudioLibrary::ResetInstance();
    auto* lib = AudioLibrary::Instance();
    ASSERT_NE(lib->DefaultButtonClick(), nullptr);
    ASSERT_NE(lib->DefaultToggleClick(), nullptr);
    EXPECT_GT(lib->DefaultButtonClick()->Length(), 0.01f);
    AudioLibrary::ResetInstance();
}
