#pragma once
// MeshFilter: holds the mesh that the MeshRenderer on the same object draws. Scene files name a
// mesh asset ("_mesh": "res:Meshes/Arrow"), a built-in shape ("_primitive": "Capsule") or a
// built shape with its parameters ("_builder": "Torus", "_builderParams": {"radius": 0.4}; see
// MeshBuilders.h), shared by every filter naming the same shape and values. "_occlusion" (0..1)
// bakes ambient occlusion into a built-in shape's vertex colours (builders take "occlusion").
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilders.h"

namespace Engine {

class MeshFilter : public Component {
public:
    /// The mesh as assigned (possibly shared).
    Mesh* SharedMesh() const { return _mesh.Get(); }
    void SetSharedMesh(Mesh* mesh);
    /// This filter's own copy of the mesh, made on first use (an empty mesh when there is none).
    Mesh* GetMesh();
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }
    PrimitiveType Primitive() const { return _primitive; }
    MeshBuilderType Builder() const { return _builder; }
    const MeshBuilderParams& BuilderParams() const { return _builderParams; }
    /// Shows a built shape (the shared mesh for these values); false, with an error logged, when
    /// the values make no shape (the filter then shows nothing).
    bool SetBuilder(MeshBuilderType type, const MeshBuilderParams& params);
    float Occlusion() const { return _occlusion; }
    /// Bakes ambient occlusion (0 off .. 1) into a built-in shape shown by this filter.
    void SetOcclusion(float strength);

    void Fields(FieldVisitor& v) override;
    void OnFieldsLoaded() override;
    void Awake() override;
    void OnDestroy() override;
    bool HasEnabledSwitch() const override { return false; }

private:
    void ResolvePrimitive();

    Ref<Mesh> _mesh;
    PrimitiveType _primitive = PrimitiveType::None;
    MeshBuilderType _builder = MeshBuilderType::None;
    MeshBuilderParams _builderParams;
    float _occlusion = 0.0f;
    bool _builderFailed = false;
    std::vector<Ref<Mesh>> _instances;
};

}  // namespace Engine
