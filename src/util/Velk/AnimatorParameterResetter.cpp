/*
 * Writes a zero value to one animator parameter on state entry, with `_type` choosing the setter.
 * The parameter name is hashed on first use and the hash kept, so later entries skip the string
 * work.
 */
#include "util/Velk/AnimatorParameterResetter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"

namespace Velk {

void AnimatorParameterResetter::Fields(Engine::FieldVisitor& v) {
    StateMachineBehaviour::Fields(v);
    v("_type", _type);
    v("_parameter", _parameter);
}

void AnimatorParameterResetter::SetParameter(ParameterType type, std::string name) {
    _type = type;
    _parameter = std::move(name);
    // Drops the kept hash; otherwise the next entry would still write to the parameter named
    // before.
    _hashed = false;
}

int AnimatorParameterResetter::ParameterHash() {
    if (!_hashed) {
        _parameterHash = Engine::Animator::StringToHash(_parameter);
        _hashed = true;
    }
    return _parameterHash;
}

void AnimatorParameterResetter::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&, int) {
    switch (_type) {
        case ParameterType::Bool: animator.SetBool(ParameterHash(), false); return;
        case ParameterType::Int: animator.SetInteger(ParameterHash(), 0); return;
        case ParameterType::Float: animator.SetFloat(ParameterHash(), 0.0f); return;
    }
    // Reached only when `_type` holds a number outside the enum, such as 3, because each case
    // returns.
    throw Engine::ArgumentException("'_type' holds " + std::to_string(static_cast<int>(_type)) + ", which is not a parameter type");
}

}  // namespace Velk

ENGINE_ASSET(Velk::AnimatorParameterResetter)
