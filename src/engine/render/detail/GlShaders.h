#pragma once
// GLSL ES 3.00 sources of the built-in programs: one body, specialised per program by defines.
#include <string>

#include "engine/render/Shader.h"

namespace Engine::detail {

/// The vertex or fragment source of a built-in program; `instanced` takes the model and normal
/// matrices from per-instance attributes 4-10 instead of uniforms; `untextured` leaves out the
/// _MainTex lookup (for materials without a texture: one sample less per pixel).
std::string GlShaderSource(ShaderProgram program, bool fragment, bool instanced = false, bool untextured = false);
/// The depth-only program that draws shadow casters into the shadow map.
std::string GlShadowCasterSource(bool fragment, bool instanced = false);
/// The sky gradient, drawn as a screen-covering grid at the far plane (12 x 48 cells).
std::string GlSkySource(bool fragment);

}  // namespace Engine::detail
