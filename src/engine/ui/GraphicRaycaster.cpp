/*
 * Finds the graphics of a canvas that lie under a pointer. Raycast turns the screen position into
 * a ray, has CanvasWalk list the graphics from the root canvas down, and appends a result for each
 * one that belongs to this raycaster and passes the rect, clip and filter tests. Enabled
 * raycasters are kept in a static list, while Awake and OnDestroy add and remove the raycaster in
 * the UI nodes.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {
namespace {
// Never freed, so the destructor can use it even during static teardown.
std::vector<GraphicRaycaster*>& Registry() {
    static auto* r = new std::vector<GraphicRaycaster*>();
    return *r;
}
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.GraphicRaycaster", [] { Registry().clear(); }), true);
}  // namespace

GraphicRaycaster::GraphicRaycaster() = default;
GraphicRaycaster::~GraphicRaycaster() { std::erase(Registry(), this); }

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::EventCamera() const {
    Canvas* c = GetCanvas();
    return c ? c->EventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Canvas* root = canvas->RootCanvas();
    Camera* cam = EventCamera();
    const Vector2 sp = eventData.Position();
    if (cam) {
        // Touches outside the camera's viewport cannot reach its canvases.
        const Rect view = cam->PixelRect();
        if (sp.x < view.x || sp.y < view.y || sp.x > view.XMax() || sp.y > view.YMax()) return;
    }
    const auto& canvases = Canvas::ActiveCanvases();
    // A root missing from the active list gets an index equal to the list's size, which is after
    // every listed canvas.
    const int canvasIndex = static_cast<int>(std::find(canvases.begin(), canvases.end(), root) - canvases.begin());
    const float distance = detail::CanvasWalk::SortDistance(*root, cam);
    const Ray ray = RectTransformUtility::ScreenPointToRay(cam, sp);
    // Kept between touches (a held finger is tested every frame); a raycast started from inside
    // one (a raycast filter asking) gets a list of its own.
    static auto* kept = new std::vector<detail::GraphicEntry>();
    static bool busy = false;
    std::vector<detail::GraphicEntry> nested;
    std::vector<detail::GraphicEntry>& entries = busy ? nested : *kept;
    // Frees the kept list on every way out, exceptions included; otherwise all later raycasts
    // would fall back to a fresh list. Ownership has to be read before the flag is set below.
    struct Guard {
        bool owner;
        ~Guard() {
            if (owner) busy = false;
        }
    } guard{!busy};
    busy = true;
    entries.clear();
    detail::CanvasWalk::Walk(*root, entries);
    for (const auto& e : entries) {
        // The walk starts at the root, so it also lists graphics that answer to other raycasters.
        if (e.raycaster != this) continue;
        Graphic* g = e.graphic;
        // Cheap checks come first; the clip test and the climb through the filters run only for
        // graphics whose rect is hit.
        if (!g->RaycastTarget() || !g->IsActive() || e.groupAlpha <= 0.0f) continue;
        RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        Vector2 local;
        if (!RectTransformUtility::RayToLocalPointInRectangle(*rt, ray, cam != nullptr, local)) continue;
        const Rect bounds = rt->GetRect();
        // Tested in the graphic's own space. Edges count as inside, so two rects sharing an edge
        // are both hit on it.
        if (local.x < bounds.XMin() || local.x > bounds.XMax() || local.y < bounds.YMin() || local.y > bounds.YMax()) continue;
        if (!detail::CanvasWalk::InsideClip(e, *root, sp, cam)) continue;  // masked away
        if (!g->Raycast(sp, cam)) continue;
        RaycastResult r;
        r.gameObject.Reset(g->GetGameObject());
        r.module = this;
        // Equal for all results of this call; depth is what tells them apart.
        r.distance = distance;
        r.depth = e.depth;
        r.sortingOrder = e.sortingOrder;
        r.canvasIndex = canvasIndex;
        r.screenPosition = sp;
        RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, sp, cam, r.worldPosition);
        results.push_back(r);
    }
}

const std::vector<GraphicRaycaster*>& GraphicRaycaster::ActiveRaycasters() { return Registry(); }

void GraphicRaycaster::Awake() { detail::UINodes::AddRaycaster(GetGameObject(), this); }
void GraphicRaycaster::OnDestroy() { detail::UINodes::RemoveRaycaster(GetGameObject(), this); }

void GraphicRaycaster::OnEnable() {
    // The search keeps a raycaster from being listed twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void GraphicRaycaster::OnDisable() { std::erase(Registry(), this); }

}  // namespace Engine

ENGINE_COMPONENT(Engine::GraphicRaycaster)
