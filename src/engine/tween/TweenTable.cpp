// The tween table: pooled records, the per-frame update, sequences' timelines, kills.
//
// Re-entrancy is the hard part: any user callback may create, kill or complete tweens (its own
// included) or destroy objects. So records are never freed while anything is on the stack (`_busy`),
// killed records only change state and generation (their handles go stale at once), and after every
// user callback the running tween checks that it is still alive before it goes on.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine::detail {
namespace {
/// Absorbs the rounding of summed frame times, so 60 frames of 1/60 s finish a 1 s tween.
constexpr double TimeEpsilon = 1e-6;
/// Loops one update may wrap through before whole loops are skipped (a tiny loop and a long frame).
constexpr int MaxWrapsPerUpdate = 1000;

// The arrays hold x, y, z, w while this constructor takes w first. Store writes the same x, y, z,
// w order, and the two must stay in step.
Quaternion ToQuaternion(const double* v) { return Quaternion(float(v[3]), float(v[0]), float(v[1]), float(v[2])); }
void Store(const Vector3& p, double* out) { out[0] = p.x, out[1] = p.y, out[2] = p.z; }
void Store(const Quaternion& q, double* out) { out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w; }

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the way between them.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

/// The point of segment `segment` (from points[segment] to points[segment + 1]) at parameter t; the
/// ends are continued by mirroring, so the curve starts and ends heading straight at its neighbours.
Vector3 SegmentPoint(const std::vector<Vector3>& points, std::size_t segment, float t) {
    // Needs at least two points and a `segment` below `last`; BuildLengths and EvaluatePath both
    // see to that before calling.
    const std::size_t last = points.size() - 1;
    const Vector3& p1 = points[segment];
    const Vector3& p2 = points[segment + 1];
    // With p1 at 0 and p2 at 2 on one axis, the mirrored neighbour p0 lies at -2.
    Vector3 p0 = segment > 0 ? points[segment - 1] : 2.0f * p1 - p2;
    Vector3 p3 = segment + 2 <= last ? points[segment + 2] : 2.0f * p2 - p1;
    return CatmullRom(p0, p1, p2, p3, t);
}

// Fills `lengths` with the distance travelled at each sample: a leading 0, then `resolution`
// entries per segment, so three points at resolution 10 give 21 entries. EvaluatePath turns an
// entry's index back into a segment and t, so it must be given the same resolution.
void BuildLengths(const std::vector<Vector3>& points, int resolution, std::vector<float>& lengths) {
    lengths.clear();
    lengths.push_back(0.0f);
    if (points.size() < 2) return;
    Vector3 previous = points.front();
    float total = 0;
    for (std::size_t s = 0; s + 1 < points.size(); ++s)
        for (int k = 1; k <= resolution; ++k) {
            Vector3 p = SegmentPoint(points, s, float(k) / float(resolution));
            total += glm::length(p - previous);
            lengths.push_back(total);
            previous = p;
        }
}

// `fraction` is a share of the travelled length, not of the curve parameter, so widely spaced
// waypoints do not speed the object up. Fractions outside 0 to 1, as an overshooting ease gives,
// are held at the ends of the path.
Vector3 EvaluatePath(const std::vector<Vector3>& points, const std::vector<float>& lengths, int resolution, float fraction) {
    if (points.empty()) return Vector3(0);
    if (points.size() == 1) return points.front();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    float total = lengths.back();
    // When all points coincide there is no length to measure along, so the result is simply one of
    // the ends.
    if (!(total > 0.0f)) return fraction >= 1.0f ? points.back() : points.front();
    if (fraction >= 1.0f) return points.back();
    float wanted = fraction * total;
    // This finds the first entry beyond `wanted`, so `sample` is the last one not beyond it. Runs
    // of equal lengths, left by coinciding points, are stepped over.
    auto it = std::upper_bound(lengths.begin(), lengths.end(), wanted);
    std::size_t sample = std::size_t(std::max<std::ptrdiff_t>(1, it - lengths.begin())) - 1;
    if (sample >= lengths.size() - 1) return points.back();
    float a = lengths[sample];
    float b = lengths[sample + 1];
    float within = b > a ? (wanted - a) / (b - a) : 0.0f;
    // `u` counts in segments: halfway from sample 13 to 14 at resolution 10 gives 1.35, which is
    // segment 1 at t = 0.35.
    float u = (float(sample) + within) / float(resolution);
    std::size_t segment = std::min(std::size_t(u), points.size() - 2);
    return SegmentPoint(points, segment, std::clamp(u - float(segment), 0.0f, 1.0f));
}

float EaseOf(const TweenCore& c, float progress) {
    if (c.useCurve) return c.curve.Evaluate(progress);
    return c.ease == Ease::Linear ? std::clamp(progress, 0.0f, 1.0f) : Easing::Evaluate(c.ease, progress);
}
}  // namespace

