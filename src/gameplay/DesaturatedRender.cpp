/*
 * Swaps the shared material on renderers between a grey one and a coloured base one. A
 * non-deferred object turns grey as it wakes and relies on the base material already in its
 * fields; a deferred one keeps its look until DesaturateDeferredTarget, which records the colour
 * first. Both directions pass through ApplyMaterial, so the settings switch gates them alike.
 */
#include "gameplay/DesaturatedRender.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameSettings.h"

namespace Glowshot {

using namespace Engine;

void DesaturatedRender::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_baseMaterial", _baseMaterial);
    v("_desaturatedMaterial", _desaturatedMaterial);
    v("_withChildren", _withChildren);
    v("_isDeferred", _isDeferred);
}

void DesaturatedRender::Awake() {
    if (!_isDeferred) ApplyMaterial(_desaturatedMaterial.Get());
}

void DesaturatedRender::ApplyMaterial(Material* material) {
    if (!material || !GameSettings::Instance()->UseDesaturatedMaterials()) return;
    if (_withChildren) {
        for (auto* r : GetComponentsInChildren<MeshRenderer>(true)) r->SetSharedMaterial(material);
        for (auto* r : GetComponentsInChildren<SkinnedMeshRenderer>(true)) r->SetSharedMaterial(material);
        return;
    }
    if (auto* r = GetComponent<MeshRenderer>()) r->SetSharedMaterial(material);
    if (auto* r = GetComponent<SkinnedMeshRenderer>()) r->SetSharedMaterial(material);
}

void DesaturatedRender::DefineBaseMaterial() {
    if (!_isDeferred) return;
    MeshRenderer* mesh = _withChildren ? GetComponentInChildren<MeshRenderer>(true) : GetComponent<MeshRenderer>();
    if (mesh) _baseMaterial.Reset(mesh->SharedMaterial());
    SkinnedMeshRenderer* skinned = _withChildren ? GetComponentInChildren<SkinnedMeshRenderer>(true) : GetComponent<SkinnedMeshRenderer>();
    // Read last, so when both kinds of renderer exist the skinned one's material is kept.
    if (skinned) _baseMaterial.Reset(skinned->SharedMaterial());
}

void DesaturatedRender::HighlightTarget() { ApplyMaterial(_baseMaterial.Get()); }

void DesaturatedRender::DesaturateDeferredTarget() {
    // Must come before greying: afterwards the renderers would hand back the grey material as
    // their base.
    DefineBaseMaterial();
    ApplyMaterial(_desaturatedMaterial.Get());
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::DesaturatedRender)
