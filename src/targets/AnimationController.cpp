/*
 * Finds a person's animator and fires named triggers on it. A reference set in the scene wins;
 * otherwise the object itself is searched before its children.
 */
#include "targets/AnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace Glowshot {

using namespace Engine;

void AnimationController::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_animator", _animator);
}

void AnimationController::Awake() {
    if (!_animator) _animator.Reset(GetComponent<Animator>());
    // Passing true extends the search to inactive children, so a model that is still hidden is
    // found too.
    if (!_animator) _animator.Reset(GetComponentInChildren<Animator>(true));
}

void AnimationController::Play(const std::string& trigger) {
    // Repeats the lookup, so Play works before Awake has run and also when the animator was added
    // later.
    if (!_animator) Awake();
    Animator* animator = _animator.Get();
    if (!animator) {
        Debug::LogError("'" + GetGameObject()->Name() + "' has no animator: the animation " + trigger + " is not played.");
        return;
    }
    animator->SetTrigger(trigger);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::AnimationController)
