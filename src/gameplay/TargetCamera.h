#pragma once
// TargetCamera: a second camera that draws the scene with a replacement shader in one glow colour
// (the global "_GlowColor"), for the outline of targets. The gameplay camera tells it after every
// frame it drew (Render, which has nothing to do yet).
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace Glowshot {

class TargetCamera : public Engine::Behaviour {
public:
    /// Called after each frame the gameplay camera drew.
    void Render() {}
    const Engine::Color& TargetGlowColor() const { return _targetGlowColor; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Ref<Engine::Camera> _camera;
    /// The replacement shader's name ("Glowshot/Glow" when empty).
    std::string _shader;
    Engine::Color _targetGlowColor{0, 1, 0, 1};
};

}  // namespace Glowshot
