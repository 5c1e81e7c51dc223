/*
 * Records the input a run receives, frame by frame, into a file of JSON lines, and plays such a
 * file back while checking that the session goes the same way. RecordTo, or Load followed by Play,
 * fills the one shared State before the module starts; Startup then opens the file or restores the
 * recorded seed, store and screen size. Input, window and controller changes become event lines
 * when recording and are fed back from PollEvents when replaying. In both modes the session is
 * watched at the end of each frame: its notes are written in one and compared in the other. Close
 * settles the result, which stays readable after Stop.
 */
#include "Replay.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameSessionState.h"
#include "gameplay/GamepadInput.h"
#include "targets/IProjectileTarget.h"

namespace Glowshot {

using Engine::InputEvent;
using nlohmann::json;

namespace {

constexpr int FormatVersion = 1;

// FNV-1a, 64 bits: enough to tell an edited or damaged file from the one that was written.
struct Checksum {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const std::string& text) {
        for (unsigned char c : text) value = (value ^ c) * 1099511628211ull;
        // A line break is mixed in after each text, so that where one line ends and the next
        // begins counts too: "ab", "c" and "a", "bc" do not feed the same bytes.
        value = (value ^ '\n') * 1099511628211ull;
    }
    std::string Hex() const {
        // Sixteen hex digits and the terminating zero. The padding keeps the length fixed, so two
        // sums can be compared as text.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

const char* PhaseName(Engine::TouchPhase p) {
    switch (p) {
        case Engine::TouchPhase::Began: return "began";
        case Engine::TouchPhase::Moved: return "moved";
        case Engine::TouchPhase::Stationary: return "stationary";
        case Engine::TouchPhase::Ended: return "ended";
        case Engine::TouchPhase::Canceled: return "canceled";
    }
    return "began";
}
// Looks the text up through PhaseName, so the spellings are kept in one place. A phase missing
// from this list could be written but not read back.
std::optional<Engine::TouchPhase> ParsePhase(const std::string& s) {
    for (auto p : {Engine::TouchPhase::Began, Engine::TouchPhase::Moved, Engine::TouchPhase::Stationary, Engine::TouchPhase::Ended,
                   Engine::TouchPhase::Canceled})
        if (s == PhaseName(p)) return p;
    return std::nullopt;
}

json StoreSnapshot() {
    // Starts as an object so that an empty store is saved as {} and not as null, which would
    // compare unequal to an empty object.
    json store = json::object();
    auto& kv = Engine::KeyValueStore::Current();
    for (const std::string& key : kv.Keys())
        if (auto value = kv.GetString(key)) store[key] = *value;
    return store;
}

/// A whole number of type T. A fraction, or a number T cannot hold, is refused: json's own get<T>
/// converts a number like 7e108 to T unchecked, which is undefined.
template <class T>
T Whole(const json& j) {
    // The parser stores a non-negative number as unsigned, and is_number_integer is true for those
    // as well, so this test must come first: a value above the signed 64-bit maximum would
    // otherwise change on reading. std::cmp_greater and std::cmp_less compare by value across
    // signedness, so for a uint32_t both -1 and 4294967296 are refused.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (std::cmp_greater(v, std::numeric_limits<T>::max())) throw std::invalid_argument("number out of range");
        return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (std::cmp_less(v, std::numeric_limits<T>::min()) || std::cmp_greater(v, std::numeric_limits<T>::max())) throw std::invalid_argument("number out of range");
        return static_cast<T>(v);
    }
    throw std::invalid_argument("not a whole number");
}

// A finite float survives the trip through the file exactly, since it is written with enough
// digits to be read back as the same number. The replay therefore gets the very coordinates that
// were recorded.
json Point(Engine::Vector2 p) { return json::array({p.x, p.y}); }
Engine::Vector2 ReadPoint(const json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) throw std::invalid_argument("a point is two numbers");
    return {j[0].get<float>(), j[1].get<float>()};
}

// One event line as the replay applies it; throws std::invalid_argument (or json's errors) when
// the line is not an event this build writes.
void CheckEvent(const json& e) {
    if (e.contains("key")) {
        int k = Whole<int>(e.at("key"));
        if (k <= 0 || k >= static_cast<int>(Engine::KeyCode::Count)) throw std::invalid_argument("unknown key code");
        (void)e.at("down").get<bool>();
    } else if (e.contains("text")) {
        (void)e.at("text").get<std::string>();
    } else if (e.contains("move")) {
        ReadPoint(e.at("move"));
    } else if (e.contains("button")) {
        int b = Whole<int>(e.at("button"));
        if (b < 0 || b > 2) throw std::invalid_argument("unknown mouse button");
        (void)e.at("down").get<bool>();
        ReadPoint(e.at("at"));
    } else if (e.contains("touch")) {
        int id = Whole<int>(e.at("touch"));
        if (id < 0 || id > 64) throw std::invalid_argument("finger id out of range");
        if (!ParsePhase(e.at("phase").get<std::string>())) throw std::invalid_argument("unknown touch phase");
        ReadPoint(e.at("at"));
    } else if (e.contains("pad")) {
        ReadPoint(e.at("pad"));
        (void)e.at("a").get<bool>();
    } else if (e.contains("screen")) {
        Engine::Vector2 s = ReadPoint(e.at("screen"));
        // The same limits as for the size in the header. They also keep the casts to int in Apply
        // within range.
        if (s.x < 1 || s.y < 1 || s.x > 16384 || s.y > 16384) throw std::invalid_argument("screen size out of range");
    } else if (e.contains("paused")) {
        (void)e.at("paused").get<bool>();
    } else if (e.contains("focused")) {
        (void)e.at("focused").get<bool>();
    } else {
        throw std::invalid_argument("not an event this build records");
    }
}

// There is one instance, and it outlives a run: Startup clears the results of the previous run but
// leaves the mode, path and recording that were set beforehand.
struct State {
    Replay::Mode mode = Replay::Mode::Off;
    // recording
    std::string path, buildId;
    json launch;
    std::ofstream out;
    Checksum checksum;
    // replaying
    Recording recording;
    // Positions of the next event to apply and of the next note the replay is expected to make.
    std::size_t nextEvent = 0, nextNote = 0;
    // both
    bool failed = false;
    std::string problem;
    std::string summary;
    std::vector<std::pair<std::int64_t, std::string>> notes;
    // The values last written to the file. Only a difference from them produces a new line.
    int width = 0, height = 0;
    bool paused = false, focused = true;
    Engine::Vector2 pad{0, 0};
    bool padA = false;
    // the session being watched for notes
    const GameSessionState* session = nullptr;
    bool started = false, completed = false;
    int targetsLeft = 0;
    // Targets already named in a note, so that each is named once per session. The pointers serve
    // only as identities here.
    std::set<const IProjectileTarget*> hit;
};
State& S() {
    static State s;
    return s;
}

// Keeps the first problem only, since later differences are usually consequences of it.
void Fail(std::string problem) {
    State& s = S();
    if (s.failed) return;
    s.failed = true;
    s.problem = std::move(problem);
}

void WriteLine(const json& line) {
    State& s = S();
    if (!s.out.is_open()) return;
    const std::string text = line.dump();
    // The sum covers the dumped text without its line break, which is exactly what Load gets back
    // from getline.
    s.checksum.Add(text);
    s.out << text << '\n';
    // The stream is buffered, so a full disk may show up only some lines after the one that did
    // not fit.
    if (!s.out) Fail("could not write the recording " + s.path);
}

// The frame an event belongs to: it is consumed by the next frame's input, which is frame
// FrameCount() + 1, so a replay feeds it while FrameCount() still has this value.
std::int64_t FeedFrame() { return Engine::Time::FrameCount(); }

// Runs for input fed while recording. `code` is a key, a mouse button or a finger id depending on
// the kind, so each kind stores it under its own name, which is also how Apply tells the lines
// apart.
void OnFed(const InputEvent& e) {
    json line = {{"f", FeedFrame()}};
    switch (e.kind) {
        case InputEvent::Kind::Key: line["key"] = e.code, line["down"] = e.down; break;
        case InputEvent::Kind::Text: line["text"] = e.text; break;
        case InputEvent::Kind::MouseMove: line["move"] = Point(e.position); break;
        case InputEvent::Kind::MouseButton: line["button"] = e.code, line["down"] = e.down, line["at"] = Point(e.position); break;
        case InputEvent::Kind::Touch: line["touch"] = e.code, line["phase"] = PhaseName(e.phase), line["at"] = Point(e.position); break;
    }
    WriteLine(line);
}

// Controller, screen, pause and focus lines set their state directly and return; only real input
// events reach FeedRecorded at the end.
void Apply(const json& e) {
    InputEvent in;
    if (e.contains("key")) {
        in.kind = InputEvent::Kind::Key, in.code = e["key"].get<int>(), in.down = e["down"].get<bool>();
    } else if (e.contains("text")) {
        in.kind = InputEvent::Kind::Text, in.text = e["text"].get<std::string>();
    } else if (e.contains("move")) {
        in.kind = InputEvent::Kind::MouseMove, in.position = ReadPoint(e["move"]);
    } else if (e.contains("button")) {
        in.kind = InputEvent::Kind::MouseButton, in.code = e["button"].get<int>(), in.down = e["down"].get<bool>(), in.position = ReadPoint(e["at"]);
    } else if (e.contains("touch")) {
        // The phase can be dereferenced because CheckEvent has refused lines whose phase does not
        // parse.
        in.kind = InputEvent::Kind::Touch, in.code = e["touch"].get<int>(), in.phase = *ParsePhase(e["phase"].get<std::string>());
        in.position = ReadPoint(e["at"]);
    } else if (e.contains("pad")) {
        GamepadInput::FeedRead(ReadPoint(e["pad"]), e["a"].get<bool>());
        return;
    } else if (e.contains("screen")) {
        Engine::Vector2 size = ReadPoint(e["screen"]);
        Engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        return;
    } else if (e.contains("paused")) {
        Engine::Application::SetPaused(e["paused"].get<bool>());
        return;
    } else if (e.contains("focused")) {
        Engine::Application::SetFocused(e["focused"].get<bool>());
        return;
    }
    Engine::Input::FeedRecorded(in);
}

// Frame and text must both match the next expected note. If the recording has "hit A, 2 left" at
// frame 120 and the replay does it at 121, the run fails. After the first failure notes are still
// kept and logged but no longer compared.
void Note(std::string text) {
    State& s = S();
    const std::int64_t frame = Engine::Time::FrameCount();
    s.notes.emplace_back(frame, text);
    Engine::Debug::Log("Frame " + std::to_string(frame) + ": " + text + ".");
    if (s.mode == Replay::Mode::Record) {
        WriteLine({{"f", frame}, {"note", text}});
    } else if (s.mode == Replay::Mode::Replay && !s.failed) {
        auto& expected = s.recording.notes;
        if (s.nextNote >= expected.size()) {
            Fail("frame " + std::to_string(frame) + ": the replay did '" + text + "', which the recording never did");
        } else if (expected[s.nextNote].first != frame || expected[s.nextNote].second != text) {
            Fail("frame " + std::to_string(frame) + ": the replay did '" + text + "' where the recording did '" + expected[s.nextNote].second +
                 "' at frame " + std::to_string(expected[s.nextNote].first));
        }
        ++s.nextNote;
    }
}

// What the session did this frame, in words both runs must write alike.
void WatchSession() {
    State& s = S();
    const GameSessionState* session = GameSessionState::Instance();
    // A new session only sets the starting values and notes the scene. Without them, the counts
    // left from the previous session would show up as hits or completions of this one.
    if (session != s.session) {
        s.session = session;
        s.hit.clear();
        s.started = session && session->GameplayStarted();
        s.completed = session && session->Completed();
        s.targetsLeft = session ? session->TargetsLeft() : 0;
        if (session) {
            const auto* scene = session->GetGameObject() ? session->GetGameObject()->GetScene() : nullptr;
            Note("session in " + (scene ? scene->Name() : std::string("(no scene)")));
        }
        return;
    }
    if (!session) return;
    if (session->GameplayStarted() && !s.started) {
        s.started = true;
        // Read again when play begins, so that changes to the count during setup are not reported
        // as hits.
        s.targetsLeft = session->TargetsLeft();
        Note("play with " + std::to_string(session->TargetsCount()) + " targets");
    }
    if (session->TargetsLeft() < s.targetsLeft) {
        std::string names;
        // insert().second is true only the first time a target is seen inactive. If the count
        // falls from 3 to 1 because A and B went inactive, one note results: "hit A, B, 1 left".
        // When no listed target is newly inactive, the note says "a target".
        for (IProjectileTarget* target : session->PriorityTargets())
            if (target && target->Inactive() && s.hit.insert(target).second) names += (names.empty() ? "" : ", ") + target->Name();
        s.targetsLeft = session->TargetsLeft();
        Note("hit " + (names.empty() ? std::string("a target") : names) + ", " + std::to_string(s.targetsLeft) + " left");
    }
    if (session->Completed() && !s.completed) {
        s.completed = true;
        Note(std::string("completed with ") + std::to_string(session->TargetsLeft()) + " targets left");
    }
}

class ReplayModule final : public Engine::EngineModule {
public:
    std::string_view Name() const override { return "Replay"; }
    // Right after the store opens (and closes right before it): the recorded progress is in place
    // before anything reads it, and the final progress is read after everything saved.
    int Order() const override { return -1999; }

