#pragma once
// Internals of the tweening library: the pooled tween records and the table that owns them.
// Nothing outside src/engine/tween includes this.
#include <cstdint>
#include <functional>
#include <memory>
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

    // callbacks
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    TweenCallback onKill;

    bool Endless() const { return loops < 0; }
    double FullDuration() const { return loops < 0 ? -1.0 : double(duration) * loops; }
};

/// The table of all tweens and the per-frame update.
class TweenTable {
public:
    static TweenTable& Instance();

    TweenCore& Create(TweenKind kind);
    /// The live record a handle names, or nullptr.
    TweenCore* Resolve(std::uint32_t index, std::uint32_t generation);
    TweenCore& At(std::uint32_t index) { return *_cores[index]; }

    void Update(float deltaTime, float unscaledDeltaTime);
    /// Kills a top-level tween (or the sequence that holds it). `complete` jumps to the end first.
    void Kill(TweenCore& core, bool complete, bool runCallbacks);
    void Complete(TweenCore& core);
    /// Places `child` in `sequence` at `at` seconds (plus the child's own delay).
    bool Insert(TweenCore& sequence, TweenCore& child, double at);
    bool InsertCallback(TweenCore& sequence, TweenCallback callback, double at);
    void Shift(TweenCore& sequence, double seconds);

    int ForEachMatching(const TweenId& key, const std::function<bool(TweenCore&)>& fn);
    int ActiveCount() const;
    void Reset();

private:
    TweenTable() = default;
    void Step(TweenCore& core, double dt);
    void Startup(TweenCore& core);
    /// Moves a top-level tween's play position forward by dt; true when it finished.
    bool Advance(TweenCore& root, TweenCore& core, double dt);
    /// Sets the position inside the current loop and applies it.
    void GotoInLoop(TweenCore& root, TweenCore& core, double position);
    void BeginLoop(TweenCore& root, TweenCore& core);
    /// Sets a nested tween's position over all its loops.
    void GotoTotal(TweenCore& root, TweenCore& core, double total);
    void ApplyTimeline(TweenCore& root, TweenCore& sequence, double from, double to);
    void ApplyValue(TweenCore& core, float progress);
    void Rewind(TweenCore& root, TweenCore& sequence);
    void Capture(TweenCore& core);
    void BuildPath(TweenCore& core);
    bool Gone(const TweenCore& core) const;
    /// After a user callback: is the tween still running (not killed, target alive)?
    bool Running(TweenCore& root, std::uint32_t generation);
    bool Invoke(TweenCore& root, const TweenCallback& callback);
    void MarkDead(TweenCore& core);
    void Release(TweenCore& core);
    void Compact();

    std::vector<std::unique_ptr<TweenCore>> _cores;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _active;  // top-level tweens in creation order
    std::vector<std::uint32_t> _dead;    // killed, waiting to go back to the pool
    int _live = 0;
    int _updating = 0;
    bool _resetPending = false;
};

}  // namespace Engine::detail
