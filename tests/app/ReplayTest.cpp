// Recording a winning run of the first level and replaying it: the same hits in the same frames and
// the same saved progress; and the recordings a replay refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Replay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameSessionState.h"
#include "game/LaunchOptions.h"
#include "gameplay/GamepadInput.h"
#include "gameplay/IProjectile.h"
#include "targets/IProjectileTarget.h"

using namespace Glowshot;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Testing::HeadlessWorld;

namespace {

// Recordings are made and loaded under this one build name; Load refuses a recording when it is
// given another.
const std::string TestBuild = "replay test build";

// Recording and replay must run with the same options. The fixed step keeps frame times from
// depending on the machine, and the size matters because touches are given in pixels.
Engine::RuntimeOptions GameOptions() {
    auto o = HeadlessWorld::DefaultOptions();
    o.width = 540, o.height = 960;
    o.firstScene = "Main";
    o.fixedStep = true;
    return o;
}

// The name is the same on each run, so every test uses its own file name and removes the file at
// its end.
std::string TempFile(const std::string& name) { return (std::filesystem::temp_directory_path() / ("glowshot-replay-" + name)).string(); }

// Runs the game from its first scene, as the executable does (the scene module loads it).
void StartGame(HeadlessWorld& world) {
    // The start level has to be set before BeforeRun, which is where the scene module loads the
    // first scene.
    LaunchOptions::SetStartLevel(1);
    for (auto& m : world.GetRuntime().Modules()) m->BeforeRun(world.GetRuntime().Options());
}

// A player's thumb: taps to play, then drags toward the next quest target by what it can see
// (where the projectile heads and where the target is), lifting and re-placing the finger at the
// middle when it nears the edge of the screen.
class Pilot {
public:
    // Call once per frame, before the world steps, so that the touch it feeds belongs to that
    // step. It feeds at most one touch event per call.
    void Frame() {
        GameSessionState* session = GameSessionState::Instance();
        ++_frame;
        if (!session) return;
        // The drag finger is lifted first, in a frame of its own, so that the taps on the result
        // screen do not begin while it is still down.
        if (session->Completed() && _down) {
            Lift();
            return;
        }
        if (!session->GameplayStarted() || session->Completed()) {
            // Taps up and down the middle of the screen until the menu lets the level start (or
            // the result screen lets the next one come), the way a player pokes at a screen that
            // does not answer at once.
            const int tap = _frame / 40;
            // One tap every 40 frames, released two frames later at the same point because `tap`
            // has not changed yet. The heights cycle through ten steps: on a 960 pixel screen,
            // from 48 (tap % 10 = 0) to 912 (tap % 10 = 9), so a full sweep takes 400 frames.
            const Vector2 play{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * (0.05f + 0.1f * float(tap % 10))};
            if (_frame % 40 == 0) Engine::Input::FeedTouch(0, Engine::TouchPhase::Began, play);
            if (_frame % 40 == 2) Engine::Input::FeedTouch(0, Engine::TouchPhase::Ended, play);
            return;
        }
        IProjectile* projectile = session->Projectile();
        IProjectileTarget* target = nullptr;
        // The first target still active is taken, so the order of PriorityTargets decides what the
        // pilot flies at.
        for (IProjectileTarget* t : session->PriorityTargets())
            if (t && !t->Inactive()) {
                target = t;
                break;
            }
        if (!projectile || !target || !projectile->GetTransform()) return;
        const Vector3 from = projectile->GetTransform()->Position();
        const Vector3 heading = projectile->GetTransform()->Forward();
        const Vector3 to = target->Position() - from;
        // Angles in degrees (57.29578 is 180 / pi): yaw is measured from +z toward +x, pitch from
        // the horizontal plane.
        auto yawOf = [](Vector3 v) { return std::atan2(v.x, v.z) * 57.29578f; };
        auto pitchOf = [](Vector3 v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * 57.29578f; };
        // The difference is wrapped into -180 to 180 so that the pilot turns the short way: a
        // heading of 170 and a target at -170 give -340, which becomes 20.
        float yaw = yawOf(to) - yawOf(heading);
        while (yaw > 180) yaw -= 360;
        while (yaw < -180) yaw += 360;
        const float pitch = pitchOf(to) - pitchOf(heading);
        // The finger moves 1.5 pixels per degree of error, at most 25 per frame: 10 degrees give
        // 15 pixels, and anything beyond about 16.7 degrees gives the full 25.
        const Vector2 step{std::clamp(yaw * 1.5f, -25.0f, 25.0f), std::clamp(pitch * 1.5f, -25.0f, 25.0f)};
        // A drag starts with a Began at the middle and no movement; the first step is added in the
        // next frame.
        if (!_down) {
            _at = Middle();
            Engine::Input::FeedTouch(0, Engine::TouchPhase::Began, _at);
            _down = true;
            return;
        }
        _at += step;
        // The finger stays 40 pixels clear of the edges. On a 540 wide screen at full speed to the
        // right it goes from 270 to 495 in nine moves; the tenth would reach 520, past 500, so it
        // lifts instead and starts again from the middle in the next frame.
        if (_at.x < 40 || _at.y < 40 || _at.x > Engine::Screen::Width() - 40 || _at.y > Engine::Screen::Height() - 40) {
            Lift();
            return;
        }
        Engine::Input::FeedTouch(0, Engine::TouchPhase::Moved, _at);
    }

private:
    static Vector2 Middle() { return {Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f}; }
    // Does nothing when no drag is down, so an Ended is fed only after a Began.
    void Lift() {
        if (_down) Engine::Input::FeedTouch(0, Engine::TouchPhase::Ended, _at);
        _down = false;
    }
    int _frame = 0;
    // True from the drag's Began to its Ended; the menu taps do not touch it.
    bool _down = false;
    Vector2 _at{0, 0};
};

// Counts the notes that begin with "hit ". A note is a frame number and a text.
int Hits(const std::vector<std::pair<std::int64_t, std::string>>& notes) {
    int n = 0;
    for (auto& [f, text] : notes) n += text.rfind("hit ", 0) == 0;
    return n;
}

// Records a run of level 1 flown by the pilot, from the menu through the result screen until the
// next level's session is there.
std::vector<std::pair<std::int64_t, std::string>> RecordWinningRun(const std::string& path, std::int64_t& frames) {
    // Recording starts before the world exists and stops after it is gone, which is what the inner
    // braces are for. The other tests keep the same order, for replays too.
    Replay::RecordTo(path, TestBuild, {{"scene", "Main"}, {"level", 1}});
    std::vector<std::pair<std::int64_t, std::string>> notes;
    {
        HeadlessWorld world(GameOptions());
        StartGame(world);
        Pilot pilot;
        // Each session leaves a note starting with "session in ", so the second one shows that the
        // next level has been reached.
        auto sessions = [] {
            int n = 0;
            for (auto& [f, text] : Replay::Notes()) n += text.rfind("session in ", 0) == 0;
            return n;
        };
        // The limit of 7200 steps ends the run even if the pilot never wins; the caller then finds
        // no completion among the notes.
        for (int i = 0; i < 60 * 120 && sessions() < 2; ++i) {
            pilot.Frame();
            world.Step();
        }
        // The frame count is read after these extra steps, so it covers the whole recording and
        // can be compared with the loaded one.
        world.Step(30);
        frames = Engine::Time::FrameCount();
        notes = Replay::Notes();
    }
    // The outcome is read before Stop, here and wherever a replay is judged.
    EXPECT_FALSE(Replay::Failed()) << Replay::Problem();
    Replay::Stop();
    return notes;
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}
// Replaces the whole file. Without `lastNewline` the last line is left open, as in a file cut off
// in the middle of a line; an empty list gives an empty file.
void WriteLines(const std::string& path, const std::vector<std::string>& lines, bool lastNewline = true) {
    std::ofstream out(path, std::ios::trunc);
    for (std::size_t i = 0; i < lines.size(); ++i) out << lines[i] << (i + 1 < lines.size() || lastNewline ? "\n" : "");
}

}  // namespace