    void Startup(const Engine::RuntimeOptions&) override {
        State& s = S();
        s.failed = false, s.problem.clear(), s.summary.clear(), s.notes.clear();
        s.session = nullptr, s.hit.clear(), s.pad = {0, 0}, s.padA = false;
        if (s.mode == Replay::Mode::Record) StartRecording(s);
        if (s.mode == Replay::Mode::Replay) StartReplaying(s);
    }

    void PollEvents() override {
        State& s = S();
        if (s.mode != Replay::Mode::Replay) return;
        // Events stand in frame order, which Load has checked, so one position moving forward is
        // enough. An event with f = 41 is applied while the count is still 41 and so takes effect
        // in frame 42.
        auto& events = s.recording.events;
        while (s.nextEvent < events.size() && events[s.nextEvent]["f"].get<std::int64_t>() <= FeedFrame()) Apply(events[s.nextEvent++]);
    }

    void BeginFrame() override {
        State& s = S();
        if (s.mode != Replay::Mode::Record) return;
        // The window's changes arrived with this frame's events: they belong before this frame.
        const std::int64_t f = Engine::Time::FrameCount() - 1;
        // Compared with the last written size, so an unchanged window adds nothing to the file. In
        // frame 42 a change is written with f = 41, the same number as the input events fed just
        // before that frame.
        if (Engine::Screen::Width() != s.width || Engine::Screen::Height() != s.height) {
            s.width = Engine::Screen::Width(), s.height = Engine::Screen::Height();
            WriteLine({{"f", f}, {"screen", {s.width, s.height}}});
        }
        if (Engine::Application::IsPaused() != s.paused) {
            s.paused = Engine::Application::IsPaused();
            WriteLine({{"f", f}, {"paused", s.paused}});
        }
        if (Engine::Application::IsFocused() != s.focused) {
            s.focused = Engine::Application::IsFocused();
            WriteLine({{"f", f}, {"focused", s.focused}});
        }
    }

