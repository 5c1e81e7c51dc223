/*
 * Loads the game's audio through Resources and measures the samples, so that a bad clip fails a
 * test instead of being noticed by ear. Effects are checked for length, peak level and a quiet
 * end, music loops for length and a smooth seam. The last test instantiates the sound prefab,
 * after which the director and player instances exist, and starts effects and music through them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "services/SoundDirector.h"
#include "services/SoundPlayer.h"

using Engine::AudioClip;

namespace {
float Peak(const std::vector<float>& s) {
    float m = 0;
    // The absolute value makes negative swings count too. An empty clip gives 0 and so fails the
    // lower limit on the peak.
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}
/// The jump a typical step between neighbouring samples makes (99.5th percentile).
float TypicalStep(const std::vector<float>& s) {
    std::vector<float> d;
    d.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) d.push_back(std::fabs(s[i] - s[i - 1]));
    // Puts the wanted element in its sorted place without sorting the rest. With 1001 samples
    // there are 1000 steps and the index is 995, so four steps rank above the result. At least two
    // samples are needed, or there is no step to return.
    std::nth_element(d.begin(), d.begin() + std::ptrdiff_t(d.size() * 995 / 1000), d.end());
    return d[d.size() * 995 / 1000];
}
}  // namespace

TEST(AudioAssets, EveryGeneratedClipDecodesAndIsShapedLikeItsName) {
    Engine::Testing::HeadlessWorld world;
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"Audio/Click", 0.01f, 0.06f}, {"Audio/Toggle", 0.03f, 0.15f}, {"Audio/Hit", 0.1f, 0.4f},     {"Audio/Pop", 0.05f, 0.2f},
                          {"Audio/Whoosh", 0.3f, 0.8f},  {"Audio/Shutter", 0.1f, 0.4f},  {"Audio/Victory", 0.8f, 2.0f}, {"Audio/Lose", 0.8f, 2.0f},
                          {"Audio/Purchase", 0.2f, 0.6f}, {"Audio/ScreenOpen", 0.3f, 1.0f}};
    for (const Case& c : cases) {
        AudioClip* clip = Engine::Resources::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_GE(clip->Length(), c.minSeconds) << c.path;
        EXPECT_LE(clip->Length(), c.maxSeconds) << c.path;
        // The lower limit catches a nearly silent clip; the upper one keeps samples below full
        // scale.
        EXPECT_GT(Peak(clip->Data()), 0.3f) << c.path;
        EXPECT_LT(Peak(clip->Data()), 1.0f) << c.path;
        // Effects end in silence, so nothing is cut off with a click.
        EXPECT_LT(std::fabs(clip->Data().back()), 0.02f) << c.path;
    }
}

TEST(AudioAssets, TheMusicLoopsAreLongAndJoinTheirEndToTheirStartWithoutAJump) {
    Engine::Testing::HeadlessWorld world;
    for (const char* path : {"Audio/MusicLoop1", "Audio/MusicLoop2"}) {
        AudioClip* clip = Engine::Resources::Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_GE(clip->Length(), 15.0f) << path;
        const auto& s = clip->Data();
        // When the loop repeats, the first sample follows the last, so their difference is one
        // more step. With a typical step of 0.05, a seam of up to 0.10 passes. Using a percentile
        // instead of the maximum keeps a few large jumps from loosening the limit.
        const float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, 2.0f * TypicalStep(s)) << path << ": the loop point jumps by " << seam;
        EXPECT_LT(Peak(s), 1.0f) << path;
    }
}

TEST(AudioAssets, TheSoundDirectorPrefabPlaysTheSoundPlayersClips) {
    Engine::Testing::HeadlessWorld world;
    auto* templ = Engine::Resources::Load<Engine::GameObject>("Services/SoundDirector");
    ASSERT_NE(templ, nullptr);
    Engine::Instantiate(templ);
    auto* director = NimbusTools::SoundDirector::Instance();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(director->Mixer(), nullptr);
    ASSERT_NE(NimbusTools::SoundPlayer::Instance(), nullptr);
    NimbusTools::SoundPlayer::Instance()->Victory();
    NimbusTools::SoundPlayer::Instance()->PhotoCapturing();
    // Counted before any frame runs, so both effects are still active, and the second has not
    // replaced the first.
    EXPECT_EQ(director->SfxSource()->ActiveOneShotCount(), 2);
    director->PlayMusic(NimbusTools::SoundDirector::GetClip("Audio/MusicLoop1"));
    world.Step(10);
    EXPECT_TRUE(director->IsMusicPlaying());
    EXPECT_EQ(world.Log().Count(Engine::LogKind::Warning) + world.Log().Count(Engine::LogKind::Error), 0u);
}
