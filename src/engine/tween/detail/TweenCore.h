#pragma once
// Internals of the tweening library: the pooled tween records and the table that owns them.
// Nothing outside src/engine/tween includes this.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurve.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/Tweens.h"

namespace Engine {
class Transform;
}

namespace Engine::detail {

inline constexpr std::uint32_t NoTween = 0xFFFFFFFFu;

enum class TweenKind : std::uint8_t {
    Delay,          // no value: a delayed call, or a tween that only times callbacks
    Value,          // getter and setter
    LocalPosition,
    Position,
    LocalRotation,
    Rotation,
    LocalScale,
    LocalPath,
    Path,
    Sequence,
};

enum class TweenState : std::uint8_t { Free, Active, Dead };

/// One entry of a sequence's timeline: a nested tween, or a callback (child == NoTween).
struct SequenceItem {
    double start = 0;
    double end = 0;
    std::uint32_t child = NoTween;
    TweenCallback callback;
};

/// A pooled tween record. Reused after the tween ends, so its vectors keep their capacity and a
/// warmed-up pool creates tweens without allocating.
struct TweenCore {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Delay;

    // settings
    bool ignoreTimeScale = false;
    bool paused = false;
    bool useCurve = false;
    Ease ease = Easing::Default;
    EaseCurve curve;
    float duration = 0;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    TweenId id;
    Ref<Object> target;
    Ref<Object> link;
    std::uint32_t parent = NoTween;

    // play state
    bool delayDone = false;
    bool started = false;
    bool completeFired = false;
    double delayElapsed = 0;
    int loop = 0;
    double position = 0;  // within the current loop, [0, duration]

    // values
    std::uint8_t count = 0;
    std::uint8_t axisMask = 0x0F;
    bool rotation = false;
    bool round = false;
    double from[4] = {0, 0, 0, 0};
    double to[4] = {0, 0, 0, 0};
    Transform* transform = nullptr;
    std::function<void(double*)> getter;
    std::function<void(const double*)> setter;

    // paths: waypoints as given, then at start the curve's points and its length table
    std::vector<Vector3> waypoints;
    std::vector<Vector3> pathPoints;
    std::vector<float> pathLengths;
    int resolution = 10;

    // sequences
    std::vector<SequenceItem> items;
    double lastInsert = 0;
    double timeline = -1;  // playhead; -1 before the start of a loop

    // callbacks (payload: what a delayed call calls, before on-complete)
    TweenCallback payload;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    TweenCallback onKill;

    bool Endless() const { return loops < 0; }
    double FullDuration() const { return loops < 0 ? -1.0 : double(duration) * loops; }
};

/// A point on the Catmull-Rom path through `points` at `fraction` of its length.
Vector3 PathPointOf(std::span<const Vector3> points, float fraction, int resolution);

/// The table of all tweens and the per-frame update.
class TweenTable {
public:
    static TweenTable& Instance();

    /// A fresh active record at the end of the update order.
    TweenCore& Create(TweenKind kind);
    /// The live record a handle names, or nullptr.
    TweenCore* Resolve(std::uint32_t index, std::uint32_t generation);
    TweenCore& At(std::uint32_t index) { return *_cores[index]; }
    /// The top-level tween that holds `core` (itself when not nested).
    TweenCore* Root(TweenCore& core);

    void Update(float deltaTime, float unscaledDeltaTime);
    /// Kills the top-level tween holding `core`; `complete` jumps to the end first; without
    /// `runCallbacks` nothing of the tween runs (its target or owner died).
    void Kill(TweenCore& core, bool complete, bool runCallbacks);
    /// Completes and kills; nothing for endless tweens.
    void Complete(TweenCore& core);
    /// Places `child` in sequence `s` at `at` seconds (plus the child's own delay); `front` puts it
    /// before items that start at the same time.
    bool Insert(TweenCore& s, TweenCore& child, double at, bool front = false);
    bool InsertCallback(TweenCore& s, TweenCallback callback, double at, bool front = false);
    /// Moves everything in `s` later by `seconds`.
    bool Shift(TweenCore& s, double seconds);
    bool CanEdit(const TweenCore& sequence, const char* what);

    /// Calls `fn` for each top-level tween whose id or target is `key` (every one with `all`);
    /// returns how many matched.
    int ForEachMatching(const TweenId& key, const std::function<void(TweenCore&)>& fn, bool all = false);
    int ActiveCount() const;
    void Reset();

    /// Brackets anything that may run user callbacks: records are only recycled when the
    /// outermost bracket closes.
    void Enter();
    void Leave();

private:
    TweenTable() = default;
    void Step(TweenCore& core, double dt);
    bool Startup(TweenCore& root, TweenCore& core);
    /// Moves a top-level tween forward by dt; true when it has just finished its last loop.
    bool Advance(TweenCore& core, double dt);
    /// Sets the position inside the current loop and applies it; false when the root stopped.
    bool GotoInLoop(TweenCore& root, TweenCore& core, double position);
    void BeginLoop(TweenCore& core);
    /// Sets a nested tween's position over all of its loops.
    bool GotoTotal(TweenCore& root, TweenCore& core, double total);
    bool PlayChild(TweenCore& root, const SequenceItem& item, double playhead);
    bool ApplyTimeline(TweenCore& root, TweenCore& sequence, double from, double to);
    /// One piece of a timeline move that crosses no start or end of an item.
    bool ApplySegment(TweenCore& root, TweenCore& sequence, double from, double to);
    bool ApplyValue(TweenCore& core, float eased);
    /// Puts a restarting sequence's tweens back at their start values, without callbacks.
    void Rewind(TweenCore& sequence);
    bool Capture(TweenCore& core);
    void CompleteNow(TweenCore& core);
    bool FireComplete(TweenCore& root, TweenCore& core);
    bool Gone(const TweenCore& core) const;
    /// After a user callback: is the root still running (not killed, nothing it needs destroyed)?
    bool Running(TweenCore& root, std::uint32_t generation);
    bool Invoke(TweenCore& root, const TweenCallback& callback);
    /// Runs the callback held in `slot` of `owner` (a tween within `root`).
    bool Invoke(TweenCore& root, TweenCore& owner, TweenCallback& slot);
    void MarkDead(TweenCore& core);
    void Release(TweenCore& core);

    std::vector<std::unique_ptr<TweenCore>> _cores;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _active;  // top-level tweens in creation order
    std::vector<std::uint32_t> _dead;    // killed, waiting to go back to the pool
    int _live = 0;
    int _busy = 0;
    bool _dirty = false;
};

}  // namespace Engine::detail