Vector3 PathPointOf(std::span<const Vector3> points, float fraction, int resolution) {
    std::vector<Vector3> p(points.begin(), points.end());
    std::vector<float> lengths;
    // BuildLengths and EvaluatePath divide by the resolution, so it must be at least 1.
    resolution = std::max(1, resolution);
    BuildLengths(p, resolution, lengths);
    return EvaluatePath(p, lengths, resolution, fraction);
}

TweenTable& TweenTable::Instance() {
    static TweenTable* table = new TweenTable();  // outlives static destruction of objects holding handles
    return *table;
}

// Takes a freed record or adds one. Records sit behind unique_ptr, so references to them survive
// the growth of `_cores` when a callback creates more tweens. The generation is left alone because
// MarkDead has already raised it, which keeps handles to the record's former tween stale. The ease
// is set here because Release does not reset it.
TweenCore& TweenTable::Create(TweenKind kind) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_cores.size());
        _cores.push_back(std::make_unique<TweenCore>());
        _cores.back()->index = index;
    }
    TweenCore& c = *_cores[index];
    c.state = TweenState::Active;
    c.kind = kind;
    c.ease = kind == TweenKind::Sequence ? Ease::Linear : Easing::Default;
    _active.push_back(index);
    ++_live;
    return c;
}

// A handle stops resolving as soon as MarkDead runs, even though the record itself goes back to
// the pool later.
TweenCore* TweenTable::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= _cores.size()) return nullptr;
    TweenCore& c = *_cores[index];
    return c.generation == generation && c.state == TweenState::Active ? &c : nullptr;
}

// Sequences may be nested several deep. Pausing, killing and the choice of clock all belong to the
// outermost record found here.
TweenCore* TweenTable::Root(TweenCore& core) {
    TweenCore* c = &core;
    while (c->parent != NoTween) c = _cores[c->parent].get();
    return c;
}

// ---- liveness ----

bool TweenTable::Gone(const TweenCore& c) const {
    // An object that was never set does not count; one that was set and has since been destroyed
    // does. A single destroyed object anywhere inside a sequence makes the whole sequence gone.
    if (c.target.WasSet() && !c.target) return true;
    if (c.link.WasSet() && !c.link) return true;
    if (!c.id.IsAlive()) return true;
    if (c.kind == TweenKind::Sequence)
        for (const SequenceItem& item : c.items)
            if (item.child != NoTween && Gone(*_cores[item.child])) return true;
    return false;
}

// The check to make after anything that may have run user code. A changed generation means the
// tween was killed meanwhile, and false tells callers to unwind without touching it further. If
// only its objects died, the tween is killed here, without callbacks.
bool TweenTable::Running(TweenCore& root, std::uint32_t generation) {
    if (root.generation != generation || root.state != TweenState::Active) return false;
    if (Gone(root)) {
        Kill(root, false, false);
        return false;
    }
    return true;
}

// Runs a timeline callback in place. The reference stays valid because CanEdit refuses changes to
// a started or nested sequence, and records are not released while `_busy` is above 0.
bool TweenTable::Invoke(TweenCore& root, const TweenCallback& callback) {
    if (!callback) return true;
    std::uint32_t generation = root.generation;
    SafeInvoke(callback);
    return Running(root, generation);
}

bool TweenTable::Invoke(TweenCore& root, TweenCore& owner, TweenCallback& slot) {
    if (!slot) return true;
    // The callback may give its own tween a new callback for this very slot; run it from a local so
    // that replacing the slot never destroys the function while it runs.
    const std::uint32_t generation = root.generation;
    // The owner may be a tween nested in `root`, so both generations are kept: the owner's decides
    // whether the callback goes back into its slot, the root's whether playing goes on.
    const std::uint32_t ownerGeneration = owner.generation;
    TweenCallback callback = std::move(slot);
    slot = nullptr;
    SafeInvoke(callback);
    // The callback is put back so that it can run again, as on-update does, unless it installed a
    // successor or its tween has died.
    if (!slot && owner.generation == ownerGeneration && owner.state == TweenState::Active) slot = std::move(callback);
    return Running(root, generation);
}

