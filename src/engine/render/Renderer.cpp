/*
 * Tracks which renderers are enabled and manages the materials and bounds they draw with. Enabling
 * appends a renderer to a shared list and remembers its position, so disabling can remove it
 * without a search. Material slots hold shared materials until a caller asks for an own copy,
 * which then replaces the slot's entry and is also recorded for later destruction. Bounds come
 * from an override if there is one, otherwise from the mesh.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"

namespace Engine {
namespace {
// Allocated once and never freed, so a renderer destroyed during program exit can still take
// itself off the list.
std::vector<Renderer*>& ActiveList() {
    static auto* list = new std::vector<Renderer*>();
    return *list;
}
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() {
    // Still listed means no OnDisable came first; without this the active list would keep a
    // dangling pointer. Inside a destructor the call runs Renderer's own version, not a subclass
    // override.
    if (_activeIndex >= 0) OnDisable();
    // A renderer that never woke (its object inactive from the start) gets no OnDestroy, yet
    // GetMaterial may have made copies for it: they go with it all the same.
    DestroyInstances();
}

void Renderer::DestroyInstances() {
    for (auto& inst : _instances)
        if (Material* m = inst.Get()) Object::Destroy(m);
    // Emptying the list makes a second call harmless, as when the destructor runs after OnDestroy.
    _instances.clear();
}

const std::vector<Renderer*>& Renderer::Active() { return ActiveList(); }

void Renderer::OnEnable() {
    // A second enable without a disable would otherwise list this renderer twice.
    if (_activeIndex >= 0) return;
    auto& list = ActiveList();
    _activeIndex = static_cast<std::int64_t>(list.size());
    list.push_back(this);
}

void Renderer::OnDisable() {
    if (_activeIndex < 0) return;
    auto& list = ActiveList();
    auto i = static_cast<std::size_t>(_activeIndex);
    if (i < list.size() && list[i] == this) {
        // The last entry fills the gap, so removal takes constant time but changes the order:
        // removing A from [A, B, C] leaves [C, B], with C's index now 0. Code looping over
        // Active() must not disable renderers as it goes.
        list[i] = list.back();
        list[i]->_activeIndex = static_cast<std::int64_t>(i);
        list.pop_back();
    }
    // Must come after the swap: when this renderer is itself the last entry, the swap has just
    // written its old index back.
    _activeIndex = -1;
    _visible = false;
}

void Renderer::OnDestroy() { DestroyInstances(); }

Material* Renderer::SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0].Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    // Only the first slot changes. A copy made for it earlier stays in _instances until the
    // renderer is destroyed.
    if (_materials.empty())
        _materials.emplace_back(material);
    else
        _materials[0] = Ref<Material>(material);
}

std::vector<Material*> Renderer::SharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(_materials.size());
    for (auto& m : _materials) out.push_back(m.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    _materials.clear();
    for (Material* m : materials) _materials.emplace_back(m);
}

bool Renderer::HasMaterialInstance(int index) const {
    if (index < 0 || index >= MaterialCount()) return false;
    Material* m = _materials[static_cast<std::size_t>(index)].Get();
    // An empty slot must be ruled out first, or it would match a recorded copy whose reference
    // also yields null.
    if (!m) return false;
    return std::any_of(_instances.begin(), _instances.end(), [m](const Ref<Material>& r) { return r.Get() == m; });
}

// The slot must already exist; GetMaterial adds one if needed and GetMaterials loops over existing
// ones. Two slots sharing one source material end up with separate copies.
Material* Renderer::InstanceOf(int slot) {
    if (HasMaterialInstance(slot)) return _materials[static_cast<std::size_t>(slot)].Get();
    Material* source = _materials[static_cast<std::size_t>(slot)].Get();
    // An empty slot gets a copy of the default material, so callers receive something they can
    // edit, and the slot starts to draw.
    if (!source) source = Material::Default();
    Material* copy = Material::Create(*source);
    copy->SetName(source->Name() + " (Instance)");
    _materials[static_cast<std::size_t>(slot)] = Ref<Material>(copy);
    _instances.emplace_back(copy);
    return copy;
}

Material* Renderer::GetMaterial() {
    if (_materials.empty()) _materials.emplace_back();
    return InstanceOf(0);
}

std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    for (int i = 0; i < MaterialCount(); ++i) out.push_back(InstanceOf(i));
    return out;
}

Material* Renderer::DrawMaterial(int slot) const {
    // Also protects the size() - 1 below from wrapping round. With two materials, slot 5 gives
    // index 1 and slot -1 gives index 0.
    if (_materials.empty()) return nullptr;
    // More sub-meshes than materials: the last material draws the rest.
    std::size_t i = std::min(static_cast<std::size_t>(std::max(slot, 0)), _materials.size() - 1);
    return _materials[i].Get();
}

Bounds Renderer::LocalBounds() const {
    if (_localBoundsOverride) return *_localBoundsOverride;
    if (const Mesh* mesh = DrawMesh()) return mesh->GetBounds();
    return Bounds{};
}

Bounds Renderer::GetBounds() const {
    // A world override wins outright and ignores the transform; a local override is still moved by
    // it.
    if (_worldBoundsOverride) return *_worldBoundsOverride;
    Transform* t = GetTransform();
    Bounds local = LocalBounds();
    if (!t) return local;
    return local.Transformed(t->LocalToWorldMatrix());
}

void Renderer::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_materials", _materials);
    v("_sortingOrder", _sortingOrder);
    v("_castShadows", _castShadows);
}

}  // namespace Engine