// Checks in three stages: the run really won, the file holds what was noted live, and the replay
// gives the same notes in the same frames. The first stage matters because a run in which nothing
// happened would replay the same as well.
TEST(Replay, WinningRunOfTheFirstLevelReplaysTheSame) {
    const std::string path = TempFile("win.jsonl");
    std::int64_t frames = 0;
    auto recorded = RecordWinningRun(path, frames);
    std::string said;
    for (auto& [f, text] : recorded) said += std::to_string(f) + ": " + text + "\n";
    ASSERT_GE(Hits(recorded), 1) << "the pilot hit nothing:\n" << said;
    bool completed = false;
    for (auto& [f, text] : recorded) completed |= text.rfind("completed with 0 targets left", 0) == 0;
    ASSERT_TRUE(completed) << "the recorded run did not win the level:\n" << said;
    std::printf("the recorded run:\n%s", said.c_str());

    Recording recording;
    std::string error;
    ASSERT_TRUE(Replay::Load(path, TestBuild, recording, error)) << error;
    EXPECT_EQ(recording.frames, frames);
    EXPECT_EQ(recording.notes, recorded);
    EXPECT_FALSE(recording.events.empty());
    // The win moved the saved progress on.
    ASSERT_TRUE(recording.endStore.contains("GameSaveData"));
    // The saved value is itself JSON text inside a string, so it is searched as text and its
    // quotes are escaped here.
    EXPECT_NE(recording.endStore["GameSaveData"].get<std::string>().find("\"_levelIndex\":1"), std::string::npos);

    // The replay: no input but the recording's (a stray live touch is ignored), run to its end.
    Replay::Play(recording);
    {
        HeadlessWorld world(GameOptions());
        StartGame(world);
        // The replay is expected to ask to quit at its end. The ten spare steps keep a replay that
        // does not from running forever, and the exact frame count below then fails.
        for (int i = 0; i < frames + 10 && !Engine::Application::QuitRequested(); ++i) {
            if (i == 100) Engine::Input::FeedTouch(3, Engine::TouchPhase::Began, {10, 10});
            world.Step();
        }
        EXPECT_EQ(Engine::Time::FrameCount(), frames);
        EXPECT_EQ(Replay::Notes(), recorded);
    }
    EXPECT_FALSE(Replay::Failed()) << Replay::Problem();
    EXPECT_NE(Replay::Summary().find("replay matches"), std::string::npos) << Replay::Summary();
    Replay::Stop();
    std::filesystem::remove(path);
}

