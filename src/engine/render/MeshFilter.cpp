#include "engine/render/MeshFilter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

void MeshFilter::SetSharedMesh(Mesh* mesh) {
    _mesh = Ref<Mesh>(mesh);
    _primitive = PrimitiveType::None;
    _builder = MeshBuilderType::None;
}

bool MeshFilter::SetBuilder(MeshBuilderType type, const MeshBuilderParams& params) {
    _mesh = Ref<Mesh>();
    _primitive = PrimitiveType::None;
    _builder = type;
    _builderParams = params;
    _builderFailed = false;
    ResolvePrimitive();
    return type == MeshBuilderType::None || _mesh.Get() != nullptr;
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
    _builder = MeshBuilderType::None;
    return copy;
}

void MeshFilter::ResolvePrimitive() {
    if (_mesh.WasSet()) return;
    if (_primitive != PrimitiveType::None) {
        _mesh = Ref<Mesh>(Mesh::GetPrimitive(_primitive));
    } else if (_builder != MeshBuilderType::None && !_builderFailed) {
        std::string error;
        Mesh* built = MeshBuilders::Shared(_builder, _builderParams, error);
        if (!built) {
            // Said once; the filter then shows nothing rather than a wrong shape.
            _builderFailed = true;
            GameObject* go = GetGameObject();
            Debug::LogError("MeshFilter on '" + (go ? go->Name() : std::string("?")) + "': the " + Enums::ToString(_builder) +
                            " shape cannot be built: " + error);
            return;
        }
        _mesh = Ref<Mesh>(built);
    }
}

void MeshFilter::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_mesh", _mesh);
    v("_primitive", _primitive);
    v("_builder", _builder);
    v("_builderParams", _builderParams);
}

void MeshFilter::OnFieldsLoaded() {
    _builderFailed = false;
    ResolvePrimitive();
}
void MeshFilter::Awake() { ResolvePrimitive(); }

void MeshFilter::OnDestroy() {
    for (auto& inst : _instances)
        if (Mesh* m = inst.Get()) Object::Destroy(m);
    _instances.clear();
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::MeshFilter)
