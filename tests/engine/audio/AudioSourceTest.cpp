/*
 * Tests how sources turn play calls into voices, and how clips are loaded from files. The source
 * tests run in a HeadlessWorld on a silent device, where stepping frames moves audio time forward,
 * and they read the engine's list of voices and its last peak. A source has one main clip plus any
 * number of overlapping one-shots, each of them a voice of its own. The clip tests look at decoded
 * sample data, and those that load by file path need no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

std::unique_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    // Half a second gives 11025 frames, and the cast drops any fraction.
    int frames = int(seconds * 22050);
    auto clip = AudioClip::Create(name, frames, 1, 22050);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) data[std::size_t(i)] = 0.5f * std::sin(float(i) * 0.05f);
    clip->SetData(data);
    return clip;
}

// Voices are told apart by source and clip name, so clips that a test wants to count separately
// need different names.
int VoicesOf(const AudioSource* source, const std::string& clip) {
    int n = 0;
    for (auto& v : AudioEngine::Instance().Voices())
        if (v.source == source && v.clipName == clip) ++n;
    return n;
}

AudioSource* MakeSource() {
    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // Switched off so that the voices in these tests come only from explicit play calls.
    s->SetPlayOnAwake(false);
    return s;
}

}  // namespace

TEST(AudioSource, HeadlessRunsUseTheSilentDeviceAndClipsEndOnTime) {
    Testing::HeadlessWorld world;
    EXPECT_TRUE(AudioEngine::Instance().IsSilent());
    auto clip = Tone("Beep", 0.5f);
    auto* source = MakeSource();
    source->SetClip(clip.get());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    world.Advance(0.3f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3f, 0.02f);
    // 0.55 s in total, just past the half-second clip. The finished voice must also leave the
    // engine's list.
    world.Advance(0.25f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(AudioEngine::Instance().Voices().empty());

    // A looping clip never ends on its own.
    source->SetLoop(true);
    source->Play();
    world.Advance(1.2f);
    EXPECT_TRUE(source->IsPlaying());
    // 1.2 s holds two full rounds of 0.5 s, so the position has wrapped to 0.2 s.
    EXPECT_NEAR(source->Time(), 0.2f, 0.03f);
}

TEST(AudioSource, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
    Testing::HeadlessWorld world;
    auto longClip = Tone("Long", 1.0f);
    auto shortClip = Tone("Short", 0.2f);
    auto music = Tone("Music", 3.0f);
    auto* source = MakeSource();
    source->SetClip(music.get());
    source->Play();

    source->PlayOneShot(longClip.get());
    world.Advance(0.1f);
    // The same clip twice at one moment gives two voices, not one restarted voice.
    source->PlayOneShot(shortClip.get());
    source->PlayOneShot(shortClip.get());
    world.Step();
    EXPECT_EQ(VoicesOf(source, "Long"), 1);
    EXPECT_EQ(VoicesOf(source, "Short"), 2);
    EXPECT_EQ(VoicesOf(source, "Music"), 1);
    EXPECT_EQ(source->ActiveOneShotCount(), 3);

    // Restarting the main clip leaves the one-shots alone.
    source->Play();
    // The short clips started at 0.1 s and ended at 0.3 s, while the long one runs until 1.0 s.
    // This advance ends at about 0.42 s and the next at about 1.12 s, so each check falls clearly
    // between two endings.
    world.Advance(0.3f);
    EXPECT_EQ(VoicesOf(source, "Short"), 0);
    EXPECT_EQ(VoicesOf(source, "Long"), 1);
    world.Advance(0.7f);
    EXPECT_EQ(VoicesOf(source, "Long"), 0);
    // The three-second main clip was restarted a moment ago and is still running after the
    // one-shots have gone.
    EXPECT_TRUE(source->IsPlaying());

    // Stop ends everything, one-shots included.
    source->PlayOneShot(longClip.get());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(AudioEngine::Instance().Voices().empty());

    // A null clip is logged as a warning and otherwise ignored.
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(world.Log().Contains(LogKind::Warning, "PlayOneShot was called with a null AudioClip."));
}

TEST(AudioSource, PlayDelayedWaitsRealTimeBeforeSounding) {
    Testing::HeadlessWorld world;
    auto clip = Tone("Voice", 1.0f);
    auto* source = MakeSource();
    source->SetClip(clip.get());
    Time::SetTimeScale(0.25f);  // audio time is real time
    // During the delay the source already counts as playing but is not yet sounding, and its
    // position stays at zero.
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    world.Advance(0.4f);
    EXPECT_FALSE(source->IsSounding());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    // 0.6 s of real time passes the 0.5 s delay. In scaled time only 0.15 s would have gone by,
    // and the source would still be waiting.
    world.Advance(0.2f);
    EXPECT_TRUE(source->IsSounding());
    EXPECT_GT(AudioEngine::Instance().LastPeak(), 0.1f);
}

TEST(AudioSource, PauseMuteAndListenerPauseSilenceWithoutLosingPlace) {
    Testing::HeadlessWorld world;
    auto clip = Tone("Loop", 2.0f);
    auto* source = MakeSource();
    source->SetClip(clip.get());
    source->Play();
    world.Advance(0.5f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // The position is kept so that resuming can be checked to continue from here and not from the
    // start.
    float at = source->Time();
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(source->Time(), at);
    source->UnPause();
    world.Advance(0.2f);
    EXPECT_NEAR(source->Time(), at + 0.2f, 0.03f);

    // Unlike a pause, muting silences the output while the source goes on playing.
    source->SetMute(true);
    world.Step(2);
    EXPECT_FLOAT_EQ(AudioEngine::Instance().LastPeak(), 0.0f);
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(false);

    AudioListener::SetPause(true);
    world.Step(2);
    EXPECT_FLOAT_EQ(AudioEngine::Instance().LastPeak(), 0.0f);
    // Exempts this one source, so it is heard again while the listener is still paused.
    source->SetIgnoreListenerPause(true);
    world.Step(2);
    EXPECT_GT(AudioEngine::Instance().LastPeak(), 0.1f);
}

TEST(AudioSource, DisablingOrDestroyingTheSourceStopsItsVoices) {
    Testing::HeadlessWorld world;
    auto clip = Tone("Loop", 2.0f);
    auto* source = MakeSource();
    source->SetClip(clip.get());
    // One one-shot and one main voice are started, so the checks below cover both kinds.
    source->PlayOneShot(clip.get());
    source->Play();
    source->GetGameObject()->SetActive(false);
    EXPECT_TRUE(AudioEngine::Instance().Voices().empty());
    source->GetGameObject()->SetActive(true);
    // The voices that were stopped are gone for good, so playback is started again by hand.
    source->Play();
    // A clip freed while it plays keeps sounding from the voice's own copy.
    clip.reset();
    world.Step(2);
    EXPECT_GT(AudioEngine::Instance().LastPeak(), 0.1f);
    Object::DestroyImmediate(source->GetGameObject());
    EXPECT_TRUE(AudioEngine::Instance().Voices().empty());
    // One more frame after the source is gone shows that the engine no longer reaches for it.
    world.Step();
}

TEST(AudioClip, GameClipsLoadAsShortMonoClips) {
    Testing::HeadlessWorld world;
    for (const char* name : {"Audio/Hit", "Audio/Pop", "Audio/Click", "Audio/Toggle", "Audio/Victory", "Audio/Purchase", "Audio/MusicLoop1", "Audio/MusicLoop2"}) {
        SCOPED_TRACE(name);
        auto* clip = Resources::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), 22050);
        EXPECT_GT(clip->Length(), 0.02f);
        // Effects are short; the two music loops run eight bars.
        EXPECT_LT(clip->Length(), std::string_view(name).starts_with("Audio/MusicLoop") ? 30.0f : 8.0f);
        float peak = 0;
        // The peak proves that the clip holds audible samples and that none of them exceeds full
        // scale.
        for (float s : clip->Data()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
    }
}

TEST(AudioClip, OggAndWavDecodeTheSameSound) {
    auto wav = AudioClip::LoadFromFile(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/Tone.wav");
    auto ogg = AudioClip::LoadFromFile(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/Tone.ogg");
    EXPECT_EQ(wav->Name(), "Tone");
    EXPECT_EQ(ogg->Frequency(), wav->Frequency());
    EXPECT_EQ(ogg->Channels(), wav->Channels());
    EXPECT_NEAR(ogg->Length(), wav->Length(), 0.01f);
    // Lossy, but the loudness survives.
    auto rms = [](const AudioClip& c) {
        double sum = 0;
        for (float s : c.Data()) sum += double(s) * s;
        // Dividing by at least one keeps an empty clip from giving 0/0, which would be NaN.
        return std::sqrt(sum / double(std::max<std::size_t>(1, c.Data().size())));
    };
    EXPECT_NEAR(rms(*ogg), rms(*wav), rms(*wav) * 0.1);
}

TEST(AudioClip, BrokenFilesGiveAnErrorNamingTheFile) {
    const std::string dir = std::filesystem::temp_directory_path() / "glowshot-audio-test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* file;
        // A std::string with an explicit length, because the cut-off headers contain zero bytes at
        // which a C string would end.
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty.wav", "", "the file is empty"},
        {"text.wav", "hello there, not audio", "neither a WAV nor an OGG file"},
        {"cut.wav", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), "not a readable WAV file"},
        {"cut.ogg", std::string("OggS\0\2\0\0", 8), "not a readable OGG Vorbis stream"},
    };
    for (const auto& c : cases) {
        std::string path = dir + "/" + c.file;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is loaded.
        std::ofstream(path, std::ios::binary) << c.bytes;
        try {
            AudioClip::LoadFromFile(path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const FormatException& e) {
            // The full path must appear in the message, not just the file name.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // A file that does not exist gives the same exception type as a damaged one, so callers need
    // only one handler.
    EXPECT_THROW(AudioClip::LoadFromFile(dir + "/missing.wav"), FormatException);
    std::filesystem::remove_all(dir);
}
