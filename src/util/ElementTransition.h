#pragma once
// Showing and hiding a UI element: its scale animates to (1, 1, 1) or (0, 0, 1) and its alpha to 1 or
// 0, with ease out-back, in real time, identified by the sender so killing the sender's tweens stops
// them. The alpha that fades is the target's own when it is a canvas group or a graphic, otherwise
// the sender's canvas group, otherwise nothing fades.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Glowshot {

class ElementTransition {
public:
    ElementTransition() = delete;
    /// Animates `target` to `scale` and `alpha` (a time of 0 sets the value at once).
    static void Run(Engine::Component* sender, Engine::Component* target, const Engine::Vector3& scale, float alpha, float scaleTime, float fadeTime);
};

}  // namespace Glowshot
