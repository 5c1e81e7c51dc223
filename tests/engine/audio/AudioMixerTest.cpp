/*
 * Tests the mixer's group tree, snapshots, exposed parameters, ducking and file errors. Most tests
 * load the game's own mixer asset inside a fresh HeadlessWorld, change something, step frames and
 * read the volumes or cut-offs back from the groups. Where sound matters, a generated tone is
 * routed into a group and the engine's last peak is measured. The final test needs no world and
 * feeds broken JSON straight to the loader.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

/// A steady tone, long enough to outlast any test step.
std::unique_ptr<AudioClip> Tone(const std::string& name, float seconds, float amplitude = 0.5f) {
    // Five seconds give 110250 frames. The step of 0.05 radians per frame is a tone of about 175
    // Hz, with a period of some 126 frames.
    int frames = int(seconds * 22050);
    auto clip = AudioClip::Create(name, frames, 1, 22050);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) data[std::size_t(i)] = amplitude * std::sin(float(i) * 0.05f);
    clip->SetData(data);
    return clip;
}

// The source belongs to its new GameObject, so callers must not delete it. The group is looked up
// without a check, so the path has to exist in the mixer.
AudioSource* SourceInto(AudioMixer* mixer, const std::string& group, const std::string& name = "Source") {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->SetOutputAudioMixerGroup(mixer->FindGroup(group));
    return source;
}

}  // namespace

TEST(AudioMixer, GameMixerHasTheNamedSnapshotsParametersAndGroups) {
    Testing::HeadlessWorld world;
    auto* mixer = Resources::Load<AudioMixer>("AudioMixer");
    ASSERT_NE(mixer, nullptr);
    for (const char* name : {"Music1", "Music1Lowpass", "Music2", "Music2Lowpass"}) EXPECT_NE(mixer->FindSnapshot(name), nullptr) << name;
    for (const char* name : {"MasterVolume", "BgmVolume", "SfxVolume"}) {
        // Starts at a value other than the expected one, so a GetFloat that left it untouched
        // would be noticed.
        float v = 1;
        EXPECT_TRUE(mixer->GetFloat(name, v)) << name;
        EXPECT_FLOAT_EQ(v, 0.0f) << name;
    }
    // A group can be found by its full path or by its bare name.
    for (const char* path : {"Master", "Master/Music", "Master/Sfx", "Music", "Sfx", "Master/Sfx/DuckAll"}) EXPECT_NE(mixer->FindGroup(path), nullptr) << path;
    EXPECT_EQ(mixer->FindMatchingGroups("Master/Sfx").size(), 4u);
    EXPECT_EQ(mixer->TargetSnapshot(), mixer->FindSnapshot("Music1"));
    EXPECT_FLOAT_EQ(mixer->FindGroup("Music2")->VolumeDb(), -80.0f);
}

TEST(AudioMixer, SnapshotTransitionInterpolatesVolumesAndCutoffOverItsTime) {
    Testing::HeadlessWorld world;
    auto* mixer = Resources::Load<AudioMixer>("AudioMixer");
    auto* music1 = mixer->FindGroup("Master/Music/Music1");
    auto* music2 = mixer->FindGroup("Master/Music/Music2");
    auto* music = mixer->FindGroup("Master/Music");

    // Music1 fades from 0 to -80 dB while Music2 does the opposite, linearly in decibels, so both
    // stand near -40 dB half way through.
    mixer->FindSnapshot("Music2")->TransitionTo(1.5f);
    world.Step();
    // One frame in, nothing may have jumped to the end.
    EXPECT_LT(music1->VolumeDb(), 0.0f);
    EXPECT_GT(music1->VolumeDb(), -5.0f);
    // The Step above already used one frame, which is taken off here to land at 0.75 s, half of
    // the 1.5 s.
    world.Advance(0.75f - world.FrameTime());
    EXPECT_NEAR(music1->VolumeDb(), -40.0f, 2.0f);
    EXPECT_NEAR(music2->VolumeDb(), -40.0f, 2.0f);
    EXPECT_TRUE(mixer->IsTransitioning());
    // Brings the total to 1.55 s, just past the end, where the values must be exactly the target's
    // and not merely close.
    world.Advance(0.8f);
    EXPECT_FLOAT_EQ(music1->VolumeDb(), -80.0f);
    EXPECT_FLOAT_EQ(music2->VolumeDb(), 0.0f);
    EXPECT_FALSE(mixer->IsTransitioning());

    // The low-pass snapshot fades the cut-off in octaves: half way is the geometric middle.
    mixer->FindSnapshot("Music2Lowpass")->TransitionTo(0.4f);
    world.Advance(0.2f);
    // The geometric middle is about 4195 Hz. A fade linear in hertz would be at 11400 Hz here, far
    // outside the tolerance.
    EXPECT_NEAR(music->LowpassHz(), std::sqrt(800.0f * 22000.0f), 400.0f);
    world.Advance(0.25f);
    EXPECT_FLOAT_EQ(music->LowpassHz(), 800.0f);
    // The cut-off is set on the parent Music group, and the effective value of a child takes it
    // into account.
    EXPECT_FLOAT_EQ(music2->EffectiveLowpassHz(), 800.0f);

    // A zero-time transition is immediate.
    mixer->FindSnapshot("Music1")->TransitionTo(0);
    EXPECT_FLOAT_EQ(music1->VolumeDb(), 0.0f);
    EXPECT_FLOAT_EQ(music->LowpassHz(), 22000.0f);
}

TEST(AudioMixer, TransitionRunsOnRealTimeWhileTheGameIsPaused) {
    Testing::HeadlessWorld world;
    auto* mixer = Resources::Load<AudioMixer>("AudioMixer");
    Time::SetTimeScale(0);
    mixer->FindSnapshot("Music1Lowpass")->TransitionTo(0.4f);
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->LowpassHz(), 800.0f);
}

TEST(AudioMixer, ExposedParametersDriveTheirGroupsAndWhatPlaysThere) {
    struct Case {
        // The parameter changes the volume of one group, while the sound plays in a routed group
        // below it, so the change has to travel down the tree.
        const char* parameter;
        const char* group;
        const char* routed;
    };
    const Case cases[] = {
        {"MasterVolume", "Master", "Master/Sfx/Effects"},
        {"BgmVolume", "Master/Music", "Master/Music/Music1"},
        {"SfxVolume", "Master/Sfx", "Master/Sfx/Effects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        // Each case gets its own world, so a parameter set in one cannot carry over into the next.
        Testing::HeadlessWorld world;
        auto* mixer = Resources::Load<AudioMixer>("AudioMixer");
        auto clip = Tone("Tone", 5);
        auto* source = SourceInto(mixer, c.routed);
        source->SetClip(clip.get());
        source->Play();
        world.Step(3);
        // Taken before any change, as the reference for the later peak. This way the check does
        // not depend on the tone's exact amplitude.
        float loud = AudioEngine::Instance().LastPeak();
        ASSERT_GT(loud, 0.3f);

        ASSERT_TRUE(mixer->SetFloat(c.parameter, -20.0f));
        float read = 0;
        ASSERT_TRUE(mixer->GetFloat(c.parameter, read));
        EXPECT_FLOAT_EQ(read, -20.0f);
        EXPECT_FLOAT_EQ(mixer->FindGroup(c.group)->VolumeDb(), -20.0f);
        // -20 dB is a factor of 10^(-20/20) = 0.1. The other groups on the path are at 0 dB and
        // leave the gain as it is.
        EXPECT_NEAR(source->EffectiveGain(), 0.1f, 1e-4f);
        world.Step(3);
        EXPECT_NEAR(AudioEngine::Instance().LastPeak(), loud * 0.1f, loud * 0.02f);

        // The lowest setting silences the group, and clearing hands it back to the snapshot.
        mixer->SetFloat(c.parameter, -80.0f);
        world.Step(2);
        // Plain decibel arithmetic would leave a factor of 0.0001 at -80 dB. The peak must be
        // exactly zero, so the lowest setting is treated as off.
        EXPECT_FLOAT_EQ(AudioEngine::Instance().LastPeak(), 0.0f);
        ASSERT_TRUE(mixer->ClearFloat(c.parameter));
        EXPECT_FLOAT_EQ(mixer->FindGroup(c.group)->VolumeDb(), 0.0f);
    }
}

TEST(AudioMixer, ExposedParameterOutlastsSnapshotTransitions) {
    Testing::HeadlessWorld world;
    auto* mixer = Resources::Load<AudioMixer>("AudioMixer");
    // Once set, the parameter overrides the snapshot's volume for its group until ClearFloat is
    // called, even while a transition moves other groups.
    mixer->SetFloat("BgmVolume", -30.0f);
    mixer->FindSnapshot("Music2")->TransitionTo(0.1f);
    world.Advance(0.2f);
    EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->VolumeDb(), -30.0f);
    float v = 0;
    // An unknown parameter is reported by the return value, not by an exception.
    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", -3.0f));
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", v));
}

TEST(AudioMixer, DuckingLowersItsTargetsOnlyWhileItsGroupPlays) {
    struct Case {
        // The group whose playing sound triggers the duck.
        const char* duckGroup;
        const char* lowered;
        // For DuckAll this is the ducking group itself, which must not lower its own sound.
        const char* untouched;
        float amount;
    };
    const Case cases[] = {
        {"Master/Sfx/DuckMusic", "Master/Music", "Master/Sfx/Effects", -12.0f},
        {"Master/Sfx/DuckAll", "Master/Sfx/Effects", "Master/Sfx/DuckAll", -18.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duckGroup);
        Testing::HeadlessWorld world;
        auto* mixer = Resources::Load<AudioMixer>("AudioMixer");
        auto clip = Tone("Voice", 0.5f);
        auto* source = SourceInto(mixer, c.duckGroup);
        source->PlayOneShot(clip.get());
        // Long enough for the duck to reach its full amount, and still well inside the half-second
        // clip.
        world.Advance(0.2f);
        EXPECT_FLOAT_EQ(mixer->FindGroup(c.lowered)->DuckDb(), c.amount);
        EXPECT_FLOAT_EQ(mixer->FindGroup(c.untouched)->DuckDb(), 0.0f);
        // DuckAll lowers the music as well as the effects, which a single field in the table
        // cannot express.
        if (std::string(c.duckGroup) == "Master/Sfx/DuckAll") {
            EXPECT_FLOAT_EQ(mixer->FindGroup("Master/Music")->DuckDb(), c.amount);
        }
        // After the clip ends the duck is released over the release time.
        world.Advance(0.5f);
        EXPECT_FALSE(source->IsPlaying());
        world.Advance(0.5f);
        EXPECT_FLOAT_EQ(mixer->FindGroup(c.lowered)->DuckDb(), 0.0f);
    }
}

TEST(AudioMixer, BrokenMixerFilesNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each message gives the file, then a JSON path to the exact place, with list items by index
    // and group names in quotes. The last case also lacks "groups", yet the unknown field is what
    // gets reported, since naming a misspelt key helps more than calling another one missing.
    const Case cases[] = {
        {"{", "Bad.mixer.json: $: not valid JSON: "},
        {R"({"groups": {"name": "Master", "volume": 1.5e+9999}})", "Bad.mixer.json: $.groups.volume: not valid JSON: a number out of range"},
        {R"({"groups": {"name": "Master"}, "snapshots": [{"name": "A", "groups": {"Master/Nope": {"volume": 0}}}]})",
         "Bad.mixer.json: $.snapshots[0].groups['Master/Nope']: no group \"Master/Nope\""},
        {R"({"groups": {"name": "Master", "children": [{"name": "A"}, {"name": "A"}]}})", "Bad.mixer.json: $.groups.children[1].name: duplicate group \"Master/A\""},
        {R"({"groups": {"name": "Master", "volume": "loud"}})", "Bad.mixer.json: $.groups.volume: expected a number, found a string"},
        {R"({"groups": {"name": "Master", "volume": "NaN"}})", "Bad.mixer.json: $.groups.volume: expected a finite number"},
        {R"({"updateMode": "Normal"})", "Bad.mixer.json: $: missing \"groups\""},
        {R"({"groups": {"name": "Master", "children": [{"name": "A"}]}, "ducking": [{"source": "Master/A", "targets": ["Master"]}]})",
         "Bad.mixer.json: $.ducking[0].targets[0]: a group cannot duck itself"},
        {R"({"groups": {"name": "Master"}, "exposedParameters": [{"name": "V", "group": "Master", "property": "pitch"}]})",
         "Bad.mixer.json: $.exposedParameters[0].property: expected \"volume\" or \"lowpass\""},
        {R"({"group": {"name": "Master"}})", "Bad.mixer.json: $.group: unknown field \"group\" of AudioMixer"},
    };
    for (const auto& c : cases) {
        try {
            AudioMixer::LoadFromJson(c.json, "Bad.mixer.json");
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FormatException& e) {
            // Only the start is compared, because the first case ends where the JSON parser's own
            // wording begins.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.expected)) << e.what();
            EXPECT_NE(std::string(e.what()).find("Bad.mixer.json"), std::string::npos) << e.what();
        }
    }
}
