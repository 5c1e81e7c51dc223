#pragma once
// Helpers: the game's small static toolbox — copies of vectors and colours with one part replaced,
// angle wrapping, delayed calls owned by an object, and the random choices that levels rely on.
//
// Random choices come in three strengths:
//   Helpers::GetRandom(list)                    // the shared generator (seeded from Engine::Random)
//   Helpers::GetRandomWith(list, generator)     // a generator the caller keeps
//   Helpers::GetRandomWithSeed(list, levelIndex)// always the same element for the same seed
// The seeded form is what makes a level pick the same target and spawn point every time it is
// played, so its generator and range reduction are fixed here rather than left to the standard
// library's distributions (whose sequences differ between implementations).
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"

namespace Glowshot {

/// The game's static helpers.
class Helpers {
public:
    Helpers() = delete;

    /// The generator behind the seeded and "with" choices.
    using Generator = std::mt19937;

    /// Copy of `v` with x replaced.
    static Engine::Vector3 SetX(const Engine::Vector3& v, float x) { return {x, v.y, v.z}; }
    /// Copy of `v` with y replaced.
    static Engine::Vector3 SetY(const Engine::Vector3& v, float y) { return {v.x, y, v.z}; }
    /// Copy of `v` with z replaced.
    static Engine::Vector3 SetZ(const Engine::Vector3& v, float z) { return {v.x, v.y, z}; }
    /// Copy of `v` with x replaced.
    static Engine::Vector2 SetX(const Engine::Vector2& v, float x) { return {x, v.y}; }
    /// Copy of `v` with y replaced.
    static Engine::Vector2 SetY(const Engine::Vector2& v, float y) { return {v.x, y}; }
    /// Copy of `c` with red replaced.
    static Engine::Color SetR(const Engine::Color& c, float r) { return {r, c.g, c.b, c.a}; }
    /// Copy of `c` with green replaced.
    static Engine::Color SetG(const Engine::Color& c, float g) { return {c.r, g, c.b, c.a}; }
    /// Copy of `c` with blue replaced.
    static Engine::Color SetB(const Engine::Color& c, float b) { return {c.r, c.g, b, c.a}; }
    /// Copy of `c` with alpha replaced.
    static Engine::Color SetA(const Engine::Color& c, float a) { return {c.r, c.g, c.b, a}; }

    /// The angle moved by whole turns into [-180, 180] (540 gives 180, -190 gives 170). NaN and
    /// infinities come back unchanged.
    static float FixAngle(float angle);
    /// FixAngle on each component.
    static Engine::Vector3 FixAngle(const Engine::Vector3& angles);

    /// Calls `callback` after `time` seconds of scaled time, as a sequence identified by `owner`:
    /// killing the owner's tweens (or destroying it) cancels the call.
    static Engine::Sequence ExecuteWithDelay(const Engine::TweenId& owner, float time, std::function<void()> callback);

    /// Scales `target` up to (1, 1, 1) and fades it in (see ElementTransition).
    static void ShowElement(Engine::Component* sender, Engine::Component* target, float scaleTime, float fadeTime);
    /// Scales `target` down to (0, 0, 1) and fades it out.
    static void HideElement(Engine::Component* sender, Engine::Component* target, float scaleTime, float fadeTime);
    /// Stops a timed sequence that is still running and forgets its handle; an empty or finished
    /// handle is left alone. `owner` names whose sequence it is (kept for the call sites' sake).
    static void SafeStop(Engine::Sequence& sequence, const Engine::TweenId& owner = {});

    /// The shared generator, seeded from the clock on first use.
    static Generator& Random();
    /// A uniform index in [0, count) drawn from `generator`; 0 when count is 0. The same
    /// generator state always gives the same index on every platform.
    static std::size_t UniformIndex(Generator& generator, std::size_t count);

    /// An element at a uniform index from the shared generator; a default value when empty.
    template <class List>
    static auto GetRandom(const List& list) {
        return GetRandomWith(list, Random());
    }
    /// An element at a uniform index from `generator`; a default value when empty.
    template <class List>
    static auto GetRandomWith(const List& list, Generator& generator) {
        using T = std::decay_t<decltype(*std::begin(list))>;
        const auto count = static_cast<std::size_t>(std::distance(std::begin(list), std::end(list)));
        if (count == 0) return T{};
        auto it = std::begin(list);
        std::advance(it, static_cast<std::ptrdiff_t>(UniformIndex(generator, count)));
        return T(*it);
    }
    /// An element chosen by a new generator seeded with `seed`: the same list and seed always give
    /// the same element. A default value when empty.
    template <class List>
    static auto GetRandomWithSeed(const List& list, int seed) {
        Generator generator(static_cast<std::uint32_t>(seed));
        return GetRandomWith(list, generator);
    }

    /// Weighted choice with the engine's generator: draws r in [0, 1] and returns the first element
    /// at which r x total weight is within the running sum of weights. Null when no element
    /// qualifies (no positive weight). Elements of zero weight are never chosen.
    template <class Sequence, class WeightSelector>
    static auto RandomElementByWeight(const Sequence& sequence, WeightSelector weightSelector) {
        using T = std::remove_reference_t<decltype(*std::begin(sequence))>;
        const float r = Engine::Random::Value();
        double total = 0;
        for (const auto& element : sequence) total += static_cast<double>(weightSelector(element));
        const double threshold = static_cast<double>(r) * total;
        double running = 0;
        for (const auto& element : sequence) {
            const double weight = static_cast<double>(weightSelector(element));
            running += weight;
            // A weight of zero (or less) adds nothing, so it can only "qualify" on a tie with the
            // element before it; skipping it keeps such elements from ever being chosen.
            if (weight > 0 && threshold <= running) return static_cast<const T*>(&element);
        }
        return static_cast<const T*>(nullptr);
    }
};

}  // namespace Glowshot
