/*
 * Builds a named object under an optional parent, then gives it a mesh filter and a renderer.
 */
#include "engine/render/Primitives.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Engine::Primitives {

GameObject* Create(PrimitiveType type, std::string name, Transform* parent, Material* material) {
    // This must run before the name is moved into the new object.
    if (name.empty()) name = std::string(Enums::ToString(type));
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::GetPrimitive(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material ? material : Material::Default());
    return go;
}

}  // namespace Engine::Primitives