// ---- values ----

bool TweenTable::Capture(TweenCore& c) {
    switch (c.kind) {
        case TweenKind::Value:
            try {
                c.getter(c.from);
            } catch (...) {
                Debug::LogCurrentException();
                return false;
            }
            return true;
        case TweenKind::LocalPosition: Store(c.transform->LocalPosition(), c.from); return true;
        case TweenKind::Position: Store(c.transform->Position(), c.from); return true;
        case TweenKind::LocalScale: Store(c.transform->LocalScale(), c.from); return true;
        case TweenKind::LocalRotation: Store(c.transform->LocalRotation(), c.from); return true;
        case TweenKind::Rotation: Store(c.transform->Rotation(), c.from); return true;
        case TweenKind::LocalPath:
        case TweenKind::Path: {
            c.pathPoints.clear();
            // The path begins at the object's current position, so a single waypoint already makes
            // a curve. Without waypoints this one point remains, and EvaluatePath returns it as it
            // is.
            c.pathPoints.push_back(c.kind == TweenKind::Path ? c.transform->Position() : c.transform->LocalPosition());
            c.pathPoints.insert(c.pathPoints.end(), c.waypoints.begin(), c.waypoints.end());
            BuildLengths(c.pathPoints, c.resolution, c.pathLengths);
            return true;
        }
        case TweenKind::Delay:
        case TweenKind::Sequence: return true;
    }
    return true;
}

// Writes the value at the eased fraction `e`. The number and vector formulas do not clamp, so from
// 10 to 20 an `e` of 1.1 gives 21. False means that the target is destroyed or the setter threw,
// and GotoInLoop then kills the root.
bool TweenTable::ApplyValue(TweenCore& c, float e) {
    if (c.kind == TweenKind::Delay || c.kind == TweenKind::Sequence) return true;
    // Checked again although Gone was asked earlier, since a callback run in the same update may
    // have destroyed the target.
    if (c.target.WasSet() && !c.target) return false;
    switch (c.kind) {
        case TweenKind::Value: {
            double out[4] = {0, 0, 0, 0};
            if (c.rotation) {
                Store(glm::slerp(ToQuaternion(c.from), ToQuaternion(c.to), e), out);
            } else {
                for (int i = 0; i < c.count; ++i) {
                    out[i] = c.from[i] + (c.to[i] - c.from[i]) * double(e);
                    if (c.round) out[i] = std::round(out[i]);
                }
            }
            try {
                c.setter(out);
            } catch (...) {
                Debug::LogCurrentException();
                return false;
            }
            return true;
        }
        case TweenKind::LocalPosition:
        case TweenKind::Position:
        case TweenKind::LocalScale: {
            // The current value is read first so that axes outside the mask keep what other code
            // wrote: a mask of 0b010 changes only y, leaving x free for another tween.
            Vector3 v = c.kind == TweenKind::LocalPosition ? c.transform->LocalPosition()
                        : c.kind == TweenKind::Position    ? c.transform->Position()
                                                           : c.transform->LocalScale();
            for (int i = 0; i < 3; ++i)
                if (c.axisMask & (1u << i)) v[i] = float(c.from[i] + (c.to[i] - c.from[i]) * double(e));
            if (c.kind == TweenKind::LocalPosition)
                c.transform->SetLocalPosition(v);
            else if (c.kind == TweenKind::Position)
                c.transform->SetPosition(v);
            else
                c.transform->SetLocalScale(v);
            return true;
        }
        case TweenKind::LocalRotation:
        case TweenKind::Rotation: {
            Quaternion q = glm::slerp(ToQuaternion(c.from), ToQuaternion(c.to), e);
            if (c.kind == TweenKind::LocalRotation)
                c.transform->SetLocalRotation(q);
            else
                c.transform->SetRotation(q);
            return true;
        }
        case TweenKind::LocalPath:
        case TweenKind::Path: {
            Vector3 p = EvaluatePath(c.pathPoints, c.pathLengths, c.resolution, e);
            if (c.kind == TweenKind::Path)
                c.transform->SetPosition(p);
            else
                c.transform->SetLocalPosition(p);
            return true;
        }
        default: return true;
    }
}

