#pragma once
// AnimationClip: keyframed local transforms of named descendants ("Body/ArmL"), sampled with linear
// interpolation (rotations slerped). Clips are written inside controller files; code can build them
// with AddTrack.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform;

/// Which local value a track drives.
enum class AnimatedProperty { Position, Rotation, Scale };

/// One key: a time in seconds and a value (x, y, z for positions and scales; a rotation).
struct AnimationKey {
    float time = 0;
    Vector3 vector{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

struct AnimationTrack {
    /// Path of the driven transform below the animator's object ("" is the object itself).
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    /// Sorted by time.
    std::vector<AnimationKey> keys;
};

/// Orders pose keys as std::pair would, and finds them by a (string_view, property) pair too, so a
/// pose sampled again every frame looks its entries up without copying the paths.
struct AnimationPoseOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const std::string_view as = a.first, bs = b.first;
        const int c = as.compare(bs);
        return c < 0 || (c == 0 && a.second < b.second);
    }
};

/// Local values of a pose: (path, property) -> value. Positions and scales use `vector`.
using AnimationPose = std::map<std::pair<std::string, AnimatedProperty>, AnimationKey, AnimationPoseOrder>;

class AnimationClip : public Asset {
public:
    float Length() const { return _length; }
    void SetLength(float seconds) { _length = seconds > 0 ? seconds : 0; }
    const std::vector<AnimationTrack>& Tracks() const { return _tracks; }
    /// Adds a track; keys are sorted by time. The clip's length grows to cover its last key.
    void AddTrack(AnimationTrack track);

    /// The pose at `seconds` (clamped to the clip).
    void Sample(float seconds, AnimationPose& pose) const;
    /// Blends `to` into `from` by t (0: from, 1: to); values only one side has are taken as they are.
    static void Blend(AnimationPose& from, const AnimationPose& to, float t);

private:
    float _length = 0;
    std::vector<AnimationTrack> _tracks;
};

}  // namespace Engine
