#pragma once
// UIAnimationExtensions: the entrance and exit animations every game screen shares. All of them run
// on unscaled time and are tagged with the animated object, so Tweens::Kill(object) stops them.
//
//   UIAnimationExtensions::ShowCanvasGroup(group);          // grows and fades in, out-back
//   UIAnimationExtensions::HideText(caption, 0.2f, true);   // shrinks and fades out, in-back
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Glowshot {

struct UIAnimationExtensions {
    static constexpr float DefaultTime = 0.2f;

    static void ShowText(Engine::Graphic* text, float time = DefaultTime, bool animated = true);
    static void ShowCanvasGroup(Engine::CanvasGroup* canvasGroup, float time = DefaultTime, bool animated = true);
    static void ShowTransform(Engine::Transform* t, float time = DefaultTime);
    static void HideCanvasGroup(Engine::CanvasGroup* canvasGroup, float time = DefaultTime, bool animated = true);
    static void HideText(Engine::Graphic* text, float time = DefaultTime, bool animated = true);
    static void HideTransform(Engine::Transform* t, float time = DefaultTime);

    /// Graphic alpha to `alpha` over `time` (0: at once), unscaled, tagged with the graphic.
    static void FadeGraphic(Engine::Graphic* g, float alpha, float time, Engine::Ease ease = Engine::Ease::Linear);
    /// Group alpha to `alpha` over `time` (0: at once), unscaled, tagged with the group.
    static void FadeGroup(Engine::CanvasGroup* g, float alpha, float time, Engine::Ease ease = Engine::Ease::Linear);
};

}  // namespace Glowshot
