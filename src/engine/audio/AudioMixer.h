#pragma once
// AudioMixer: a tree of groups that sources play into, with
//   - exposed parameters: named group properties in decibels (SetFloat / GetFloat / ClearFloat);
//   - snapshots: stored group volumes and low-pass cut-offs, reached with TransitionTo(seconds);
//   - ducking: while anything plays into a source group, other groups are lowered by an amount.
// A mixer is an asset (".mixer.json" under assets/resources); see assets/resources/AudioMixer.mixer.json
// for the file format. The audio module advances every live mixer once per frame.
//
// A group's audible level is its own volume (an exposed parameter's value when one was set, else
// the snapshot's) plus its ducking, summed in decibels along the path to the root. Its low-pass
// cut-off is the lowest cut-off along that path.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace Engine {

class AudioMixer;

/// Decibel helpers shared by the mixer and the sources.
namespace Decibels {
/// At or below this level a group is silent.
inline constexpr float Silence = -80.0f;
/// The cut-off at or above which the low-pass filter is bypassed.
inline constexpr float LowpassOff = 22000.0f;
float ToLinear(float db);
float FromLinear(float linear);
}  // namespace Decibels

/// Whether mixer transitions and ducking follow scaled game time or real time.
enum class AudioMixerUpdateMode { Normal, UnscaledTime };

/// One bus of the mixer. Owned by its mixer; reference it with Ref<AudioMixerGroup>.
class AudioMixerGroup : public Object {
public:
    /// Path from the root, "Master/Sfx/Effects".
    const std::string& Path() const { return _path; }
    AudioMixer* Mixer() const { return _mixer; }
    AudioMixerGroup* Parent() const { return _parent; }
    const std::vector<AudioMixerGroup*>& Children() const { return _children; }

    /// The group's own volume now (exposed override or snapshot value), without ducking.
    float VolumeDb() const { return _volumeOverride ? *_volumeOverride : _snapshotVolume; }
    /// The group's own cut-off now (exposed override or snapshot value).
    float LowpassHz() const { return _lowpassOverride ? *_lowpassOverride : _snapshotLowpass; }
    /// Current ducking of this group in dB (0 when nothing ducks it).
    float DuckDb() const { return _duckDb; }
    /// Linear gain of everything routed here: volumes and ducking along the path to the root.
    float EffectiveGain() const;
    /// Effective level in dB (Decibels::Silence or lower when silent).
    float EffectiveVolumeDb() const;
    /// Lowest cut-off along the path to the root.
    float EffectiveLowpassHz() const;
    /// True when `this` is `group` or below it.
    bool IsWithin(const AudioMixerGroup* group) const;

private:
    friend class AudioMixer;
    friend class AudioMixerSnapshot;
    AudioMixer* _mixer = nullptr;
    AudioMixerGroup* _parent = nullptr;
    std::vector<AudioMixerGroup*> _children;
    std::string _path;
    float _defaultVolume = 0.0f;
    float _defaultLowpass = Decibels::LowpassOff;
    float _snapshotVolume = 0.0f;
    float _snapshotLowpass = Decibels::LowpassOff;
    std::optional<float> _volumeOverride;
    std::optional<float> _lowpassOverride;
    float _duckDb = 0.0f;
};

/// A stored set of group values. Owned by its mixer.
class AudioMixerSnapshot : public Object {
public:
    AudioMixer* Mixer() const { return _mixer; }
    /// Moves every group from its current values to this snapshot's over `seconds` (at once when 0).
    void TransitionTo(float seconds);
    /// The snapshot's volume for a group (the group's default when the snapshot leaves it alone).
    float VolumeOf(const AudioMixerGroup* group) const;
    float LowpassOf(const AudioMixerGroup* group) const;

private:
    friend class AudioMixer;
    struct Values {
        std::optional<float> volume;
        std::optional<float> lowpass;
    };
    AudioMixer* _mixer = nullptr;
    std::map<const AudioMixerGroup*, Values> _values;
};

/// The mixer asset.
class AudioMixer : public Asset {
public:
    AudioMixer();
    ~AudioMixer() override;

    /// Reads a mixer file; throws FormatException naming the file and the JSON path at fault.
    static std::unique_ptr<AudioMixer> LoadFromFile(const std::string& path);
    /// Reads mixer JSON text; `label` names it in error messages.
    static std::unique_ptr<AudioMixer> LoadFromJson(std::string_view text, const std::string& label);

    AudioMixerGroup* Master() const { return _groups.empty() ? nullptr : _groups.front().get(); }
    /// A group by its full path ("Master/Sfx") or, when unique, by its name ("Sfx"); nullptr if none.
    AudioMixerGroup* FindGroup(std::string_view pathOrName) const;
    /// Every group whose path starts with `subPath` ("Master/Sfx" gives Sfx and its children).
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    const std::vector<std::unique_ptr<AudioMixerSnapshot>>& Snapshots() const { return _snapshots; }
    /// The snapshot most recently transitioned to (the start snapshot before any).
    AudioMixerSnapshot* TargetSnapshot() const { return _target; }
    /// True while a snapshot transition is under way.
    bool IsTransitioning() const { return _transitionDuration > 0 && _transitionElapsed < _transitionDuration; }

    /// Sets an exposed parameter (dB for volumes, Hz for cut-offs); false when no parameter has the name.
    bool SetFloat(std::string_view name, float value);
    /// Reads an exposed parameter's current value; false when no parameter has the name.
    bool GetFloat(std::string_view name, float& value) const;
    /// Hands the parameter back to the snapshots; false when no parameter has the name.
    bool ClearFloat(std::string_view name);
    std::vector<std::string> ExposedParameterNames() const;

    AudioMixerUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AudioMixerUpdateMode mode) { _updateMode = mode; }

    /// Advances transitions and ducking by `seconds`. `isGroupPlaying` tells whether anything is
    /// audible in a group (or below it). Called by the audio module.
    void Advance(float seconds, const std::function<bool(const AudioMixerGroup*)>& isGroupPlaying);
    /// Every live mixer (the module advances them).
    static std::vector<AudioMixer*> LiveMixers();
    /// The same into `out` (replacing its contents), so a caller keeping `out` allocates nothing per frame.
    static void LiveMixers(std::vector<AudioMixer*>& out);

private:
    friend class AudioMixerSnapshot;
    struct Exposed {
        std::string name;
        AudioMixerGroup* group = nullptr;
        bool lowpass = false;
    };
    struct Duck {
        AudioMixerGroup* source = nullptr;
        std::vector<AudioMixerGroup*> targets;
        float amountDb = -10.0f;
        float attack = 0.05f;
        float release = 0.3f;
        float current = 0.0f;
    };
    void StartTransition(AudioMixerSnapshot* target, float seconds);
    void ApplyTransition();
    const Exposed* FindExposed(std::string_view name) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> _snapshots;
    std::vector<Exposed> _exposed;
    std::vector<Duck> _ducks;
    AudioMixerUpdateMode _updateMode = AudioMixerUpdateMode::UnscaledTime;
    AudioMixerSnapshot* _target = nullptr;
    std::map<AudioMixerGroup*, std::pair<float, float>> _transitionFrom;  // volume, cut-off
    float _transitionDuration = 0;
    float _transitionElapsed = 0;
};

}  // namespace Engine
