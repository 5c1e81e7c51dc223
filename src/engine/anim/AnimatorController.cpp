/*
 * Turns the JSON text of an animator controller into a linked controller, with states, machines,
 * clips and parameters held in flat lists and joined by index. The text is first read into plain
 * model structs, which the reader then checks and copies over. Parameters and clips come before
 * the machines, because states look up their clips while being read. Transitions and default
 * states wait in a queue that runs once the whole machine tree exists. A fault throws with the
 * label and JSON path, so a half-built controller is not returned. A loader registered at the end
 * connects this to the resource system.
 */
#include "engine/anim/AnimatorController.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/Resources.h"

namespace Engine {

// Table-driven CRC-32 over the bytes of the name, so the result depends on letter case. The
// unsigned result is cast to int and can be negative: "123456789" gives 0xCBF43926, which is
// -873187034. Parameters, states, machines and tags are all hashed here while reading, so a lookup
// must use the same function to match.
int AnimatorStringToHash(std::string_view name) {
    // The table is a function-local static, built on the first call and reused afterwards; the
    // language makes that initialization thread-safe.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // One round per bit of the index: shift right, and xor in the polynomial when the bit
            // shifted out was 1.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

// The controller file as a reflected model; ControllerReader checks and links what the types
// cannot say (names, targets, modes), naming the file and the JSON path of each fault.
namespace files {
using Engine::Json::Kept;
struct Parameter {
    std::string name, type;
    // Kept as raw JSON because "default" may stand before or after "type" in the file;
    // ReadParameters checks it once the type is known.
    Kept defaultValue;  // its type follows "type"
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("type", type);
        Json::Keep(v, "default", defaultValue);
    }
};
struct Track {
    std::string path, property;
    std::vector<std::vector<float>> keys;  // [time, x, y, z] or, for rotations, [time, x, y, z, w]
    void Fields(FieldVisitor& v) {
        v("path", path);
        v("property", property);
        v("keys", keys);
    }
};
struct Clip {
    // Optional, so that a length given in the file can be told from none; without it the clip
    // keeps the length it has after its tracks are added.
    std::optional<float> length;
    std::vector<Track> tracks;
    void Fields(FieldVisitor& v) {
        Json::Optional(v, "length", length);
        v("tracks", tracks);
    }
};
// Inside this namespace the name hides Engine::Behaviour; this one is just the type name and raw
// fields from the file.
struct Behaviour {
    std::string type;
    Kept fields;  // read into each animator's own copy of the behaviour
    void Fields(FieldVisitor& v) {
        v("type", type);
        Json::Keep(v, "fields", fields);
    }
};
// With "If" as the default mode, a condition on a Bool or Trigger can leave the mode out. One on
// an Int or Float must name a mode, since "If" is refused for those types.
struct Condition {
    std::string parameter, mode = "If";
    std::optional<float> threshold;
    void Fields(FieldVisitor& v) {
        v("parameter", parameter);
        v("mode", mode);
        Json::Optional(v, "threshold", threshold);
    }
};
struct Transition {
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    // The fallbacks are chosen in ReadTransition: exit time 1, duration 0 and offset 0.
    std::optional<float> exitTime, duration, offset;
    bool canTransitionToSelf = true;
    void Fields(FieldVisitor& v) {
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        Json::Optional(v, "exitTime", exitTime);
        Json::Optional(v, "duration", duration);
        Json::Optional(v, "offset", offset);
        v("canTransitionToSelf", canTransitionToSelf);
    }
};
struct State {
    std::string name, clip, tag;
    // Without a length the state takes its clip's length, or 1 when there is no clip or the clip's
    // length is 0. Without a speed it gets 1.
    std::optional<float> length, speed;
    bool loop = false;
    std::vector<Transition> transitions;
    std::vector<Behaviour> behaviours;
    void Fields(FieldVisitor& v) {
        v("name", name);
        Json::Optional(v, "length", length);
        Json::Optional(v, "speed", speed);
        v("loop", loop);
        v("clip", clip);
        v("tag", tag);
        v("transitions", transitions);
        v("behaviours", behaviours);
    }
};
// Nests through a vector of its own type, so the file can hold machines to any depth; ReadMachine
// walks it with the same recursion.
struct StateMachine {
    std::string name, defaultState;
    std::vector<State> states;
    std::vector<StateMachine> stateMachines;
    std::vector<Transition> anyStateTransitions, entryTransitions, transitions;
    std::vector<Behaviour> behaviours;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("defaultState", defaultState);
        v("states", states);
        v("stateMachines", stateMachines);
        v("anyStateTransitions", anyStateTransitions);
        v("entryTransitions", entryTransitions);
        v("transitions", transitions);
        v("behaviours", behaviours);
    }
};
struct AnimatorController {
    std::vector<Parameter> parameters;
    std::map<std::string, Clip> clips;
    // Optional so that a file without the key can be reported as missing it, instead of being read
    // as an empty machine.
    std::optional<StateMachine> stateMachine;
    void Fields(FieldVisitor& v) {
        v("parameters", parameters);
        v("clips", clips);
        v("stateMachine", stateMachine);
    }
};
}  // namespace files

