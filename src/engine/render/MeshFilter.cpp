/*
 * Turns a filter's description of its mesh (an assigned mesh, a primitive, or a builder with
 * parameters) into the mesh that is drawn. SetBuilder and SetOcclusion clear _mesh and call
 * ResolvePrimitive, which fills it only while it is unset, so a mesh set directly takes precedence
 * over a primitive, and a primitive over a builder. Shapes resolved this way are shared; GetMesh
 * swaps in a private copy, which OnDestroy destroys.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace Engine {
namespace {
/// Built-in shapes with occlusion baked in, shared per shape and strength (in hundredths).
Mesh* OccludedPrimitive(PrimitiveType type, float occlusion) {
    static auto* cache = new std::map<std::pair<int, int>, std::unique_ptr<Mesh>>();
    // Rounding lets close strengths share one mesh: 0.496 and 0.504 both give 50.
    const std::pair<int, int> key{static_cast<int>(type), static_cast<int>(std::lround(std::clamp(occlusion, 0.0f, 1.0f) * 100.0f))};
    auto it = cache->find(key);
    if (it != cache->end()) return it->second.get();
    std::unique_ptr<Mesh> m = Mesh::BuildPrimitive(type);
    if (!m) return nullptr;
    m->SetName(m->Name() + " Occluded");
    // Bakes with the rounded strength, so the result does not depend on which filter asked first.
    MeshBuilders::BakeOcclusion(*m, float(key.second) / 100.0f);
    return cache->emplace(key, std::move(m)).first->second.get();
}
}  // namespace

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
    // Left true from earlier values, the flag would make ResolvePrimitive skip the build.
    _builderFailed = false;
    ResolvePrimitive();
    return type == MeshBuilderType::None || _mesh.Get() != nullptr;
}

void MeshFilter::SetOcclusion(float strength) {
    _occlusion = std::clamp(strength, 0.0f, 1.0f);
    if (_primitive == PrimitiveType::None) {
        // A filter given a shared built-in shape (as Primitives::Create does) takes its form too.
        for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                PrimitiveType::Plane, PrimitiveType::Quad})
            if (_mesh.Get() && (_mesh.Get() == Mesh::GetPrimitive(t) || _mesh.Get()->Name() == Mesh::GetPrimitive(t)->Name() + " Occluded"))
                _primitive = t;
        // An asset, a built shape or a private copy keeps its colours; only the strength is
        // stored.
        if (_primitive == PrimitiveType::None) return;
    }
    _mesh = Ref<Mesh>();
    ResolvePrimitive();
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
    // With the primitive left in place, a later SetOcclusion would replace the private copy by the
    // shared shape.
    _primitive = PrimitiveType::None;
    _builder = MeshBuilderType::None;
    return copy;
}

void MeshFilter::ResolvePrimitive() {
    if (_mesh.WasSet()) return;
    if (_primitive != PrimitiveType::None) {
        Mesh* occluded = _occlusion > 0.0f ? OccludedPrimitive(_primitive, _occlusion) : nullptr;
        _mesh = Ref<Mesh>(occluded ? occluded : Mesh::GetPrimitive(_primitive));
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
    v("_occlusion", _occlusion);
}

void MeshFilter::OnFieldsLoaded() {
    // The loaded parameters may differ from those that failed, so they get a new attempt.
    _builderFailed = false;
    ResolvePrimitive();
}
void MeshFilter::Awake() { ResolvePrimitive(); }

void MeshFilter::OnDestroy() {
    // Destroys the copies made by GetMesh and leaves _mesh alone otherwise, as other filters may
    // share it.
    for (auto& inst : _instances)
        if (Mesh* m = inst.Get()) Object::Destroy(m);
    _instances.clear();
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::MeshFilter)