// ---- playing ----

bool TweenTable::Startup(TweenCore& root, TweenCore& c) {
    // Set before the on-start callback runs, so timing or timeline changes made inside it are
    // already refused.
    c.started = true;
    if (!Capture(c)) {
        // Without a start value nothing can be played, so the whole root stops, without on-kill.
        Kill(root, false, false);
        return false;
    }
    return Invoke(root, c, c.onStart);
}

// Shows the tween at `position` within its current loop. Odd yoyo loops run backward: in loop 1 of
// a 2 s tween, position 0.5 becomes t = 1.5 and progress 0.75.
bool TweenTable::GotoInLoop(TweenCore& root, TweenCore& c, double position) {
    const double duration = c.duration;
    c.position = position;
    const bool backward = c.loopType == LoopType::Yoyo && (c.loop % 2) == 1;
    const double t = backward ? duration - position : position;
    // A zero length has no fraction, so the end value is shown, or the start value when the loop
    // runs backward.
    const float progress = duration > 0 ? float(t / duration) : (backward ? 0.0f : 1.0f);
    if (c.kind == TweenKind::Sequence) {
        // An overshooting ease must not carry the playhead off the timeline, so it is clamped to
        // the sequence's length.
        double playhead = duration > 0 ? std::clamp(double(EaseOf(c, progress)) * duration, 0.0, duration) : 0.0;
        return ApplyTimeline(root, c, c.timeline, playhead);
    }
    if (!ApplyValue(c, EaseOf(c, progress))) {
        if (root.state == TweenState::Active) Kill(root, false, false);
        return false;
    }
    return true;
}

void TweenTable::BeginLoop(TweenCore& c) {
    c.position = 0;
    // A restarting sequence puts its tweens back and sets the playhead to -1, just before 0, so
    // callbacks at time 0 run again. A yoyo loop goes on from where the last one ended and needs
    // no reset.
    if (c.kind == TweenKind::Sequence && c.loopType == LoopType::Restart) {
        Rewind(c);
        c.timeline = -1;
    }
}

void TweenTable::Rewind(TweenCore& sequence) {
    // Latest first, so the earliest tween's start value is what remains (several may share a value).
    for (std::size_t i = sequence.items.size(); i-- > 0;) {
        const SequenceItem& item = sequence.items[i];
        if (item.child == NoTween) continue;
        TweenCore& child = *_cores[item.child];
        if (child.started) {
            if (child.kind == TweenKind::Sequence)
                Rewind(child);
            else
                ApplyValue(child, EaseOf(child, 0.0f));
        }
        // `started` stays set, so the child keeps its captured start value and does not run
        // on-start again. Clearing `completeFired` lets its on-complete run in each loop.
        child.loop = 0;
        child.position = 0;
        child.timeline = -1;
        child.completeFired = false;
    }
}

bool TweenTable::FireComplete(TweenCore& root, TweenCore& c) {
    if (c.completeFired) return true;
    // Set before the callbacks run, so completing the tween from inside one of them does not fire
    // them a second time.
    c.completeFired = true;
    if (!Invoke(root, c, c.payload)) return false;
    return Invoke(root, c, c.onComplete);
}

// Places a nested tween at `total` seconds counted over all its loops. With three loops of 1 s,
// 2.5 is loop 2 at 0.5, and 3.0 stays in loop 2 at its end because of the clamp.
bool TweenTable::GotoTotal(TweenCore& root, TweenCore& c, double total) {
    const double duration = c.duration;
    int targetLoop = c.loops - 1;
    double position = duration;
    if (duration > 0) {
        targetLoop = std::clamp(int(std::floor(total / duration)), 0, c.loops - 1);
        position = std::clamp(total - targetLoop * duration, 0.0, duration);
    }
    const std::uint32_t generation = root.generation;
    if (c.kind == TweenKind::Sequence) {
        // A sequence walks through each loop in between so that their callbacks run. A plain tween
        // can jump, since its value depends only on the loop and position it lands on.
        while (c.loop < targetLoop) {
            if (!GotoInLoop(root, c, duration) || !Running(root, generation)) return false;
            ++c.loop;
            BeginLoop(c);
        }
        while (c.loop > targetLoop) {
            if (!GotoInLoop(root, c, 0) || !Running(root, generation)) return false;
            --c.loop;
            c.position = duration;
            // Walking back enters the earlier loop at its end, which is time 0 if that loop ran
            // backward and the full duration otherwise.
            c.timeline = (c.loopType == LoopType::Yoyo && c.loop % 2 == 1) ? 0 : duration;
        }
    } else {
        c.loop = targetLoop;
    }
    if (!GotoInLoop(root, c, position) || !Running(root, generation)) return false;
    // Moved back before its end, the tween may complete again when it is next played forward, as
    // in a yoyo sequence.
    if (total + TimeEpsilon < c.FullDuration()) c.completeFired = false;
    return true;
}