    void EndFrame() override {
        State& s = S();
        if (s.mode == Replay::Mode::Off) return;
        // The controller as this frame read it (read now when nothing did: a replay reads it at
        // the same point, so both runs see the button go down in the same frame).
        const Engine::Vector2 stick = GamepadInput::LeftStick();
        const bool a = GamepadInput::ButtonA();
        // Only changes are written, starting from the centred stick and released button that
        // Startup sets. The replay feeds that same neutral reading before its first pad line.
        if (s.mode == Replay::Mode::Record && (stick != s.pad || a != s.padA)) {
            s.pad = stick, s.padA = a;
            WriteLine({{"f", Engine::Time::FrameCount() - 1}, {"pad", Point(stick)}, {"a", a}});
        }
        // Must come before the test for the last frame, or the notes of that frame would never be
        // compared and the replay would seem to lack them.
        WatchSession();
        if (s.mode == Replay::Mode::Replay && Engine::Time::FrameCount() >= s.recording.frames) Engine::Application::Quit();
    }

    void Close() override {
        State& s = S();
        if (s.mode == Replay::Mode::Off) return;
        // The mode stays set after this; Stop is what turns it off. The three calls below undo the
        // hooks of either mode, so that live input works again in a later run.
        if (s.mode == Replay::Mode::Record) FinishRecording(s);
        if (s.mode == Replay::Mode::Replay) FinishReplaying(s);
        Engine::Input::SetFeedListener({});
        Engine::Input::SetLiveFeedBlocked(false);
        GamepadInput::ClearFeed();
    }

private:
    static void StartRecording(State& s) {
        s.out.open(s.path, std::ios::binary | std::ios::trunc);
        if (!s.out) throw std::runtime_error("cannot write the recording " + s.path);
        // State lives on between runs, so the sum has to be started afresh for each file.
        s.checksum = Checksum{};
        // A fresh seed for each recording, stored in the header so that the replay can start the
        // random numbers from the same point.
        const std::uint32_t seed = std::random_device{}();
        Engine::Random::InitState(seed);
        s.width = Engine::Screen::Width(), s.height = Engine::Screen::Height();
        s.paused = Engine::Application::IsPaused(), s.focused = Engine::Application::IsFocused();
        // The header goes through WriteLine like the events, so it counts in the check sum; Load
        // adds its first line in the same way.
        WriteLine({{"glowshot_replay", FormatVersion},
                   {"build", s.buildId},
                   {"seed", seed},
                   {"size", {s.width, s.height}},
                   {"paused", s.paused},
                   {"focused", s.focused},
                   {"launch", s.launch},
                   {"store", StoreSnapshot()}});
        s.out.flush();
        // Set only after the header is written, because Load expects the header as the first line.
        Engine::Input::SetFeedListener(OnFed);
        Engine::Debug::Log("Recording the run's input to " + s.path + " (seed " + std::to_string(seed) + ").");
    }

