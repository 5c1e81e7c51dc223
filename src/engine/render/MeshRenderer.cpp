/*
 * Finds the mesh to draw through the MeshFilter on the same object, and lists the skinned
 * renderer's fields.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

const Mesh* MeshRenderer::DrawMesh() const {
    MeshFilter* filter = _filter.Get();
    // The filter found is remembered; while there is none, each call looks again.
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        _filter = Ref<MeshFilter>(filter);
    }
    return filter ? filter->SharedMesh() : nullptr;
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("_sharedMesh", _sharedMesh);
    v("_rootBone", _rootBone);
    v("_bones", _bones);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::MeshRenderer)
ENGINE_COMPONENT(Engine::SkinnedMeshRenderer)
