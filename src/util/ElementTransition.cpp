/*
 * Changes scale and alpha as two independent steps, each set at once or tweened according to its
 * own duration. The alpha step picks a getter, a setter and an owning object from the target's
 * runtime type. One shared ending then uses them, so it never needs to know which kind was found.
 */
#include "util/ElementTransition.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Glowshot {

using namespace Engine;

void ElementTransition::Run(Component* sender, Component* target, const Vector3& scale, float alpha, float scaleTime, float fadeTime) {
    if (!target) return;
    const TweenId id(sender);
    if (Transform* t = target->GetTransform()) {
        if (scaleTime <= 0)
            t->SetLocalScale(scale);
        else
            Tweens::Scale(t, scale, scaleTime).SetEase(Ease::OutBack).SetUpdate(true).SetId(id);
    }
    // Which alpha fades depends on what the target is.
    std::function<float()> get;
    std::function<void(float)> set;
    Object* alphaOwner = nullptr;
    if (auto* group = dynamic_cast<CanvasGroup*>(target)) {
        get = [group] { return group->Alpha(); };
        set = [group](float a) { group->SetAlpha(a); };
        alphaOwner = group;
    } else if (auto* graphic = dynamic_cast<Graphic*>(target)) {
        get = [graphic] { return graphic->GetColor().a; };
        // Reads the colour again on each call, so a red, green or blue changed during the fade is
        // kept.
        set = [graphic](float a) {
            Color c = graphic->GetColor();
            c.a = a;
            graphic->SetColor(c);
        };
        alphaOwner = graphic;
    } else if (auto* senderGroup = sender ? sender->GetComponent<CanvasGroup>() : nullptr) {
        get = [senderGroup] { return senderGroup->Alpha(); };
        set = [senderGroup](float a) { senderGroup->SetAlpha(a); };
        alphaOwner = senderGroup;
    }
    // Without a setter only the fade is skipped; the scale change above has already been applied
    // or started.
    if (!set) return;
    if (fadeTime <= 0) {
        set(alpha);
        return;
    }
    Tweens::To(alphaOwner, get, set, alpha, fadeTime).SetEase(Ease::OutBack).SetUpdate(true).SetId(id);
}

}  // namespace Glowshot
