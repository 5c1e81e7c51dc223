#pragma once
// TweenExtensions: the framework's ready-made animations on the tweening library. Each helper
// prepares its target (moves it to its start offset, clears its alpha, shrinks it), starts the
// animations and returns them, so the caller can chain easing, delays, callbacks or a kill.
//
//   auto [move, fade] = TweenExtensions::TweenShow(group, {0, -100, 0}, 0.3f, Engine::Ease::OutBack);
//   TweenExtensions::TweenBounceSimple(icon->GetTransform(), 1.2f, 0.2f);
//   TweenExtensions::TweenFlyTo(coin, counterPosition, 0.6f);
//
// Targets with an alpha: a graphic (image, text), a canvas group, a framework control (INimbusUi),
// or an explicit getter and setter with a transform (AlphaTarget). The show/hide pair runs on real
// time (screens animate while the game is paused); the others on game time unless stated.
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"
#include "ui/INimbusUi.h"

namespace Engine {
class Transform;
class Graphic;
class CanvasGroup;
class Shadow;
class Material;
class Object;
}  // namespace Engine

namespace NimbusTools {

/// An alpha read and written through a getter and a setter, the transform that moves with it and
/// the id its animations carry (the transform when none is given).
struct AlphaTarget {
    std::function<float()> GetAlpha;
    std::function<void(float)> SetAlpha;
    Engine::Transform* Transform = nullptr;
    Engine::TweenId Id;
    /// The animations stop when this object is destroyed (optional).
    Engine::Object* Owner = nullptr;
};

struct MoveFade {
    Engine::Tween Move, Fade;
};
struct MoveFadeScale {
    Engine::Tween Move, Fade, Scale;
};
struct MoveScale {
    Engine::Tween Move, Scale;
};
struct FadeBounce {
    Engine::Tween Fade;
    Engine::Sequence Bounce;
};
struct FadeScale {
    Engine::Tween Fade, Scale;
};
struct ScaleFade {
    Engine::Tween Scale, Fade;
};

class TweenExtensions {
public:
    TweenExtensions() = delete;

