#pragma once
// JoystickTutorial: the hint that shows how to use the joystick; scene bindings show and hide it.
// Its tweens run on real time and die with it.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasGroup.h"

namespace Glowshot {

class JoystickTutorial : public Engine::Behaviour {
public:
    static constexpr float DelayBeforeShowTutorial = 5;
    static constexpr float AnimationDuration = 0.2f;

    /// Shows or hides the hint, animated (scale with out-back and fade) or at once.
    void SetActive(bool active, bool animated, std::function<void()> callback = {});

    void Fields(Engine::FieldVisitor& v) override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
};

}  // namespace Glowshot
