#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"

namespace Engine {

namespace Decibels {
float ToLinear(float db) {
    if (db <= Silence) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}
float FromLinear(float linear) {
    if (linear <= 0.0001f) return Silence;
    return std::max(Silence, 20.0f * std::log10(linear));
}
}  // namespace Decibels

namespace {

std::vector<AudioMixer*>& Live() {
    static std::vector<AudioMixer*> live;
    return live;
}

using Json = nlohmann::json;

/// Reads mixer JSON with error messages that name the file and the JSON path.
struct Reader {
    std::string label;
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw FormatException("Cannot read audio mixer '" + label + "' at " + path + ": " + what);
    }
    const Json& Member(const Json& obj, const std::string& path, const char* key) const {
        if (!obj.is_object() || !obj.contains(key)) Fail(path, std::string("missing \"") + key + "\"");
        return obj.at(key);
    }
    std::string String(const Json& obj, const std::string& path, const char* key) const {
        const Json& v = Member(obj, path, key);
        if (!v.is_string()) Fail(path + "." + key, "expected a string");
        return v.get<std::string>();
    }
    std::optional<float> OptionalNumber(const Json& obj, const std::string& path, const char* key) const {
        if (!obj.contains(key)) return std::nullopt;
        const Json& v = obj.at(key);
        if (!v.is_number()) Fail(path + "." + key, "expected a number");
        float f = v.get<float>();
        if (!std::isfinite(f)) Fail(path + "." + key, "expected a finite number");
        return f;
    }
};

void CheckKeys(const Reader& r, const Json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!obj.is_object()) r.Fail(path, "expected an object");
    for (auto& [key, value] : obj.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || key == a;
        if (!ok) r.Fail(path, "unknown field \"" + key + "\"");
    }
}

}  // namespace

// ---- groups ----

float AudioMixerGroup::EffectiveVolumeDb() const {
    float db = 0;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) db += g->VolumeDb() + g->_duckDb;
    return db;
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) gain *= Decibels::ToLinear(g->VolumeDb() + g->_duckDb);
    return gain;
}

float AudioMixerGroup::EffectiveLowpassHz() const {
    float hz = Decibels::LowpassOff;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) hz = std::min(hz, g->LowpassHz());
    return hz;
}

bool AudioMixerGroup::IsWithin(const AudioMixerGroup* group) const {
    for (const AudioMixerGroup* g = this; g; g = g->_parent)
        if (g == group) return true;
    return false;
}

// ---- snapshots ----

void AudioMixerSnapshot::TransitionTo(float seconds) {
    if (_mixer) _mixer->StartTransition(this, seconds);
}

float AudioMixerSnapshot::VolumeOf(const AudioMixerGroup* group) const {
    auto it = _values.find(group);
    return it != _values.end() && it->second.volume ? *it->second.volume : group->_defaultVolume;
}

float AudioMixerSnapshot::LowpassOf(const AudioMixerGroup* group) const {
    auto it = _values.find(group);
    return it != _values.end() && it->second.lowpass ? *it->second.lowpass : group->_defaultLowpass;
}

// ---- mixer ----

AudioMixer::AudioMixer() { Live().push_back(this); }

AudioMixer::~AudioMixer() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::vector<AudioMixer*> AudioMixer::LiveMixers() { return Live(); }

AudioMixerGroup* AudioMixer::FindGroup(std::string_view pathOrName) const {
    for (auto& g : _groups)
        if (g->Path() == pathOrName) return g.get();
    AudioMixerGroup* byName = nullptr;
    for (auto& g : _groups) {
        if (g->Name() != pathOrName) continue;
        if (byName) return nullptr;  // ambiguous
        byName = g.get();
    }
    return byName;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (auto& g : _groups) {
        const std::string& p = g->Path();
        if (p.compare(0, subPath.size(), subPath) == 0 && (p.size() == subPath.size() || subPath.empty() || p[subPath.size()] == '/'))
            out.push_back(g.get());
    }
    return out;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (auto& s : _snapshots)
        if (s->Name() == name) return s.get();
    return nullptr;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
    for (auto& e : _exposed)
        if (e.name == name) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const Exposed* e = FindExposed(name);
    if (!e || !std::isfinite(value)) return false;
    if (e->lowpass)
        e->group->_lowpassOverride = std::clamp(value, 10.0f, Decibels::LowpassOff);
    else
        e->group->_volumeOverride = std::clamp(value, Decibels::Silence, 20.0f);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    value = e->lowpass ? e->group->LowpassHz() : e->group->VolumeDb();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    if (e->lowpass)
        e->group->_lowpassOverride.reset();
    else
        e->group->_volumeOverride.reset();
    return true;
}

std::vector<std::string> AudioMixer::ExposedParameterNames() const {
    std::vector<std::string> out;
    for (auto& e : _exposed) out.push_back(e.name);
    return out;
}

void AudioMixer::StartTransition(AudioMixerSnapshot* target, float seconds) {
    _target = target;
    _transitionFrom.clear();
    for (auto& g : _groups) _transitionFrom[g.get()] = {g->_snapshotVolume, g->_snapshotLowpass};
    _transitionElapsed = 0;
    _transitionDuration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    ApplyTransition();
}

