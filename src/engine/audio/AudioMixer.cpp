/*
 * Turns mixer JSON into a tree of groups with snapshots, exposed parameters and duck rules, then
 * moves their values over time. Loading reads reflected model structs first; a builder then checks
 * and clamps the numbers and resolves group paths to pointers into the mixer's own groups. Per
 * frame, Advance writes the snapshot and ducking levels into the groups, and the Effective
 * functions combine them on demand by climbing the parent links. An exposed override sits beside
 * the snapshot value and hides it, so a transition keeps running underneath.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/Resources.h"

namespace Engine {

namespace Decibels {
// Twenty decibels are a factor of ten in amplitude: -20 dB gives 0.1 and 0 dB gives 1. The test
// makes -80 dB exactly zero, where the formula alone would leave 0.0001.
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

// Built on first use, so a mixer constructed during static initialisation still finds a valid
// list. The pointers are not owned.
std::vector<AudioMixer*>& Live() {
    static std::vector<AudioMixer*> live;
    return live;
}

// The mixer file as a reflected model; the loader below checks what the types cannot say.
namespace files {
// The optional numbers record whether the file gave a value, so the loader can tell a missing
// volume from an explicit 0 dB.
struct Group {
    std::string name;
    std::optional<float> volume, lowpass;
    std::vector<Group> children;
    void Fields(FieldVisitor& v) {
        v("name", name);
        Json::Optional(v, "volume", volume);
        Json::Optional(v, "lowpass", lowpass);
        v("children", children);
    }
};
struct Exposed {
    std::string name, group, property = "volume";
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("group", group);
        v("property", property);
    }
};
// A value left out stays empty and later falls back to the group's default, not to zero.
struct SnapshotGroup {
    std::optional<float> volume, lowpass;
    void Fields(FieldVisitor& v) {
        Json::Optional(v, "volume", volume);
        Json::Optional(v, "lowpass", lowpass);
    }
};
struct Snapshot {
    std::string name;
    std::map<std::string, SnapshotGroup> groups;  // by group path
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("groups", groups);
    }
};
struct Duck {
    std::string source;
    std::vector<std::string> targets;
    std::optional<float> amount, attack, release;
    void Fields(FieldVisitor& v) {
        v("source", source);
        v("targets", targets);
        Json::Optional(v, "amount", amount);
        Json::Optional(v, "attack", attack);
        Json::Optional(v, "release", release);
    }
};
// Shares its name with the engine class, so the loader has to write files::AudioMixer to get this
// one.
struct AudioMixer {
    std::string updateMode = "UnscaledTime";
    std::optional<Group> groups;
    std::vector<Exposed> exposedParameters;
    std::vector<Snapshot> snapshots;
    std::vector<Duck> ducking;
    void Fields(FieldVisitor& v) {
        v("updateMode", updateMode);
        v("groups", groups);
        v("exposedParameters", exposedParameters);
        v("snapshots", snapshots);
        v("startSnapshot", startSnapshotText);
        v("ducking", ducking);
    }
    // Empty when the file names no start snapshot; the loader then takes the first one listed.
    std::string startSnapshotText;
};
}  // namespace files

/// Faults found in the model after reading, named like the serializer's.
struct Checker {
    std::string file;
    // Being noreturn, it lets the code after a failed check rely on the condition, such as groupAt
    // handing back a non-null group.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const { Json::ThrowReadError(file, path, what); }
    // Gives the fallback for a missing value and fails on NaN or infinity. Callers clamp
    // afterwards, and a clamp alone would not reject NaN.
    float Finite(const std::optional<float>& v, const std::string& path, float fallback) const {
        if (!v) return fallback;
        if (!std::isfinite(*v)) Fail(path, "expected a finite number");
        return *v;
    }
};

}  // namespace

// ---- groups ----

float AudioMixerGroup::EffectiveVolumeDb() const {
    // Adding decibels equals multiplying gains: -6 dB under a parent at -4 dB that is ducked by
    // -10 dB gives -20 dB. The sum has no floor and can fall below Silence.
    float db = 0;
    for (const AudioMixerGroup* g = this; g; g = g->_parent) db += g->VolumeDb() + g->_duckDb;
    return db;
}

// Converts each level before multiplying, so one silent group makes the whole product zero.
// Summing first would not: -80 dB under a parent at +20 dB totals -60 dB, which is above Silence.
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

// Climbs from this group, so the test runs one way: a child is within its parent, not the reverse.
// A null group gives false.
bool AudioMixerGroup::IsWithin(const AudioMixerGroup* group) const {
    for (const AudioMixerGroup* g = this; g; g = g->_parent)
        if (g == group) return true;
    return false;
}

// ---- snapshots ----

void AudioMixerSnapshot::TransitionTo(float seconds) {
    // The mixer holds a single transition, so this replaces one already under way.
    if (_mixer) _mixer->StartTransition(this, seconds);
}

// The map has entries just for groups the snapshot mentions, and an entry may set one property
// alone. Either gap leads to the group's default, so `group` must not be null.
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

// Leaves the live list, since the audio module calls Advance on the pointers it finds there.
AudioMixer::~AudioMixer() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

std::vector<AudioMixer*> AudioMixer::LiveMixers() { return Live(); }
void AudioMixer::LiveMixers(std::vector<AudioMixer*>& out) { out.assign(Live().begin(), Live().end()); }

// A full path wins over a name, so names are tried after no path has matched. With Master/Sfx/Hit
// and Master/Ui/Hit, "Hit" fits two groups and gives nullptr, while either full path still works.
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
        // The prefix must end at a path boundary, so "Master/Sf" does not match "Master/Sfx". An
        // empty prefix matches every group.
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

// The result points into the _exposed vector and holds until that vector grows.
const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
    for (auto& e : _exposed)
        if (e.name == name) return &e;
    return nullptr;
}

// NaN and infinity also return false and leave the old value. Other values are clamped, so asking
// for 30 dB stores 20 dB and returns true. The change takes effect without a fade.
bool AudioMixer::SetFloat(std::string_view name, float value) {
    const Exposed* e = FindExposed(name);
    if (!e || !std::isfinite(value)) return false;
    if (e->lowpass)
        e->group->_lowpassOverride = std::clamp(value, 10.0f, Decibels::LowpassOff);
    else
        e->group->_volumeOverride = std::clamp(value, Decibels::Silence, 20.0f);
    return true;
}

// Reads the value in force, which may be part way through a transition. On false, `value` is left
// untouched.
bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Exposed* e = FindExposed(name);
    if (!e) return false;
    value = e->lowpass ? e->group->LowpassHz() : e->group->VolumeDb();
    return true;
}

// The group jumps to its present snapshot value, which transitions kept updating while the
// override hid it.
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

// Records the present snapshot values as the start, so a transition begun halfway through another
// continues from the level reached. Overrides are not recorded, because transitions move the layer
// beneath them.
void AudioMixer::StartTransition(AudioMixerSnapshot* target, float seconds) {
    _target = target;
    _transitionFrom.clear();
    for (auto& g : _groups) _transitionFrom[g.get()] = {g->_snapshotVolume, g->_snapshotLowpass};
    _transitionElapsed = 0;
    _transitionDuration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    // Applies the first step now. A zero-length transition depends on this, since Advance skips
    // transitions without a duration.
    ApplyTransition();
}

void AudioMixer::ApplyTransition() {
    if (!_target) return;
    // A zero duration counts as complete, which also avoids dividing by zero.
    float t = _transitionDuration > 0 ? std::clamp(_transitionElapsed / _transitionDuration, 0.0f, 1.0f) : 1.0f;
    for (auto& g : _groups) {
        auto from = _transitionFrom.count(g.get()) ? _transitionFrom[g.get()] : std::pair{g->_snapshotVolume, g->_snapshotLowpass};
        float toVolume = _target->VolumeOf(g.get());
        float toLowpass = _target->LowpassOf(g.get());
        // Volumes move evenly in decibels, cut-offs evenly in octaves: both sound like steady fades.
        g->_snapshotVolume = from.first + (toVolume - from.first) * t;
        // Halfway from 1000 Hz to 4000 Hz is 2000 Hz, not 2500. The floor of 10 Hz keeps the
        // logarithm defined.
        float a = std::log2(std::max(10.0f, from.second)), b = std::log2(std::max(10.0f, toLowpass));
        g->_snapshotLowpass = std::exp2(a + (b - a) * t);
        // Ends on the exact target, because the trip through log2 and exp2 can round. A result
        // just under LowpassOff would no longer count as bypassed.
        if (t >= 1.0f) g->_snapshotLowpass = toLowpass;
    }
}

void AudioMixer::Advance(float seconds, const std::function<bool(const AudioMixerGroup*)>& isGroupPlaying) {
    // The negated comparison catches NaN as well as negative steps. Time then stands still, but
    // ducking is still rebuilt below.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    if (_target && _transitionDuration > 0 && _transitionElapsed < _transitionDuration) {
        _transitionElapsed += seconds;
        ApplyTransition();
    }
    // Ducking is rebuilt from zero in each call; the state that lasts between calls is each rule's
    // `current`.
    for (auto& g : _groups) g->_duckDb = 0;
    for (auto& d : _ducks) {
        // Without a callback nothing counts as playing, so ducks release.
        bool active = isGroupPlaying && d.source && isGroupPlaying(d.source);
        if (active) {
            // The rate in dB per second covers the full amount in the attack time: -10 dB over
            // 0.05 s is 200 dB/s, so a 0.01 s step lowers the level by 2 dB. A zero attack uses a
            // rate so high that an ordinary step arrives at once.
            float rate = d.attack > 0 ? -d.amountDb / d.attack : 1e9f;
            d.current = std::max(d.amountDb, d.current - rate * seconds);
        } else {
            float rate = d.release > 0 ? -d.amountDb / d.release : 1e9f;
            d.current = std::min(0.0f, d.current + rate * seconds);
        }
        // Rules on the same group do not add up; the deepest wins, so -10 dB and -6 dB give -10
        // dB.
        for (AudioMixerGroup* t : d.targets) t->_duckDb = std::min(t->_duckDb, d.current);
    }
}

std::unique_ptr<AudioMixer> AudioMixer::LoadFromFile(const std::string& path) {
    return LoadFromJson(ResourceFile::ReadText(path), ResourceFile::DisplayName(path));
}

// Groups are built first because parameters, snapshots and ducks look them up. When a check
// throws, the unique_ptr destroys the partly built mixer, which also takes it off the live list.
std::unique_ptr<AudioMixer> AudioMixer::LoadFromJson(std::string_view text, const std::string& label) {
    files::AudioMixer model;
    ResourceFile::ReadText(text, label, model);
    const Checker r{label};
    auto mixer = std::make_unique<AudioMixer>();

    if (model.updateMode == "Normal")
        mixer->_updateMode = AudioMixerUpdateMode::Normal;
    else if (model.updateMode == "UnscaledTime")
        mixer->_updateMode = AudioMixerUpdateMode::UnscaledTime;
    else
        r.Fail("$.updateMode", "expected \"Normal\" or \"UnscaledTime\"");

    // Groups: one root object, children nested.
    if (!model.groups) r.Fail("$", "missing \"groups\"");
    // A std::function, because the lambda calls itself for the children. Parents are stored before
    // their children, so the root comes first in _groups, where Master() expects it.
    std::function<void(const files::Group&, const std::string&, AudioMixerGroup*)> readGroup = [&](const files::Group& j, const std::string& path,
                                                                                                  AudioMixerGroup* parent) {
        const std::string& name = j.name;
        if (name.empty() || name.find('/') != std::string::npos) r.Fail(path + ".name", "a group name must be non-empty and hold no '/'");
        auto group = std::make_unique<AudioMixerGroup>();
        group->SetName(name);
        group->_mixer = mixer.get();
        group->_parent = parent;
        group->_path = parent ? parent->_path + "/" + name : name;
        // Equal names are fine under different parents, but two groups with one path could not be
        // told apart by FindGroup.
        for (auto& existing : mixer->_groups)
            if (existing->_path == group->_path) r.Fail(path + ".name", "duplicate group \"" + group->_path + "\"");
        group->_defaultVolume = std::clamp(r.Finite(j.volume, path + ".volume", 0.0f), Decibels::Silence, 20.0f);
        group->_defaultLowpass = std::clamp(r.Finite(j.lowpass, path + ".lowpass", Decibels::LowpassOff), 10.0f, Decibels::LowpassOff);
        group->_snapshotVolume = group->_defaultVolume;
        group->_snapshotLowpass = group->_defaultLowpass;
        // The move below empties `group`, so a plain pointer is kept. It stays valid as _groups
        // grows, since the vector moves the owning pointers and not the groups.
        AudioMixerGroup* raw = group.get();
        if (parent) parent->_children.push_back(raw);
        mixer->_groups.push_back(std::move(group));
        for (std::size_t i = 0; i < j.children.size(); ++i) readGroup(j.children[i], Json::IndexPath(path + ".children", i), raw);
    };
    readGroup(*model.groups, "$.groups", nullptr);

    // Uses FindGroup, so the file may give a unique name instead of a path. An ambiguous name
    // fails like an unknown one.
    auto groupAt = [&](const std::string& groupPath, const std::string& path) -> AudioMixerGroup* {
        AudioMixerGroup* g = mixer->FindGroup(groupPath);
        if (!g) r.Fail(path, "no group \"" + groupPath + "\"");
        return g;
    };

    for (std::size_t i = 0; i < model.exposedParameters.size(); ++i) {
        const std::string path = Json::IndexPath("$.exposedParameters", i);
        const files::Exposed& entry = model.exposedParameters[i];
        Exposed e;
        e.name = entry.name;
        if (e.name.empty()) r.Fail(path + ".name", "expected the parameter's name");
        if (mixer->FindExposed(e.name)) r.Fail(path + ".name", "duplicate parameter \"" + e.name + "\"");
        e.group = groupAt(entry.group, path + ".group");
        if (entry.property == "lowpass")
            e.lowpass = true;
        else if (entry.property != "volume")
            r.Fail(path + ".property", "expected \"volume\" or \"lowpass\"");
        mixer->_exposed.push_back(std::move(e));
    }

    for (std::size_t i = 0; i < model.snapshots.size(); ++i) {
        const std::string path = Json::IndexPath("$.snapshots", i);
        const files::Snapshot& entry = model.snapshots[i];
        auto snapshot = std::make_unique<AudioMixerSnapshot>();
        if (entry.name.empty()) r.Fail(path + ".name", "expected the snapshot's name");
        snapshot->SetName(entry.name);
        if (mixer->FindSnapshot(snapshot->Name())) r.Fail(path + ".name", "duplicate snapshot \"" + snapshot->Name() + "\"");
        snapshot->_mixer = mixer.get();
        for (auto& [key, values] : entry.groups) {
            const std::string gpath = Json::MemberPath(path + ".groups", key);
            AudioMixerGroup* g = groupAt(key, gpath);
            // Two keys can reach the same group, one by path and one by name. They share this
            // entry, and the later key in map order overwrites what it sets.
            auto& v = snapshot->_values[g];
            if (values.volume) v.volume = std::clamp(r.Finite(values.volume, gpath + ".volume", 0), Decibels::Silence, 20.0f);
            if (values.lowpass) v.lowpass = std::clamp(r.Finite(values.lowpass, gpath + ".lowpass", 0), 10.0f, Decibels::LowpassOff);
        }
        mixer->_snapshots.push_back(std::move(snapshot));
    }

    for (std::size_t i = 0; i < model.ducking.size(); ++i) {
        const std::string path = Json::IndexPath("$.ducking", i);
        const files::Duck& entry = model.ducking[i];
        Duck d;
        d.source = groupAt(entry.source, path + ".source");
        if (entry.targets.empty()) r.Fail(path + ".targets", "expected a non-empty array of group paths");
        for (std::size_t t = 0; t < entry.targets.size(); ++t) {
            const std::string tpath = Json::IndexPath(path + ".targets", t);
            AudioMixerGroup* g = groupAt(entry.targets[t], tpath);
            // Refuses targets above or below the source as well as the source itself. With source
            // Master/Voice, Master and Master/Voice/Radio fail while Master/Music passes.
            if (d.source->IsWithin(g) || g->IsWithin(d.source)) r.Fail(tpath, "a group cannot duck itself or a group it plays through");
            d.targets.push_back(g);
        }
        // Capped at 0 dB, so a duck can lower a group but not raise it, and the rates in Advance
        // never turn negative.
        d.amountDb = std::clamp(r.Finite(entry.amount, path + ".amount", -10.0f), Decibels::Silence, 0.0f);
        d.attack = std::max(0.0f, r.Finite(entry.attack, path + ".attack", 0.05f));
        d.release = std::max(0.0f, r.Finite(entry.release, path + ".release", 0.3f));
        mixer->_ducks.push_back(std::move(d));
    }

    // The start snapshot is applied at once with a zero-length transition. With no snapshots, the
    // groups keep their defaults and TargetSnapshot stays null.
    if (!model.startSnapshotText.empty()) {
        AudioMixerSnapshot* s = mixer->FindSnapshot(model.startSnapshotText);
        if (!s) r.Fail("$.startSnapshot", "no snapshot \"" + model.startSnapshotText + "\"");
        s->TransitionTo(0);
    } else if (!mixer->_snapshots.empty()) {
        mixer->_snapshots.front()->TransitionTo(0);
    }
    // Cutting at the first dot drops the double extension: "Main.mixer.json" becomes "Main".
    const std::string fileName = std::filesystem::path(label).filename().string();
    mixer->SetName(fileName.substr(0, fileName.find('.')));
    return mixer;
}

ENGINE_ASSET(AudioMixer)

namespace {
// The lambda runs during static initialisation; the bool exists to trigger it.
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
