#include "util/Helpers.h"

#include "util/ElementTransition.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"

namespace Glowshot {
namespace {
std::unique_ptr<Helpers::Generator>& SharedGenerator() {
    static std::unique_ptr<Helpers::Generator> generator;
    static const bool registered = (Engine::ResetHooks::Register("Glowshot.Helpers.Random", [] { generator.reset(); }), true);
    (void)registered;
    return generator;
}

float WrapAngle(float angle) {
    if (!std::isfinite(angle)) return angle;
    // Far from zero, subtracting 360 at a time no longer changes a float (and would never end);
    // take the remainder first, which is exact, then finish with the same steps.
    if (std::fabs(angle) > 3600.0f) angle = std::fmod(angle, 360.0f);
    while (angle > 180.0f) angle -= 360.0f;
    while (angle < -180.0f) angle += 360.0f;
    return angle;
}
}  // namespace

float Helpers::FixAngle(float angle) { return WrapAngle(angle); }

Engine::Vector3 Helpers::FixAngle(const Engine::Vector3& angles) { return {WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z)}; }

Engine::Sequence Helpers::ExecuteWithDelay(const Engine::TweenId& owner, float time, std::function<void()> callback) {
    Engine::Sequence sequence = Engine::Tweens::CreateSequence();
    sequence.AppendInterval(time).AppendCallback(std::move(callback)).SetId(owner);
    return sequence;
}

void Helpers::SafeStop(Engine::Sequence& sequence, const Engine::TweenId& owner) {
    (void)owner;
    if (sequence.IsActive()) sequence.Kill(false);
    sequence.Reset();
}

Helpers::Generator& Helpers::Random() {
    auto& generator = SharedGenerator();
    if (!generator) {
        // Seeded from the engine's generator, so a seeded run (a recording and its replay) draws the same.
        generator = std::make_unique<Generator>(Engine::Random::NextSeed());
    }
    return *generator;
}

std::size_t Helpers::UniformIndex(Generator& generator, std::size_t count) {
    if (count == 0) return 0;
    // Multiply-shift reduction of one 32-bit draw: fixed arithmetic, so a seed picks the same
    // index everywhere (the bias for lists of a few elements is far below one in a million).
    const std::uint64_t draw = static_cast<std::uint32_t>(generator());
    return static_cast<std::size_t>((draw * static_cast<std::uint64_t>(count)) >> 32);
}

void Helpers::ShowElement(Engine::Component* sender, Engine::Component* target, float scaleTime, float fadeTime) {
    ElementTransition::Run(sender, target, {1, 1, 1}, 1.0f, scaleTime, fadeTime);
}

void Helpers::HideElement(Engine::Component* sender, Engine::Component* target, float scaleTime, float fadeTime) {
    ElementTransition::Run(sender, target, {0, 0, 1}, 0.0f, scaleTime, fadeTime);
}

}  // namespace Glowshot
