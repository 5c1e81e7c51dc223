/*
 * Maps time to value through keys that both setters keep in time order; evaluation finds the pair
 * around a time and blends their values and slopes.
 */
#include "engine/tween/EaseCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

EaseCurve::EaseCurve(std::vector<Key> keys) { SetKeys(std::move(keys)); }

EaseCurve EaseCurve::Linear() { return EaseCurve({Key{0, 0, 1, 1}, Key{1, 1, 1, 1}}); }

void EaseCurve::SetKeys(std::vector<Key> keys) {
    _keys = std::move(keys);
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

void EaseCurve::AddKey(const Key& key) {
    // Keys with equal times stay in the order they were added, as in the stable sort of SetKeys.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Key& k) { return t < k.time; });
    _keys.insert(at, key);
}

float EaseCurve::Evaluate(float time) const {
    if (_keys.empty()) return time;
    // The comparison is negated so that a NaN time also gets the first value.
    if (_keys.size() == 1 || !(time > _keys.front().time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // Keys loaded from a file are taken in the order given; a scan (curves have a handful of keys)
    // finds the segment without assuming more than that.
    for (std::size_t i = 0; i + 1 < _keys.size(); ++i) {
        const Key& a = _keys[i];
        const Key& b = _keys[i + 1];
        // A time on an inner key belongs to the segment ending there: of two keys at 0.5, the
        // first counts at 0.5 and the second just after.
        if (time < a.time || time > b.time) continue;
        float span = b.time - a.time;
        if (!(span > 0.0f)) return b.value;
        if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
        float s = (time - a.time) / span;
        float s2 = s * s;
        float s3 = s2 * s;
        float h00 = 2 * s3 - 3 * s2 + 1;
        float h10 = s3 - 2 * s2 + s;
        float h01 = -2 * s3 + 3 * s2;
        float h11 = s3 - s2;
        // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span.
        return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }
    return _keys.back().value;
}

}  // namespace Engine
