#pragma once
// MeshFilter: holds the mesh that the MeshRenderer on the same object draws. Scene files name a
// mesh asset ("_mesh": "res:Meshes/Arrow") or a built-in shape ("_primitive": "Capsule").
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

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

    void Fields(FieldVisitor& v) override;
    void OnFieldsLoaded() override;
    void Awake() override;
    void OnDestroy() override;
    bool HasEnabledSwitch() const override { return false; }

private:
    void ResolvePrimitive();

    Ref<Mesh> _mesh;
    PrimitiveType _primitive = PrimitiveType::None;
    std::vector<Ref<Mesh>> _instances;
};

}  // namespace Engine
