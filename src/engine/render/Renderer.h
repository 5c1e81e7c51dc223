#pragma once
// Renderer: the base of everything a camera draws (mesh renderers, skinned mesh renderers,
// particle system renderers). It holds the materials (one per sub-mesh), a sorting order and the
// bounds used for culling.
//
// Materials: SharedMaterial() is the material as assigned, possibly shared with other renderers.
// GetMaterial() gives this renderer its own copy the first time it is called (named
// "<name> (Instance)") and returns that copy afterwards, so a change through it never reaches the
// shared material. Assigning a shared material again drops the copy from drawing; the copies a
// renderer made are destroyed with it.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace Engine {

class Mesh;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    // ---- materials ----
    /// The material of the first slot as assigned (nullptr when none).
    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Material*> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    /// This renderer's own copy of the first material, made on first use.
    Material* GetMaterial();
    /// Assigns a material to the first slot (as SetSharedMaterial).
    void SetMaterial(Material* material) { SetSharedMaterial(material); }
    /// Own copies of every slot, made on first use.
    std::vector<Material*> GetMaterials();
    void SetMaterials(const std::vector<Material*>& materials) { SetSharedMaterials(materials); }
    int MaterialCount() const { return static_cast<int>(_materials.size()); }
    /// Whether slot `index` holds a copy this renderer made.
    bool HasMaterialInstance(int index = 0) const;

    // ---- sorting ----
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // ---- shadows ----
    /// Whether it is drawn into the sun's shadow map (opaque world materials only). A floor that
    /// nothing stands under can turn it off and save the shadow pass its largest caster.
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool on) { _castShadows = on; }
    // ---- bounds ----
    /// World-space bounds: the override if one is set, else the local bounds moved by the transform.
    Bounds GetBounds() const;
    /// Overrides the world bounds (culling uses them) until ResetBounds.
    void SetBounds(const Bounds& worldBounds) { _worldBoundsOverride = worldBounds; }
    void ResetBounds() { _worldBoundsOverride.reset(); }
    /// Local bounds: the override if one is set, else the mesh's.
    Bounds LocalBounds() const;
    void SetLocalBounds(const Bounds& localBounds) { _localBoundsOverride = localBounds; }
    void ResetLocalBounds() { _localBoundsOverride.reset(); }
    bool HasBoundsOverride() const { return _worldBoundsOverride.has_value() || _localBoundsOverride.has_value(); }

    /// Drawn by at least one camera in the last frame.
    bool IsVisible() const { return _visible; }

    /// The mesh this renderer draws (nullptr: nothing to draw).
    virtual const Mesh* DrawMesh() const = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- engine internals ----
    /// Renderers that are enabled in active objects, in no particular order.
    static const std::vector<Renderer*>& Active();
    void SetVisibleInternal(bool visible) { _visible = visible; }
    /// The material sub-mesh `slot` draws with (the last one for extra sub-meshes); nullptr: not drawn.
    Material* DrawMaterial(int slot) const;

protected:
    std::vector<Ref<Material>> _materials;

private:
    Material* InstanceOf(int slot);
    /// Destroys the material copies GetMaterial made for this renderer.
    void DestroyInstances();

    std::vector<Ref<Material>> _instances;
    int _sortingOrder = 0;
    bool _castShadows = true;
    std::optional<Bounds> _worldBoundsOverride;
    std::optional<Bounds> _localBoundsOverride;
    std::int64_t _activeIndex = -1;
    bool _visible = false;
};

}  // namespace Engine