// Turns the sequence's playhead into the child's own time: for an item from 1 to 3, a playhead of
// 2.5 gives 1.5. The child starts when it is first reached, then its value, on-update and
// on-complete follow in that order. False means the root has stopped.
bool TweenTable::PlayChild(TweenCore& root, const SequenceItem& item, double playhead) {
    TweenCore& child = *_cores[item.child];
    const std::uint32_t generation = root.generation;
    const double length = item.end - item.start;
    const double local = std::clamp(playhead - item.start, 0.0, length);
    if (!child.started && !Startup(root, child)) return false;
    if (!GotoTotal(root, child, local)) return false;
    if (!Invoke(root, child, child.onUpdate)) return false;
    if (local + TimeEpsilon >= length && !child.completeFired && !FireComplete(root, child)) return false;
    return Running(root, generation);
}

bool TweenTable::ApplyTimeline(TweenCore& root, TweenCore& s, double from, double to) {
    // A long step is cut at every start and end it crosses, so within each piece processing the
    // items by start time is processing them in the order their moments come (a tween that ends
    // before a callback completes before it, even when one update covers both).
    double at = from;
    // With an edge at 0.3, a step from 0 to 1 becomes 0 to 0.3 and 0.3 to 1. `next` is either an
    // edge strictly ahead or `to` itself, so each pass moves on and the last lands exactly on
    // `to`.
    while (at != to) {
        double next = to;
        for (const SequenceItem& item : s.items)
            for (double edge : {item.start, item.end}) {
                if (to > at && edge > at && edge < next) next = edge;
                if (to < at && edge < at && edge > next) next = edge;
            }
        if (!ApplySegment(root, s, at, next)) return false;
        at = next;
    }
    s.timeline = to;
    return true;
}

bool TweenTable::ApplySegment(TweenCore& root, TweenCore& s, double from, double to) {
    if (to > from) {
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            const SequenceItem& item = s.items[i];
            if (item.start > to) break;  // items are sorted by start: nothing later is reached yet
            if (item.child == NoTween) {
                // Forward, a callback belongs to the piece that ends on it, not the one that
                // starts there, so a callback on a cut runs once. The backward branch mirrors
                // this.
                if (from < item.start && !Invoke(root, item.callback)) return false;
            } else if (from < item.end) {
                if (!PlayChild(root, item, to)) return false;
            }
        }
    } else if (to < from) {
        // Latest first, so where several tweens share a value the earliest has the last word, as
        // in Rewind.
        for (std::size_t i = s.items.size(); i-- > 0;) {
            const SequenceItem& item = s.items[i];
            if (item.child == NoTween) {
                if (to <= item.start && item.start < from && !Invoke(root, item.callback)) return false;
            } else if (from > item.start && to < item.end) {
                if (!PlayChild(root, item, to)) return false;
            }
        }
    }
    s.timeline = to;
    return true;
}

