#pragma once
// Tween and Sequence: handles to running animations of the tweening library (see Tweens.h for how
// to start them).
//
//   Tween t = Tweens::LocalMove(transform, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetId(this);
//   Sequence s = Tweens::CreateSequence().SetId(this).SetUpdate(true);
//   s.Append(Tweens::Scale(transform, 1.1f, 0.2f)).AppendInterval(0.3f).AppendCallback([this] { Done(); });
//   t.Kill();            // no further callback of t runs (its on-kill callback runs now)
//
// A handle is a small value (slot and generation): copy it freely. Once its tween has finished or
// been killed the handle is stale: IsActive() is false and every call on it does nothing, so a
// stored handle never reaches a recycled tween. Settings given after a tween has started, or
// timing settings of a tween already placed in a sequence, are ignored.
#include <cstdint>
#include <functional>

#include "engine/core/Enum.h"
#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurve.h"
#include "engine/tween/TweenId.h"

namespace Engine {

class Object;
class Tween;
class Sequence;

/// How a tween with several loops plays each new loop.
enum class LoopType : int { Restart = 0, Yoyo = 1 };
ENGINE_ENUM(LoopType, Restart, Yoyo)

/// Callbacks of tweens take nothing and return nothing; small captures cost no allocation.
using TweenCallback = std::function<void()>;

/// The controls shared by single tweens and sequences; each setter returns the handle for chaining.
template <class Self>
class TweenControls {
public:
    /// True while the tween exists: not finished, not killed.
    bool IsActive() const;
    /// Active and not paused (also during its start delay).
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    /// The curve of value over time. Single tweens default to out-quad, sequences to linear.
    Self& SetEase(Ease ease);
    /// A custom curve (copied into the tween).
    Self& SetEase(const EaseCurve& curve);
    /// Seconds to wait before starting; negative counts as 0.
    Self& SetDelay(float seconds);
    /// Number of plays (-1: endless; 0 counts as 1) and how each new play begins.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// true: runs on real time, unaffected by the engine's time scale. false (default): scaled time.
    Self& SetUpdate(bool ignoreTimeScale);
    /// Identifies the tween for Tweens::Kill; an engine-object id is also an owner (see TweenId).
    Self& SetId(const TweenId& id);
    /// The object the tween animates; tweens made by Tweens set it themselves. When it is
    /// destroyed the tween stops silently.
    Self& SetTarget(Object* target);
    /// An extra owner: when it is destroyed the tween stops silently.
    Self& SetLink(Object* owner);

    /// Runs once, when the tween starts after its delay.
    Self& OnStart(TweenCallback callback);
    /// Runs after every update that moved the tween.
    Self& OnUpdate(TweenCallback callback);
    /// Runs once, when the last loop ends (or on Complete).
    Self& OnComplete(TweenCallback callback);
    /// Runs once when the tween goes away: killed, or finished. Not when its target or owner died.
    Self& OnKill(TweenCallback callback);

    /// Stops the tween. With `complete`, it first jumps to its end, running what the end runs
    /// (on-complete, a sequence's remaining callbacks). Endless tweens cannot complete.
    void Kill(bool complete = false);
    /// Jumps to the end and finishes (on-complete, then on-kill); nothing for endless tweens.
    void Complete();
    /// Holds the tween where it is (also during its delay).
    void Pause();
    /// Resumes a paused tween.
    void Play();

    /// Seconds of one loop, or of all loops (-1 for endless ones) with `includeLoops`.
    float Duration(bool includeLoops = true) const;
    /// Seconds played, not counting the delay (within the current loop without `includeLoops`).
    float Elapsed(bool includeLoops = true) const;
    /// Loops finished so far.
    int CompletedLoops() const;
    /// The id given with SetId (none if unset).
    TweenId Id() const;

    /// Forgets the tween (the tween itself keeps running).
    void Reset() { _index = 0, _generation = 0; }
    /// Same tween (two empty handles are equal).
    bool operator==(const TweenControls& o) const { return _index == o._index && _generation == o._generation; }

    /// Engine internal: the handle's slot in the tween table and its generation.
    std::uint32_t HandleIndex() const { return _index; }
    std::uint32_t HandleGeneration() const { return _generation; }

protected:
    TweenControls() = default;
    TweenControls(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}
    Self& self() { return static_cast<Self&>(*this); }

    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

/// A handle to one tween: a value animated over time, a delayed call, or a sequence.
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    /// Engine internal: a handle from the tween table.
    Tween(std::uint32_t index, std::uint32_t generation) : TweenControls(index, generation) {}
};

/// A handle to a sequence: a timeline of tweens, intervals and callbacks played as one tween.
/// Build it in the frame it is created; it starts on the next tween update. A tween placed in a
/// sequence is owned by it: it can no longer be killed alone, and its delay becomes a gap before it.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    Sequence(std::uint32_t index, std::uint32_t generation) : TweenControls(index, generation) {}
    /// A plain handle to the same sequence (to nest it in another sequence or store it).
    operator Tween() const { return Tween(_index, _generation); }

    /// Adds `tween` at the end of the timeline.
    Sequence& Append(const Tween& tween);
    /// Adds `tween` at the start of the last added tween, so both play together.
    Sequence& Join(const Tween& tween);
    /// Adds `tween` at `seconds` from the start.
    Sequence& Insert(float seconds, const Tween& tween);
    /// Adds `tween` at the start, moving everything else later by its length.
    Sequence& Prepend(const Tween& tween);
    /// Adds a pause at the end.
    Sequence& AppendInterval(float seconds);
    /// Adds a pause at the start, moving everything later.
    Sequence& PrependInterval(float seconds);
    /// Adds a callback at the current end.
    Sequence& AppendCallback(TweenCallback callback);
    /// Adds a callback at `seconds` from the start.
    Sequence& InsertCallback(float seconds, TweenCallback callback);
    /// Adds a callback at the start.
    Sequence& PrependCallback(TweenCallback callback);
};

}  // namespace Engine
