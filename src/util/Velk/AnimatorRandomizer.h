#pragma once
// AnimatorRandomizer: put on an animator state, it picks a random variant on entering it — the
// first condition that holds sets its selector to a uniform integer in [0, total variants).
#include <string>
#include <vector>

#include "engine/anim/StateMachineBehaviour.h"

namespace Velk {

/// Sets a random variant index when its state is entered.
class AnimatorRandomizer : public Engine::StateMachineBehaviour {
public:
    /// One candidate: applies when `_conditionParameter` is empty or that bool parameter is true.
    struct SwitchCondition {
        std::string _conditionParameter;
        std::string _selectorParameter;
        int _totalVariants = 0;

        void Fields(Engine::FieldVisitor& v);
        int ConditionHash();
        int SelectorHash();

    private:
        int _conditionHash = 0;
        int _selectorHash = 0;
        bool _hashed = false;
        void Hash();
    };

    void Fields(Engine::FieldVisitor& v) override;
    /// Walks the conditions in order; the first that holds gets a new random selector value and
    /// the rest are left alone.
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layerIndex) override;

    std::vector<SwitchCondition>& Conditions() { return _conditions; }

private:
    std::vector<SwitchCondition> _conditions;
};

}  // namespace Velk
