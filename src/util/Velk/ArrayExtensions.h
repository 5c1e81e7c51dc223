#pragma once
// ArrayExtensions: filling, shuffling, visiting and picking from lists. The random operations use
// the engine's shared generator (Engine::Random), so Random::InitState makes them repeatable.
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

#include "engine/core/Random.h"

namespace Velk {

/// List helpers.
struct ArrayExtensions {
    /// Sets element i to with(i) for i from 0 upwards; returns the array.
    template <class Array, class With>
    static Array& FillWith(Array& array, With with) {
        std::size_t i = 0;
        for (auto& element : array) element = with(static_cast<int>(i++));
        return array;
    }

    /// In-place shuffle: for n from the count down to 2, swaps the element at a uniform index in
    /// [0, n) with element n - 1.
    template <class List>
    static void Shuffle(List& list) {
        using std::swap;
        for (auto n = static_cast<int>(std::size(list)); n > 1; --n) {
            const int k = Engine::Random::Range(0, n);
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
        }
    }

    /// Calls `action` on each element; nothing when the sequence or the action is missing.
    template <class Sequence, class Action>
    static void ForEach(Sequence* sequence, const Action& action) {
        if (!sequence) return;
        if constexpr (std::is_constructible_v<bool, const Action&>) {
            if (!static_cast<bool>(action)) return;
        }
        for (auto& element : *sequence) action(element);
    }

    /// An element at a uniform index in [0, count); a default value for an empty list.
    template <class List>
    static auto GetRandom(const List& list) {
        int index = 0;
        return GetRandom(list, index);
    }
    /// The same, also reporting the index (-1 for an empty list).
    template <class List>
    static auto GetRandom(const List& list, int& index) {
        using T = std::decay_t<decltype(list[0])>;
        const auto count = static_cast<int>(std::size(list));
        if (count == 0) {
            index = -1;
            return T{};
        }
        index = Engine::Random::Range(0, count);
        return T(list[static_cast<std::size_t>(index)]);
    }
};

}  // namespace Velk
