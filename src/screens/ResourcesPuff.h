#pragma once
// ResourcesPuff: currency icons flying from a button to a counter when a screen pays out. Each icon
// springs out around the source, waits its turn (Delay apart), arcs to the target and vanishes.
//
//   int n = ResourcesPuff::GetParticlesCountFor(30, ResourceType::Stars);      // 15
//   ResourcesPuff::Show(n, button, counterParent, iconPosition, ResourceType::Stars,
//                       [] { counter->SetValueTo(stars, t); }, [] { pulse(); });
#include <functional>
#include <optional>

#include "engine/core/Transform.h"

namespace Glowshot {

enum class ResourceType : int { Bucks = 0, Stars = 1 };

struct ResourcesPuff {
    /// Seconds between two particles.
    static constexpr float Delay = 0.03f;
    /// The image resource of each kind.
    static const char* Names(ResourceType type) { return type == ResourceType::Bucks ? "BucksPuff" : "StarsPuff"; }

    /// Flies toward `target`'s world position, under `target`'s parent.
    static void Show(int count, Engine::Transform* source, Engine::Transform* target, ResourceType type,
                     std::function<void()> firstHitCallback = {}, std::function<void()> flyEndRepeatFx = {},
                     std::function<void()> callback = {}, std::optional<float> startingScale = std::nullopt);
    static void Show(int count, Engine::Transform* source, Engine::Transform* parent, const Engine::Vector3& targetPosition,
                     ResourceType type, std::function<void()> firstHitCallback = {}, std::function<void()> flyEndRepeatFx = {},
                     std::function<void()> callback = {}, std::optional<float> startingScale = std::nullopt);

    /// Values below 15 fly one icon each; larger ones a tenth (stars) or a hundredth (bucks),
    /// kept within 15..30.
    static int GetParticlesCountFor(int value, ResourceType type);
};

}  // namespace Glowshot