    // ---- show / hide (real time) ----
    /// Places the target at its position + shift and moves it back, fading in from 0.
    static MoveFade TweenShow(const AlphaTarget& target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFade TweenShow(Engine::Graphic* target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFade TweenShow(Engine::CanvasGroup* target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFade TweenShow(INimbusUi* target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    /// Moves by shift while fading out, then puts the target back where it was (invisible there).
    static MoveFade TweenHide(const AlphaTarget& target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFade TweenHide(Engine::Graphic* target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFade TweenHide(Engine::CanvasGroup* target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFade TweenHide(INimbusUi* target, const Engine::Vector3& shift, float duration, Engine::Ease ease = Engine::Ease::Linear, float delay = 0);

    // ---- show from a point (game time) ----
    /// From `position` back to its place, fading in and growing from 10 %.
    static MoveFadeScale TweenShowFrom(const AlphaTarget& target, const Engine::Vector3& position, float duration, Engine::Ease ease = Engine::Ease::Linear,
                                       float delay = 0);
    static MoveFadeScale TweenShowFrom(Engine::Graphic* target, const Engine::Vector3& position, float duration, Engine::Ease ease = Engine::Ease::Linear,
                                       float delay = 0);
    static MoveFadeScale TweenShowFrom(Engine::CanvasGroup* target, const Engine::Vector3& position, float duration,
                                       Engine::Ease ease = Engine::Ease::Linear, float delay = 0);
    static MoveFadeScale TweenShowFrom(INimbusUi* target, const Engine::Vector3& position, float duration, Engine::Ease ease = Engine::Ease::Linear,
                                       float delay = 0);
    static MoveScale TweenShowFrom(Engine::Transform* target, const Engine::Vector3& position, float duration, Engine::Ease ease = Engine::Ease::Linear,
                                   float delay = 0);

    // ---- bounces, drops and shades (game time) ----
    static FadeBounce TweenShowBounce(const AlphaTarget& target, float duration, float maxScale = 1.1f, float delay = 0);
    static FadeBounce TweenShowBounce(Engine::Graphic* target, float duration, float maxScale = 1.1f, float delay = 0);
    static FadeBounce TweenShowBounce(Engine::CanvasGroup* target, float duration, float maxScale = 1.1f, float delay = 0);
    static FadeBounce TweenShowBounce(INimbusUi* target, float duration, float maxScale = 1.1f, float delay = 0);
    /// `maxScale` has no effect; kept so calls read like the show form.
    static FadeScale TweenHideBounce(const AlphaTarget& target, float duration, float maxScale = 1.1f, float delay = 0);
    static FadeScale TweenHideBounce(Engine::Graphic* target, float duration, float maxScale = 1.1f, float delay = 0);
    static FadeScale TweenHideBounce(Engine::CanvasGroup* target, float duration, float maxScale = 1.1f, float delay = 0);
    static FadeScale TweenHideBounce(INimbusUi* target, float duration, float maxScale = 1.1f, float delay = 0);
    static ScaleFade TweenShowDrop(const AlphaTarget& target, float duration, float scaleFrom = 1.2f, float delay = 0);
    static ScaleFade TweenShowDrop(Engine::Graphic* target, float duration, float scaleFrom = 1.2f, float delay = 0);
    static ScaleFade TweenShowDrop(Engine::CanvasGroup* target, float duration, float scaleFrom = 1.2f, float delay = 0);
    static ScaleFade TweenShowDrop(INimbusUi* target, float duration, float scaleFrom = 1.2f, float delay = 0);
    /// Grows and fades out; the scale is put back once it completes.
    static ScaleFade TweenShade(const AlphaTarget& target, float duration, float scaleTo = 1.5f, float delay = 0);
    static ScaleFade TweenShade(Engine::Graphic* target, float duration, float scaleTo = 1.5f, float delay = 0);
    static ScaleFade TweenShade(Engine::CanvasGroup* target, float duration, float scaleTo = 1.5f, float delay = 0);
    static ScaleFade TweenShade(INimbusUi* target, float duration, float scaleTo = 1.5f, float delay = 0);

    // ---- fades ----
    static Engine::Tween TweenFade(Engine::Shadow* shadow, float endAlpha, float duration);
    static Engine::Tween TweenFade(INimbusUi* control, float endAlpha, float duration);

    // ---- transforms ----
    static Engine::Sequence TweenBounceSimple(Engine::Transform* t, const Engine::Vector3& maxScale, const Engine::Vector3& initialScale, float duration,
                                              float delay = 0);
    static Engine::Sequence TweenBounceSimple(Engine::Transform* t, const Engine::Vector3& maxScale, float duration, float delay = 0) {
        return TweenBounceSimple(t, maxScale, {1, 1, 1}, duration, delay);
    }
    static Engine::Sequence TweenBounceSimple(Engine::Transform* t, float maxScale, float duration, float delay = 0) {
        return TweenBounceSimple(t, {maxScale, maxScale, maxScale}, {1, 1, 1}, duration, delay);
    }
    static Engine::Sequence TweenBounce(Engine::Transform* t, float minScale, float maxScale, float duration, float inPart = 0.5f, float delay = 0);
    /// Along a bent path to `end` (world space). 0 for the arc values picks them at random.
    static Engine::Tween TweenFlyTo(Engine::Transform* t, const Engine::Vector3& end, float duration, float arcDirection = 0, float arcFlexion = 0);
    static Engine::Sequence TweenShakeInfinite(Engine::Transform* t, float value, float speed);
    static Engine::Sequence TweenBounceInfinite(Engine::Transform* t, float value, float speed);
    static Engine::Sequence TweenFadeInfinite(Engine::Graphic* graphic, float speed);
    static Engine::Sequence TweenShakeLoops(Engine::Transform* t, float value, float minSpeed, float maxSpeed, int loops, float startingLerp = 0);
    static Engine::Sequence TweenBounceLoops(Engine::Transform* t, float value, float minSpeed, float maxSpeed, int loops, float startingLerp = 0);
    /// An empty tween, changing nothing, when the material's shader has no such property.
    static std::optional<Engine::Tween> TweenFloat(Engine::Material* material, float end, int propertyId, float duration);

    /// Kills a stored animation without completing it and clears the reference.
    template <class T>
    static bool TryKill(T& tween) {
        if (!tween.IsActive()) {
            tween.Reset();
            return false;
        }
        tween.Kill();
        tween.Reset();
        return true;
    }

    /// The alpha targets of the three kinds (also for callers building their own).
    static AlphaTarget Of(Engine::Graphic* graphic);
    static AlphaTarget Of(Engine::CanvasGroup* group);
    static AlphaTarget Of(INimbusUi* control);
};

}  // namespace NimbusTools
