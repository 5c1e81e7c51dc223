#pragma once
// AnimationController: plays the named animations of a person. A value of an animation
// enumeration fires the animator trigger "{enumeration}_{value}": Idle::Dance_1 fires
// "Idle_Dance_1", Reaction::Electric_Shok fires "Reaction_Electric_Shok".
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"

namespace Glowshot {

class AnimationController : public Engine::Behaviour {
public:
    template <class E>
    static std::string TriggerName(E value) {
        return std::string(Engine::Enums::TypeName<E>()) + "_" + Engine::Enums::ToString(value);
    }
    template <class E>
    void SetAnimation(E value) {
        Play(TriggerName(value));
    }
    /// Fires `trigger` on the animator (an error naming the object when there is none).
    void Play(const std::string& trigger);
    Engine::Animator* GetAnimator() const { return _animator.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Ref<Engine::Animator> _animator;
};

}  // namespace Glowshot
