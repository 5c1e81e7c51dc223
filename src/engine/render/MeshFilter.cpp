#include "engine/render/MeshFilter.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

void MeshFilter::SetSharedMesh(Mesh* mesh) {
    _mesh = Ref<Mesh>(mesh);
    _primitive = PrimitiveType::None;
}

Mesh* MeshFilter::GetMesh() {
    ResolvePrimitive();
    Mesh* current = _mesh.Get();
    for (auto& inst : _instances)
        if (current && inst.Get() == current) return current;
    Mesh* copy = current ? Mesh::Instantiate(*current) : Mesh::Create();
    if (current) copy->SetName(current->Name() + " Instance");
    // Copies made earlier stay alive until the filter goes: someone may still hold them.
    _instances.emplace_back(copy);
    _mesh = Ref<Mesh>(copy);
    _primitive = PrimitiveType::None;
    return copy;
}

void MeshFilter::ResolvePrimitive() {
    if (!_mesh.WasSet() && _primitive != PrimitiveType::None) _mesh = Ref<Mesh>(Mesh::GetPrimitive(_primitive));
}

void MeshFilter::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_mesh", _mesh);
    v("_primitive", _primitive);
}

void MeshFilter::OnFieldsLoaded() { ResolvePrimitive(); }
void MeshFilter::Awake() { ResolvePrimitive(); }

void MeshFilter::OnDestroy() {
    for (auto& inst : _instances)
        if (Mesh* m = inst.Get()) Object::Destroy(m);
    _instances.clear();
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::MeshFilter)