    static void FinishRecording(State& s) {
        if (!s.out.is_open()) return;
        // No event may be written from here on: Load refuses a file with lines after the end line.
        Engine::Input::SetFeedListener({});
        // Written directly and not through WriteLine, since this line carries the sum of the lines
        // before it and cannot be part of that sum.
        json end = {{"end", Engine::Time::FrameCount()}, {"store", StoreSnapshot()}, {"check", s.checksum.Hex()}};
        s.out << end.dump() << '\n';
        s.out.close();
        // Closing writes out what is still buffered, so a late write error can first be seen here.
        if (!s.out) Fail("could not finish the recording " + s.path);
        int hits = 0;
        // Counts the notes that begin with "hit ", so a note naming two targets adds one.
        for (auto& [f, text] : s.notes) hits += text.rfind("hit ", 0) == 0;
        s.summary = "recorded " + std::to_string(Engine::Time::FrameCount()) + " frames, " + std::to_string(hits) + " hits, into " + s.path;
    }

    static void StartReplaying(State& s) {
        Recording& r = s.recording;
        Engine::Random::InitState(r.seed);
        auto& kv = Engine::KeyValueStore::Current();
        // The store is emptied first: a key the recording did not start with could otherwise steer
        // the game differently and would remain in the final comparison.
        kv.DeleteAll();
        for (auto& [key, value] : r.startStore.items()) kv.SetString(key, value.get<std::string>());
        Engine::Screen::SetSize(r.width, r.height);
        s.nextEvent = 0, s.nextNote = 0;
        // Keyboard, mouse and touch input from the real devices would mix with the recorded
        // events, so it is held back until Close.
        Engine::Input::SetLiveFeedBlocked(true);
        GamepadInput::FeedRead({0, 0}, false);
        Engine::Debug::Log("Replaying a recording of " + std::to_string(r.frames) + " frames (seed " + std::to_string(r.seed) + ").");
    }

