/*
 * Keeps the list of enabled graphics, turns dirty ones into meshes, answers touch tests and steps
 * colour fades. Setters and engine callbacks only raise flags; RebuildDirtyGraphics later walks
 * the list and calls Rebuild, which has the graphic generate its geometry, lets mesh effects edit
 * it and fills the mesh. Being listed is what gets a graphic rebuilt and its fades advanced, so
 * OnEnable and OnDisable must stay paired.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/InlineList.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ListSnapshot.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {
namespace {
// Allocated once and never freed, so graphics destroyed during static teardown can still erase
// themselves from it.
std::vector<Graphic*>& Registry() {
    static auto* r = new std::vector<Graphic*>();
    return *r;
}
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.Graphic", [] { Registry().clear(); }), true);
}  // namespace

Graphic::Graphic() = default;
// Erases again in case OnDisable and OnDestroy did not run; erasing a missing entry does nothing.
Graphic::~Graphic() { std::erase(Registry(), this); }

void Graphic::SetColor(const Color& color) {
    if (_color == color) return;
    _color = color;
    SetVerticesDirty();
}

Material* Graphic::GetMaterial() const {
    if (Material* m = _material.Get()) return m;
    return DefaultGraphicMaterial();
}

void Graphic::SetMaterial(Material* material) {
    // Compares with the material that was set, not with the default, so passing nullptr when none
    // is set changes nothing.
    if (_material.Get() == material) return;
    _material.Reset(material);
    SetMaterialDirty();
}

Texture2D* Graphic::MainTexture() const {
    if (Material* m = _material.Get(); m && m->MainTexture()) return m->MainTexture();
    return Texture2D::WhiteTexture();
}

Material* Graphic::DefaultGraphicMaterial() {
    // Never destroyed, like the renderers' default material: every graphic may point at it.
    static Material* m = [] {
        auto* material = new Material(Shader::Find("UI/Default"));
        material->SetName("Default UI Material");
        return material;
    }();
    return m;
}

RectTransform* Graphic::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const { return detail::UINodes::NearestCanvas(GetGameObject()); }

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
}
void Graphic::SetVerticesDirty() { _verticesDirty = true; }
void Graphic::SetMaterialDirty() { _materialDirty = true; }
// Does nothing for an inactive graphic; OnEnable marks everything dirty once it comes back.
void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = GetRectTransform(); rt && IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::Rebuild() {
    // Only the vertex flag leads to work here. The material flag just brings the graphic into the
    // rebuild list, as the material itself is looked up through the getters.
    _materialDirty = false;
    if (!_verticesDirty) return;
    // Cleared first: a font that grows its texture while this graphic asks for glyphs marks it
    // again, and that mark must survive.
    _verticesDirty = false;
    UpdateGeometry();
}

// The order matters: generate, notify the subclass, run the effects, then upload. Without a rect
// the geometry stays empty and the mesh is filled with nothing, which removes the old shape.
void Graphic::UpdateGeometry() {
    _geometry.Clear();
    if (GetRectTransform()) OnPopulateMesh(_geometry);
    OnGeometryRebuilt();
    if (GameObject* go = GetGameObject()) {
        // Gathered first: an effect may add or remove components.
        detail::InlineList<BaseMeshEffect*, 8> effects;
        for (auto& c : go->Components())
            if (auto* e = detail::InterfaceCast<BaseMeshEffect>(c.get()); e && e->IsActiveAndEnabled()) effects.push_back(e);
        // Effects run in component order, each on the geometry the previous one left.
        for (std::size_t i = 0; i < effects.size(); ++i) SafeInvoke([&] { effects[i]->ModifyMesh(_geometry); });
    }
    // Created on the first rebuild and refilled afterwards, so GetMesh() gives nullptr until then,
    // and a later rename of the object does not reach the mesh name.
    if (!_mesh) {
        _mesh = std::make_unique<Mesh>();
        _mesh->SetName(GetGameObject() ? GetGameObject()->Name() : std::string("Graphic"));
        _mesh->MarkDynamic();
    }
    _geometry.FillMesh(*_mesh);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetRectTransform()->GetRect();
    const Color c = _color;
    // Corners go bottom-left, top-left, top-right, bottom-right, and both triangles share the
    // diagonal 0-2. A rect from (-50, -10) to (50, 10) gives (-50, -10), (-50, 10), (50, 10), (50,
    // -10).
    vh.AddVert({r.XMin(), r.YMin(), 0}, c, {0, 0});
    vh.AddVert({r.XMin(), r.YMax(), 0}, c, {0, 1});
    vh.AddVert({r.XMax(), r.YMax(), 0}, c, {1, 1});
    vh.AddVert({r.XMax(), r.YMin(), 0}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
    if (!IsActiveAndEnabled()) return false;
    // A group faded out takes no touches, whatever its blocks-raycasts flag says.
    if (CanvasGroup::GroupAlpha(GetGameObject()) <= 0.0f) return false;
    bool ignoreParentGroups = false;
    bool continueTraversal = true;
    // Climbs from the graphic's own object to the root, asking every raycast filter that applies;
    // a single refusal ends the test.
    for (GameObject* go = GetGameObject(); go && continueTraversal; go = go->ParentObject()) {
        for (auto& c : go->Components()) {
            // Only the outer loop reads this flag, so the remaining components of the canvas's own
            // object are still asked before the climb ends.
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->Enabled() && canvas->OverrideSorting()) continueTraversal = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
            if (!filter) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
                if (!group->Enabled()) continue;
                // The group that ignores its parents is still asked itself; groups met after it
                // are skipped. Filters that are not groups keep their say, so a mask further up
                // can still refuse the touch.
                if (!ignoreParentGroups && group->IgnoreParentGroups()) {
                    ignoreParentGroups = true;
                    valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                } else if (!ignoreParentGroups) {
                    valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
                }
            } else {
                if (auto* comp = dynamic_cast<Component*>(c.get()); comp && !comp->IsActiveAndEnabled()) continue;
                valid = filter->IsRaycastLocationValid(screenPoint, eventCamera);
            }
            if (!valid) return false;
        }
    }
    return true;
}

Color Graphic::CanvasRendererColor() const { return _rendererColor; }

// Both fades are stopped, or the next tick would overwrite the colour set here.
void Graphic::SetCanvasRendererColor(const Color& c) {
    _rendererColor = c;
    _rgbFade.active = false;
    _alphaFade.active = false;
}

// Colour and alpha fade separately, so an alpha fade can start without disturbing a running colour
// fade. A new fade replaces the one on the same channels and starts from the colour shown now,
// which avoids a jump. A duration of 0 or less applies the target at once.
void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb) {
    if (!useRgb && !useAlpha) return;
    if (duration <= 0.0f) {
        if (useRgb) {
            _rendererColor.r = target.r, _rendererColor.g = target.g, _rendererColor.b = target.b;
            _rgbFade.active = false;
        }
        if (useAlpha) {
            _rendererColor.a = target.a;
            _alphaFade.active = false;
        }
        return;
    }
    if (useRgb) _rgbFade = Fade{_rendererColor, target, 0.0f, duration, ignoreTimeScale, true};
    if (useAlpha) _alphaFade = Fade{_rendererColor, target, 0.0f, duration, ignoreTimeScale, true};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = _rendererColor;
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true, false);
}

void Graphic::Tick(float deltaTime, float unscaledDeltaTime) {
    auto step = [&](Fade& f) -> float {
        f.elapsed += f.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        const float t = f.duration > 0 ? Mathf::Clamp01(f.elapsed / f.duration) : 1.0f;
        // The fade is switched off here, but the caller still writes the value for t = 1, so it
        // ends on the target. With a duration of 0.5, an elapsed time of 0.2 and a step of 0.1, t
        // is 0.6 and an alpha going from 1 to 0 reads 0.4.
        if (t >= 1.0f) f.active = false;
        return t;
    };
    if (_rgbFade.active) {
        const float t = step(_rgbFade);
        const Color c = Color::Lerp(_rgbFade.from, _rgbFade.to, t);
        _rendererColor.r = c.r, _rendererColor.g = c.g, _rendererColor.b = c.b;
    }
    if (_alphaFade.active) {
        const float t = step(_alphaFade);
        _rendererColor.a = Mathf::Lerp(_alphaFade.from.a, _alphaFade.to.a, t);
    }
}

// Disabled graphics are not in the list, so their fades stand still and go on from the same point
// when enabled again.
void Graphic::TickCrossFades(float deltaTime, float unscaledDeltaTime) {
    const detail::ListSnapshot<Graphic*, struct CrossFadeWalk> graphics(Registry());
    for (Graphic* g : graphics)
        if (g->_rgbFade.active || g->_alphaFade.active) g->Tick(deltaTime, unscaledDeltaTime);
}

// This is the live list: enabling or disabling a graphic while looping over it changes it
// underfoot.
const std::vector<Graphic*>& Graphic::ActiveGraphics() { return Registry(); }

void Graphic::RebuildDirtyGraphics() {
    // The list is kept between frames; a rebuild that starts another one (a graphic drawing
    // something in its populate step) gets a list of its own.
    static auto* kept = new std::vector<Ref<Graphic>>();
    static bool busy = false;
    std::vector<Ref<Graphic>> nested;
    std::vector<Ref<Graphic>>& dirty = busy ? nested : *kept;
    const bool owner = !busy;
    busy = true;
    // One rebuild can dirty a graphic already done, so the list is gathered again: the first pass
    // may dirty A while building B, the second redoes A, the third finds nothing and stops. The
    // limit of four keeps a graphic that marks itself on every rebuild from looping forever; it
    // stays dirty for the next call.
    for (int pass = 0; pass < 4; ++pass) {
        dirty.clear();
        // Collected before any rebuild because a rebuild may enable, disable or destroy graphics;
        // the null test on each Ref skips those destroyed meanwhile.
        for (Graphic* g : Registry())
            if (g->_verticesDirty || g->_materialDirty) dirty.emplace_back(g);
        if (dirty.empty()) break;
        for (auto& g : dirty)
            if (g) SafeInvoke([&] { g->Rebuild(); });
    }
    dirty.clear();
    // A nested call leaves the flag set, because the outer call is still using the kept list.
    if (owner) busy = false;
}

void Graphic::Awake() {
    // Every graphic needs a rect to draw into.
    if (GameObject* go = GetGameObject(); go && !RectTransform::Of(go)) go->AddComponent<RectTransform>();
    detail::UINodes::AddGraphic(GetGameObject(), this);
}

void Graphic::OnEnable() {
    // Listed once only; a second entry would tick the fades twice per frame and run them at double
    // speed.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    SetAllDirty();
}

void Graphic::OnDisable() {
    std::erase(Registry(), this);
    // Calls the rebuilder directly, since SetLayoutDirty ignores inactive graphics and the layout
    // has to close the gap.
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::OnDestroy() {
    std::erase(Registry(), this);
    detail::UINodes::RemoveGraphic(GetGameObject(), this);
    _mesh.reset();
}

void Graphic::OnFieldsLoaded() { SetAllDirty(); }
void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }
void Graphic::OnTransformParentChanged() { SetAllDirty(); }
void Graphic::OnCanvasHierarchyChanged() { SetVerticesDirty(); }

void MaskableGraphic::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("_maskable", _maskable);
}

// The renderer colour, the fades and the depth are left out: they are runtime state.
void Graphic::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_material", _material);
    v("_color", _color);
    v("_raycastTarget", _raycastTarget);
}

// ---- BaseMeshEffect ----

Graphic* BaseMeshEffect::GetGraphic() const { return GetComponent<Graphic>(); }
void BaseMeshEffect::SetGraphicDirty() {
    if (Graphic* g = GetGraphic()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnEnable() { SetGraphicDirty(); }
// The rebuild gathers only enabled effects, so marking the graphic is enough to undo this one.
void BaseMeshEffect::OnDisable() { SetGraphicDirty(); }
void BaseMeshEffect::OnFieldsLoaded() { SetGraphicDirty(); }

}  // namespace Engine
