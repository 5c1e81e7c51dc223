#include "engine/anim/AnimatorController.h"

#include <array>
#include <cmath>
#include <functional>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/Resources.h"

namespace Engine {

int AnimatorStringToHash(std::string_view name) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

using Doc = Engine::Json::OrderedJson;

/// Reads controller JSON in two passes: names first, then transitions (which may point forward).
struct ControllerReader {
    std::string label;
    AnimatorController& c;
    std::vector<std::function<void()>> pending;

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const { Engine::Json::ThrowReadError(label, path, what); }
    static std::string At(const std::string& path, std::string_view key) { return Engine::Json::MemberPath(path, key); }
    void CheckKeys(const Doc& obj, const std::string& path, std::initializer_list<const char*> allowed) const {
        if (!obj.is_object()) Fail(path, "expected an object");
        for (auto& [key, value] : obj.items()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || key == a;
            if (!ok) Fail(At(path, key), "unknown field \"" + key + "\"");
        }
    }
    std::string String(const Doc& obj, const std::string& path, const char* key) const {
        if (!obj.contains(key)) Fail(path, std::string("missing \"") + key + "\"");
        if (!obj.at(key).is_string()) Fail(At(path, key), "expected a string");
        return obj.at(key).get<std::string>();
    }
    float Number(const Doc& obj, const std::string& path, const char* key, float fallback) const {
        if (!obj.contains(key)) return fallback;
        const Doc& v = obj.at(key);
        if (!v.is_number()) Fail(At(path, key), "expected a number");
        float f = v.get<float>();
        if (!std::isfinite(f)) Fail(At(path, key), "expected a finite number");
        return f;
    }
    bool Bool(const Doc& obj, const std::string& path, const char* key, bool fallback) const {
        if (!obj.contains(key)) return fallback;
        if (!obj.at(key).is_boolean()) Fail(At(path, key), "expected true or false");
        return obj.at(key).get<bool>();
    }
    const Doc& Array(const Doc& obj, const std::string& path, const char* key) const {
        static const Doc empty = Doc::array();
        if (!obj.contains(key)) return empty;
        if (!obj.at(key).is_array()) Fail(At(path, key), "expected an array");
        return obj.at(key);
    }

    void ReadParameters(const Doc& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string path = "$.parameters[" + std::to_string(i) + "]";
            CheckKeys(list[i], path, {"name", "type", "default"});
            AnimatorControllerParameter p;
            p.name = String(list[i], path, "name");
            p.nameHash = AnimatorStringToHash(p.name);
            if (c.FindParameter(p.nameHash) >= 0) Fail(path + ".name", "duplicate parameter \"" + p.name + "\"");
            std::string type = String(list[i], path, "type");
            if (type == "Float") p.type = AnimatorControllerParameterType::Float;
            else if (type == "Int") p.type = AnimatorControllerParameterType::Int;
            else if (type == "Bool") p.type = AnimatorControllerParameterType::Bool;
            else if (type == "Trigger") p.type = AnimatorControllerParameterType::Trigger;
            else Fail(path + ".type", "expected Float, Int, Bool or Trigger");
            if (list[i].contains("default")) {
                const Doc& d = list[i].at("default");
                if (p.type == AnimatorControllerParameterType::Bool || p.type == AnimatorControllerParameterType::Trigger) {
                    if (!d.is_boolean()) Fail(path + ".default", "expected true or false");
                    p.defaultBool = d.get<bool>();
                } else if (p.type == AnimatorControllerParameterType::Int) {
                    if (!d.is_number_integer()) Fail(path + ".default", "expected an integer");
                    p.defaultInt = d.get<int>();
                } else {
                    p.defaultFloat = Number(list[i], path, "default", 0);
                }
            }
            c._parameters.push_back(std::move(p));
        }
    }