    static void FinishReplaying(State& s) {
        Recording& r = s.recording;
        const std::int64_t frames = Engine::Time::FrameCount();
        // These checks run in order and Fail keeps the first problem, so a run stopped early is
        // reported as such and not as a missing note or different progress.
        if (frames < r.frames) Fail("the replay stopped at frame " + std::to_string(frames) + " of the recording's " + std::to_string(r.frames));
        if (s.nextNote < r.notes.size())
            Fail("the recording did '" + r.notes[s.nextNote].second + "' at frame " + std::to_string(r.notes[s.nextNote].first) + ", which the replay never did");
        json store = StoreSnapshot();
        if (store != r.endStore) {
            std::string key;
            // Looks for a key to name in the message: first one whose recorded value is missing or
            // different in the replay, and if there is none, one that only the replay has.
            for (auto& [k, v] : r.endStore.items())
                if (!store.contains(k) || store[k] != v) {
                    key = k;
                    break;
                }
            if (key.empty())
                for (auto& [k, v] : store.items())
                    if (!r.endStore.contains(k)) {
                        key = k;
                        break;
                    }
            Fail("the final saved progress differs from the recording's (key '" + key + "')");
        }
        int hits = 0;
        for (auto& [f, text] : s.notes) hits += text.rfind("hit ", 0) == 0;
        s.summary = s.failed ? "replay differs from the recording: " + s.problem
                             : "replay matches the recording: " + std::to_string(frames) + " frames, " + std::to_string(hits) +
                                   " hits in the same frames, the same final progress";
    }
};

}  // namespace

