/*
 * Runs rigid bodies at a clock's pace by rewriting their real velocities. Sync is the hub: it
 * finds the object's body when needed, drops entries whose owner is gone and, when the clock's
 * scale differs from _appliedScale, rescales the bodies and calls the animator hook. The velocity
 * accessors of the rigid-body view, Update and FixedUpdate all go through Sync first, so the
 * conversions use the scale the bodies were last brought to.
 */
#include "engine/clock/Timeline.h"

#include <algorithm>

#include "engine/clock/Clocks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

ENGINE_COMPONENT(Timeline)

namespace {
std::function<ITimelineBody*(GameObject&)>& BodyFinder() {
    static auto* finder = new std::function<ITimelineBody*(GameObject&)>();
    return *finder;
}
}  // namespace

// ---- the rigid-body view ----

Vector3 TimelineRigidbody::Velocity() const {
    // Sync comes before the read because it may rescale the body and change _appliedScale;
    // dividing by an outdated scale would give a wrong clock velocity.
    _timeline->Sync();
    auto* s = _timeline->Primary();
    if (!s) return Vector3(0);
    if (s->body->BodyIsKinematic()) return s->body->BodyVelocity();
    float scale = _timeline->_appliedScale;
    // A real velocity of 2 at scale 0.5 reads as 4 in clock time. At scale 0 there is nothing to
    // divide by, so the kept value answers.
    return scale > 0 ? s->body->BodyVelocity() / scale : s->pausedVelocity;
}

void TimelineRigidbody::SetVelocity(const Vector3& velocity) {
    _timeline->Sync();
    auto* s = _timeline->Primary();
    if (!s) return;
    float scale = _timeline->_appliedScale;
    if (s->body->BodyIsKinematic() || scale > 0) {
        s->body->SetBodyVelocity(s->body->BodyIsKinematic() ? velocity : velocity * scale);
    } else {
        // With the clock stopped the new velocity waits here until Rescale hands it to the body,
        // which is held at zero meanwhile.
        s->pausedVelocity = velocity;
        s->body->SetBodyVelocity(Vector3(0));
    }
}

Vector3 TimelineRigidbody::AngularVelocity() const {
    _timeline->Sync();
    auto* s = _timeline->Primary();
    if (!s) return Vector3(0);
    if (s->body->BodyIsKinematic()) return s->body->BodyAngularVelocity();
    float scale = _timeline->_appliedScale;
    return scale > 0 ? s->body->BodyAngularVelocity() / scale : s->pausedAngularVelocity;
}

void TimelineRigidbody::SetAngularVelocity(const Vector3& velocity) {
    _timeline->Sync();
    auto* s = _timeline->Primary();
    if (!s) return;
    float scale = _timeline->_appliedScale;
    if (s->body->BodyIsKinematic() || scale > 0) {
        s->body->SetBodyAngularVelocity(s->body->BodyIsKinematic() ? velocity : velocity * scale);
    } else {
        s->pausedAngularVelocity = velocity;
        s->body->SetBodyAngularVelocity(Vector3(0));
    }
}

bool TimelineRigidbody::UseGravity() const {
    auto* s = _timeline->Primary();
    return s && s->body->BodyUsesGravity();
}

void TimelineRigidbody::SetUseGravity(bool useGravity) {
    if (auto* s = _timeline->Primary()) s->body->SetBodyUsesGravity(useGravity);
}

bool TimelineRigidbody::IsKinematic() const {
    auto* s = _timeline->Primary();
    return s && s->body->BodyIsKinematic();
}

ITimelineBody* TimelineRigidbody::Body() const {
    auto* s = _timeline->Primary();
    return s ? s->body : nullptr;
}

// ---- the timeline ----

Timeline::Timeline() = default;
Timeline::~Timeline() = default;

void Timeline::SetGlobalClockKey(std::string key) {
    _globalClock = std::move(key);
    // Drops the cached clock so that the next Clock() call looks up the new key.
    _clock.Reset();
}

