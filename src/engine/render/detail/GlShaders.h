#pragma once
// GLSL ES 3.00 sources of the built-in programs: one body, specialised per program by defines.
#include <string>

#include "engine/render/Shader.h"

namespace Engine::detail {

/// The vertex or fragment source of a built-in program.
std::string GlShaderSource(ShaderProgram program, bool fragment);

}  // namespace Engine::detail
