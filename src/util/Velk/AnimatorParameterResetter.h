#pragma once
// AnimatorParameterResetter: put on an animator state, it clears one parameter whenever the state
// is entered (a "hit" flag back to false, a counter back to 0).
#include <string>

#include "engine/anim/StateMachineBehaviour.h"

namespace Velk {

/// Clears a bool, int or float parameter on entering its state.
class AnimatorParameterResetter : public Engine::StateMachineBehaviour {
public:
    enum class ParameterType : int { Bool = 0, Int = 1, Float = 2 };
    ENGINE_NESTED_ENUM(ParameterType, Bool, Int, Float)

    void Fields(Engine::FieldVisitor& v) override;
    /// Sets the parameter to false, 0 or 0.0 by `_type`; any other type value is an
    /// ArgumentException (out of range).
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layerIndex) override;

    void SetParameter(ParameterType type, std::string name);

private:
    int ParameterHash();

    ParameterType _type = ParameterType::Bool;
    std::string _parameter;
    int _parameterHash = 0;
    bool _hashed = false;
};

}  // namespace Velk
