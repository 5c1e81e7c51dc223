/*
 * Publishes the glow colour as a shader global and puts the replacement shader on the camera,
 * once, at Awake; a missing camera or shader is logged and no replacement is set.
 */
#include "gameplay/TargetCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace Glowshot {

using namespace Engine;

void TargetCamera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_camera", _camera);
    v("shader", _shader);
    v("_targetGlowColor", _targetGlowColor);
}

void TargetCamera::Awake() {
    // Set before the lookups below, so the colour is there even when one of them fails.
    Shader::SetGlobalColor("_GlowColor", _targetGlowColor);
    Camera* cam = _camera.Get();
    if (!cam) cam = GetComponent<Camera>();
    if (!cam) {
        Debug::LogError("TargetCamera '" + GetGameObject()->Name() + "' has no camera.");
        return;
    }
    Shader* shader = Shader::Find(_shader.empty() ? "Glowshot/Glow" : _shader);
    if (!shader) {
        Debug::LogError("TargetCamera '" + GetGameObject()->Name() + "': no shader named '" + _shader + "'.");
        return;
    }
    cam->SetReplacementShader(shader, "");
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::TargetCamera)
