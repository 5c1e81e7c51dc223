// The handle side of tweens and sequences: every call looks its record up by slot and generation
// and does nothing when the tween is gone.
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine {
namespace {
using detail::NoTween;
using detail::TweenCore;
using detail::TweenKind;
using detail::TweenTable;

TweenTable& Table() { return TweenTable::Instance(); }

TweenCore* Find(std::uint32_t index, std::uint32_t generation) { return Table().Resolve(index, generation); }

// NaN, infinite and negative times all become 0, so the delay and sequence calls below pass on
// only finite, non-negative times.
float Seconds(float s) { return std::isfinite(s) && s > 0 ? s : 0.0f; }

/// Timing may change only before a tween starts and while it is not inside a sequence.
bool TimingEditable(const TweenCore& c) { return !c.started && c.parent == NoTween; }
}  // namespace

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return Find(_index, _generation) != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    auto* c = Find(_index, _generation);
    if (!c) return false;
    // Pause and Play leave a nested tween alone, so its own flag says nothing; the outermost
    // sequence decides for everything inside it.
    return !Table().Root(*c)->paused;
}

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    if (auto* c = Find(_index, _generation)) {
        // Unset brings back the default of the tween's kind, the same choice TweenTable::Create
        // makes.
        c->ease = ease == Ease::Unset ? (c->kind == TweenKind::Sequence ? Ease::Linear : Easing::Default) : ease;
        // EaseOf prefers the custom curve over the named ease, so without this line the new ease
        // would have no effect.
        c->useCurve = false;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetEase(const EaseCurve& curve) {
    if (auto* c = Find(_index, _generation)) {
        c->curve = curve;
        c->useCurve = true;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (auto* c = Find(_index, _generation); c && TimingEditable(*c)) c->delay = Seconds(seconds);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (auto* c = Find(_index, _generation); c && TimingEditable(*c)) {
        // A negative count such as -5 is stored as -1 and 0 becomes 1. A finite count is therefore
        // at least 1, and the table's `loops - 1` is a valid last loop.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type == LoopType::Yoyo ? LoopType::Yoyo : LoopType::Restart;
    }
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetUpdate(bool ignoreTimeScale) {
    // Update reads this flag from the tween it steps, so on a nested tween it has no effect: the
    // outermost sequence picks the clock.
    if (auto* c = Find(_index, _generation)) c->ignoreTimeScale = ignoreTimeScale;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetId(const TweenId& id) {
    if (auto* c = Find(_index, _generation)) c->id = id;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(Object* target) {
    // A transform tween's target is its transform; moving it elsewhere would let the tween write
    // to an object whose liveness nobody checks.
    if (auto* c = Find(_index, _generation); c && !c->transform) c->target.Reset(target);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetLink(Object* owner) {
    // Once the owner is destroyed, TweenTable::Gone reports the tween and it is killed without
    // on-complete or on-kill. A linked tween inside a sequence takes the whole sequence with it.
    if (auto* c = Find(_index, _generation)) c->link.Reset(owner);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStart(TweenCallback callback) {
    if (auto* c = Find(_index, _generation)) c->onStart = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnUpdate(TweenCallback callback) {
    if (auto* c = Find(_index, _generation)) c->onUpdate = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnComplete(TweenCallback callback) {
    if (auto* c = Find(_index, _generation)) c->onComplete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnKill(TweenCallback callback) {
    if (auto* c = Find(_index, _generation)) c->onKill = std::move(callback);
    return self();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    // A tween inside a sequence belongs to it; only the sequence can be killed.
    if (auto* c = Find(_index, _generation); c && c->parent == NoTween) Table().Kill(*c, complete, true);
}

template <class Self>
void TweenControls<Self>::Complete() {
    // Finishing also kills the tween, so the handle is stale after this call unless the tween is
    // endless.
    if (auto* c = Find(_index, _generation); c && c->parent == NoTween) Table().Complete(*c);
}

template <class Self>
void TweenControls<Self>::Pause() {
    if (auto* c = Find(_index, _generation); c && c->parent == NoTween) c->paused = true;
}

template <class Self>
void TweenControls<Self>::Play() {
    if (auto* c = Find(_index, _generation); c && c->parent == NoTween) c->paused = false;
}

template <class Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    auto* c = Find(_index, _generation);
    if (!c) return 0;
    if (!includeLoops) return c->duration;
    // Endless tweens are tested first because their stored count of -1 would turn a 2 s loop into
    // -2.
    return c->Endless() ? -1.0f : c->duration * float(c->loops);
}

template <class Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    auto* c = Find(_index, _generation);
    if (!c) return 0;
    // With a 2 s loop, one loop finished and a position of 0.5, this gives 2.5, or 0.5 without
    // `includeLoops`.
    return float(includeLoops ? c->loop * double(c->duration) + c->position : c->position);
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
    auto* c = Find(_index, _generation);
    return c ? c->loop : 0;
}

template <class Self>
TweenId TweenControls<Self>::Id() const {
    auto* c = Find(_index, _generation);
    return c ? c->id : TweenId();
}

// The template's members are defined in this source file, so other sources link against these two
// instantiations. A further handle type built on TweenControls needs its own line here.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// ---- sequences ----

Sequence& Sequence::Append(const Tween& tween) {
    auto* s = Find(_index, _generation);
    auto* child = Find(tween.HandleIndex(), tween.HandleGeneration());
    // The duration includes trailing intervals, so the tween starts after them. Insert refuses a
    // tween that is the sequence itself, already started or already nested.
    if (s && child) Table().Insert(*s, *child, s->duration);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto* s = Find(_index, _generation);
    auto* child = Find(tween.HandleIndex(), tween.HandleGeneration());
    // `lastInsert` is where the last added tween starts, its delay included. Callbacks and
    // appended intervals leave it alone, so Join still lines up with that tween; a delay on the
    // joined tween comes on top.
    if (s && child) Table().Insert(*s, *child, s->lastInsert);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
    auto* s = Find(_index, _generation);
    auto* child = Find(tween.HandleIndex(), tween.HandleGeneration());
    if (s && child) Table().Insert(*s, *child, Seconds(seconds));
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    auto* s = Find(_index, _generation);
    auto* child = Find(tween.HandleIndex(), tween.HandleGeneration());
    if (!s || !child || !Table().CanEdit(*s, "Prepend")) return *this;
    if (child->parent != NoTween || child->started || child == s) {
        Debug::LogWarning("Sequence.Insert: the tween is already playing or in a sequence; it was not added.");
        return *this;
    }
    // An endless tween counts as one play, because Insert will cut it down to one. A delay of 0.5
    // and two loops of 1 s give 2.5.
    double length = child->delay + double(child->duration) * std::max(1, child->loops);
    // Shifting comes first: it opens a gap at the start for the new tween, which would otherwise
    // be moved along with the rest.
    Table().Shift(*s, length);
    Table().Insert(*s, *child, 0, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // No item is stored, only the duration grows, so the pause is empty time before whatever is
    // appended next.
    if (auto* s = Find(_index, _generation); s && Table().CanEdit(*s, "AppendInterval")) s->duration += Seconds(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = Find(_index, _generation)) Table().Shift(*s, Seconds(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    // A callback has no length, so several appended in a row share one time and run in the order
    // they were added.
    if (auto* s = Find(_index, _generation)) Table().InsertCallback(*s, std::move(callback), s->duration);
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenCallback callback) {
    if (auto* s = Find(_index, _generation)) Table().InsertCallback(*s, std::move(callback), Seconds(seconds));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback callback) {
    // Nothing is moved later. The callback goes ahead of items already at 0, so of two prepended
    // callbacks the one added last runs first.
    if (auto* s = Find(_index, _generation)) Table().InsertCallback(*s, std::move(callback), 0, true);
    return *this;
}

}  // namespace Engine