void AudioMixer::ApplyTransition() {
    if (!_target) return;
    float t = _transitionDuration > 0 ? std::clamp(_transitionElapsed / _transitionDuration, 0.0f, 1.0f) : 1.0f;
    for (auto& g : _groups) {
        auto from = _transitionFrom.count(g.get()) ? _transitionFrom[g.get()] : std::pair{g->_snapshotVolume, g->_snapshotLowpass};
        float toVolume = _target->VolumeOf(g.get());
        float toLowpass = _target->LowpassOf(g.get());
        // Volumes move evenly in decibels, cut-offs evenly in octaves: both sound like steady fades.
        g->_snapshotVolume = from.first + (toVolume - from.first) * t;
        float a = std::log2(std::max(10.0f, from.second)), b = std::log2(std::max(10.0f, toLowpass));
        g->_snapshotLowpass = std::exp2(a + (b - a) * t);
        if (t >= 1.0f) g->_snapshotLowpass = toLowpass;
    }
}

void AudioMixer::Advance(float seconds, const std::function<bool(const AudioMixerGroup*)>& isGroupPlaying) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    if (_target && _transitionDuration > 0 && _transitionElapsed < _transitionDuration) {
        _transitionElapsed += seconds;
        ApplyTransition();
    }
    for (auto& g : _groups) g->_duckDb = 0;
    for (auto& d : _ducks) {
        bool active = isGroupPlaying && d.source && isGroupPlaying(d.source);
        if (active) {
            float rate = d.attack > 0 ? -d.amountDb / d.attack : 1e9f;
            d.current = std::max(d.amountDb, d.current - rate * seconds);
        } else {
            float rate = d.release > 0 ? -d.amountDb / d.release : 1e9f;
            d.current = std::min(0.0f, d.current + rate * seconds);
        }
        for (AudioMixerGroup* t : d.targets) t->_duckDb = std::min(t->_duckDb, d.current);
    }
}

std::unique_ptr<AudioMixer> AudioMixer::LoadFromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw FormatException("Cannot read audio mixer '" + path + "': the file cannot be opened");
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadFromJson(ss.str(), path);
}

