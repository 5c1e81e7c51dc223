/*
 * Plays an AnimatorController's state machine and writes the resulting pose to the transforms
 * below the animator's object. Once per frame the module at the end walks the enabled animators
 * and calls Update, which advances the current state, runs its behaviours, looks for a transition
 * if none is running and writes the pose. Parameters set from outside are only stored until a
 * transition's conditions read them. Set-up is lazy: entry points such as Update, Play and the
 * parameter setters call EnsureInitialized, which rebuilds the state when _initializedFor no
 * longer matches the controller. Behaviour callbacks may swap the controller, so _initializedFor
 * is compared again after them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/clock/Timeline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/ResourceFile.h"

namespace Engine {

namespace {
// The enabled animators, added in OnEnable and taken out in OnDisable or the destructor; the list
// does not own them. Being a static inside a function, it exists from its first use, whatever
// order other statics are built in.
std::vector<Animator*>& ActiveList() {
    static std::vector<Animator*> list;
    return list;
}

// Compares byte by byte. The casts to unsigned char are needed because tolower is undefined for a
// negative char.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Searches depth first: a child is tested before its own children, and its whole branch before the
// next sibling, so the first match in that order wins. The root itself is not tested.
Transform* FindDescendantNamed(Transform* root, std::string_view name) {
    if (!root) return nullptr;
    for (Transform* child : root->Children()) {
        if (child->GetGameObject() && SameTextIgnoringCase(child->GetGameObject()->Name(), name)) return child;
        if (Transform* t = FindDescendantNamed(child, name)) return t;
    }
    return nullptr;
}

/// The scale of the clock the animator's object runs on (1 without a Timeline).
float ClockScale(const Animator& animator) {
    const GameObject* go = animator.GetGameObject();
    const Timeline* timeline = go ? go->GetComponent<Timeline>() : nullptr;
    return timeline ? timeline->TimeScale() : 1.0f;
}
}  // namespace

// Either the full path or the short name matches, so a short name used by states in two machines
// answers for both.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = AnimatorStringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return AnimatorStringToHash(tag) == tagHash; }

Animator::Animator() = default;

// Removes the pointer here as well as in OnDisable, so the list cannot keep a destroyed animator
// even if OnDisable did not run. Erasing one that is already gone does nothing.
Animator::~Animator() {
    auto& list = ActiveList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Animator*>& Animator::ActiveAnimators() { return ActiveList(); }

void Animator::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_controller", _controller);
    v("_speed", _speed);
    v("_updateMode", _updateMode);
    v("_keepAnimatorStateOnDisable", _keepAnimatorStateOnDisable);
    v("_humanBones", _humanBones);
}

// Loaded fields bypass the setters: the speed is sent through SetSpeed to be clamped, cached bones
// may come from an old bone map, and the controller may be another one, so the next use
// initializes again.
void Animator::OnFieldsLoaded() {
    SetSpeed(_speed);
    _boneCache.clear();
    _initializedFor = nullptr;
}

void Animator::OnEnable() {
    auto& list = ActiveList();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

// Clearing _initializedFor only marks the state as stale. The next call that needs it runs
// Initialize, which also puts the parameters back to their defaults.
void Animator::OnDisable() {
    auto& list = ActiveList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Like the engines this stands in for: a disabled animator starts over unless told to keep its state.
    if (!_keepAnimatorStateOnDisable) _initializedFor = nullptr;
}

// Negative speeds become 0, so an animator can stand still but not play backwards; NaN and
// infinity become 1.
void Animator::SetSpeed(float speed) { _speed = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f; }

// Clearing _initializedFor first forces a restart even when the same controller is set again.
void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
    _controller.Reset(controller);
    _initializedFor = nullptr;
    EnsureInitialized();
}

void Animator::EnsureInitialized() {
    AnimatorController* c = _controller.Get();
    // The second test covers a controller that was removed after _initializedFor had been cleared:
    // both pointers are null then and look equal, yet _current still points at a state of the old
    // controller.
    if (c != _initializedFor || (!c && _current.state >= 0)) Initialize();
}

// Rebuilds all that belongs to one controller. _values runs parallel to its parameters, so a
// parameter index is also an index into _values. _behaviours holds one list for each state, then
// one for each machine, so machine m is found at the state count plus m.
void Animator::Initialize() {
    const AnimatorController* c = _controller.Get();
    _initializedFor = c;
    _values.clear();
    _behaviours.clear();
    _bindings.clear();
    _current = {};
    _next = {};
    _inTransition = false;
    _entered = false;
    if (!c) return;
    for (auto& p : c->Parameters()) {
        ParameterValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        _values.push_back(v);
    }
    // Creates this animator's own instances of the behaviours listed for a state or machine. An
    // entry that fails is skipped, but its list is still returned, so the positions in _behaviours
    // stay aligned with the states and machines.
    auto make = [&](const std::vector<StateBehaviourEntry>& entries) {
        std::vector<std::unique_ptr<StateMachineBehaviour>> out;
        for (auto& entry : entries) {
            const TypeInfo* info = TypeRegistry::Find(entry.type);
            std::unique_ptr<Object> made = info && info->create ? info->create() : nullptr;
            auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
            if (!behaviour) {
                Debug::LogError("Animator: '" + entry.type + "' is not a state machine behaviour; it is left out.");
                continue;
            }
            // Ownership moves from the Object pointer to one of the behaviour type; without the
            // release both would delete the same object.
            made.release();
            std::unique_ptr<StateMachineBehaviour> owned(behaviour);
            try {
                // Read like every resource file: strict, "res:Path" references resolved.
                const Json::ReadOptions options = ResourceFile::Options(!entry.file.empty()            ? entry.file
                                                                        : c->ResourcePath().empty() ? c->Name()
                                                                                                    : c->ResourcePath());
                // The entry's fields are written over the new object's defaults. If reading
                // throws, the behaviour is dropped rather than run half filled.
                WithStructValue(*owned, [&](StructValue& sv) { Json::PopulateValue(entry.fields, sv, options, entry.fieldsPath); });
            } catch (const std::exception& e) {
                Debug::LogException(e);
                continue;
            }
            out.push_back(std::move(owned));
        }
        return out;
    };
    for (auto& s : c->States()) _behaviours.push_back(make(s.behaviours));
    for (auto& m : c->Machines()) _behaviours.push_back(make(m.behaviours));
    // Only picks the start state. Entry transitions are tested against the default parameter
    // values here, so setting a parameter afterwards does not change the choice. The enter
    // callbacks wait for the first Update, or for Play.
    _current.state = ResolveMachineEntry(0, 0);
}

// Each name is reported once, so a call made every frame does not flood the log. Initialize does
// not empty the list, so a name stays quiet after the controller is changed.
void Animator::WarnUnknown(std::string_view name) const {
    std::string text(name);
    if (std::find(_warned.begin(), _warned.end(), text) != _warned.end()) return;
    _warned.push_back(text);
    if (!_controller)
        Debug::LogWarning("Animator is not playing an AnimatorController");
    else
        Debug::LogWarning("Parameter '" + text + "' does not exist.");
}

// Shared by the getters and setters of parameters. The const_cast is there because even a getter
// may be the first call and has to build _values before an index into it means anything. An
// unknown parameter gives -1, on which setters do nothing and getters return false or 0.
int Animator::ParameterIndex(int id, std::string_view nameForWarning) const {
    const_cast<Animator*>(this)->EnsureInitialized();
    const AnimatorController* c = _controller.Get();
    int index = c ? c->FindParameter(id) : -1;
    if (index < 0) WarnUnknown(nameForWarning.empty() ? "Hash " + std::to_string(id) : std::string(nameForWarning));
    return index;
}

// Asks the controller directly, so a caller can probe for a parameter without a warning and
// without initializing the animator.
bool Animator::HasParameter(int id) const {
    const AnimatorController* c = _controller.Get();
    return c && c->FindParameter(id) >= 0;
}

// A trigger shares the bool slot of its parameter. It stays set until a transition that uses it is
// taken or ResetTrigger clears it, so it may wait for many frames.
void Animator::SetTrigger(std::string_view name) {
    int i = ParameterIndex(StringToHash(name), name);
    if (i >= 0) _values[std::size_t(i)].b = true;
}
void Animator::SetTrigger(int id) {
    int i = ParameterIndex(id, {});
    if (i >= 0) _values[std::size_t(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = ParameterIndex(StringToHash(name), name);
    if (i >= 0) _values[std::size_t(i)].b = false;
}
void Animator::ResetTrigger(int id) {
    int i = ParameterIndex(id, {});
    if (i >= 0) _values[std::size_t(i)].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(StringToHash(name), name);
    if (i >= 0) _values[std::size_t(i)].b = value;
}
void Animator::SetBool(int id, bool value) {
    int i = ParameterIndex(id, {});
    if (i >= 0) _values[std::size_t(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(StringToHash(name), name);
    return i >= 0 && _values[std::size_t(i)].b;
}
bool Animator::GetBool(int id) const {
    int i = ParameterIndex(id, {});
    return i >= 0 && _values[std::size_t(i)].b;
}
void Animator::SetInteger(std::string_view name, int value) {
    int i = ParameterIndex(StringToHash(name), name);
    if (i >= 0) _values[std::size_t(i)].i = value;
}
void Animator::SetInteger(int id, int value) {
    int i = ParameterIndex(id, {});
    if (i >= 0) _values[std::size_t(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(StringToHash(name), name);
    return i >= 0 ? _values[std::size_t(i)].i : 0;
}
int Animator::GetInteger(int id) const {
    int i = ParameterIndex(id, {});
    return i >= 0 ? _values[std::size_t(i)].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    int i = ParameterIndex(StringToHash(name), name);
    // NaN and infinity are ignored and the old value stays, which keeps them out of the Greater
    // and Less conditions.
    if (i >= 0 && std::isfinite(value)) _values[std::size_t(i)].f = value;
}
void Animator::SetFloat(int id, float value) {
    int i = ParameterIndex(id, {});
    if (i >= 0 && std::isfinite(value)) _values[std::size_t(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(StringToHash(name), name);
    return i >= 0 ? _values[std::size_t(i)].f : 0.0f;
}
float Animator::GetFloat(int id) const {
    int i = ParameterIndex(id, {});
    return i >= 0 ? _values[std::size_t(i)].f : 0.0f;
}

// ---- state ----

float Animator::Normalized(const Playing& p) const {
    // The result is not wrapped: a looping state of 2 s that has played for 5 s gives 2.5, meaning
    // two full passes and a half. ExitTimeReached and WritePose rely on the whole part being
    // there.
    const AnimatorController* c = _initializedFor;
    if (!c || p.state < 0) return 0;
    return p.time / c->States()[std::size_t(p.state)].length;
}

AnimatorStateInfo Animator::InfoOf(const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorController* c = _initializedFor;
    if (!c || p.state < 0) return info;
    const AnimatorState& s = c->States()[std::size_t(p.state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = Normalized(p);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    const_cast<Animator*>(this)->EnsureInitialized();
    return InfoOf(_current);
}

// Outside a transition this returns the current state's info, so a caller has to ask
// IsInTransition to tell the two cases apart.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    const_cast<Animator*>(this)->EnsureInitialized();
    return _inTransition ? InfoOf(_next) : InfoOf(_current);
}

bool Animator::IsInTransition(int) const { return _inTransition; }

// After initialization the start state's name is returned even before the first Update has entered
// it.
std::string Animator::CurrentStateName() const {
    const_cast<Animator*>(this)->EnsureInitialized();
    return _initializedFor && _current.state >= 0 ? _initializedFor->States()[std::size_t(_current.state)].name : std::string();
}

std::string Animator::CurrentStatePath() const {
    const_cast<Animator*>(this)->EnsureInitialized();
    return _initializedFor && _current.state >= 0 ? _initializedFor->States()[std::size_t(_current.state)].fullPath : std::string();
}

// Switches at once, without a blend, and runs the exit and enter callbacks inside this call.
// normalizedTime is a fraction of the state's length; negative and non-finite values start it at
// 0. An unknown name logs a warning and leaves the playing state as it is.
bool Animator::Play(std::string_view stateName, float normalizedTime) {
    EnsureInitialized();
    const AnimatorController* c = _initializedFor;
    int state = c ? c->FindState(StringToHash(stateName)) : -1;
    if (state < 0) {
        Debug::LogWarning("Animator.Play: state '" + std::string(stateName) + "' could not be found.");
        return false;
    }
    if (!_entered) {
        // Nothing was entered yet: start straight in the requested state.
        _current = {state, 0, 0};
    }
    if (_inTransition) {
        _current = _next;
        _inTransition = false;
    }
    SwitchTo(state, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
    return true;
}

// Lists the state's own behaviours first, then those of the machines around it from the innermost
// out to the root. A machine's behaviours thus hear the enter, update and exit of the states
// inside it. The pointers stay owned by _behaviours, so the list must not outlive the next
// Initialize.
std::vector<StateMachineBehaviour*> Animator::BehavioursFor(int state) const {
    std::vector<StateMachineBehaviour*> out;
    const AnimatorController* c = _initializedFor;
    if (!c || state < 0 || std::size_t(state) >= _behaviours.size()) return out;
    for (auto& b : _behaviours[std::size_t(state)]) out.push_back(b.get());
    for (int m = c->States()[std::size_t(state)].machine; m >= 0; m = c->Machines()[std::size_t(m)].parent)
        for (auto& b : _behaviours[c->States().size() + std::size_t(m)]) out.push_back(b.get());
    return out;
}

void Animator::CallEnter(int state) {
    AnimatorStateInfo info = InfoOf(_inTransition && _next.state == state ? _next : _current);
    for (auto* b : BehavioursFor(state)) SafeInvoke([&] { b->OnStateEnter(*this, info, 0); });
}

// The info is read from _current, so this has to run before _current is overwritten with the new
// state.
void Animator::CallExit(int state) {
    AnimatorStateInfo info = InfoOf(_current);
    for (auto* b : BehavioursFor(state)) SafeInvoke([&] { b->OnStateExit(*this, info, 0); });
}

void Animator::CallUpdate(int state) {
    AnimatorStateInfo info = InfoOf(_inTransition && _next.state == state ? _next : _current);
    for (auto* b : BehavioursFor(state)) SafeInvoke([&] { b->OnStateUpdate(*this, info, 0); });
}

// Finds the machines crossed on the way from one state to another. Those left are listed from the
// inside out, those entered from the outside in, and shared ones appear in neither. From a state
// in machine 3 to one in machine 5, both inside machine 2, left is {3} and entered is {5}. A
// fromState of -1 makes every machine around the target count as entered, apart from the root,
// which is machine 0.
void Animator::MachinesBetween(int fromState, int toState, std::vector<int>& left, std::vector<int>& entered) const {
    const AnimatorController* c = _initializedFor;
    auto chain = [&](int state) {
        std::vector<int> out;  // innermost first, root excluded
        if (state < 0) return out;
        for (int m = c->States()[std::size_t(state)].machine; m > 0; m = c->Machines()[std::size_t(m)].parent) out.push_back(m);
        return out;
    };
    std::vector<int> from = chain(fromState), to = chain(toState);
    for (int m : from)
        if (std::find(to.begin(), to.end(), m) == to.end()) left.push_back(m);
    for (auto it = to.rbegin(); it != to.rend(); ++it)
        if (std::find(from.begin(), from.end(), *it) == from.end()) entered.push_back(*it);
}

// Changes state at once, in a fixed order: the old state's exit, the exits of machines left, the
// new _current, the enters of machines entered, the new state's enter. Before anything was
// entered, from is -1 and no exit is sent.
void Animator::SwitchTo(int destination, float offset) {
    const AnimatorController* c = _initializedFor;
    std::vector<int> left, entered;
    int from = _entered ? _current.state : -1;
    MachinesBetween(from, destination, left, entered);
    if (from >= 0) CallExit(from);
    std::size_t stateCount = c->States().size();
    for (int m : left)
        for (auto& b : _behaviours[stateCount + std::size_t(m)]) {
            int hash = c->Machines()[std::size_t(m)].fullPathHash;
            SafeInvoke([&] { b->OnStateMachineExit(*this, hash); });
        }
    // After a swap, destination and the lists of machines index into a controller this animator no
    // longer plays.
    if (_initializedFor != c) return;  // a behaviour swapped the controller
    const AnimatorState& s = c->States()[std::size_t(destination)];
    // The offset is a fraction of the state's length: 0.25 of a 2 s state starts it at 0.5 s. The
    // same fraction is kept as the previous position, so an exit time before the offset does not
    // count as just passed.
    _current = {destination, offset * s.length, offset};
    _entered = true;
    for (int m : entered)
        for (auto& b : _behaviours[stateCount + std::size_t(m)]) {
            int hash = c->Machines()[std::size_t(m)].fullPathHash;
            SafeInvoke([&] { b->OnStateMachineEnter(*this, hash); });
        }
    if (_initializedFor != c) return;
    CallEnter(destination);
}

// With a duration, the old state stays in _current and keeps playing beside _next until Update
// ends the blend. The destination's enter callbacks run now, while the old state's exit callbacks
// wait for that end. Without a duration the change is immediate.
void Animator::StartTransition(int destination, float duration, float offset) {
    if (duration <= 0) {
        SwitchTo(destination, offset);
        return;
    }
    const AnimatorController* c = _initializedFor;
    const AnimatorState& s = c->States()[std::size_t(destination)];
    _next = {destination, offset * s.length, offset};
    _inTransition = true;
    _transitionElapsed = 0;
    _transitionDuration = duration;
    std::vector<int> left, entered;
    MachinesBetween(_current.state, destination, left, entered);
    std::size_t stateCount = c->States().size();
    for (int m : entered)
        for (auto& b : _behaviours[stateCount + std::size_t(m)]) {
            int hash = c->Machines()[std::size_t(m)].fullPathHash;
            SafeInvoke([&] { b->OnStateMachineEnter(*this, hash); });
        }
    if (_initializedFor != c) return;
    CallEnter(destination);
}

// All conditions have to hold, and an empty list holds at once, which leaves the decision to the
// exit time. Bools and triggers are both read from the bool slot.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& cond : t.conditions) {
        const ParameterValue& v = _values[std::size_t(cond.parameter)];
        auto type = _initializedFor->Parameters()[std::size_t(cond.parameter)].type;
        float number = type == AnimatorControllerParameterType::Int ? float(v.i) : v.f;
        bool ok = false;
        switch (cond.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > cond.threshold; break;
            case AnimatorConditionMode::Less: ok = number < cond.threshold; break;
            // Equality is tested on integers, with the threshold, stored as a float, rounded to
            // the nearest one.
            case AnimatorConditionMode::Equals: ok = v.i == int(std::lround(cond.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != int(std::lround(cond.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// A transition without an exit time passes. Otherwise the current state's playhead decides, also
// for transitions that start from any state.
bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& s = _initializedFor->States()[std::size_t(_current.state)];
    float cur = Normalized(_current);
    float prev = _current.previousNormalized;
    if (s.loop && t.exitTime < 1.0f) {
        // A looping state offers the transition once per loop, as the playhead passes the exit time.
        float threshold = std::floor(cur - t.exitTime) + t.exitTime;
        // Finds the last exit point at or before the playhead and asks whether this frame crossed
        // it. With exit time 0.75, moving from 1.70 to 1.80 gives 1.75, which was crossed; moving
        // on to 1.90 gives 1.75 again, which now lies behind. The first test rejects points before
        // the first loop, such as -0.25 for a playhead at 0.5.
        return threshold >= t.exitTime - 1e-6f && threshold > prev && threshold <= cur;
    }
    // Without looping, or with an exit time of 1 or more, the answer stays true once the time is
    // reached, so the transition can still wait for its conditions.
    return cur >= t.exitTime;
}

// Only parameters of type Trigger are cleared; a bool used as a condition keeps its value until
// someone sets it.
void Animator::Consume(const AnimatorTransition& t) {
    for (const auto& cond : t.conditions)
        if (_initializedFor->Parameters()[std::size_t(cond.parameter)].type == AnimatorControllerParameterType::Trigger) _values[std::size_t(cond.parameter)].b = false;
}

// Finds the state that entering a machine leads to: the first entry transition whose conditions
// hold, otherwise the default target. It and ResolveTarget call each other through nested
// machines, and the depth limit turns a circle of machines into -1 instead of endless recursion.
int Animator::ResolveMachineEntry(int machine, int depth) const {
    const AnimatorController* c = _initializedFor;
    if (!c || depth > 32) return -1;
    const AnimatorStateMachine& m = c->Machines()[std::size_t(machine)];
    for (const auto& t : m.entryTransitions)
        if (ConditionsHold(t)) return ResolveTarget(t.target, depth + 1);
    return ResolveTarget(m.defaultTarget, depth + 1);
}

int Animator::ResolveTarget(const AnimatorTarget& target, int depth) const {
    const AnimatorController* c = _initializedFor;
    if (!c || depth > 32) return -1;
    switch (target.kind) {
        case AnimatorTarget::Kind::State: return target.index;
        case AnimatorTarget::Kind::Machine: return ResolveMachineEntry(target.index, depth + 1);
        case AnimatorTarget::Kind::Exit: {
            // For an exit, the index names the machine being left. Its exit transitions are tried
            // in order, and if none holds, the parent machine is entered afresh.
            const AnimatorStateMachine& m = c->Machines()[std::size_t(target.index)];
            for (const auto& t : m.exitTransitions)
                if (ConditionsHold(t)) return ResolveTarget(t.target, depth + 1);
            return ResolveMachineEntry(m.parent, depth + 1);
        }
    }
    return -1;
}

// Takes at most one transition per call. Transitions from any state come first, machine by
// machine, then the current state's own; within a list the earlier one wins, so the order in the
// controller is the priority.
bool Animator::TryTransitions() {
    const AnimatorController* c = _initializedFor;
    auto attempt = [&](const AnimatorTransition& t, bool anyState) {
        if (!ExitTimeReached(t) || !ConditionsHold(t)) return false;
        // The trigger of the transition (and of the entry or exit transitions it passes through) is
        // consumed before the destination is resolved, so a second look at it sees it cleared.
        int destination = ResolveTarget(t.target);
        // Resolving comes first, while the triggers are still set, so an attempt refused here or
        // on the next line leaves them set for a later frame.
        if (destination < 0) return false;
        // Without this test, a transition from any state whose bool stays true would restart its
        // own destination again and again.
        if (anyState && destination == _current.state && !t.canTransitionToSelf) return false;
        auto consumeChain = [&](const AnimatorTarget& target, auto& self, int depth) -> void {
            if (depth > 32) return;
            if (target.kind == AnimatorTarget::Kind::Machine) {
                for (const auto& e : c->Machines()[std::size_t(target.index)].entryTransitions)
                    if (ConditionsHold(e)) return Consume(e), self(e.target, self, depth + 1);
                self(c->Machines()[std::size_t(target.index)].defaultTarget, self, depth + 1);
            } else if (target.kind == AnimatorTarget::Kind::Exit) {
                for (const auto& e : c->Machines()[std::size_t(target.index)].exitTransitions)
                    if (ConditionsHold(e)) return Consume(e), self(e.target, self, depth + 1);
            }
        };
        consumeChain(t.target, consumeChain, 0);
        Consume(t);
        StartTransition(destination, t.duration, t.offset);
        return true;
    };
    for (const auto& m : c->Machines())
        for (const auto& t : m.anyStateTransitions)
            if (attempt(t, true)) return true;
    const AnimatorState& s = c->States()[std::size_t(_current.state)];
    for (const auto& t : s.transitions)
        if (attempt(t, false)) return true;
    return false;
}

void Animator::Update(float deltaTime) {
    EnsureInitialized();
    const AnimatorController* c = _initializedFor;
    if (!c || _current.state < 0) return;
    // The start state was only chosen by Initialize. Its callbacks run here, in the first Update,
    // which then goes on to advance the state by this frame's time.
    if (!_entered) {
        int state = _current.state;
        _current.state = -1;
        _entered = false;
        // Enter the start state (and the machines around it) as if coming from nowhere.
        std::vector<int> left, entered;
        MachinesBetween(-1, state, left, entered);
        // Set before the callbacks, so that they already see the start state as the current one.
        _current = {state, 0, 0};
        _entered = true;
        std::size_t stateCount = c->States().size();
        for (int m : entered)
            for (auto& b : _behaviours[stateCount + std::size_t(m)]) {
                int hash = c->Machines()[std::size_t(m)].fullPathHash;
                SafeInvoke([&] { b->OnStateMachineEnter(*this, hash); });
            }
        if (_initializedFor != c) return;
        CallEnter(state);
        if (_initializedFor != c) return;
    }
    // The frame time is scaled by the animator's speed and by its object's clock: 0.02 s at speed
    // 2 on a clock at 0.5 advances 0.02 s. A negative or non-finite time counts as 0, so the
    // playhead does not run back.
    float dt = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime) * _speed * ClockScale(*this) : 0.0f;
    auto advance = [&](Playing& p) {
        const AnimatorState& s = c->States()[std::size_t(p.state)];
        // The position before the step is kept because ExitTimeReached checks what was passed
        // between it and the new one. Taking it after the step would leave nothing to cross.
        p.previousNormalized = Normalized(p);
        p.time += dt * std::max(0.0f, s.speed);
    };
    advance(_current);
    // During a blend both states advance and both get update callbacks, the outgoing one first. No
    // other transition is looked for, not even in the frame the blend ends.
    if (_inTransition) {
        advance(_next);
        _transitionElapsed += dt;
        CallUpdate(_current.state);
        if (_initializedFor != c) return;
        CallUpdate(_next.state);
        if (_initializedFor != c) return;
        if (_transitionElapsed >= _transitionDuration) {
            std::vector<int> left, entered;
            MachinesBetween(_current.state, _next.state, left, entered);
            int from = _current.state;
            // Only the exits are sent here, because StartTransition has already sent the
            // destination's enters.
            CallExit(from);
            if (_initializedFor != c) return;
            std::size_t stateCount = c->States().size();
            for (int m : left)
                for (auto& b : _behaviours[stateCount + std::size_t(m)]) {
                    int hash = c->Machines()[std::size_t(m)].fullPathHash;
                    SafeInvoke([&] { b->OnStateMachineExit(*this, hash); });
                }
            if (_initializedFor != c) return;
            // The destination keeps the time it has played during the blend, so its clip runs on
            // without a jump.
            _current = _next;
            _inTransition = false;
        }
    } else {
        CallUpdate(_current.state);
        if (_initializedFor != c) return;
        TryTransitions();
        if (_initializedFor != c) return;
    }
    WritePose();
}

// Samples the current state's clip, blends in the next state's during a transition and sets the
// local values of the bound transforms. Properties that no track drives are left as they are.
void Animator::WritePose() {
    const AnimatorController* c = _initializedFor;
    if (!c || !GetTransform()) return;
    auto clipTime = [&](const Playing& p, const AnimationClip& clip) {
        const AnimatorState& s = c->States()[std::size_t(p.state)];
        float n = Normalized(p);
        // A looping state keeps only the part after the whole loops, while another holds its end.
        // With a 2 s clip, 2.25 gives 0.5 s when looping and 2 s when not. The fraction is of the
        // state's length, so a clip of another length is stretched to fit.
        float fraction = s.loop ? n - std::floor(n) : std::min(n, 1.0f);
        return fraction * clip.Length();
    };
    const AnimationClip* a = _current.state >= 0 ? c->States()[std::size_t(_current.state)].clip : nullptr;
    const AnimationClip* b = _inTransition ? c->States()[std::size_t(_next.state)].clip : nullptr;
    // With no clip on either side nothing is written, and the transforms keep what they were last
    // given.
    if (!a && !b) return;
    // Sampled into last frame's poses: the entries a clip still drives are overwritten in place,
    // the ones it no longer drives (another state's tracks) are dropped.
    auto sampleInto = [](const AnimationClip* clip, float seconds, AnimationPose& pose) {
        // NaN serves as a mark: Sample stamps its time on the entries it writes, so those still
        // NaN afterwards belong to no track of this clip and are erased. This also removes entries
        // that a blend added to the pose in an earlier frame.
        for (auto& [key, value] : pose) value.time = std::numeric_limits<float>::quiet_NaN();
        if (clip) clip->Sample(seconds, pose);
        std::erase_if(pose, [](const auto& entry) { return std::isnan(entry.second.time); });
    };
    AnimationPose& pose = _pose;
    sampleInto(a, a ? clipTime(_current, *a) : 0.0f, pose);
    if (b) {
        sampleInto(b, clipTime(_next, *b), _nextPose);
        // The weight is the elapsed share of the transition: 0.05 s into 0.2 s gives 0.25. A
        // property only one clip drives is not faded but taken at its full value.
        AnimationClip::Blend(pose, _nextPose, _transitionDuration > 0 ? _transitionElapsed / _transitionDuration : 1.0f);
    }
    for (const auto& [key, value] : pose) {
        auto it = _bindings.find(key.first);
        Transform* t = nullptr;
        // A path is looked up once and then kept. An empty reference is searched for again each
        // frame, so a child that appears later is still picked up.
        if (it != _bindings.end() && it->second) {
            t = it->second.Get();
        } else {
            t = key.first.empty() ? GetTransform() : GetTransform()->Find(key.first);
            _bindings[key.first] = Ref<Transform>(t);
        }
        if (!t) continue;
        switch (key.second) {
            case AnimatedProperty::Position: t->SetLocalPosition(value.vector); break;
            case AnimatedProperty::Rotation: t->SetLocalRotation(value.rotation); break;
            case AnimatedProperty::Scale: t->SetLocalScale(value.vector); break;
        }
    }
}

// ---- bones ----

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    if (bone == HumanBodyBones::LastBone || !GetTransform()) return nullptr;
    auto cached = _boneCache.find(bone);
    // Only bones that were found are cached, so a missing one is searched for again at each call.
    if (cached != _boneCache.end() && cached->second) return cached->second.Get();
    Transform* found = nullptr;
    auto mapped = _humanBones.find(bone);
    // A mapped path takes precedence, and if it leads nowhere the result is null, with no fall
    // back to the search by name.
    if (mapped != _humanBones.end())
        found = GetTransform()->Find(mapped->second);
    else
        found = FindDescendantNamed(GetTransform(), Enums::ToString(bone));
    if (found) _boneCache[bone] = Ref<Transform>(found);
    return found;
}

void Animator::SetBonePath(HumanBodyBones bone, std::string path) {
    _humanBones[bone] = std::move(path);
    // Without this, the transform cached for the old path would go on being returned.
    _boneCache.erase(bone);
}

ENGINE_COMPONENT(Animator)

// The animation module: advances every self-updating animator once per frame.
class AnimatorModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Animation"; }
    void Animate(float deltaTime) override {
        // A copy (an update may start or stop animators), kept between frames; the module runs
        // once a frame on the main thread and never inside itself.
        _animators.clear();
        // The copies are Refs and not plain pointers, so an animator destroyed by another's
        // callback can be told apart and skipped below. One enabled during the loop has its first
        // update in the next frame.
        for (Animator* a : ActiveList()) _animators.emplace_back(a);
        for (std::size_t i = 0; i < _animators.size(); ++i) {
            Animator* a = _animators[i].Get();
            if (!a || !a->IsActiveAndEnabled()) continue;
            // An animator in any other mode is not advanced here. The unscaled time is still
            // multiplied inside Update by the animator's speed and its object's Timeline.
            if (a->UpdateMode() == AnimatorUpdateMode::Normal)
                a->Update(deltaTime);
            else if (a->UpdateMode() == AnimatorUpdateMode::UnscaledTime)
                a->Update(Time::UnscaledDeltaTime());
        }
        _animators.clear();
    }

private:
    std::vector<Ref<Animator>> _animators;
};
ENGINE_MODULE(AnimatorModule)

}  // namespace Engine
