/*
 * Turns calls such as Move, Path or DelayedCall into filled-in records in one shared tween table,
 * and forwards control by key to that same table. Each start function checks its input, asks the
 * table for a core of the right kind, writes the end value and duration into it, and returns a
 * small handle. Nothing is animated here and no start value is read: the table does the work when
 * Update is called, which the engine module at the bottom does after each frame's update. Shutdown
 * and a reset hook both empty the table through Reset.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine {
namespace {
using detail::NoTween;
using detail::TweenCore;
using detail::TweenKind;
using detail::TweenTable;

TweenTable& Table() { return TweenTable::Instance(); }

float Seconds(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }

// The handle carries an index and a generation, not a pointer to the core.
Tween HandleOf(const TweenCore& c) { return Tween(c.index, c.generation); }

// The null check comes before Create, so a failed call takes no place in the table and the caller
// gets a default-constructed Tween. `what` is used only to name the public function in the
// warning.
Tween TransformTween(const char* what, TweenKind kind, Transform* transform, const Vector3& end, std::uint8_t axisMask, float duration) {
    if (!transform) {
        Debug::LogWarning(std::string("Tweens::") + what + ": the transform is missing; no tween was started.");
        return {};
    }
    TweenCore& c = Table().Create(kind);
    c.transform = transform;
    // Set besides c.transform because Kill and the other calls by key match on the target.
    c.target.Reset(transform);
    c.count = 3;
    c.axisMask = axisMask;
    // All three numbers are stored even for a single-axis tween. MoveY to 5 stores {0, 5, 0} with
    // mask 2, so the zeros are fillers and only the mask tells them from real end values.
    c.to[0] = end.x, c.to[1] = end.y, c.to[2] = end.z;
    c.duration = Seconds(duration);
    return HandleOf(c);
}

Tween RotationTween(const char* what, TweenKind kind, Transform* transform, const Quaternion& end, float duration) {
    if (!transform) {
        Debug::LogWarning(std::string("Tweens::") + what + ": the transform is missing; no tween was started.");
        return {};
    }
    // The end is stored at unit length: (0, 0, 0, 2) becomes (0, 0, 0, 1). A zero quaternion
    // describes no rotation, and one with NaN parts also fails the comparison, so both end as
    // identity.
    Quaternion q = glm::length(end) > 0 ? glm::normalize(end) : Rotations::Identity();
    TweenCore& c = Table().Create(kind);
    c.transform = transform;
    c.target.Reset(transform);
    c.count = 4;
    c.rotation = true;
    // The order x, y, z, w must match TweenValueTraits<Quaternion>::Pack, which fills the same
    // array for value tweens.
    c.to[0] = q.x, c.to[1] = q.y, c.to[2] = q.z, c.to[3] = q.w;
    c.duration = Seconds(duration);
    return HandleOf(c);
}

Tween PathTween(const char* what, TweenKind kind, Transform* transform, std::span<const Vector3> waypoints, float duration, int resolution) {
    if (!transform) {
        Debug::LogWarning(std::string("Tweens::") + what + ": the transform is missing; no tween was started.");
        return {};
    }
    TweenCore& c = Table().Create(kind);
    c.transform = transform;
    c.target.Reset(transform);
    // The points are copied into the core, so the caller's span, or the braced list behind the
    // other Path overload, need only live for this call.
    c.waypoints.assign(waypoints.begin(), waypoints.end());
    // Keeps at least one sample per segment and caps the cost: 0 becomes 1 and 5000 becomes 1000.
    c.resolution = std::clamp(resolution, 1, 1000);
    c.duration = Seconds(duration);
    return HandleOf(c);
}

// One bit per axis, so masks combine by addition: 1 + 2 + 4 = 7 selects all three.
constexpr std::uint8_t X = 1, Y = 2, Z = 4, XYZ = 7;
}  // namespace

namespace detail {
// Backs the Tweens::To templates, which have already erased the value type into two functions on
// doubles. `target` may be null, in which case the tween has no target to be found by.
Tween CreateValueTween(TweenValueAccess access, const double* end, float duration, Object* target) {
    TweenCore& c = Table().Create(TweenKind::Value);
    c.getter = std::move(access.get);
    c.setter = std::move(access.set);
    c.count = access.count;
    c.rotation = access.rotation;
    c.round = access.round;
    // Copies four numbers whatever `count` says, so `end` must point at four readable doubles.
    // Tweens::To meets this with a zero-filled array of four.
    for (int i = 0; i < 4; ++i) c.to[i] = end[i];
    c.duration = Seconds(duration);
    if (target) c.target.Reset(target);
    return HandleOf(c);
}
}  // namespace detail

Tween Tweens::Move(Transform* t, const Vector3& end, float d) { return TransformTween("Move", TweenKind::Position, t, end, XYZ, d); }
Tween Tweens::MoveX(Transform* t, float end, float d) { return TransformTween("MoveX", TweenKind::Position, t, {end, 0, 0}, X, d); }
Tween Tweens::MoveY(Transform* t, float end, float d) { return TransformTween("MoveY", TweenKind::Position, t, {0, end, 0}, Y, d); }
Tween Tweens::MoveZ(Transform* t, float end, float d) { return TransformTween("MoveZ", TweenKind::Position, t, {0, 0, end}, Z, d); }
Tween Tweens::LocalMove(Transform* t, const Vector3& end, float d) { return TransformTween("LocalMove", TweenKind::LocalPosition, t, end, XYZ, d); }
Tween Tweens::LocalMoveX(Transform* t, float end, float d) { return TransformTween("LocalMoveX", TweenKind::LocalPosition, t, {end, 0, 0}, X, d); }
Tween Tweens::LocalMoveY(Transform* t, float end, float d) { return TransformTween("LocalMoveY", TweenKind::LocalPosition, t, {0, end, 0}, Y, d); }
Tween Tweens::LocalMoveZ(Transform* t, float end, float d) { return TransformTween("LocalMoveZ", TweenKind::LocalPosition, t, {0, 0, end}, Z, d); }
Tween Tweens::Rotate(Transform* t, const Quaternion& end, float d) { return RotationTween("Rotate", TweenKind::Rotation, t, end, d); }
// The angles become one quaternion first, so whole turns are lost: 370 degrees about an axis ends
// just as 10 does.
Tween Tweens::Rotate(Transform* t, const Vector3& euler, float d) { return RotationTween("Rotate", TweenKind::Rotation, t, Rotations::Euler(euler), d); }
Tween Tweens::LocalRotate(Transform* t, const Quaternion& end, float d) { return RotationTween("LocalRotate", TweenKind::LocalRotation, t, end, d); }
Tween Tweens::LocalRotate(Transform* t, const Vector3& euler, float d) {
    return RotationTween("LocalRotate", TweenKind::LocalRotation, t, Rotations::Euler(euler), d);
}
Tween Tweens::Scale(Transform* t, const Vector3& end, float d) { return TransformTween("Scale", TweenKind::LocalScale, t, end, XYZ, d); }
Tween Tweens::Scale(Transform* t, float end, float d) { return TransformTween("Scale", TweenKind::LocalScale, t, Vector3(end), XYZ, d); }

Tween Tweens::Path(Transform* t, std::span<const Vector3> waypoints, float d, int resolution) {
    return PathTween("Path", TweenKind::Path, t, waypoints, d, resolution);
}
Tween Tweens::LocalPath(Transform* t, std::span<const Vector3> waypoints, float d, int resolution) {
    return PathTween("LocalPath", TweenKind::LocalPath, t, waypoints, d, resolution);
}
Vector3 Tweens::PathPoint(std::span<const Vector3> points, float fraction, int resolution) {
    return detail::PathPointOf(points, fraction, resolution);
}

// A delay is a tween that animates nothing: the wait is stored as its duration and the callback as
// its payload. A negative or non-finite delay counts as 0.
Tween Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    TweenCore& c = Table().Create(TweenKind::Delay);
    c.duration = Seconds(delay);
    c.payload = std::move(callback);
    c.ignoreTimeScale = ignoreTimeScale;
    return HandleOf(c);
}

Tween Tweens::DelayedCall(const TweenId& owner, float delay, TweenCallback callback, bool ignoreTimeScale) {
    Tween t = DelayedCall(delay, std::move(callback), ignoreTimeScale);
    t.SetId(owner);
    return t;
}

Sequence Tweens::CreateSequence() {
    TweenCore& c = Table().Create(TweenKind::Sequence);
    return Sequence(c.index, c.generation);
}

int Tweens::Kill(const TweenId& key, bool complete) {
    return Table().ForEachMatching(key, [complete](TweenCore& c) { Table().Kill(c, complete, true); });
}

// Passes an empty key and a final true, which Kill leaves out, to widen the match from one key to
// every tween.
int Tweens::KillAll(bool complete) {
    return Table().ForEachMatching(TweenId(), [complete](TweenCore& c) { Table().Kill(c, complete, true); }, true);
}

// Keeps its own count because the table's count includes the endless tweens skipped here: with
// three matches, one of them endless, the result is 2.
int Tweens::Complete(const TweenId& key) {
    int completed = 0;
    Table().ForEachMatching(key, [&completed](TweenCore& c) {
        if (c.Endless()) return;
        ++completed;
        Table().Complete(c);
    });
    return completed;
}

// The result counts matches, not changes, so a tween that was already paused is included. Play
// counts the same way.
int Tweens::Pause(const TweenId& key) {
    return Table().ForEachMatching(key, [](TweenCore& c) { c.paused = true; });
}

int Tweens::Play(const TweenId& key) {
    return Table().ForEachMatching(key, [](TweenCore& c) { c.paused = false; });
}

// One pass gathers both answers. With two matching tweens that are both paused, matched is 2 and
// playing is 0, so the result is true by default and false with playingOnly.
bool Tweens::IsTweening(const TweenId& key, bool playingOnly) {
    int playing = 0;
    int matched = Table().ForEachMatching(key, [&playing](TweenCore& c) { playing += c.paused ? 0 : 1; });
    return playingOnly ? playing > 0 : matched > 0;
}

int Tweens::ActiveCount() { return Table().ActiveCount(); }

void Tweens::Update(float deltaTime, float unscaledDeltaTime) { Table().Update(deltaTime, unscaledDeltaTime); }

void Tweens::Reset() { Table().Reset(); }

namespace {
/// Drives every tween once a frame, after Update, routines and task continuations.
class TweenModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Tweens"; }
    void AfterUpdate(float deltaTime, float unscaledDeltaTime) override { Tweens::Update(deltaTime, unscaledDeltaTime); }
    // Callbacks may hold objects of the runtime that is going away.
    void Shutdown() override { Tweens::Reset(); }
};

// The comma expression runs Register for its side effect while static objects are initialised,
// then yields true, which gives the constant a value. Nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool registeredReset = (ResetHooks::Register("Tweens", [] { Tweens::Reset(); }), true);
}  // namespace

ENGINE_MODULE(TweenModule)

}  // namespace Engine