GlobalClock* Timeline::Clock() const {
    if (!_clock) {
        if (_globalClock.empty()) return nullptr;
        _clock.Reset(Clocks::Get(_globalClock));
    }
    return _clock.Get();
}

float Timeline::TimeScale() const {
    GlobalClock* c = Clock();
    return c ? c->TimeScale() : 1.0f;
}

float Timeline::DeltaTime() const { return Time::DeltaTime() * TimeScale(); }

float Timeline::FixedDeltaTime() const { return Time::FixedDeltaTime() * TimeScale(); }

namespace {
// Changes with every finder set, so a timeline that found no body looks again with the new one.
std::uint64_t g_finderVersion = 0;
}  // namespace

void Timeline::SetBodyFinder(std::function<ITimelineBody*(GameObject&)> finder) {
    BodyFinder() = std::move(finder);
    ++g_finderVersion;
}

bool Timeline::SearchIsStale() const {
    const GameObject* go = GetGameObject();
    // Without a new component version or finder version a repeated search would give the same
    // result, so callers skip it.
    return !_searched || !go || go->ComponentsVersion() != _searchedComponents || g_finderVersion != _searchedFinder;
}

void Timeline::CacheComponents() {
    // Only the object's own entry is looked up afresh; bodies added through AttachBody have `own`
    // false and stay.
    std::erase_if(_bodies, [](const BodyState& s) { return s.own; });
    _searched = true;
    GameObject* go = GetGameObject();
    if (!go) return;
    // Recorded before the search can fail, so a fruitless search counts too and is not repeated
    // until one of the versions changes.
    _searchedComponents = go->ComponentsVersion();
    _searchedFinder = g_finderVersion;
    ITimelineBody* body = nullptr;
    if (BodyFinder()) body = BodyFinder()(*go);
    if (!body) body = go->GetComponent<ITimelineBody>();
    if (!body) return;
    auto* owner = dynamic_cast<Object*>(body);
    if (!owner) return;  // an adapter from the finder must be an engine object, so its death is seen
    BodyState state;
    state.body = body;
    state.owner.Reset(owner);
    state.own = true;
    if (_synced && _appliedScale <= 0) {
        // The clock is stopped: the body stops too, keeping its motion for when the clock runs.
        state.pausedVelocity = body->BodyVelocity();
        state.pausedAngularVelocity = body->BodyAngularVelocity();
        body->SetBodyVelocity(Vector3(0));
        body->SetBodyAngularVelocity(Vector3(0));
    }
    _bodies.insert(_bodies.begin(), std::move(state));
}

void Timeline::AttachBody(ITimelineBody* body, Object* owner) {
    if (!body) return;
    if (!owner) owner = dynamic_cast<Object*>(body);
    if (!owner) {
        Debug::LogError("Timeline.AttachBody: the body has no owner object whose destruction would release it; it was not attached.");
        return;
    }
    // A second entry for the same body would be rescaled twice and given the gravity correction
    // twice.
    for (auto& s : _bodies)
        if (s.body == body) return;
    BodyState state;
    state.body = body;
    state.owner.Reset(owner);
    if (_synced && _appliedScale <= 0) {
        state.pausedVelocity = body->BodyVelocity();
        state.pausedAngularVelocity = body->BodyAngularVelocity();
        body->SetBodyVelocity(Vector3(0));
        body->SetBodyAngularVelocity(Vector3(0));
    }
    _bodies.push_back(std::move(state));
}

void Timeline::DetachBody(ITimelineBody* body) {
    std::erase_if(_bodies, [body](const BodyState& s) { return s.body == body; });
}

void Timeline::DropDeadBodies() {
    std::erase_if(_bodies, [](const BodyState& s) { return !s.owner; });
}