// Plays `dt` seconds of an outermost tween. True means its last loop has just ended; false covers
// both still running and stopped, which Step tells apart with Running.
bool TweenTable::Advance(TweenCore& c, double dt) {
    const double duration = c.duration;
    const std::uint32_t generation = c.generation;
    if (duration <= 0) {
        // Zero length: a finite tween plays all its loops at once, an endless one a loop per update.
        int runs = c.Endless() ? 1 : std::min(c.loops - c.loop, MaxWrapsPerUpdate);
        for (int i = 0; i < runs; ++i) {
            if (!GotoInLoop(c, c, 0) || !Running(c, generation)) return false;
            if (!c.Endless() && c.loop >= c.loops - 1) return true;
            ++c.loop;
            BeginLoop(c);
        }
        if (!c.Endless()) {
            // Reached when more loops remained than one update may play: the rest are skipped and
            // the tween counts as finished.
            c.loop = c.loops - 1;
            return true;
        }
        return false;
    }
    // At position 0.75 of a 1 s loop, a step of 0.5 gives 1.25: the loop is played to its end,
    // then the next one is shown at 0.25.
    double target = c.position + dt;
    int wraps = 0;
    while (target >= duration - TimeEpsilon) {
        const bool last = !c.Endless() && c.loop >= c.loops - 1;
        // Each loop is shown at its exact end before wrapping, so the final value is reached and
        // callbacks near the end run even when the frame jumps past them.
        if (!GotoInLoop(c, c, duration) || !Running(c, generation)) return false;
        if (last) return true;
        // The epsilon can end a loop slightly early, which would leave a tiny negative remainder.
        target = std::max(0.0, target - duration);
        if (++wraps >= MaxWrapsPerUpdate) {
            // A frame far longer than the loop: skip whole loops instead of playing each.
            double skip = std::floor(target / duration);
            // One loop is held back because the counter is raised once more below. With 5000 loops
            // and loop 999 just ended, at most 3999 are skipped, giving 4998 and then 4999, the
            // last loop.
            if (!c.Endless()) skip = std::min(skip, double(c.loops - 2 - c.loop));
            if (skip > 0) {
                c.loop += int(skip);
                target -= skip * duration;
            }
            wraps = 0;
        }
        ++c.loop;
        BeginLoop(c);
    }
    GotoInLoop(c, c, target);
    return false;  // not finished (or stopped, which the caller sees)
}

void TweenTable::Step(TweenCore& c, double dt) {
    if (c.paused) return;
    if (Gone(c)) {
        Kill(c, false, false);
        return;
    }
    const std::uint32_t generation = c.generation;
    if (!c.delayDone) {
        c.delayElapsed += dt;
        if (c.delayElapsed + TimeEpsilon < c.delay) return;
        // Time beyond the delay is played at once: a delay of 0.5 with 0.6 elapsed passes on 0.1.
        dt = std::max(0.0, c.delayElapsed - c.delay);
        c.delayDone = true;
    }
    if (!c.started && !Startup(c, c)) return;
    const bool finished = Advance(c, dt);
    // Advance may have run user code or killed the tween, so `finished` means nothing until this
    // check has passed.
    if (!Running(c, generation)) return;
    if (!Invoke(c, c, c.onUpdate)) return;
    if (finished) {
        if (!FireComplete(c, c)) return;
        // The kill comes last, so on-update and on-complete still see a live handle, while on-kill
        // sees a stale one.
        Kill(c, false, true);
    }
}

void TweenTable::CompleteNow(TweenCore& c) {
    const std::uint32_t generation = c.generation;
    // Any remaining delay and a pause are dropped. A tween not yet started is then started, so
    // that its start value is captured and on-start comes before on-complete.
    c.delayDone = true;
    c.paused = false;
    if (!c.started && !Startup(c, c)) return;
    if (c.kind == TweenKind::Sequence) {
        // The rest of the current loop plays through (its callbacks in order), then the last loop.
        if (c.loop < c.loops - 1) {
            if (!GotoInLoop(c, c, c.duration) || !Running(c, generation)) return;
            c.loop = c.loops - 1;
            BeginLoop(c);
        }
    } else {
        // The loop number still matters for yoyo: with two loops, the last one runs backward and
        // ends on the start value.
        c.loop = c.loops - 1;
    }
    if (!GotoInLoop(c, c, c.duration) || !Running(c, generation)) return;
    if (!Invoke(c, c, c.onUpdate)) return;
    FireComplete(c, c);
}

// ---- kills and the table ----

void TweenTable::MarkDead(TweenCore& c) {
    // A second kill stops here, so an index enters `_dead` once and is released once.
    if (c.state != TweenState::Active) return;
    c.state = TweenState::Dead;
    // This is what makes existing handles stale; the record keeps its contents until the outermost
    // Leave releases it.
    ++c.generation;
    --_live;
    _dead.push_back(c.index);
    _dirty = true;
    if (c.kind == TweenKind::Sequence)
        for (const SequenceItem& item : c.items)
            if (item.child != NoTween) MarkDead(*_cores[item.child]);
}

