#pragma once
// NumericExtensions: clamping any comparable value and mapping a number between ranges.

namespace Velk {

/// Number helpers.
struct NumericExtensions {
    /// `min` when value < min, `max` when value > max, otherwise value.
    template <class T>
    static T Clamp(const T& value, const T& min, const T& max) {
        if (value < min) return min;
        if (max < value) return max;
        return value;
    }
    /// Maps `value` linearly from [sourceFrom, sourceTo] onto [destFrom, destTo], without clamping
    /// (Map(20, 0, 10, 100, 200) is 300).
    static float Map(float value, float sourceFrom, float sourceTo, float destFrom, float destTo) {
        return (value - sourceFrom) / (sourceTo - sourceFrom) * (destTo - destFrom) + destFrom;
    }
};

}  // namespace Velk
