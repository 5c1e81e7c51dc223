#pragma once
// Replay: recording a run's input and playing it back (--record FILE, --replay FILE).
//
// A recording is JSON lines. The first line names the format, the build, the random seed, the
// options that shape the session (level, scene, size, ...) and the saved progress the run started
// from. Then one line per input event, in the order the engine's input was fed (window, test or
// bot alike), each with the frame it was fed after: keys, text, mouse, touches, the controller's
// stick and button as each frame read them, window size, pause and focus changes. Lines "note"
// what the session did (a target hit, the level completed) for the replay to compare. The last
// line holds the frame count, the saved progress at the end and a check sum of every line before.
//
// Both runs advance every frame by the fixed frame time, so game time and real time follow the
// frames. A replay starts from the recorded progress in memory (the player's store is never
// touched), blocks the window's own input, feeds the recorded events at their frames, and at the
// end compares its notes and its final progress with the recording's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Glowshot {

/// A recording read back and checked.
struct Recording {
    std::string build;
    std::uint32_t seed = 0;
    /// The options that shape the session, as recorded (see Replay::LaunchFields).
    nlohmann::json launch;
    /// The saved progress (store keys and texts) at the start and at the end.
    nlohmann::json startStore, endStore;
    int width = 0, height = 0;
    std::int64_t frames = 0;
    /// Input and window events, in order; each has "f".
    std::vector<nlohmann::json> events;
    /// Notes: frame and text.
    std::vector<std::pair<std::int64_t, std::string>> notes;
};

class Replay {
public:
    enum class Mode { Off, Record, Replay };

    /// Reads and checks `path`; false with a message naming the fault when it is not a complete,
    /// unchanged recording of this build.
    static bool Load(const std::string& path, const std::string& buildId, Recording& out, std::string& error);

    /// The next runtime records into `path` (opened when the runtime starts). `launch` is written
    /// into the header.
    static void RecordTo(std::string path, std::string buildId, nlohmann::json launch);
    /// The next runtime plays `recording` back.
    static void Play(Recording recording);
    /// Back to no recording and no replay (tests).
    static void Stop();
    static Mode CurrentMode();

    /// Whether recording failed (the file could not be written), or the replay did not reproduce
    /// the recording; with the first difference in Problem().
    static bool Failed();
    static const std::string& Problem();
    /// One line on how the replay went (or where the recording went).
    static std::string Summary();
    /// What this run noted so far (hits, completions), frame and text.
    static const std::vector<std::pair<std::int64_t, std::string>>& Notes();

    /// A hash of a file's bytes as hex ("missing" when it cannot be read): the remote configuration
    /// and ads settings files a recording used are checked by it.
    static std::string FileHash(const std::string& path);
};

}  // namespace Glowshot