void TweenTable::Kill(TweenCore& core, bool complete, bool runCallbacks) {
    // Killing a nested tween kills its whole sequence. The handle calls turn nested tweens away
    // beforehand, so this matters for kills from inside the table.
    TweenCore& c = *Root(core);
    if (c.state != TweenState::Active) return;
    Enter();
    const std::uint32_t generation = c.generation;
    if (complete && !c.Endless()) CompleteNow(c);
    // Completing ran user callbacks, which may already have killed the tween; on-kill must not run
    // a second time.
    if (c.generation == generation && c.state == TweenState::Active) {
        // The tween is marked dead before on-kill runs, so inside that callback its handle is
        // already inactive and another Kill does nothing.
        MarkDead(c);
        if (runCallbacks && c.onKill) {
            TweenCallback onKill = std::move(c.onKill);
            c.onKill = nullptr;
            SafeInvoke(onKill);
        }
    }
    Leave();
}

void TweenTable::Complete(TweenCore& core) {
    TweenCore& c = *Root(core);
    if (c.state != TweenState::Active || c.Endless()) return;
    Kill(c, true, true);
}

bool TweenTable::CanEdit(const TweenCore& sequence, const char* what) {
    if (sequence.kind != TweenKind::Sequence) return false;
    if (sequence.started || sequence.parent != NoTween) {
        Debug::LogWarning(std::string("Sequence.") + what + ": the sequence has already started or is nested; nothing was added.");
        return false;
    }
    return true;
}

bool TweenTable::Insert(TweenCore& s, TweenCore& child, double at, bool front) {
    if (!CanEdit(s, "Insert")) return false;
    if (&child == &s || child.parent != NoTween || child.started || child.delayElapsed > 0) {
        Debug::LogWarning("Sequence.Insert: the tween is already playing or in a sequence; it was not added.");
        return false;
    }
    if (child.Endless()) {
        Debug::LogWarning("Sequence.Insert: an endless tween cannot be nested; it plays once.");
        child.loops = 1;
    }
    // The child's delay becomes a gap in front of it: inserted at 2 with a delay of 0.5, it starts
    // at 2.5. The delay is then cleared so that it is not waited for twice.
    const double start = std::max(0.0, at) + child.delay;
    child.delay = 0;
    child.delayDone = true;
    child.parent = s.index;
    SequenceItem item;
    item.start = start;
    item.end = start + child.FullDuration();
    item.child = child.index;
    // Items stay sorted by start, which ApplySegment relies on to stop early. Among equal starts,
    // `front` places the item before the others; otherwise it goes after them, keeping the order
    // of adding.
    auto position = front ? std::lower_bound(s.items.begin(), s.items.end(), start, [](const SequenceItem& i, double t) { return i.start < t; })
                          : std::upper_bound(s.items.begin(), s.items.end(), start, [](double t, const SequenceItem& i) { return t < i.start; });
    s.items.insert(position, std::move(item));
    // Taking the larger value means that a tween inserted within the existing span leaves the
    // length as it is.
    s.duration = std::max(s.duration, float(start + child.FullDuration()));
    s.lastInsert = start;
    // Makes the next outermost Leave drop the child from `_active`; until then Update skips it
    // because it has a parent.
    _dirty = true;
    return true;
}

bool TweenTable::InsertCallback(TweenCore& s, TweenCallback callback, double at, bool front) {
    if (!CanEdit(s, "InsertCallback")) return false;
    SequenceItem item;
    // A callback is an item without length. `lastInsert` is left alone, so a Join after a callback
    // still lines up with the last tween.
    item.start = item.end = std::max(0.0, at);
    item.callback = std::move(callback);
    auto position = front ? std::lower_bound(s.items.begin(), s.items.end(), item.start, [](const SequenceItem& i, double t) { return i.start < t; })
                          : std::upper_bound(s.items.begin(), s.items.end(), item.start, [](double t, const SequenceItem& i) { return t < i.start; });
    s.items.insert(position, std::move(item));
    s.duration = std::max(s.duration, float(item.start));
    return true;
}

bool TweenTable::Shift(TweenCore& s, double seconds) {
    if (!CanEdit(s, "Prepend") || !(seconds > 0)) return false;
    // Everything moves by the same amount, so the items stay sorted, and `lastInsert` moves too so
    // that Join keeps its place.
    for (SequenceItem& item : s.items) item.start += seconds, item.end += seconds;
    s.duration += float(seconds);
    s.lastInsert += seconds;
    return true;
}