// Checks from the outside in: header and build, then the form of each line, the check sum, and
// last the values inside. Events and notes are appended to `out`, and a failure can leave it
// partly filled, so pass a new Recording and use it only when the result is true.
bool Replay::Load(const std::string& path, const std::string& buildId, Recording& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the recording '" + path + "'";
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // getline does not tell whether the last line had its line break. Reading the file's last byte
    // does, and that separates a file cut off in mid-line from one with a broken line.
    const bool endsWithNewline = [&] {
        std::ifstream again(path, std::ios::binary | std::ios::ate);
        if (!again || again.tellg() <= 0) return false;
        again.seekg(-1, std::ios::end);
        return again.get() == '\n';
    }();
    const std::string where = "the recording '" + path + "'";
    if (lines.empty()) {
        error = where + " is empty";
        return false;
    }
    // With exceptions turned off, a parse error gives a discarded value instead of throwing.
    json header = json::parse(lines[0], nullptr, false);
    if (header.is_discarded() || !header.is_object() || !header.contains("glowshot_replay")) {
        error = where + " is not a Glowshot recording";
        return false;
    }
    try {
        // The integer test matters because json compares numbers by value, so a version written as
        // 1.0 would otherwise equal 1.
        if (!header.at("glowshot_replay").is_number_integer() || header.at("glowshot_replay") != FormatVersion) {
            error = where + " has format " + header.at("glowshot_replay").dump() + ", which this build does not read";
            return false;
        }
        const std::string build = header.at("build").get<std::string>();
        if (build != buildId) {
            error = where + " was made by another build (" + build + "; this is " + buildId +
                    "): a replay only reproduces a run on the build that recorded it";
            return false;
        }
    } catch (const std::exception&) {
        error = where + " has a damaged first line";
        return false;
    }
    Checksum checksum;
    checksum.Add(lines[0]);
    json end;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        json line = json::parse(lines[i], nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            // A last line like {"f":12,"mo without a line break is reported as truncated; the same
            // text in the middle of the file is reported as not a JSON object.
            error = i + 1 == lines.size() && !endsWithNewline ? where + " is cut off in its line " + std::to_string(i + 1) + " (truncated)"
                                                              : where + ": line " + std::to_string(i + 1) + " is not a JSON object (edited?)";
            return false;
        }
        if (line.contains("end")) {
            if (i + 1 != lines.size()) {
                error = where + ": line " + std::to_string(i + 1) + " ends the recording but more lines follow (edited?)";
                return false;
            }
            // Left out of the sum, just as FinishRecording leaves it out.
            end = std::move(line);
            break;
        }
        checksum.Add(lines[i]);
        if (line.contains("note")) {
            // A frame that is not a whole number becomes -1, which the checks below refuse.
            const json& f = line.contains("f") ? line["f"] : json();
            std::int64_t frame = -1;
            try {
                frame = Whole<std::int64_t>(f);
            } catch (const std::invalid_argument&) {
            }
            out.notes.emplace_back(frame, line["note"].is_string() ? line["note"].get<std::string>() : "");
        } else {
            out.events.push_back(std::move(line));
        }
    }
    // `end` is still null when no line with "end" was met.
    if (end.is_null()) {
        error = where + " has no end line: it is truncated (the recording run did not finish, or the file was cut)";
        return false;
    }
    if (!end.contains("check") || !end["check"].is_string() || end["check"].get<std::string>() != checksum.Hex()) {
        error = where + " was changed after it was recorded (its check sum does not match)";
        return false;
    }
    // The check sum matches: what follows only finds faults in a file written by a faulty build.
    try {
        out.build = header.at("build").get<std::string>();
        out.seed = Whole<std::uint32_t>(header.at("seed"));
        out.launch = header.at("launch");
        out.startStore = header.at("store");
        out.endStore = end.at("store");
        // get throws for a value that is not a string, so StartReplaying can later put each one
        // into the store without checking.
        for (auto* store : {&out.startStore, &out.endStore})
            for (auto& [k, v] : store->items()) (void)v.get<std::string>();
        const json& size = header.at("size");
        out.width = Whole<int>(size.at(0)), out.height = Whole<int>(size.at(1));
        if (out.width < 1 || out.height < 1 || out.width > 16384 || out.height > 16384) throw std::invalid_argument("size");
        out.frames = Whole<std::int64_t>(end.at("end"));
        if (out.frames < 0) throw std::invalid_argument("frames");
        std::int64_t last = 0;
        for (const json& e : out.events) {
            const std::int64_t f = Whole<std::int64_t>(e.at("f"));
            // Frames may repeat but not go back: 5, 5, 7 passes and 5, 4 is refused. Since `last`
            // begins at 0, a negative frame is refused too. PollEvents depends on this order.
            if (f < last || f > out.frames) throw std::invalid_argument("frame out of order");
            last = f;
            CheckEvent(e);
        }
        for (auto& [f, text] : out.notes)
            if (f < 0 || f > out.frames || text.empty()) throw std::invalid_argument("note");
    } catch (const std::exception&) {
        error = where + " is not laid out as a recording of this build";
        return false;
    }
    return true;
}

