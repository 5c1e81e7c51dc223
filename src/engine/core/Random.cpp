/*
 * Draws from one process-wide Mersenne Twister, seeded from std::random_device until InitState
 * reseeds it. The methods share that generator, so adding or removing a draw shifts the results
 * that follow in a seeded run.
 */
#include "engine/core/Random.h"

#include <random>

namespace Engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 g(std::random_device{}());
    return g;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }
std::uint32_t Random::NextSeed() { return static_cast<std::uint32_t>(Generator()()); }
float Random::Value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(Generator()); }
float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * Value();
}
int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes its upper bound, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}
Vector3 Random::OnUnitSphere() {
    // Points outside the unit ball are rejected, because projecting the cube's corners onto the
    // sphere would crowd directions there.
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        float len = glm::length(v);
        if (len > 1e-3f && len <= 1.0f) return v / len;
    }
}
// The cube root spreads points evenly by volume: a draw of 0.125 gives radius 0.5, which encloses
// an eighth of the ball.
Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }
Vector2 Random::InsideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    // The square root does the same by area: 0.25 gives radius 0.5.
    float r = std::sqrt(Value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}
Quaternion Random::RotationUniform() {
    float u1 = Value(), u2 = Value() * 2 * Mathf::PI, u3 = Value() * 2 * Mathf::PI;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace Engine
