#pragma once
// GLSL ES 3.00 sources of the built-in programs: one body, specialised per program by defines.
#include <string>

#include "engine/render/Shader.h"

namespace Engine::detail {

/// The vertex or fragment source of a built-in program.
std::string GlShaderSource(ShaderProgram program, bool fragment);
/// The depth-only program that draws shadow casters into the shadow map.
std::string GlShadowCasterSource(bool fragment);
/// The sky gradient, drawn as one screen-covering triangle at the far plane.
std::string GlSkySource(bool fragment);

}  // namespace Engine::detail
