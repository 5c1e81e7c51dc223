#pragma once
// EaseCurve: a custom easing curve authored as keyframes (time, value, tangents), so a scene can
// carry its own bounce or overshoot. Between keys the curve is a cubic Hermite spline, the way
// animation curves in content tools behave; outside the keys it holds the end values.
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine {

/// A keyframed curve used as an ease: time progress in, value progress out.
class EaseCurve {
public:
    /// One key of the curve; tangents are slopes (value per unit of time).
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        void Fields(FieldVisitor& v) {
            v("time", time);
            v("value", value);
            v("inTangent", inTangent);
            v("outTangent", outTangent);
        }
        bool operator==(const Key&) const = default;
    };

    EaseCurve() = default;
    explicit EaseCurve(std::vector<Key> keys);
    /// The straight line from (0, 0) to (1, 1).
    static EaseCurve Linear();

    /// The curve's value at `time`. No keys: `time` itself (a linear ease), so an empty authored
    /// curve still animates; one key: its value. Infinite tangents hold the left key's value.
    float Evaluate(float time) const;

    const std::vector<Key>& Keys() const { return _keys; }
    /// Replaces the keys; they are sorted by time.
    void SetKeys(std::vector<Key> keys);
    /// Adds a key, keeping the keys sorted by time.
    void AddKey(const Key& key);
    bool Empty() const { return _keys.empty(); }

    void Fields(FieldVisitor& v) { v("_keys", _keys); }
    bool operator==(const EaseCurve&) const = default;

private:
    std::vector<Key> _keys;
};

}  // namespace Engine
