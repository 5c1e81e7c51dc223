#pragma once
// Soak: the bot plays many levels one after another in one process, through the game's own level
// flow (after each result the next level loads; the catalogue wraps; a lost level is skipped and
// counts), and after each level it measures what a long session could pile up:
//
//   - products: factory products (projectiles, characters, effects, ...) still alive once the
//     level's location has unloaded, split into handed out and pooled. The factories live in the
//     location, so anything left over is an object that escaped its pool;
//   - objects: every engine object alive at that moment (a steady figure: nothing piles up);
//   - scenes: the scenes open while the next level is being played (the first scene and the
//     location; a screen left behind shows as a third). The holder of the objects kept across
//     loads is not a scene anyone loads and is not counted;
//   - resident memory and the heap in use, and the error entries written to the log during the
//     level.
//
//   glowshot --autoplay --soak 1000 --headless --data-dir /tmp/soak
//
// GLOWSHOT_SOAK_CENSUS=K prints the live engine objects by type every K levels to standard error,
// with the change since the census before (slow: meant for finding what piles up).
//
// One line per level ("soak <n>/<N> ..."), then a summary ("soak: ..."). The run ends once the
// last level's location has unloaded; the exit code is 0 when all N levels were played. Three
// levels in a row that end without their location unloading (the flow is stuck) end it early.
#include <cstddef>
#include <string>
#include <vector>

namespace Glowshot {

/// What was measured after one level.
struct SoakRecord {
    int count = 0;            // 1-based, in the order played
    std::string result;       // the bot's line for the level
    bool won = false;
    int productsHandedOut = 0;  // products alive after the unload whose object is active
    int productsPooled = 0;     // ... and inactive (waiting in a pool)
    std::string productTypes;   // "CustomVfx x3, Character x1" when any is left
    std::size_t objects = 0;    // live engine objects after the unload
    std::vector<std::string> scenes;  // open while the next level is played
    double residentMB = 0;
    double heapMB = 0;          // bytes the allocator has handed out and not had back (0: unknown)
    int errors = 0;             // error and exception entries logged during the level
    bool unloaded = true;       // false: the level ended without its location unloading
    bool nextStarted = true;    // false: the scenes were listed with the next level still in its menu
};

class Soak {
public:
    /// Turns the soak on for `levels` levels (the bot with it); call before Runtime::Run.
    static void Enable(int levels);
    static bool Enabled();
    /// After the run: prints the summary line; 0 when every level asked for was played.
    static int Report();

    /// The process's resident set in MB (0 where it cannot be read).
    static double ResidentMB();
    /// The heap in use in MB, as the C library's allocator counts it (0 where it cannot tell):
    /// memory that grows here is held by the program; resident memory that grows while this stays
    /// is the allocator's own (fragments it keeps).
    static double HeapMB();
    /// The one line printed for a record.
    static std::string Describe(const SoakRecord& record, int levels);
};

}  // namespace Glowshot