TEST(Replay, AReplayThatComesOutDifferentlySaysWhere) {
    const std::string path = TempFile("short.jsonl");
    // A short run with a tap to play, replayed as recorded, with its input left out (as a faulty
    // build that lost events would) and with other final progress.
    Replay::RecordTo(path, TestBuild, {{"scene", "Main"}, {"level", 1}});
    std::int64_t frames = 0;
    {
        HeadlessWorld world(GameOptions());
        StartGame(world);
        Pilot pilot;
        // True once a note starting with "play with" shows that the level has begun.
        auto started = [] {
            for (auto& [f, text] : Replay::Notes())
                if (text.rfind("play with", 0) == 0) return true;
            return false;
        };
        for (int i = 0; i < 60 * 60 && !started(); ++i) {
            pilot.Frame();
            world.Step();
        }
        world.Step(60);
        frames = Engine::Time::FrameCount();
    }
    Replay::Stop();
    Recording recording;
    std::string error;
    ASSERT_TRUE(Replay::Load(path, TestBuild, recording, error)) << error;
    bool started = false;
    for (auto& [f, text] : recording.notes) started |= text.rfind("play with", 0) == 0;
    ASSERT_TRUE(started) << "the taps did not start the level";
    // Takes the recording by value, so each replay uses up its own copy and `recording` can be
    // altered again for the next case. The outcome is copied out before Stop.
    auto replay = [&](Recording r) {
        Replay::Play(std::move(r));
        {
            HeadlessWorld world(GameOptions());
            StartGame(world);
            for (int i = 0; i < frames + 10 && !Engine::Application::QuitRequested(); ++i) world.Step();
        }
        const bool failed = Replay::Failed();
        const std::string problem = Replay::Problem();
        Replay::Stop();
        return std::make_pair(failed, problem);
    };
    // Unchanged, it matches; without its input the level never starts; with other final progress
    // (a save that came out differently) the key is named.
    EXPECT_FALSE(replay(recording).first);
    // The notes and final progress stay as recorded and only the events go, so the replay must
    // notice that the expected "play with" note did not come.
    Recording noInput = recording;
    noInput.events.clear();
    auto [failed, problem] = replay(noInput);
    EXPECT_TRUE(failed);
    EXPECT_NE(problem.find("play with"), std::string::npos) << problem;
    Recording otherEnd = recording;
    // Input and notes are untouched here, so the run itself goes as recorded and only the
    // comparison at the end can fail.
    otherEnd.endStore["GameSaveData"] = "{}";
    std::tie(failed, problem) = replay(otherEnd);
    EXPECT_TRUE(failed);
    EXPECT_NE(problem.find("final saved progress differs from the recording's (key 'GameSaveData')"), std::string::npos) << problem;
    std::filesystem::remove(path);
}