// Calls `fn` on each outermost tween whose id or target matches, and returns how many there were.
// Nested tweens are passed over, so a sequence is found by its own id or target. An empty key
// matches nothing unless `all` is set.
int TweenTable::ForEachMatching(const TweenId& key, const std::function<void(TweenCore&)>& fn, bool all) {
    if (key.IsNone() && !all) return 0;
    Enter();
    int count = 0;
    // `fn` may create tweens, which are appended and not visited. Enter keeps `_active` from
    // shrinking meanwhile, so indexes below `n` stay valid.
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenCore& c = *_cores[_active[i]];
        if (c.state != TweenState::Active || c.parent != NoTween) continue;
        bool match = all || c.id == key;
        if (!match && key.IsObject() && c.target.WasSet())
            match = c.target.SlotIndex() == key.ObjectSlot() && c.target.SlotGeneration() == key.ObjectGeneration();
        if (!match) continue;
        ++count;
        fn(c);
    }
    Leave();
    return count;
}

void TweenTable::Update(float deltaTime, float unscaledDeltaTime) {
    if (_busy > 0) return;  // an update asked for from inside a callback: the running one continues
    // A negative, infinite or NaN frame time counts as 0, so time neither runs backward nor spoils
    // the stored positions.
    const double scaled = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime) : 0.0;
    const double unscaled = std::isfinite(unscaledDeltaTime) ? std::max(0.0f, unscaledDeltaTime) : 0.0;
    Enter();
    const std::size_t n = _active.size();  // tweens made during this update start on the next one
    for (std::size_t i = 0; i < n; ++i) {
        TweenCore& c = *_cores[_active[i]];
        if (c.state != TweenState::Active || c.parent != NoTween) continue;
        Step(c, c.ignoreTimeScale ? unscaled : scaled);
    }
    Leave();
}

void TweenTable::Enter() { ++_busy; }

void TweenTable::Leave() {
    // Only the outermost Leave cleans up; before that, callers further up the stack may still hold
    // references to dead records.
    if (--_busy > 0) return;
    if (!_dirty) return;
    _dirty = false;
    // Nested tweens leave the list along with dead ones; from here on they are reached through
    // their sequence's items.
    std::erase_if(_active, [this](std::uint32_t index) {
        const TweenCore& c = *_cores[index];
        return c.state != TweenState::Active || c.parent != NoTween;
    });
    for (std::uint32_t index : _dead) Release(*_cores[index]);
    _dead.clear();
}

// Returns a record to its defaults for the next Create, so a setting added to TweenCore needs its
// reset here or it carries over into another tween. The generation is deliberately not reset,
// since old handles would match again. Clearing the callbacks also lets go of what they captured.
void TweenTable::Release(TweenCore& c) {
    c.state = TweenState::Free;
    c.kind = TweenKind::Delay;
    c.ignoreTimeScale = c.paused = c.useCurve = false;  // curve keys stay as storage for the next curve
    c.duration = c.delay = 0;
    c.loops = 1;
    c.loopType = LoopType::Restart;
    c.id = TweenId();
    c.target.Reset();
    c.link.Reset();
    c.parent = NoTween;
    c.delayDone = c.started = c.completeFired = false;
    c.delayElapsed = 0;
    c.loop = 0;
    c.position = 0;
    c.count = 0;
    c.axisMask = 0x0F;
    c.rotation = c.round = false;
    c.transform = nullptr;
    c.getter = nullptr;
    c.setter = nullptr;
    c.waypoints.clear();
    c.pathPoints.clear();
    c.pathLengths.clear();
    c.resolution = 10;
    c.items.clear();
    c.lastInsert = 0;
    // The playhead starts before 0, so callbacks placed at time 0 are crossed on the first step.
    c.timeline = -1;
    c.onStart = nullptr;
    c.onUpdate = nullptr;
    c.onComplete = nullptr;
    c.onKill = nullptr;
    c.payload = nullptr;
    _free.push_back(c.index);
}

// Paused tweens and tweens inside sequences are counted too, since only MarkDead lowers `_live`.
int TweenTable::ActiveCount() const { return _live; }

void TweenTable::Reset() {
    // Inside a callback the records are only marked; they go back to the pool when it returns.
    Enter();
    // MarkDead passes over records that are not active and runs no callbacks, so on-kill is not
    // called here.
    for (auto& c : _cores) MarkDead(*c);
    Leave();
}

}  // namespace Engine::detail
