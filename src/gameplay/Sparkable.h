#pragma once
// Sparkable: slides an element sideways once, from one local x to another, for scene bindings.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/tween/Ease.h"

namespace NimbusTools {

class Sparkable : public Engine::Behaviour {
public:
    void Sparkle(std::function<void()> callback = {});
    void SaveFromPosition();
    void SaveToPosition();
    /// Back to the start, then a slide without a callback.
    void SimulatePlay();
    float From() const { return _from; }
    float To() const { return _to; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void SetX(float x);
    float _from = 0;
    float _to = 0;
    float _duration = 1;
    Engine::Ease _ease = Engine::Ease::InOutCubic;
};

}  // namespace NimbusTools
