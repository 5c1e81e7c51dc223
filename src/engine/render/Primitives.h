#pragma once
// Primitives: game objects made of one built-in shape, ready to draw (a MeshFilter with the shape
// and a MeshRenderer with the given material, or the default white one). No collider is added:
// the drawing layer does not know the physics.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine::Primitives {

/// A new object in the active scene showing `type`.
GameObject* Create(PrimitiveType type, std::string name = {}, Transform* parent = nullptr, Material* material = nullptr);

}  // namespace Engine::Primitives
