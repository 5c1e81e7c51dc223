/*
 * Keeps a table of the UI components on each object and walks the object tree below a root canvas
 * to list its graphics in drawing order. Components enter and leave the table through the Add and
 * Remove calls, and the walk looks objects up there. Inherited values such as alpha, sorting
 * canvas and clip travel down by copy, while one depth counter is shared by the whole walk. The
 * clip rects it gathers are in the root canvas's local plane, and the last functions turn them
 * into screen pixels or test a screen point against them.
 */
#include "engine/ui/CanvasWalk.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::detail {
namespace {
// Created on first use and never deleted, so components can register during static initialisation
// and unregister during exit whatever the order of static objects.
std::unordered_map<const GameObject*, UINode>& Nodes() {
    static auto* n = new std::unordered_map<const GameObject*, UINode>();
    return *n;
}
// The comma expression runs the registration while statics are initialised and leaves true in the
// constant. The hook empties the table but keeps the map itself.
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.Nodes", [] { Nodes().clear(); }), true);

// Empties a slot only while it still holds `c`: a second canvas on an object never got the slot,
// so removing it must leave the first one registered. The node is erased with its last component,
// which makes Find return nullptr for that object again.
template <class T>
void Clear(const GameObject* go, T* UINode::*slot, T* c) {
    auto it = Nodes().find(go);
    if (it == Nodes().end() || it->second.*slot != c) return;
    it->second.*slot = nullptr;
    if (!it->second.canvas && !it->second.raycaster && !it->second.group && !it->second.mask && it->second.graphics.empty())
        Nodes().erase(it);
}

// What an object inherits from those above it. Visit takes it by value, so a change made for one
// branch reaches its descendants but not its siblings.
struct State {
    Canvas* sortingCanvas;
    Canvas* canvas;
    GraphicRaycaster* raycaster;
    int sortingOrder;
    float alpha;
    /// World to the root canvas's local space (for mask rects).
    const Matrix4x4* toRoot = nullptr;
    bool clipped = false;
    Rect clip;
};

/// A mask's rect as a box in the root canvas's local plane.
Rect MaskRect(const RectMask2D& mask, const Matrix4x4& toRoot) {
    const RectTransform* rt = mask.GetRectTransform();
    if (!rt) return {};
    // The bounds start inverted, so the first corner replaces both. A mask rotated against the
    // root gives the upright box around its corners, which is larger than the mask itself.
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& c : rt->WorldCorners()) {
        const Vector2 p = Vector2(toRoot * Vector4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// Rects that do not meet give zero size instead of a negative one. For x ranges 0 to 10 and 6 to
// 20 the result starts at 6 with width 4; for 0 to 10 and 15 to 20, x1 - x0 is -5 and the width
// becomes 0.
Rect Overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

/// The models a walk looks for and where it records them (none on an ordinary walk).
struct ModelSearch {
    const std::unordered_set<const GameObject*>* models = nullptr;
    std::vector<ModelEntry>* out = nullptr;
};

// Updates the inherited state from this object's components, emits its graphics, then recurses.
// The order matters: canvas, group and mask must be applied first because they also affect
// graphics on the same object. An object without a node passes the state on unchanged, and an
// inactive one ends its branch.
void Visit(GameObject* go, State st, bool isRoot, int& depth, std::vector<GraphicEntry>& out, const ModelSearch& search) {
    if (!go->ActiveSelf()) return;
    if (const UINode* node = UINodes::Find(go)) {
        if (Canvas* canvas = node->canvas) {
            // A switched-off canvas hides everything below it.
            if (!canvas->Enabled() && !isRoot) return;
            if (canvas->Enabled()) {
                st.canvas = canvas;
                // A nested canvas without override sorting becomes the nearest canvas, but its
                // graphics keep the sorting canvas and order inherited from above.
                if (isRoot || canvas->OverrideSorting()) {
                    st.sortingCanvas = canvas;
                    st.sortingOrder = canvas->SortingOrder();
                }
                // A canvas without a raycaster keeps the inherited one; a switched-off raycaster
                // replaces it with nullptr, down to the next canvas that has its own.
                if (node->raycaster) st.raycaster = node->raycaster->Enabled() ? node->raycaster : nullptr;
            }
        }
        // Under an inherited alpha of 0.5, a group of 0.4 gives 0.2, or 0.4 when it ignores its
        // parents.
        if (CanvasGroup* group = node->group; group && group->Enabled())
            st.alpha = group->IgnoreParentGroups() ? group->Alpha() : st.alpha * group->Alpha();
        const RectMask2D* mask = node->mask && node->mask->Enabled() ? node->mask : nullptr;
        if (mask && st.toRoot) {
            const Rect r = MaskRect(*mask, *st.toRoot);
            // Nested masks can only shrink the clip. It stays set even when the overlap is empty,
            // so graphics below get an empty clip rather than none.
            st.clip = st.clipped ? Overlap(st.clip, r) : r;
            st.clipped = true;
        }
        for (Graphic* g : node->graphics)
            if (g->Enabled()) {
                g->SetDepthInternal(depth);
                GraphicEntry e{g, st.sortingCanvas, st.canvas, st.raycaster, st.sortingOrder, depth, st.alpha};
                if (st.clipped && g->IsMaskable()) {
                    e.clipped = true;
                    e.clip = st.clip;
                }
                // A hidden graphic is still listed and still uses up a depth, so touch order does
                // not depend on whether the mask shows it.
                e.hidden = mask && !mask->ShowsOwnGraphic();
                out.push_back(e);
                ++depth;
            }
    }
    // After the object's own graphics, before its children's.
    if (search.models && search.models->contains(go)) search.out->push_back({go, depth, st.sortingOrder});
    for (std::size_t i = 0; i < go->ChildObjects().size(); ++i) Visit(go->ChildObjects()[i].get(), st, false, depth, out, search);
}

// Appends to `out` without clearing it. The starting alpha comes from the parent upwards because
// Visit applies the root's own group; starting at the root would count that group twice.
void WalkFrom(Canvas& root, std::vector<GraphicEntry>& out, const ModelSearch& search) {
    GameObject* go = root.GetGameObject();
    if (!go || !go->ActiveInHierarchy() || !root.Enabled()) return;
    int depth = 0;
    // Groups above the canvas fade it too.
    float alpha = go->ParentObject() ? CanvasGroup::GroupAlpha(go->ParentObject()) : 1.0f;
    // The state only points to this matrix, which is valid because the walk ends before this
    // function returns.
    const Matrix4x4 toRoot = go->GetTransform()->WorldToLocalMatrix();
    Visit(go, State{&root, &root, nullptr, root.SortingOrder(), alpha, &toRoot}, true, depth, out, search);
}
}  // namespace

// The first canvas registered keeps the slot, and later ones on the same object are ignored. The
// raycaster, group and mask slots work the same way.
void UINodes::AddCanvas(const GameObject* go, Canvas* c) {
    if (go && !Nodes()[go].canvas) Nodes()[go].canvas = c;
}
void UINodes::RemoveCanvas(const GameObject* go, Canvas* c) { Clear(go, &UINode::canvas, c); }
void UINodes::AddRaycaster(const GameObject* go, GraphicRaycaster* r) {
    if (go && !Nodes()[go].raycaster) Nodes()[go].raycaster = r;
}
void UINodes::RemoveRaycaster(const GameObject* go, GraphicRaycaster* r) { Clear(go, &UINode::raycaster, r); }
void UINodes::AddGroup(const GameObject* go, CanvasGroup* g) {
    if (go && !Nodes()[go].group) Nodes()[go].group = g;
}
void UINodes::RemoveGroup(const GameObject* go, CanvasGroup* g) { Clear(go, &UINode::group, g); }
void UINodes::AddMask(const GameObject* go, RectMask2D* m) {
    if (go && !Nodes()[go].mask) Nodes()[go].mask = m;
}
void UINodes::RemoveMask(const GameObject* go, RectMask2D* m) { Clear(go, &UINode::mask, m); }
void UINodes::AddGraphic(const GameObject* go, Graphic* g) {
    if (!go) return;
    auto& list = Nodes()[go].graphics;
    if (std::find(list.begin(), list.end(), g) == list.end()) list.push_back(g);
}
// Graphics are a list rather than a single slot, so Clear cannot serve here; the rule for dropping
// an empty node must match the one there.
void UINodes::RemoveGraphic(const GameObject* go, Graphic* g) {
    auto it = Nodes().find(go);
    if (it == Nodes().end()) return;
    std::erase(it->second.graphics, g);
    if (!it->second.canvas && !it->second.raycaster && !it->second.group && !it->second.mask && it->second.graphics.empty())
        Nodes().erase(it);
}
// The pointer survives other insertions into the table, but not the removal of this object's last
// component.
const UINode* UINodes::Find(const GameObject* go) {
    auto& nodes = Nodes();
    auto it = nodes.find(go);
    return it == nodes.end() ? nullptr : &it->second;
}
Canvas* UINodes::NearestCanvas(const GameObject* go) {
    for (; go; go = go->ParentObject())
        if (const UINode* n = Find(go); n && n->canvas && n->canvas->Enabled()) return n->canvas;
    return nullptr;
}

void CanvasWalk::Walk(Canvas& root, std::vector<GraphicEntry>& out) { WalkFrom(root, out, {}); }

// Needs a full walk, since a model's depth is the number of graphics listed before it: after three
// graphics it gets depth 3. The graphics list is thrown away, but their stored depths are updated
// as in Walk.
void CanvasWalk::PlaceModels(Canvas& root, const std::unordered_set<const GameObject*>& models, std::vector<ModelEntry>& out) {
    if (models.empty()) return;
    std::vector<GraphicEntry> graphics;
    WalkFrom(root, graphics, ModelSearch{&models, &out});
}

float CanvasWalk::SortDistance(const Canvas& root, const Camera* camera) {
    switch (root.EffectiveRenderMode()) {
        case RenderMode::ScreenSpaceOverlay: return 0.0f;
        case RenderMode::ScreenSpaceCamera: return root.PlaneDistance();
        case RenderMode::WorldSpace: break;
    }
    if (!camera || !camera->GetTransform() || !root.GetTransform()) return 0.0f;
    const Transform* t = camera->GetTransform();
    // Measures along the view direction, not in a straight line: an offset of (3, 0, 4) with
    // forward (0, 0, 1) gives 4, not 5. Canvases behind the camera come out negative.
    return glm::dot(root.GetTransform()->Position() - t->Position(), t->Forward());
}

Rect CanvasWalk::ClipToScreen(const Canvas& root, const Rect& clip, const Camera& camera, const Matrix4x4& overlay) {
    const GameObject* go = root.GetGameObject();
    const Rect view = camera.PixelRect();
    if (!go || clip.width <= 0 || clip.height <= 0) return Rect(view.x, view.y, 0, 0);
    // Applied from right to left: root local to world, through `overlay`, into the camera's view,
    // then projection.
    const Matrix4x4 toClip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * overlay * go->GetTransform()->LocalToWorldMatrix();
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    const Vector2 corners[4] = {clip.Min(), {clip.x, clip.YMax()}, clip.Max(), {clip.XMax(), clip.y}};
    for (const Vector2& c : corners) {
        const Vector4 p = toClip * Vector4(c, 0.0f, 1.0f);
        // A corner behind the camera: the clip cannot be placed; keep the whole view.
        if (p.w <= 1e-6f) return view;
        const Vector2 ndc = Vector2(p) / p.w;
        // Maps -1..1 to the viewport: with view.x 0 and width 800, an ndc.x of 0.5 lands on pixel
        // 600.
        const Vector2 px{view.x + (ndc.x * 0.5f + 0.5f) * view.width, view.y + (ndc.y * 0.5f + 0.5f) * view.height};
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
    }
    const float x0 = std::max(lo.x, view.x), y0 = std::max(lo.y, view.y);
    const float x1 = std::min(hi.x, view.XMax()), y1 = std::min(hi.y, view.YMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Without a rect on the root there is no plane to test, so the point counts as inside; a ray that
// misses the plane counts as outside. Points exactly on an edge are inside.
bool CanvasWalk::InsideClip(const GraphicEntry& entry, const Canvas& root, Vector2 screenPoint, const Camera* camera) {
    if (!entry.clipped) return true;
    const RectTransform* rt = RectTransform::Of(root.GetGameObject());
    if (!rt) return true;
    Vector2 local;
    if (!RectTransformUtility::RayToLocalPointInRectangle(*rt, RectTransformUtility::ScreenPointToRay(camera, screenPoint), camera != nullptr,
                                                         local))
        return false;
    // The local point is on the root's rect plane, measured from its pivot as the clip is.
    const Rect& c = entry.clip;
    return local.x >= c.x && local.x <= c.XMax() && local.y >= c.y && local.y <= c.YMax();
}

}  // namespace Engine::detail
