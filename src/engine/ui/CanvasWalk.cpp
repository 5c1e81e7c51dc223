#include "engine/ui/CanvasWalk.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Engine::detail {
namespace {
std::unordered_map<const GameObject*, UINode>& Nodes() {
    static auto* n = new std::unordered_map<const GameObject*, UINode>();
    return *n;
}
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.Nodes", [] { Nodes().clear(); }), true);

template <class T>
void Clear(const GameObject* go, T* UINode::*slot, T* c) {
    auto it = Nodes().find(go);
    if (it == Nodes().end() || it->second.*slot != c) return;
    it->second.*slot = nullptr;
    if (!it->second.canvas && !it->second.raycaster && !it->second.group && it->second.graphics.empty()) Nodes().erase(it);
}

struct State {
    Canvas* sortingCanvas;
    Canvas* canvas;
    GraphicRaycaster* raycaster;
    int sortingOrder;
    float alpha;
};

/// The models a walk looks for and where it records them (none on an ordinary walk).
struct ModelSearch {
    const std::unordered_set<const GameObject*>* models = nullptr;
    std::vector<ModelEntry>* out = nullptr;
};

void Visit(GameObject* go, State st, bool isRoot, int& depth, std::vector<GraphicEntry>& out, const ModelSearch& search) {
    if (!go->ActiveSelf()) return;
    if (const UINode* node = UINodes::Find(go)) {
        if (Canvas* canvas = node->canvas) {
            // A switched-off canvas hides everything below it.
            if (!canvas->Enabled() && !isRoot) return;
            if (canvas->Enabled()) {
                st.canvas = canvas;
                if (isRoot || canvas->OverrideSorting()) {
                    st.sortingCanvas = canvas;
                    st.sortingOrder = canvas->SortingOrder();
                }
                if (node->raycaster) st.raycaster = node->raycaster->Enabled() ? node->raycaster : nullptr;
            }
        }
        if (CanvasGroup* group = node->group; group && group->Enabled())
            st.alpha = group->IgnoreParentGroups() ? group->Alpha() : st.alpha * group->Alpha();
        for (Graphic* g : node->graphics)
            if (g->Enabled()) {
                g->SetDepthInternal(depth);
                out.push_back({g, st.sortingCanvas, st.canvas, st.raycaster, st.sortingOrder, depth, st.alpha});
                ++depth;
            }
    }
    // After the object's own graphics, before its children's.
    if (search.models && search.models->contains(go)) search.out->push_back({go, depth, st.sortingOrder});
    for (std::size_t i = 0; i < go->ChildObjects().size(); ++i) Visit(go->ChildObjects()[i].get(), st, false, depth, out, search);
}

void WalkFrom(Canvas& root, std::vector<GraphicEntry>& out, const ModelSearch& search) {
    GameObject* go = root.GetGameObject();
    if (!go || !go->ActiveInHierarchy() || !root.Enabled()) return;
    int depth = 0;
    // Groups above the canvas fade it too.
    float alpha = go->ParentObject() ? CanvasGroup::GroupAlpha(go->ParentObject()) : 1.0f;
    Visit(go, State{&root, &root, nullptr, root.SortingOrder(), alpha}, true, depth, out, search);
}
}  // namespace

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
void UINodes::AddGraphic(const GameObject* go, Graphic* g) {
    if (!go) return;
    auto& list = Nodes()[go].graphics;
    if (std::find(list.begin(), list.end(), g) == list.end()) list.push_back(g);
}
void UINodes::RemoveGraphic(const GameObject* go, Graphic* g) {
    auto it = Nodes().find(go);
    if (it == Nodes().end()) return;
    std::erase(it->second.graphics, g);
    if (!it->second.canvas && !it->second.raycaster && !it->second.group && it->second.graphics.empty()) Nodes().erase(it);
}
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
    return glm::dot(root.GetTransform()->Position() - t->Position(), t->Forward());
}

}  // namespace Engine::detail