// Only notes what to do. The file is opened, and can fail to open, when the module starts.
void Replay::RecordTo(std::string path, std::string buildId, json launch) {
    State& s = S();
    s.mode = Mode::Record;
    s.path = std::move(path), s.buildId = std::move(buildId), s.launch = std::move(launch);
}

void Replay::Play(Recording recording) {
    State& s = S();
    s.mode = Mode::Replay;
    s.recording = std::move(recording);
}

void Replay::Stop() {
    State& s = S();
    // Still open only if Close did not finish the recording. Such a file has no end line, and Load
    // reports it as truncated.
    if (s.out.is_open()) s.out.close();
    s.mode = Mode::Off;
    // Frees the events and notes of the recording. The failure, problem, summary and notes of the
    // run itself are kept for the accessors below.
    s.recording = Recording{};
}

Replay::Mode Replay::CurrentMode() { return S().mode; }
bool Replay::Failed() { return S().failed; }
const std::string& Replay::Problem() { return S().problem; }
std::string Replay::Summary() { return S().summary; }
// Refers to the list inside State, which the next Startup clears; copy it to keep it longer.
const std::vector<std::pair<std::int64_t, std::string>>& Replay::Notes() { return S().notes; }

// Returns "missing" for a file that cannot be opened, a text no real sum can equal as those are 16
// hex digits. The content is hashed as one piece, byte for byte, so a changed line ending changes
// the result.
std::string Replay::FileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "missing";
    std::stringstream text;
    text << in.rdbuf();
    Checksum c;
    c.Add(text.str());
    return c.Hex();
}

}  // namespace Glowshot

ENGINE_MODULE(Glowshot::ReplayModule)
