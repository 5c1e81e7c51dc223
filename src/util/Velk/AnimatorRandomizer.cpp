/*
 * On state entry, scans an ordered list of conditions and gives the first match a random selector
 * value. Each condition hashes its two names together on first use and keeps the results.
 */
#include "util/Velk/AnimatorRandomizer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

namespace Velk {

void AnimatorRandomizer::SwitchCondition::Fields(Engine::FieldVisitor& v) {
    v("_conditionParameter", _conditionParameter);
    v("_selectorParameter", _selectorParameter);
    v("_totalVariants", _totalVariants);
}

void AnimatorRandomizer::SwitchCondition::Hash() {
    if (_hashed) return;
    _conditionHash = Engine::Animator::StringToHash(_conditionParameter);
    _selectorHash = Engine::Animator::StringToHash(_selectorParameter);
    _hashed = true;
}

int AnimatorRandomizer::SwitchCondition::ConditionHash() {
    Hash();
    return _conditionHash;
}

int AnimatorRandomizer::SwitchCondition::SelectorHash() {
    Hash();
    return _selectorHash;
}

void AnimatorRandomizer::Fields(Engine::FieldVisitor& v) {
    StateMachineBehaviour::Fields(v);
    v("_conditions", _conditions);
}

void AnimatorRandomizer::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&, int) {
    // Taken by reference so the hashes stay in the stored condition; a copy would hash again on
    // each entry.
    for (auto& condition : _conditions) {
        // An empty name matches without asking the animator, so such a condition works as a
        // fallback and those after it are not reached.
        if (!condition._conditionParameter.empty() && !animator.GetBool(condition.ConditionHash())) continue;
        animator.SetInteger(condition.SelectorHash(), Engine::Random::Range(0, condition._totalVariants));
        return;
    }
}

}  // namespace Velk

ENGINE_ASSET(Velk::AnimatorRandomizer)