    void ReadClips(const Doc& clips) {
        if (!clips.is_object()) Fail("$.clips", "expected an object of named clips");
        for (auto& [name, j] : clips.items()) {
            std::string path = At("$.clips", name);
            CheckKeys(j, path, {"length", "tracks"});
            auto clip = std::make_unique<AnimationClip>();
            clip->SetName(name);
            const Doc& tracks = Array(j, path, "tracks");
            for (std::size_t t = 0; t < tracks.size(); ++t) {
                std::string tpath = path + ".tracks[" + std::to_string(t) + "]";
                CheckKeys(tracks[t], tpath, {"path", "property", "keys"});
                AnimationTrack track;
                track.path = tracks[t].contains("path") ? String(tracks[t], tpath, "path") : "";
                std::string property = String(tracks[t], tpath, "property");
                if (property == "position") track.property = AnimatedProperty::Position;
                else if (property == "rotation") track.property = AnimatedProperty::Rotation;
                else if (property == "scale") track.property = AnimatedProperty::Scale;
                else Fail(tpath + ".property", "expected position, rotation or scale");
                const Doc& keys = Array(tracks[t], tpath, "keys");
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    std::string kpath = tpath + ".keys[" + std::to_string(k) + "]";
                    const Doc& key = keys[k];
                    bool rotation = track.property == AnimatedProperty::Rotation;
                    if (!key.is_array() || !(key.size() == 4 || (rotation && key.size() == 5))) Fail(kpath, rotation ? "expected [time, x, y, z] or [time, x, y, z, w]" : "expected [time, x, y, z]");
                    float v[5];
                    for (std::size_t n = 0; n < key.size(); ++n) {
                        if (!key[n].is_number()) Fail(kpath, "expected numbers");
                        v[n] = key[n].get<float>();
                        if (!std::isfinite(v[n])) Fail(kpath, "expected finite numbers");
                    }
                    AnimationKey ak;
                    ak.time = v[0];
                    if (rotation)
                        ak.rotation = key.size() == 5 ? glm::normalize(Quaternion(v[4], v[1], v[2], v[3])) : Rotations::Euler(v[1], v[2], v[3]);
                    else
                        ak.vector = {v[1], v[2], v[3]};
                    if (ak.time < 0) Fail(kpath, "key times cannot be negative");
                    track.keys.push_back(ak);
                }
                clip->AddTrack(std::move(track));
            }
            if (j.contains("length")) clip->SetLength(Number(j, path, "length", clip->Length()));
            c._clips.push_back(std::move(clip));
        }
    }

    std::vector<StateBehaviourEntry> ReadBehaviours(const Doc& list, const std::string& path) {
        std::vector<StateBehaviourEntry> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string bpath = path + "[" + std::to_string(i) + "]";
            CheckKeys(list[i], bpath, {"type", "fields"});
            StateBehaviourEntry entry;
            entry.type = String(list[i], bpath, "type");
            const TypeInfo* info = TypeRegistry::Find(entry.type);
            if (!info || !info->create) Fail(bpath + ".type", "unknown state behaviour type \"" + entry.type + "\"");
            entry.fields = list[i].contains("fields") ? list[i].at("fields") : Doc::object();
            entry.fieldsPath = bpath + ".fields";
            entry.file = label;
            if (!entry.fields.is_object()) Fail(bpath + ".fields", "expected an object");
            out.push_back(std::move(entry));
        }
        return out;
    }

    /// A name in machine `m`, or a path from the root.
    AnimatorTarget Resolve(const std::string& to, int m, const std::string& path) const {
        if (to == "Exit") {
            if (m == 0) Fail(path, "the root state machine has no exit");
            return {AnimatorTarget::Kind::Exit, m};
        }
        auto inMachine = [&](int machine, const std::string& name, AnimatorTarget& out) {
            for (int s : c._machines[std::size_t(machine)].states)
                if (c._states[std::size_t(s)].name == name) return out = {AnimatorTarget::Kind::State, s}, true;
            for (int sub : c._machines[std::size_t(machine)].machines)
                if (c._machines[std::size_t(sub)].name == name) return out = {AnimatorTarget::Kind::Machine, sub}, true;
            return false;
        };
        AnimatorTarget out;
        if (inMachine(m, to, out)) return out;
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

    AnimatorTransition ReadTransition(const Doc& j, const std::string& path, int machine, bool anyState) {
        CheckKeys(j, path, {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"});
        AnimatorTransition t;
        t.target = Resolve(String(j, path, "to"), machine, path + ".to");
        t.hasExitTime = Bool(j, path, "hasExitTime", false);
        t.exitTime = std::max(0.0f, Number(j, path, "exitTime", 1.0f));
        t.duration = std::max(0.0f, Number(j, path, "duration", 0.0f));
        t.offset = std::clamp(Number(j, path, "offset", 0.0f), 0.0f, 1.0f);
        t.canTransitionToSelf = Bool(j, path, "canTransitionToSelf", true);
        const Doc& conditions = Array(j, path, "conditions");
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            std::string cpath = path + ".conditions[" + std::to_string(i) + "]";
            CheckKeys(conditions[i], cpath, {"parameter", "mode", "threshold"});
            AnimatorCondition cond;
            std::string name = String(conditions[i], cpath, "parameter");
            cond.parameter = c.FindParameter(AnimatorStringToHash(name));
            if (cond.parameter < 0) Fail(cpath + ".parameter", "no parameter \"" + name + "\"");
            auto type = c._parameters[std::size_t(cond.parameter)].type;
            std::string mode = conditions[i].contains("mode") ? String(conditions[i], cpath, "mode") : "If";
            bool boolean = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
            if (mode == "If") cond.mode = AnimatorConditionMode::If;
            else if (mode == "IfNot") cond.mode = AnimatorConditionMode::IfNot;
            else if (mode == "Greater") cond.mode = AnimatorConditionMode::Greater;
            else if (mode == "Less") cond.mode = AnimatorConditionMode::Less;
            else if (mode == "Equals") cond.mode = AnimatorConditionMode::Equals;
            else if (mode == "NotEqual") cond.mode = AnimatorConditionMode::NotEqual;
            else Fail(cpath + ".mode", "expected If, IfNot, Greater, Less, Equals or NotEqual");
            bool modeIsBoolean = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            if (boolean != modeIsBoolean) Fail(cpath + ".mode", "mode " + mode + " does not fit parameter \"" + name + "\"");
            if ((cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual) && type != AnimatorControllerParameterType::Int)
                Fail(cpath + ".mode", "Equals and NotEqual need an Int parameter");
            cond.threshold = Number(conditions[i], cpath, "threshold", 0);
            t.conditions.push_back(cond);
        }
        if (t.conditions.empty() && !t.hasExitTime) Fail(path, "a transition needs conditions or an exit time");
        if (anyState && t.target.kind == AnimatorTarget::Kind::Exit) Fail(path + ".to", "an any-state transition cannot go to Exit");
        return t;
    }

    int ReadMachine(const Doc& j, const std::string& path, int parent) {
        CheckKeys(j, path, {"name", "defaultState", "states", "stateMachines", "anyStateTransitions", "entryTransitions", "transitions", "behaviours"});
        int index = int(c._machines.size());
        c._machines.emplace_back();
        {
            AnimatorStateMachine& m = c._machines.back();
            m.name = j.contains("name") ? String(j, path, "name") : (parent < 0 ? "Base Layer" : "");
            if (m.name.empty() || m.name.find('/') != std::string::npos || m.name.find('.') != std::string::npos)
                Fail(path + ".name", "a state machine needs a name without '/' or '.'");
            m.parent = parent;
            m.fullPath = parent < 0 ? m.name : c._machines[std::size_t(parent)].fullPath + "." + m.name;
            m.fullPathHash = AnimatorStringToHash(m.fullPath);
            m.behaviours = ReadBehaviours(Array(j, path, "behaviours"), path + ".behaviours");
        }
        if (parent >= 0) c._machines[std::size_t(parent)].machines.push_back(index);

        const Doc& states = Array(j, path, "states");
        for (std::size_t i = 0; i < states.size(); ++i) {
            std::string spath = path + ".states[" + std::to_string(i) + "]";
            CheckKeys(states[i], spath, {"name", "length", "speed", "loop", "clip", "tag", "transitions", "behaviours"});
            AnimatorState s;
            s.name = String(states[i], spath, "name");
            if (s.name.empty() || s.name == "Exit" || s.name.find('/') != std::string::npos || s.name.find('.') != std::string::npos)
                Fail(spath + ".name", "a state needs a name without '/' or '.', other than Exit");
            for (int other : c._machines[std::size_t(index)].states)
                if (c._states[std::size_t(other)].name == s.name) Fail(spath + ".name", "duplicate state \"" + s.name + "\"");
            s.fullPath = c._machines[std::size_t(index)].fullPath + "." + s.name;
            s.nameHash = AnimatorStringToHash(s.name);
            s.fullPathHash = AnimatorStringToHash(s.fullPath);
            s.machine = index;
            if (states[i].contains("clip")) {
                std::string clip = String(states[i], spath, "clip");
                s.clip = c.FindClip(clip);
                if (!s.clip) Fail(spath + ".clip", "no clip \"" + clip + "\"");
            }
            float fallbackLength = s.clip && s.clip->Length() > 0 ? s.clip->Length() : 1.0f;
            s.length = Number(states[i], spath, "length", fallbackLength);
            if (!(s.length > 0)) Fail(spath + ".length", "a state's length must be above 0");
            s.speed = Number(states[i], spath, "speed", 1.0f);
            s.loop = Bool(states[i], spath, "loop", false);
            if (states[i].contains("tag")) s.tag = String(states[i], spath, "tag");
            s.tagHash = AnimatorStringToHash(s.tag);
            s.behaviours = ReadBehaviours(Array(states[i], spath, "behaviours"), spath + ".behaviours");
            int stateIndex = int(c._states.size());
            c._states.push_back(std::move(s));
            c._machines[std::size_t(index)].states.push_back(stateIndex);
            const Doc& transitions = Array(states[i], spath, "transitions");
            for (std::size_t t = 0; t < transitions.size(); ++t) {
                std::string tpath = spath + ".transitions[" + std::to_string(t) + "]";
                const Doc* tj = &transitions[t];
                pending.push_back([this, tj, tpath, index, stateIndex] { c._states[std::size_t(stateIndex)].transitions.push_back(ReadTransition(*tj, tpath, index, false)); });
            }
        }
        const Doc& subs = Array(j, path, "stateMachines");
        for (std::size_t i = 0; i < subs.size(); ++i) {
            std::string mpath = path + ".stateMachines[" + std::to_string(i) + "]";
            ReadMachine(subs[i], mpath, index);
            int sub = c._machines[std::size_t(index)].machines.back();
            for (int other : c._machines[std::size_t(index)].machines)
                if (other != sub && c._machines[std::size_t(other)].name == c._machines[std::size_t(sub)].name)
                    Fail(mpath + ".name", "duplicate state machine \"" + c._machines[std::size_t(sub)].name + "\"");
        }
        if (c._machines[std::size_t(index)].states.empty() && c._machines[std::size_t(index)].machines.empty()) Fail(path, "a state machine needs at least one state");

        auto queue = [&](const char* key, std::vector<AnimatorTransition> AnimatorStateMachine::*list, int resolveIn, bool any) {
            const Doc& arr = Array(j, path, key);
            for (std::size_t t = 0; t < arr.size(); ++t) {
                std::string tpath = At(path, key) + "[" + std::to_string(t) + "]";
                const Doc* tj = &arr[t];
                pending.push_back([this, tj, tpath, index, resolveIn, any, list] { (c._machines[std::size_t(index)].*list).push_back(ReadTransition(*tj, tpath, resolveIn, any)); });
            }
        };
        queue("anyStateTransitions", &AnimatorStateMachine::anyStateTransitions, index, true);
        queue("entryTransitions", &AnimatorStateMachine::entryTransitions, index, false);
        if (j.contains("transitions")) {
            if (parent < 0) Fail(path + ".transitions", "the root state machine has no exit transitions");
            queue("transitions", &AnimatorStateMachine::exitTransitions, parent, false);
        }
        std::string def = j.contains("defaultState") ? String(j, path, "defaultState") : std::string();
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

int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return int(i);
    return -1;
}

int AnimatorController::FindState(int hash) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].fullPathHash == hash) return int(i);
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].nameHash == hash) return int(i);
    return -1;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (auto& c : _clips)
        if (c->Name() == name) return c.get();
    return nullptr;
}

std::unique_ptr<AnimatorController> AnimatorController::LoadFromJson(std::string_view text, const std::string& label) {
    auto controller = std::make_unique<AnimatorController>();
    ControllerReader r{label, *controller, {}};
    const Doc root = Engine::Json::ParseOrdered(text, label);
    r.CheckKeys(root, "$", {"parameters", "clips", "stateMachine"});
    r.ReadParameters(r.Array(root, "$", "parameters"));
    if (root.contains("clips")) r.ReadClips(root.at("clips"));
    if (!root.contains("stateMachine")) r.Fail("$", "missing \"stateMachine\"");
    r.ReadMachine(root.at("stateMachine"), "$.stateMachine", -1);
    for (std::size_t i = 0; i < r.pending.size(); ++i) r.pending[i]();
    std::string name = label.substr(label.find_last_of('/') == std::string::npos ? 0 : label.find_last_of('/') + 1);
    controller->SetName(name.substr(0, name.find('.')));
    return controller;
}

std::unique_ptr<AnimatorController> AnimatorController::LoadFromFile(const std::string& path) {
    return LoadFromJson(ResourceFile::ReadText(path), ResourceFile::DisplayName(path));
}

ENGINE_ASSET(AnimatorController)

namespace {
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
