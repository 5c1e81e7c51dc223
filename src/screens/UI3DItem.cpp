// 3D items inside screens: the UI shader set-up and the bounds fix-up.
#include "screens/UI3DItem.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"

namespace Glowshot {

using namespace Engine;

const int UI3DObject::_CustomScale = Shader::PropertyToID("_CustomScale");

void UI3DObject::RecalculateBounds(Renderer* renderer, float customScale) {
    if (!renderer) return;
    // Zero means "take the scale from the shared material". If that is zero too, or there is no
    // material, the bounds stay as they are.
    if (customScale == 0) {
        const Material* shared = renderer->SharedMaterial();
        customScale = shared ? shared->GetFloat(_CustomScale) : 0.0f;
        if (customScale == 0) return;
    }
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
        if (const Mesh* mesh = skinned->SharedMesh()) {
            Bounds b = mesh->GetBounds();
            // Starts from the mesh's bounds, not the renderer's current ones, so repeated calls do
            // not multiply the scale up. Extents of 1 with a scale of 200 become 200; the centre
            // does not move.
            b.extents *= customScale;
            skinned->SetLocalBounds(b);
        }
        return;
    }
    // The renderer's own bounds, not the mesh's: a shared mesh keeps its true bounds elsewhere.
    renderer->SetLocalBounds(Bounds({0, 0, 0}, {4000, 4000, 4000}));
}

const Vector4 UI3DItem::UiLightDirection{1, -2, 1, 0};
const int UI3DItem::_Perspective = Shader::PropertyToID("_Perspective");
const int UI3DItem::_PerspectiveNearPlane = Shader::PropertyToID("_PerspectiveNearPlane");
const int UI3DItem::_CustomScale = Shader::PropertyToID("_CustomScale");
const int UI3DItem::_CustomLightDir = Shader::PropertyToID("_CustomLightDir");

namespace {
// Covers the object itself and all its descendants; the transform must not be null.
void SetLayerRecursively(Transform* t, int layer) {
    t->GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t->ChildCount(); ++i) SetLayerRecursively(t->GetChild(i), layer);
}
}  // namespace

// Returns null after logging when the item cannot be read or does not exist, so callers must test
// the result.
UI3DItem* UI3DItem::InstantiateForUi(const std::string& itemId, Transform* parent, bool useAnchorShift, const Quaternion& rotation) {
    const std::string path = "UI3DProjectiles/" + itemId;
    const GameObject* templ = nullptr;
    try {
        templ = Resources::Load<GameObject>(path);
    } catch (const std::exception& e) {
        Debug::LogError("The UI item '" + path + "' cannot be read: " + e.what());
        return nullptr;
    }
    // The component is checked on the template, before anything is created: a wrong asset leaves
    // no copy under the parent, and the item can be used below without a test.
    if (!templ || !templ->GetComponent<UI3DItem>()) {
        Debug::LogError("There is no UI item '" + path + "'.");
        return nullptr;
    }
    GameObject* go = Instantiate(templ, parent, false);
    if (!go) return nullptr;
    UI3DItem* item = go->GetComponent<UI3DItem>();
    Transform* t = go->GetTransform();
    // Replaces the local placement rather than adding to it; without the anchor shift the item
    // sits at the parent's origin.
    t->SetLocalPosition({0, 0, useAnchorShift ? item->_anchorShift : 0.0f});
    t->SetLocalRotation(rotation);
    t->SetLocalScale({1, 1, 1});
    item->SetupForUi();
    return item;
}

void UI3DItem::SetupForUi() {
    // Comes before the renderer test, so the layer is set even on an item without a renderer.
    SetLayerRecursively(GetTransform(), UILayer);
    Renderer* r = _meshRender.Get();
    if (!r) return;
    // When the shader is not found, the materials keep their own shader and values.
    if (Shader* ui = Shader::Find("Corvane/UI/DefaultShader")) {
        for (Material* m : r->GetMaterials()) {
            if (!m) continue;
            m->SetShader(ui);
            m->SetFloat(_Perspective, 0.55f);
            m->SetFloat(_PerspectiveNearPlane, 3);
            // The material and the bounds below get the same _UIScale, so what is drawn and what
            // the renderer reports grow together.
            m->SetFloat(_CustomScale, _UIScale);
            m->SetVector(_CustomLightDir, UiLightDirection);
        }
    }
    // Runs even without the UI shader. An _UIScale of 0 makes RecalculateBounds read the scale
    // from the shared material.
    UI3DObject::RecalculateBounds(r, _UIScale);
}

void UI3DItem::Fields(FieldVisitor& v) {
    v("_meshRender", _meshRender);
    v("_anchorShift", _anchorShift);
    v("_UIScale", _UIScale);
    v("_bottomPlacementUIOffset", _bottomPlacementUIOffset);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::UI3DItem)
