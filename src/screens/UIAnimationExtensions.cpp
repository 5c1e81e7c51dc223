/*
 * Fades and scales UI elements in and out by starting tweens, then returns while they run. The
 * text and group methods each pair two independent tweens: an alpha fade on the element and a
 * scale on its transform, so either part can also be used alone. Null arguments are ignored, which
 * lets callers pass optional elements unchecked.
 */
#include "screens/UIAnimationExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Glowshot {

using namespace Engine;

void UIAnimationExtensions::FadeGraphic(Graphic* g, float alpha, float time, Ease ease) {
    if (!g) return;
    // A time of 0 or less writes the alpha before returning and creates no tween; ShowText relies
    // on this for its unanimated path.
    if (time <= 0) {
        Color c = g->GetColor();
        c.a = alpha;
        g->SetColor(c);
        return;
    }
    // The lambdas outlive this call, so they look the graphic up through a Ref at each step. If it
    // is destroyed during the fade, reads give 0 and writes are skipped.
    Ref<Graphic> ref(g);
    Tweens::To(
        g, [ref] { return ref.Get() ? ref->GetColor().a : 0.0f; },
        [ref](float a) {
            if (Graphic* gr = ref.Get()) {
                // The colour is read afresh at each step and only its alpha replaced, so a tint
                // set during the fade is kept.
                Color c = gr->GetColor();
                c.a = a;
                gr->SetColor(c);
            }
        },
        alpha, time)
        .SetEase(ease)
        .SetUpdate(true);
}

void UIAnimationExtensions::FadeGroup(CanvasGroup* g, float alpha, float time, Ease ease) {
    if (!g) return;
    if (time <= 0) {
        g->SetAlpha(alpha);
        return;
    }
    Ref<CanvasGroup> ref(g);
    Tweens::To(
        g, [ref] { return ref.Get() ? ref->Alpha() : 0.0f; },
        [ref](float a) {
            if (CanvasGroup* cg = ref.Get()) cg->SetAlpha(a);
        },
        alpha, time)
        .SetEase(ease)
        .SetUpdate(true);
}

void UIAnimationExtensions::ShowTransform(Transform* t, float time) {
    if (!t) return;
    // The tween starts from the current scale, so growth is visible only if the transform was
    // shrunk before, for instance by HideTransform.
    Tweens::Scale(t, 1.0f, time).SetEase(Ease::OutBack).SetUpdate(true).SetId(t);
}

void UIAnimationExtensions::HideTransform(Transform* t, float time) {
    if (!t) return;
    Tweens::Scale(t, 0.0f, time).SetEase(Ease::InBack).SetUpdate(true).SetId(t);
}

void UIAnimationExtensions::ShowText(Graphic* text, float time, bool animated) {
    if (!text) return;
    if (!animated) {
        FadeGraphic(text, 1, 0);
        text->GetTransform()->SetLocalScale({1, 1, 1});
        return;
    }
    FadeGraphic(text, 1, time, Ease::OutBack);
    ShowTransform(text->GetTransform(), time);
}

void UIAnimationExtensions::ShowCanvasGroup(CanvasGroup* canvasGroup, float time, bool animated) {
    if (!canvasGroup) return;
    if (!animated) {
        canvasGroup->SetAlpha(1);
        canvasGroup->GetTransform()->SetLocalScale({1, 1, 1});
        return;
    }
    ShowTransform(canvasGroup->GetTransform(), 0.2f);
    FadeGroup(canvasGroup, 1, time, Ease::OutBack);
}

void UIAnimationExtensions::HideCanvasGroup(CanvasGroup* canvasGroup, float time, bool animated) {
    (void)animated;  // hiding always animates
    if (!canvasGroup) return;
    // Only scale and alpha change: the object stays active at 0 for both, and ShowCanvasGroup can
    // bring it back.
    HideTransform(canvasGroup->GetTransform(), time);
    FadeGroup(canvasGroup, 0, time, Ease::InBack);
}

void UIAnimationExtensions::HideText(Graphic* text, float time, bool animated) {
    (void)animated;
    if (!text) return;
    FadeGraphic(text, 0, time, Ease::InBack);
    HideTransform(text->GetTransform(), time);
}

}  // namespace Glowshot
