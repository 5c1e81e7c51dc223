/*
 * Shows or hides the hint by tweening its scale and alpha together, or sets both at once when not
 * animated.
 */
#include "gameplay/JoystickTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Glowshot {

using namespace Engine;

void JoystickTutorial::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_canvasGroup", _canvasGroup);
}

void JoystickTutorial::OnDestroy() { Tweens::Kill(this); }

void JoystickTutorial::SetActive(bool active, bool animated, std::function<void()> callback) {
    // Stops the tweens of an earlier call, which would otherwise pull scale and alpha against this
    // one.
    Tweens::Kill(this);
    Transform* t = GetTransform();
    CanvasGroup* group = _canvasGroup.Get();
    auto fade = [this, group](float to) {
        if (!group) return;
        // Starts from the current alpha, so a show that interrupts a hide at 0.4 goes on from 0.4
        // to 1.
        Tweens::To(group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, AnimationDuration)
            .SetUpdate(true)
            .SetId(this);
    };
    if (active) {
        // An animated hide leaves the object inactive, so it has to be activated first.
        GetGameObject()->SetActive(true);
        if (animated) {
            fade(1);
            Tweens::Scale(t, 1.0f, AnimationDuration).SetEase(Ease::OutBack).SetUpdate(true).SetId(this).OnComplete([callback] {
                if (callback) callback();
            });
        } else {
            t->SetLocalScale(Vectors::One);
            if (group) group->SetAlpha(1);
            if (callback) callback();
        }
        return;
    }
    if (animated) {
        fade(0);
        // The callback runs first and may destroy the object, so the object is held through a
        // reference that is checked afterwards.
        Ref<GameObject> self(GetGameObject());
        Tweens::Scale(t, 0.0f, AnimationDuration).SetEase(Ease::OutBack).SetUpdate(true).SetId(this).OnComplete([callback, self] {
            if (callback) callback();
            if (GameObject* go = self.Get()) go->SetActive(false);
        });
    } else {
        t->SetLocalScale(Vectors::Zero);
        if (group) group->SetAlpha(0);
        if (callback) callback();
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::JoystickTutorial)
