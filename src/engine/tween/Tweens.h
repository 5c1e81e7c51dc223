#pragma once
// Tweens: the entry points of the tweening library.
//
// Sections: transform tweens · path tweens · tweens of any value (the extension point for UI
// graphics, canvas groups and material properties) · delayed calls and sequences · control by id
// or target · the update (driven by the engine module each frame, after routines).
//
//   Tweens::LocalMove(t, {0, 1, 0}, 0.3f).SetEase(Ease::OutBack).SetUpdate(true).SetId(this);
//   Tweens::To([m] { return m->GetFloat("_Fade"); }, [m](float v) { m->SetFloat("_Fade", v); }, 1.0f, 0.5f)
//       .SetTarget(m);                                      // dies with the material
//   Tweens::DelayedCall(this, 1.7f, [this] { Throw(); });   // killed with this object
//   Tweens::Kill(this);                                     // every tween with id or target `this`
//
// Values are read when a tween starts (after its delay), so tweens placed one after another in a
// sequence each start where the previous one ended. Scaled tweens follow the engine's time scale
// (Time::TimeScale), never a clock of the clock package; unscaled ones run on real time. A tween
// whose target, owner (SetLink) or object id is destroyed stops without running any callback.
#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Transform;

namespace detail {
/// Type-erased access to an animated value of up to four numbers.
struct TweenValueAccess {
    std::function<void(double*)> get;
    std::function<void(const double*)> set;
    std::uint8_t count = 1;
    /// Interpolate as a rotation (shortest spherical path) instead of per number.
    bool rotation = false;
    /// Round each number (integer values).
    bool round = false;
};
Tween CreateValueTween(TweenValueAccess access, const double* end, float duration, Object* target);

/// How each supported value type packs into numbers.
template <class T>
struct TweenValueTraits {
    static constexpr bool supported = false;
};
template <class T>
    requires std::is_arithmetic_v<T> && (!std::is_same_v<T, bool>)
struct TweenValueTraits<T> {
    static constexpr bool supported = true;
    static constexpr std::uint8_t count = 1;
    static constexpr bool round = std::is_integral_v<T>;
    static void Pack(const T& v, double* o) { o[0] = static_cast<double>(v); }
    static T Unpack(const double* i) { return static_cast<T>(i[0]); }
};
template <int N>
struct TweenVectorTraits {
    static constexpr bool supported = true;
    static constexpr std::uint8_t count = N;
    static constexpr bool round = false;
};
template <>
struct TweenValueTraits<Vector2> : TweenVectorTraits<2> {
    static void Pack(const Vector2& v, double* o) { o[0] = v.x, o[1] = v.y; }
    static Vector2 Unpack(const double* i) { return {float(i[0]), float(i[1])}; }
};
template <>
struct TweenValueTraits<Vector3> : TweenVectorTraits<3> {
    static void Pack(const Vector3& v, double* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
    static Vector3 Unpack(const double* i) { return {float(i[0]), float(i[1]), float(i[2])}; }
};
template <>
struct TweenValueTraits<Vector4> : TweenVectorTraits<4> {
    static void Pack(const Vector4& v, double* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
    static Vector4 Unpack(const double* i) { return {float(i[0]), float(i[1]), float(i[2]), float(i[3])}; }
};
template <>
struct TweenValueTraits<Color> : TweenVectorTraits<4> {
    static void Pack(const Color& v, double* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
    static Color Unpack(const double* i) { return {float(i[0]), float(i[1]), float(i[2]), float(i[3])}; }
};
template <>
struct TweenValueTraits<Quaternion> : TweenVectorTraits<4> {
    static void Pack(const Quaternion& q, double* o) { o[0] = q.x, o[1] = q.y, o[2] = q.z, o[3] = q.w; }
    static Quaternion Unpack(const double* i) { return Quaternion(float(i[3]), float(i[0]), float(i[1]), float(i[2])); }
};
}  // namespace detail

/// Starts, finds and stops tweens; all on the main thread.
class Tweens {
public:
    Tweens() = delete;

