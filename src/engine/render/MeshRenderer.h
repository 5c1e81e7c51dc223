#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on the same object with its materials, one
// material per sub-mesh. SkinnedMeshRenderer holds its own mesh and local bounds; our content has
// no skinning, so it draws the mesh rigidly at its transform.
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    const Mesh* DrawMesh() const override;

private:
    mutable Ref<MeshFilter> _filter;
};

class SkinnedMeshRenderer : public Renderer {
public:
    Mesh* SharedMesh() const { return _sharedMesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { _sharedMesh = Ref<Mesh>(mesh); }
    Transform* RootBone() const { return _rootBone.Get(); }
    void SetRootBone(Transform* bone) { _rootBone = Ref<Transform>(bone); }
    const std::vector<Ref<Transform>>& Bones() const { return _bones; }
    void SetBones(std::vector<Ref<Transform>> bones) { _bones = std::move(bones); }

    const Mesh* DrawMesh() const override { return _sharedMesh.Get(); }
    void Fields(FieldVisitor& v) override;

private:
    Ref<Mesh> _sharedMesh;
    Ref<Transform> _rootBone;
    std::vector<Ref<Transform>> _bones;
};

}  // namespace Engine