// Makes one good recording, then writes damaged copies of its lines over the same file and expects
// Load to refuse each for its own reason.
TEST(Replay, RefusesRecordingsThatAreNotWholeUnchangedOnesOfThisBuild) {
    const std::string path = TempFile("refuse.jsonl");
    Replay::RecordTo(path, TestBuild, {{"scene", "Main"}, {"level", 1}});
    {
        HeadlessWorld world(GameOptions());
        StartGame(world);
        for (int i = 0; i < 90; ++i) {
            // A tap at the middle of the 540x960 screen, so that the file has a touch event to
            // edit below.
            if (i == 30) Engine::Input::FeedTouch(0, Engine::TouchPhase::Began, {270, 480});
            if (i == 32) Engine::Input::FeedTouch(0, Engine::TouchPhase::Ended, {270, 480});
            world.Step();
        }
    }
    Replay::Stop();
    const auto good = Lines(path);
    // The damaged copies use the first line, the second and the last, so a recording with too few
    // lines would make them meaningless.
    ASSERT_GE(good.size(), 4u);
    Recording r;
    std::string error;
    // The untouched file must load first; otherwise the refusals below would say nothing about the
    // damage.
    ASSERT_TRUE(Replay::Load(path, TestBuild, r, error)) << error;

    auto edited = good;
    for (auto& l : edited)
        if (auto at = l.find("\"touch\":0"); at != std::string::npos) {
            // Swaps one finger number for another of the same length (9 characters), so the line
            // is still well formed and only its content tells that it was changed.
            l.replace(at, 9, "\"touch\":1");
            break;
        }
    auto dropped = good;
    dropped.erase(dropped.begin() + 1);
    auto cut = good;
    // Half of the end line remains; its case is written without a final newline, like a write that
    // was interrupted.
    cut.back() = cut.back().substr(0, cut.back().size() / 2);
    auto noEnd = good;
    noEnd.pop_back();
    auto trailing = good;
    // Repeats a genuine line of the recording, so it is its place after the end that is wrong.
    trailing.push_back(good[1]);

    // `build` is what Load is told the running build is, and `expected` is a part of the message,
    // not the whole of it.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string build;
        bool lastNewline;
        std::string expected;
    };
    const Case cases[] = {
        {"another build", good, "another build", true, "made by another build"},
        {"an edited event", edited, TestBuild, true, "changed after it was recorded"},
        {"a dropped line", dropped, TestBuild, true, "changed after it was recorded"},
        {"cut in its last line", cut, TestBuild, false, "truncated"},
        {"without its end line", noEnd, TestBuild, true, "truncated"},
        {"lines after its end", trailing, TestBuild, true, "more lines follow"},
        {"not a recording", {"{\"hello\":1}"}, TestBuild, true, "not a Glowshot recording"},
        {"not JSON", {"\x01\x02 garbage"}, TestBuild, true, "not a Glowshot recording"},
        {"empty", {}, TestBuild, true, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLines(path, c.lines, c.lastNewline);
        Recording out;
        std::string why;
        EXPECT_FALSE(Replay::Load(path, c.build, out, why));
        EXPECT_NE(why.find(c.expected), std::string::npos) << why;
        // The reason must also name the file.
        EXPECT_NE(why.find(path), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(Replay::Load(TempFile("no-such-file.jsonl"), TestBuild, r, why));
    EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
    std::filesystem::remove(path);
}

TEST(Replay, WindowAndControllerChangesComeBackAtTheirFrames) {
    const std::string path = TempFile("window.jsonl");
    // What is compared after each frame. The defaulted == compares the stick exactly, with no
    // tolerance, so a replay has to bring back the very same value.
    struct Sample {
        int width;
        bool paused;
        float stick;
        bool a;
        bool operator==(const Sample&) const = default;
    };
    // Reads the state of whichever world is running, so one function serves both the recording and
    // the replay.
    auto sample = [] { return Sample{Engine::Screen::Width(), Engine::Application::IsPaused(), GamepadInput::LeftStick().x, GamepadInput::ButtonA()}; };
    std::vector<Sample> recorded, replayed;
    Replay::RecordTo(path, TestBuild, {{"scene", "Main"}});
    {
        HeadlessWorld world(GameOptions());
        // Changes are made before the step and sampled after it, so a change at i = 10 is expected
        // in sample 10. The pause covers samples 20 to 24 and the stick 30 to 39.
        for (int i = 0; i < 60; ++i) {
            if (i == 10) Engine::Screen::SetSize(600, 900);  // the window resized
            if (i == 20) Engine::Application::SetPaused(true);
            if (i == 25) Engine::Application::SetPaused(false);
            if (i == 30) GamepadInput::Feed({0.6f, 0}, true);  // a controller's stick and A button
            if (i == 40) GamepadInput::ClearFeed();
            world.Step();
            recorded.push_back(sample());
        }
    }
    Replay::Stop();
    Recording recording;
    std::string error;
    ASSERT_TRUE(Replay::Load(path, TestBuild, recording, error)) << error;
    Replay::Play(recording);
    {
        HeadlessWorld world(GameOptions());
        // Nothing is fed in this loop: the size, the pause and the controller can only come from
        // the recording.
        for (int i = 0; i < 60; ++i) {
            world.Step();
            replayed.push_back(sample());
        }
    }
    EXPECT_FALSE(Replay::Failed()) << Replay::Problem();
    Replay::Stop();
    ASSERT_EQ(recorded.size(), replayed.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) EXPECT_TRUE(recorded[i] == replayed[i]) << "frame " << i + 1;
    // Two runs that both ignored the changes would also be equal, so these samples, taken from
    // inside each interval, show that the changes took effect. The stick is only required to
    // exceed 0.4, which leaves room for a reading that differs from the 0.6 fed in.
    EXPECT_EQ(recorded[15].width, 600);
    EXPECT_TRUE(recorded[22].paused);
    EXPECT_TRUE(recorded[35].a);
    EXPECT_GT(recorded[35].stick, 0.4f);
    std::filesystem::remove(path);
}