    // ---- transforms (target: the transform) ----
    /// World position to `end` over `duration` seconds.
    static Tween Move(Transform* transform, const Vector3& end, float duration);
    /// One axis of the world position; the other axes stay free for other code or tweens.
    static Tween MoveX(Transform* transform, float end, float duration);
    /// See MoveX.
    static Tween MoveY(Transform* transform, float end, float duration);
    /// See MoveX.
    static Tween MoveZ(Transform* transform, float end, float duration);
    /// Local position (in the parent's space) to `end`.
    static Tween LocalMove(Transform* transform, const Vector3& end, float duration);
    /// One axis of the local position.
    static Tween LocalMoveX(Transform* transform, float end, float duration);
    /// See LocalMoveX.
    static Tween LocalMoveY(Transform* transform, float end, float duration);
    /// See LocalMoveX.
    static Tween LocalMoveZ(Transform* transform, float end, float duration);
    /// World rotation to `end` along the shortest way.
    static Tween Rotate(Transform* transform, const Quaternion& end, float duration);
    /// World rotation to Euler angles (degrees), along the shortest way.
    static Tween Rotate(Transform* transform, const Vector3& endEulerDegrees, float duration);
    /// Local rotation to `end` along the shortest way.
    static Tween LocalRotate(Transform* transform, const Quaternion& end, float duration);
    /// Local rotation to Euler angles (degrees), along the shortest way.
    static Tween LocalRotate(Transform* transform, const Vector3& endEulerDegrees, float duration);
    /// Local scale to `end`.
    static Tween Scale(Transform* transform, const Vector3& end, float duration);
    /// Local scale to `end` on all three axes.
    static Tween Scale(Transform* transform, float end, float duration);

    // ---- paths ----
    /// Moves along a Catmull-Rom curve from the world position at start through `waypoints`, in
    /// full 3D, at an even speed measured with `resolution` samples per segment.
    static Tween Path(Transform* transform, std::span<const Vector3> waypoints, float duration, int resolution = 10);
    /// Path with the waypoints written in place.
    static Tween Path(Transform* transform, std::initializer_list<Vector3> waypoints, float duration, int resolution = 10) {
        return Path(transform, std::span<const Vector3>(waypoints.begin(), waypoints.size()), duration, resolution);
    }
    /// The same with waypoints in the parent's space (local position).
    static Tween LocalPath(Transform* transform, std::span<const Vector3> waypoints, float duration, int resolution = 10);
    /// A point on the Catmull-Rom curve through `points` (at least one) at `fraction` of its length;
    /// what path tweens follow.
    static Vector3 PathPoint(std::span<const Vector3> points, float fraction, int resolution = 10);

    // ---- any value ----
    /// Animates a value through a getter and a setter: float, double, integers (rounded), Vector2/3/4,
    /// Color, Quaternion (shortest rotation). The getter is read when the tween starts. Give the
    /// animated object with SetTarget so the tween dies with it.
    template <class Getter, class Setter>
    static Tween To(Getter getter, Setter setter, std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> end, float duration) {
        return To(nullptr, std::move(getter), std::move(setter), end, duration);
    }
    /// The same with the target given at once (a material, a graphic, a canvas group).
    template <class Getter, class Setter>
    static Tween To(Object* target, Getter getter, Setter setter, std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> end,
                    float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        using Traits = detail::TweenValueTraits<T>;
        static_assert(Traits::supported, "Tweens::To animates numbers, vectors, colours and quaternions");
        detail::TweenValueAccess access;
        access.get = [getter](double* out) mutable { Traits::Pack(getter(), out); };
        access.set = [setter](const double* in) mutable { setter(Traits::Unpack(in)); };
        access.count = Traits::count;
        access.rotation = std::is_same_v<T, Quaternion>;
        access.round = Traits::round;
        double packed[4] = {0, 0, 0, 0};
        Traits::Pack(end, packed);
        return detail::CreateValueTween(std::move(access), packed, duration, target);
    }

    // ---- delayed calls and sequences ----
    /// Calls `callback` after `delay` seconds (scaled unless `ignoreTimeScale`).
    static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);
    /// The same identified by `owner`: Kill(owner) cancels it, and it is dropped when the owner dies.
    static Tween DelayedCall(const TweenId& owner, float delay, TweenCallback callback, bool ignoreTimeScale = false);
    /// A new, empty sequence (linear ease, one loop, scaled time).
    static Sequence CreateSequence();

    // ---- control by id or target ----
    /// Kills every running tween whose id or target is `idOrTarget`; with `complete` each first
    /// jumps to its end. Returns how many were killed.
    static int Kill(const TweenId& idOrTarget, bool complete = false);
    /// Kills every running tween.
    static int KillAll(bool complete = false);
    /// Completes every matching tween (endless ones are left running). Returns how many completed.
    static int Complete(const TweenId& idOrTarget);
    /// Pauses every matching tween; returns how many matched.
    static int Pause(const TweenId& idOrTarget);
    /// Resumes every matching tween; returns how many matched.
    static int Play(const TweenId& idOrTarget);
    /// Whether a running tween has this id or target (and, with `playingOnly`, is not paused).
    static bool IsTweening(const TweenId& idOrTarget, bool playingOnly = false);
    /// Tweens alive, counting those inside sequences.
    static int ActiveCount();

    // ---- the update (engine internals, tests, benchmarks) ----
    /// Advances scaled tweens by `deltaTime` and unscaled ones by `unscaledDeltaTime`.
    static void Update(float deltaTime, float unscaledDeltaTime);
    /// Drops every tween without callbacks (quit, tests). Keeps the pooled storage.
    static void Reset();
};

}  // namespace Engine