/// Builds the controller from the model in two passes: names first, then transitions (which may
/// point forward).
struct ControllerReader {
    std::string label;
    AnimatorController& c;
    // Links to run after the tree is built. The closures hold this reader's address and pointers
    // into the model, so both must stay in place, and the model's vectors unchanged, until the
    // last one has run.
    std::vector<std::function<void()>> pending;

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const { Engine::Json::ThrowReadError(label, path, what); }
    static std::string At(const std::string& path, std::string_view key) { return Engine::Json::MemberPath(path, key); }
    static std::string Index(const std::string& path, std::size_t i) { return Engine::Json::IndexPath(path, i); }
    // The fallback is returned unchecked, while a value from the file must be finite; infinity or
    // NaN would pass through the clamps and comparisons that follow.
    float Number(const std::optional<float>& v, const std::string& path, float fallback) const {
        if (!v) return fallback;
        if (!std::isfinite(*v)) Fail(path, "expected a finite number");
        return *v;
    }

    void ReadParameters(const std::vector<files::Parameter>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = Index("$.parameters", i);
            const files::Parameter& entry = list[i];
            AnimatorControllerParameter p;
            if (entry.name.empty()) Fail(path + ".name", "expected the parameter's name");
            p.name = entry.name;
            p.nameHash = AnimatorStringToHash(p.name);
            // Duplicates are found by hash and not by text, so two different names with the same
            // hash are refused too. Lookups see just the hash and could not tell them apart.
            if (c.FindParameter(p.nameHash) >= 0) Fail(path + ".name", "duplicate parameter \"" + p.name + "\"");
            const std::string& type = entry.type;
            if (type == "Float") p.type = AnimatorControllerParameterType::Float;
            else if (type == "Int") p.type = AnimatorControllerParameterType::Int;
            else if (type == "Bool") p.type = AnimatorControllerParameterType::Bool;
            else if (type == "Trigger") p.type = AnimatorControllerParameterType::Trigger;
            else Fail(path + ".type", "expected Float, Int, Bool or Trigger");
            // A missing default leaves the parameter's initial values as they are. Otherwise the
            // JSON value must fit the declared type; a Trigger takes true or false like a Bool.
            if (entry.defaultValue.present) {
                const auto& d = entry.defaultValue.value;
                const std::string& dpath = entry.defaultValue.path;
                if (p.type == AnimatorControllerParameterType::Bool || p.type == AnimatorControllerParameterType::Trigger) {
                    if (!d.is_boolean()) Fail(dpath, "expected true or false, found " + Json::DescribeValue(d));
                    p.defaultBool = d.get<bool>();
                } else if (p.type == AnimatorControllerParameterType::Int) {
                    // The range is tested in 64 bits before narrowing, so 3000000000 is an error
                    // and does not wrap to a negative int. A number written as 2.0 is refused as
                    // well, because JSON parsing makes it a float.
                    if (!d.is_number_integer() || d.get<std::int64_t>() < std::numeric_limits<int>::min() || d.get<std::int64_t>() > std::numeric_limits<int>::max())
                        Fail(dpath, "expected an integer within the range of int");
                    p.defaultInt = d.get<int>();
                } else {
                    // Both widths are tested because a number such as 1e39 is finite as a double
                    // but too large for a float.
                    if (!d.is_number() || !std::isfinite(d.get<double>()) || !std::isfinite(d.get<float>())) Fail(dpath, "expected a finite number");
                    p.defaultFloat = d.get<float>();
                }
            }
            c._parameters.push_back(std::move(p));
        }
    }

    // Must run before ReadMachine, which fails on a state whose clip is not in the list yet. The
    // map hands the clips over sorted by name, not in file order.
    void ReadClips(const std::map<std::string, files::Clip>& clips) {
        for (auto& [name, j] : clips) {
            const std::string path = At("$.clips", name);
            auto clip = std::make_unique<AnimationClip>();
            clip->SetName(name);
            for (std::size_t t = 0; t < j.tracks.size(); ++t) {
                const std::string tpath = Index(path + ".tracks", t);
                const files::Track& entry = j.tracks[t];
                AnimationTrack track;
                track.path = entry.path;
                if (entry.property == "position") track.property = AnimatedProperty::Position;
                else if (entry.property == "rotation") track.property = AnimatedProperty::Rotation;
                else if (entry.property == "scale") track.property = AnimatedProperty::Scale;
                else Fail(tpath + ".property", "expected position, rotation or scale");
                for (std::size_t k = 0; k < entry.keys.size(); ++k) {
                    const std::string kpath = Index(tpath + ".keys", k);
                    const std::vector<float>& key = entry.keys[k];
                    const bool rotation = track.property == AnimatedProperty::Rotation;
                    // Position and scale keys have exactly four numbers. A rotation key may have
                    // four, read as Euler angles, or five, read as a quaternion. This test must
                    // stay ahead of the indexing below, which relies on these sizes.
                    if (!(key.size() == 4 || (rotation && key.size() == 5)))
                        Fail(kpath, rotation ? "expected [time, x, y, z] or [time, x, y, z, w]" : "expected [time, x, y, z]");
                    for (float v : key)
                        if (!std::isfinite(v)) Fail(kpath, "expected finite numbers");
                    AnimationKey ak;
                    ak.time = key[0];
                    // The file stores w last but the constructor takes it first, hence key[4] in
                    // front. The quaternion is normalized, so [0, 0, 0, 0, 2] becomes the unit
                    // rotation with w = 1 at time 0.
                    if (rotation)
                        ak.rotation = key.size() == 5 ? glm::normalize(Quaternion(key[4], key[1], key[2], key[3])) : Rotations::Euler(key[1], key[2], key[3]);
                    else
                        ak.vector = {key[1], key[2], key[3]};
                    if (ak.time < 0) Fail(kpath, "key times cannot be negative");
                    track.keys.push_back(ak);
                }
                clip->AddTrack(std::move(track));
            }
            // Set after the tracks, so the length from the file is the last one applied.
            if (j.length) clip->SetLength(Number(j.length, path + ".length", clip->Length()));
            c._clips.push_back(std::move(clip));
        }
    }

    // Shared by states and machines. It creates no behaviour: it checks that the type is
    // registered with a factory, then stores the raw fields together with their path and file
    // label. Missing fields become an empty object, which passes the object check below.
    std::vector<StateBehaviourEntry> ReadBehaviours(const std::vector<files::Behaviour>& list, const std::string& path) {
        std::vector<StateBehaviourEntry> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string bpath = Index(path, i);
            StateBehaviourEntry entry;
            entry.type = list[i].type;
            const TypeInfo* info = TypeRegistry::Find(entry.type);
            if (!info || !info->create) Fail(bpath + ".type", "unknown state behaviour type \"" + entry.type + "\"");
            entry.fields = list[i].fields.present ? list[i].fields.value : Engine::Json::OrderedJson::object();
            entry.fieldsPath = bpath + ".fields";
            entry.file = label;
            if (!entry.fields.is_object()) Fail(bpath + ".fields", "expected an object, found " + Json::DescribeValue(entry.fields));
            out.push_back(std::move(entry));
        }
        return out;
    }

    /// A name in machine `m`, or a path from the root.
    AnimatorTarget Resolve(const std::string& to, int m, const std::string& path) const {
        // Tested before any name lookup, which is why a state may not be called Exit. Index 0 is
        // the root, since ReadMachine adds it first, and there is nothing above it to leave to.
        if (to == "Exit") {
            if (m == 0) Fail(path, "the root state machine has no exit");
            return {AnimatorTarget::Kind::Exit, m};
        }
        // Looks at the direct children of one machine, states before sub-machines, so a state wins
        // when both share a name. The returns use the comma operator: they assign the target, then
        // yield true.
        auto inMachine = [&](int machine, const std::string& name, AnimatorTarget& out) {
            for (int s : c._machines[std::size_t(machine)].states)
                if (c._states[std::size_t(s)].name == name) return out = {AnimatorTarget::Kind::State, s}, true;
            for (int sub : c._machines[std::size_t(machine)].machines)
                if (c._machines[std::size_t(sub)].name == name) return out = {AnimatorTarget::Kind::Machine, sub}, true;
            return false;
        };
        AnimatorTarget out;
        if (inMachine(m, to, out)) return out;
        // Not found locally, so the text is read as a path from the root's children, without the
        // root's own name. "Combat/Attack" finds machine Combat, moves start to 7, then finds
        // Attack in it. A name without a slash is tried in the root too. The walk fails when a
        // part is unknown or when a state stands before a slash.
        int machine = 0;
        std::size_t start = 0;
        for (;;) {
            std::size_t slash = to.find('/', start);
            std::string part = to.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (!inMachine(machine, part, out)) break;
            if (slash == std::string::npos) return out;
            if (out.kind != AnimatorTarget::Kind::Machine) break;
            machine = out.index;
            start = slash + 1;
        }
        Fail(path, "no state or state machine \"" + to + "\"");
    }

    // Runs from the pending queue, when the machines, states and parameters it looks up are
    // complete. The machine argument is the one whose children the target name is tried against
    // first.
    AnimatorTransition ReadTransition(const files::Transition& j, const std::string& path, int machine, bool anyState) {
        AnimatorTransition t;
        if (j.to.empty()) Fail(path + ".to", "expected the transition's target");
        t.target = Resolve(j.to, machine, path + ".to");
        t.hasExitTime = j.hasExitTime;
        // Out-of-range numbers are clamped, not refused: an exit time or duration of -2 becomes 0,
        // and an offset of 1.4 becomes 1.
        t.exitTime = std::max(0.0f, Number(j.exitTime, path + ".exitTime", 1.0f));
        t.duration = std::max(0.0f, Number(j.duration, path + ".duration", 0.0f));
        t.offset = std::clamp(Number(j.offset, path + ".offset", 0.0f), 0.0f, 1.0f);
        t.canTransitionToSelf = j.canTransitionToSelf;
        for (std::size_t i = 0; i < j.conditions.size(); ++i) {
            const std::string cpath = Index(path + ".conditions", i);
            const files::Condition& entry = j.conditions[i];
            AnimatorCondition cond;
            const std::string& name = entry.parameter;
            // Conditions store the parameter's index, not its hash, so the parameter list must
            // keep its order after this point.
            cond.parameter = c.FindParameter(AnimatorStringToHash(name));
            if (cond.parameter < 0) Fail(cpath + ".parameter", "no parameter \"" + name + "\"");
            auto type = c._parameters[std::size_t(cond.parameter)].type;
            const std::string& mode = entry.mode;
            bool boolean = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
            if (mode == "If") cond.mode = AnimatorConditionMode::If;
            else if (mode == "IfNot") cond.mode = AnimatorConditionMode::IfNot;
            else if (mode == "Greater") cond.mode = AnimatorConditionMode::Greater;
            else if (mode == "Less") cond.mode = AnimatorConditionMode::Less;
            else if (mode == "Equals") cond.mode = AnimatorConditionMode::Equals;
            else if (mode == "NotEqual") cond.mode = AnimatorConditionMode::NotEqual;
            else Fail(cpath + ".mode", "expected If, IfNot, Greater, Less, Equals or NotEqual");
            // Bool and Trigger go with If and IfNot, numbers with the other modes. Equals and
            // NotEqual are further limited to Int, which leaves Float with Greater and Less.
            bool modeIsBoolean = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            if (boolean != modeIsBoolean) Fail(cpath + ".mode", "mode " + mode + " does not fit parameter \"" + name + "\"");
            if ((cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual) && type != AnimatorControllerParameterType::Int)
                Fail(cpath + ".mode", "Equals and NotEqual need an Int parameter");
            cond.threshold = Number(entry.threshold, cpath + ".threshold", 0);
            t.conditions.push_back(cond);
        }
        if (t.conditions.empty() && !t.hasExitTime) Fail(path, "a transition needs conditions or an exit time");
        if (anyState && t.target.kind == AnimatorTarget::Kind::Exit) Fail(path + ".to", "an any-state transition cannot go to Exit");
        return t;
    }

    // Adds one machine with its states, then recurses into its sub-machines, and returns its
    // index. A parent of -1 marks the root. Machines and states are thus numbered depth first, a
    // machine's own states ahead of those nested below it.
    int ReadMachine(const files::StateMachine& j, const std::string& path, int parent) {
        int index = int(c._machines.size());
        c._machines.emplace_back();
        {
            // This reference is confined to the block because the recursion below grows the vector
            // and may move its elements; later code goes through the index again.
            AnimatorStateMachine& m = c._machines.back();
            m.name = !j.name.empty() ? j.name : (parent < 0 ? "Base Layer" : "");
            // Full paths are joined with '.' and target paths are split at '/', so either
            // character in a name would make them ambiguous. An unnamed root becomes "Base Layer",
            // while an unnamed nested machine ends here. A machine Dance below that root gets the
            // path "Base Layer.Dance".
            if (m.name.empty() || m.name.find('/') != std::string::npos || m.name.find('.') != std::string::npos)
                Fail(path + ".name", "a state machine needs a name without '/' or '.'");
            m.parent = parent;
            m.fullPath = parent < 0 ? m.name : c._machines[std::size_t(parent)].fullPath + "." + m.name;
            m.fullPathHash = AnimatorStringToHash(m.fullPath);
            m.behaviours = ReadBehaviours(j.behaviours, path + ".behaviours");
        }
        if (parent >= 0) c._machines[std::size_t(parent)].machines.push_back(index);

        for (std::size_t i = 0; i < j.states.size(); ++i) {
            const std::string spath = Index(path + ".states", i);
            const files::State& entry = j.states[i];
            AnimatorState s;
            s.name = entry.name;
            if (s.name.empty() || s.name == "Exit" || s.name.find('/') != std::string::npos || s.name.find('.') != std::string::npos)
                Fail(spath + ".name", "a state needs a name without '/' or '.', other than Exit");
            // State names must be unique within their machine; the same name in another machine is
            // allowed, as the full paths differ.
            for (int other : c._machines[std::size_t(index)].states)
                if (c._states[std::size_t(other)].name == s.name) Fail(spath + ".name", "duplicate state \"" + s.name + "\"");
            s.fullPath = c._machines[std::size_t(index)].fullPath + "." + s.name;
            s.nameHash = AnimatorStringToHash(s.name);
            s.fullPathHash = AnimatorStringToHash(s.fullPath);
            s.machine = index;
            if (!entry.clip.empty()) {
                s.clip = c.FindClip(entry.clip);
                if (!s.clip) Fail(spath + ".clip", "no clip \"" + entry.clip + "\"");
            }
            float fallbackLength = s.clip && s.clip->Length() > 0 ? s.clip->Length() : 1.0f;
            s.length = Number(entry.length, spath + ".length", fallbackLength);
            if (!(s.length > 0)) Fail(spath + ".length", "a state's length must be above 0");
            s.speed = Number(entry.speed, spath + ".speed", 1.0f);
            s.loop = entry.loop;
            s.tag = entry.tag;
            s.tagHash = AnimatorStringToHash(s.tag);
            s.behaviours = ReadBehaviours(entry.behaviours, spath + ".behaviours");
            int stateIndex = int(c._states.size());
            c._states.push_back(std::move(s));
            c._machines[std::size_t(index)].states.push_back(stateIndex);
            for (std::size_t t = 0; t < entry.transitions.size(); ++t) {
                const std::string tpath = Index(spath + ".transitions", t);
                const files::Transition* tj = &entry.transitions[t];
                // Captures indices and a copy of the path: the loop's strings are gone when this
                // runs, and references into the state list would not survive its growth.
                pending.push_back([this, tj, tpath, index, stateIndex] { c._states[std::size_t(stateIndex)].transitions.push_back(ReadTransition(*tj, tpath, index, false)); });
            }
        }
        for (std::size_t i = 0; i < j.stateMachines.size(); ++i) {
            const std::string mpath = Index(path + ".stateMachines", i);
            ReadMachine(j.stateMachines[i], mpath, index);
            // The nested call appended its index to this machine's list, and deeper ones went to
            // their own parents, so the last entry is the machine just read.
            int sub = c._machines[std::size_t(index)].machines.back();
            for (int other : c._machines[std::size_t(index)].machines)
                if (other != sub && c._machines[std::size_t(other)].name == c._machines[std::size_t(sub)].name)
                    Fail(mpath + ".name", "duplicate state machine \"" + c._machines[std::size_t(sub)].name + "\"");
        }
        // The default target below depends on this check: with no states it takes the first
        // sub-machine without testing that there is one.
        if (c._machines[std::size_t(index)].states.empty() && c._machines[std::size_t(index)].machines.empty()) Fail(path, "a state machine needs at least one state");

        // Queues one list of transitions for this machine. The member pointer picks the list they
        // are stored in, and resolveIn the machine where their names are looked up. The queue runs
        // in order, so the stored lists keep the file's order.
        auto queue = [&](const char* key, const std::vector<files::Transition>& list, std::vector<AnimatorTransition> AnimatorStateMachine::*target,
                         int resolveIn, bool any) {
            for (std::size_t t = 0; t < list.size(); ++t) {
                const std::string tpath = Index(path + "." + key, t);
                const files::Transition* tj = &list[t];
                pending.push_back([this, tj, tpath, index, resolveIn, any, target] {
                    (c._machines[std::size_t(index)].*target).push_back(ReadTransition(*tj, tpath, resolveIn, any));
                });
            }
        };
        queue("anyStateTransitions", j.anyStateTransitions, &AnimatorStateMachine::anyStateTransitions, index, true);
        queue("entryTransitions", j.entryTransitions, &AnimatorStateMachine::entryTransitions, index, false);
        if (!j.transitions.empty()) {
            if (parent < 0) Fail(path + ".transitions", "the root state machine has no exit transitions");
            // Transitions out of a machine are stored on it but resolved in its parent, so a plain
            // name means a sibling. "Exit" here leaves the parent, and is refused when the parent
            // is the root.
            queue("transitions", j.transitions, &AnimatorStateMachine::exitTransitions, parent, false);
        }
        const std::string def = j.defaultState;
        // Waits like the transitions because a named default can be a path into a machine that is
        // read later. With no name it is the first state, or the first sub-machine if this machine
        // has no states of its own.
        pending.push_back([this, def, index, path] {
            AnimatorStateMachine& m = c._machines[std::size_t(index)];
            if (def.empty())
                m.defaultTarget = m.states.empty() ? AnimatorTarget{AnimatorTarget::Kind::Machine, m.machines.front()} : AnimatorTarget{AnimatorTarget::Kind::State, m.states.front()};
            else
                m.defaultTarget = Resolve(def, index, path + ".defaultState");
            if (m.defaultTarget.kind == AnimatorTarget::Kind::Exit) Fail(path + ".defaultState", "the default state cannot be Exit");
        });
        return index;
    }
};

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// Returns an index into the parameter list, or -1; ReadParameters uses the -1 to prove a name is
// new.
int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return int(i);
    return -1;
}