// The result points into _bodies, so it holds only until that vector next changes.
Timeline::BodyState* Timeline::Primary() {
    if (!_searched) CacheComponents();
    DropDeadBodies();
    for (auto& s : _bodies)
        if (s.own) return &s;
    return nullptr;
}

TimelineRigidbody* Timeline::GetRigidbody() {
    // An earlier search that found nothing is repeated only when SearchIsStale allows it. The view
    // handed out is a member, so it lives as long as the timeline.
    if (!Primary() && SearchIsStale()) CacheComponents();
    return Primary() ? &_rigidbody : nullptr;
}

void Timeline::SetAnimatorSpeedHook(std::function<void(float)> hook) {
    _animatorHook = std::move(hook);
    if (_animatorHook) {
        float scale = TimeScale();
        SafeInvoke([&] { _animatorHook(scale); });
    }
}

// Recovers the clock velocity using the old scale, then applies the new one. For a clock velocity
// of 10, going from 0.5 to 0.2 reads 5, divides it back to 10 and writes 2. Going to 0 stores the
// 10 and writes zero; leaving 0 starts from the stored 10, since the body's own velocity no longer
// tells it.
void Timeline::Rescale(BodyState& state, float from, float to) {
    ITimelineBody* body = state.body;
    if (body->BodyIsKinematic()) return;
    Vector3 velocity = from > 0 ? body->BodyVelocity() / from : state.pausedVelocity;
    Vector3 angular = from > 0 ? body->BodyAngularVelocity() / from : state.pausedAngularVelocity;
    if (to > 0) {
        body->SetBodyVelocity(velocity * to);
        body->SetBodyAngularVelocity(angular * to);
    } else {
        state.pausedVelocity = velocity;
        state.pausedAngularVelocity = angular;
        body->SetBodyVelocity(Vector3(0));
        body->SetBodyAngularVelocity(Vector3(0));
    }
}

void Timeline::Sync() {
    // Without a body yet, look again once the object's components have changed: one may have been
    // added after this timeline woke up (an object that never gets one is not searched every step).
    if (!_searched || (!Primary() && SearchIsStale())) CacheComponents();
    // Has to come before the rescale loop, which uses each body pointer without checking its
    // owner.
    DropDeadBodies();
    const float scale = TimeScale();
    if (!_synced) {
        // The bodies' current velocities are taken as real ones at the current scale.
        _synced = true;
        _appliedScale = scale;
        return;
    }
    if (scale == _appliedScale) return;
    const float from = _appliedScale;
    // Stored before the hook runs, so a hook that calls back into Sync at the same scale returns
    // early instead of recursing.
    _appliedScale = scale;
    for (auto& s : _bodies) Rescale(s, from, scale);
    if (_animatorHook) SafeInvoke([&] { _animatorHook(scale); });
}

void Timeline::Awake() { CacheComponents(); }

void Timeline::FixedUpdate() {
    Sync();
    const float scale = _appliedScale;
    // At scale 1 the correction factor below is zero, so the loop would change nothing.
    if (scale == 1.0f) return;
    // The physics step adds g·dt; a body on this clock should gain g·s²·dt in real time.
    const float dt = Time::FixedDeltaTime();
    for (auto& s : _bodies) {
        ITimelineBody* body = s.body;
        if (!body->BodyUsesGravity() || body->BodyIsKinematic() || body->BodyIsSleeping()) continue;
        // At scale 0.5 the factor is 0.25 - 1 = -0.75: with gravity -10 the body is given +7.5·dt,
        // and the step's -10·dt leaves -2.5·dt. At scale 0 the two cancel, so a stopped body does
        // not start to fall.
        body->SetBodyVelocity(body->BodyVelocity() + body->BodyGravity() * ((scale * scale - 1.0f) * dt));
    }
}

// Picks up a scale change on frames that run no fixed step as well.
void Timeline::Update() { Sync(); }

void Timeline::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_globalClock", _globalClock);
}

}  // namespace Engine
