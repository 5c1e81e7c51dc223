#pragma once
// UI3DItem: any 3D item prepared to be drawn inside a screen with the UI shader
// "Corvane/UI/DefaultShader": the item moves to the UI layer, its materials take the UI shader
// with a mild fake perspective, the item's own light direction and `_UIScale` (metres to canvas
// units, applied by the shader), and its bounds are widened so culling never drops it.
//
//   UI3DItem* item = UI3DItem::InstantiateForUi("Chest", anchor);   // resource "UI3DProjectiles/Chest"
//
// UI3DObject holds the bounds fix-up, usable for any renderer drawn with a scaling UI shader.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

namespace Glowshot {

class UI3DObject {
public:
    static const int _CustomScale;
    /// The UI shader scales vertices by `customScale`, so culling must not use the unscaled bounds.
    /// A scale of 0 reads "_CustomScale" from the renderer's material; still 0 (or no renderer):
    /// nothing changes. A plain mesh renderer gets a 4000-unit box around its origin; a skinned
    /// one its mesh's bounds with the extents scaled.
    static void RecalculateBounds(Engine::Renderer* renderer, float customScale);
};

class UI3DItem : public Engine::Behaviour {
public:
    static const Engine::Vector4 UiLightDirection;
    static const int _Perspective, _PerspectiveNearPlane, _CustomScale, _CustomLightDir;
    static constexpr int UILayer = 5;

    /// Loads "UI3DProjectiles/" + `itemId`, creates it under `parent` at local (0, 0, anchor shift
    /// or 0) with `rotation` and scale 1, and sets it up. Null (with a log line) when it is missing.
    static UI3DItem* InstantiateForUi(const std::string& itemId, Engine::Transform* parent = nullptr, bool useAnchorShift = true,
                                      const Engine::Quaternion& rotation = Engine::Quaternion(1, 0, 0, 0));

    void SetupForUi();
    Engine::Renderer* MeshRender() const { return _meshRender.Get(); }
    void SetMeshRender(Engine::Renderer* renderer) { _meshRender = Engine::Ref<Engine::Renderer>(renderer); }
    const Engine::Vector3& BottomPlacementUIOffset() const { return _bottomPlacementUIOffset; }
    float UIScale() const { return _UIScale; }

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Renderer> _meshRender;
    float _anchorShift = 0;
    float _UIScale = 290;
    Engine::Vector3 _bottomPlacementUIOffset{0, 0, 0};
    UI3DObject _ui3dObject;
};

}  // namespace Glowshot