// Takes either kind of hash. The full loop over paths comes first, so a path match beats a short
// name match. When several machines have a state with the same short name, the lowest index wins.
int AnimatorController::FindState(int hash) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].fullPathHash == hash) return int(i);
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].nameHash == hash) return int(i);
    return -1;
}

// Names are compared as text, not by hash. The clip stays owned by the controller, and growth of
// the list does not move it, since the list holds unique_ptrs.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (auto& c : _clips)
        if (c->Name() == name) return c.get();
    return nullptr;
}

std::unique_ptr<AnimatorController> AnimatorController::LoadFromJson(std::string_view text, const std::string& label) {
    auto controller = std::make_unique<AnimatorController>();
    ControllerReader r{label, *controller, {}};
    files::AnimatorController model;
    ResourceFile::ReadText(text, label, model);
    r.ReadParameters(model.parameters);
    r.ReadClips(model.clips);
    if (!model.stateMachine) r.Fail("$", "missing \"stateMachine\"");
    r.ReadMachine(*model.stateMachine, "$.stateMachine", -1);
    // Everything has been added by now, so links can point forward in the file or into other
    // machines.
    for (std::size_t i = 0; i < r.pending.size(); ++i) r.pending[i]();
    // The name is the label's last path part up to its first dot: "anim/Hero.controller.json"
    // gives "Hero". Without a slash the whole label is used.
    std::string name = label.substr(label.find_last_of('/') == std::string::npos ? 0 : label.find_last_of('/') + 1);
    controller->SetName(name.substr(0, name.find('.')));
    return controller;
}

std::unique_ptr<AnimatorController> AnimatorController::LoadFromFile(const std::string& path) {
    return LoadFromJson(ResourceFile::ReadText(path), ResourceFile::DisplayName(path));
}

ENGINE_ASSET(AnimatorController)

namespace {
// The variable exists so that its initializer runs and registers the loader during static
// initialization. The file is opened by its full path, while the asset records the resource path.
[[maybe_unused]] const bool controllerLoaderRegistered = [] {
    Resources::RegisterLoader(".controller.json", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        auto controller = AnimatorController::LoadFromFile(fullPath);
        controller->SetResourcePath(resourcePath);
        return controller;
    });
    return true;
}();
}  // namespace

}  // namespace Engine