std::unique_ptr<AudioMixer> AudioMixer::LoadFromJson(std::string_view text, const std::string& label) {
    Reader r{label};
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw FormatException("Cannot read audio mixer '" + label + "': " + e.what());
    }
    CheckKeys(r, root, "$", {"updateMode", "groups", "exposedParameters", "snapshots", "startSnapshot", "ducking"});
    auto mixer = std::make_unique<AudioMixer>();

    if (root.contains("updateMode")) {
        std::string mode = r.String(root, "$", "updateMode");
        if (mode == "Normal")
            mixer->_updateMode = AudioMixerUpdateMode::Normal;
        else if (mode == "UnscaledTime")
            mixer->_updateMode = AudioMixerUpdateMode::UnscaledTime;
        else
            r.Fail("$.updateMode", "expected \"Normal\" or \"UnscaledTime\"");
    }

    // Groups: one root object, children nested.
    std::function<void(const Json&, const std::string&, AudioMixerGroup*)> readGroup = [&](const Json& j, const std::string& path, AudioMixerGroup* parent) {
        CheckKeys(r, j, path, {"name", "volume", "lowpass", "children"});
        std::string name = r.String(j, path, "name");
        if (name.empty() || name.find('/') != std::string::npos) r.Fail(path + ".name", "a group name must be non-empty and hold no '/'");
        auto group = std::make_unique<AudioMixerGroup>();
        group->SetName(name);
        group->_mixer = mixer.get();
        group->_parent = parent;
        group->_path = parent ? parent->_path + "/" + name : name;
        for (auto& existing : mixer->_groups)
            if (existing->_path == group->_path) r.Fail(path + ".name", "duplicate group \"" + group->_path + "\"");
        group->_defaultVolume = std::clamp(r.OptionalNumber(j, path, "volume").value_or(0.0f), Decibels::Silence, 20.0f);
        group->_defaultLowpass = std::clamp(r.OptionalNumber(j, path, "lowpass").value_or(Decibels::LowpassOff), 10.0f, Decibels::LowpassOff);
        group->_snapshotVolume = group->_defaultVolume;
        group->_snapshotLowpass = group->_defaultLowpass;
        AudioMixerGroup* raw = group.get();
        if (parent) parent->_children.push_back(raw);
        mixer->_groups.push_back(std::move(group));
        if (j.contains("children")) {
            const Json& children = j.at("children");
            if (!children.is_array()) r.Fail(path + ".children", "expected an array");
            for (std::size_t i = 0; i < children.size(); ++i) readGroup(children[i], path + ".children[" + std::to_string(i) + "]", raw);
        }
    };
    readGroup(r.Member(root, "$", "groups"), "$.groups", nullptr);

    auto groupAt = [&](const Json& j, const std::string& path) -> AudioMixerGroup* {
        if (!j.is_string()) r.Fail(path, "expected a group path");
        AudioMixerGroup* g = mixer->FindGroup(j.get<std::string>());
        if (!g) r.Fail(path, "no group \"" + j.get<std::string>() + "\"");
        return g;
    };

    if (root.contains("exposedParameters")) {
        const Json& list = root.at("exposedParameters");
        if (!list.is_array()) r.Fail("$.exposedParameters", "expected an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string path = "$.exposedParameters[" + std::to_string(i) + "]";
            CheckKeys(r, list[i], path, {"name", "group", "property"});
            Exposed e;
            e.name = r.String(list[i], path, "name");
            if (mixer->FindExposed(e.name)) r.Fail(path + ".name", "duplicate parameter \"" + e.name + "\"");
            e.group = groupAt(r.Member(list[i], path, "group"), path + ".group");
            std::string property = list[i].contains("property") ? r.String(list[i], path, "property") : "volume";
            if (property == "lowpass")
                e.lowpass = true;
            else if (property != "volume")
                r.Fail(path + ".property", "expected \"volume\" or \"lowpass\"");
            mixer->_exposed.push_back(std::move(e));
        }
    }

    if (root.contains("snapshots")) {
        const Json& list = root.at("snapshots");
        if (!list.is_array()) r.Fail("$.snapshots", "expected an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string path = "$.snapshots[" + std::to_string(i) + "]";
            CheckKeys(r, list[i], path, {"name", "groups"});
            auto snapshot = std::make_unique<AudioMixerSnapshot>();
            snapshot->SetName(r.String(list[i], path, "name"));
            if (mixer->FindSnapshot(snapshot->Name())) r.Fail(path + ".name", "duplicate snapshot \"" + snapshot->Name() + "\"");
            snapshot->_mixer = mixer.get();
            if (list[i].contains("groups")) {
                const Json& groups = list[i].at("groups");
                if (!groups.is_object()) r.Fail(path + ".groups", "expected an object of group paths");
                for (auto& [key, values] : groups.items()) {
                    std::string gpath = path + ".groups." + key;
                    AudioMixerGroup* g = groupAt(Json(key), gpath);
                    CheckKeys(r, values, gpath, {"volume", "lowpass"});
                    auto& v = snapshot->_values[g];
                    if (auto vol = r.OptionalNumber(values, gpath, "volume")) v.volume = std::clamp(*vol, Decibels::Silence, 20.0f);
                    if (auto lp = r.OptionalNumber(values, gpath, "lowpass")) v.lowpass = std::clamp(*lp, 10.0f, Decibels::LowpassOff);
                }
            }
            mixer->_snapshots.push_back(std::move(snapshot));
        }
    }

    if (root.contains("ducking")) {
        const Json& list = root.at("ducking");
        if (!list.is_array()) r.Fail("$.ducking", "expected an array");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string path = "$.ducking[" + std::to_string(i) + "]";
            CheckKeys(r, list[i], path, {"source", "targets", "amount", "attack", "release"});
            Duck d;
            d.source = groupAt(r.Member(list[i], path, "source"), path + ".source");
            const Json& targets = r.Member(list[i], path, "targets");
            if (!targets.is_array() || targets.empty()) r.Fail(path + ".targets", "expected a non-empty array of group paths");
            for (std::size_t t = 0; t < targets.size(); ++t) {
                AudioMixerGroup* g = groupAt(targets[t], path + ".targets[" + std::to_string(t) + "]");
                if (d.source->IsWithin(g) || g->IsWithin(d.source))
                    r.Fail(path + ".targets[" + std::to_string(t) + "]", "a group cannot duck itself or a group it plays through");
                d.targets.push_back(g);
            }
            d.amountDb = std::clamp(r.OptionalNumber(list[i], path, "amount").value_or(-10.0f), Decibels::Silence, 0.0f);
            d.attack = std::max(0.0f, r.OptionalNumber(list[i], path, "attack").value_or(0.05f));
            d.release = std::max(0.0f, r.OptionalNumber(list[i], path, "release").value_or(0.3f));
            mixer->_ducks.push_back(std::move(d));
        }
    }

    if (root.contains("startSnapshot")) {
        std::string name = r.String(root, "$", "startSnapshot");
        AudioMixerSnapshot* s = mixer->FindSnapshot(name);
        if (!s) r.Fail("$.startSnapshot", "no snapshot \"" + name + "\"");
        s->TransitionTo(0);
    } else if (!mixer->_snapshots.empty()) {
        mixer->_snapshots.front()->TransitionTo(0);
    }
    mixer->SetName(std::filesystem::path(label).filename().string().substr(0, std::filesystem::path(label).filename().string().find('.')));
    return mixer;
}

ENGINE_ASSET(AudioMixer)

namespace {
[[maybe_unused]] const bool mixerLoaderRegistered = [] {
    Resources::RegisterLoader(".mixer.json", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        auto mixer = AudioMixer::LoadFromFile(fullPath);
        mixer->SetResourcePath(resourcePath);
        return mixer;
    });
    return true;
}();
}  // namespace

}  // namespace Engine
