#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/ListSnapshot.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
struct RebuilderState {
    std::vector<Ref<RectTransform>> pending;
    bool rebuilding = false;
};
RebuilderState& S() {
    static auto* s = new RebuilderState();
    return *s;
}
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.LayoutRebuilder", [] {
    S().pending.clear();
    S().rebuilding = false;
}), true);

bool Eligible(Component* c) {
    if (auto* b = detail::InterfaceCast<Behaviour>(c)) return b->IsActiveAndEnabled();
    return c->GetGameObject() && c->GetGameObject()->ActiveInHierarchy();
}

template <class T>
std::vector<T*> ActiveComponents(RectTransform* rect) {
    std::vector<T*> out;
    GameObject* go = rect ? rect->GetGameObject() : nullptr;
    if (!go || !go->ActiveInHierarchy()) return out;
    for (auto& c : go->Components())
        if (auto* t = detail::InterfaceCast<T>(c.get()); t && Eligible(c.get())) out.push_back(t);
    return out;
}

std::vector<RectTransform*> ActiveRectChildren(RectTransform* rect) {
    std::vector<RectTransform*> out;
    for (auto& child : rect->GetGameObject()->ChildObjects())
        if (child->ActiveSelf())
            if (auto* rt = RectTransform::Of(child.get())) out.push_back(rt);
    return out;
}

void PerformLayoutCalculation(RectTransform* rect, bool horizontal) {
    if (!rect) return;
    auto elements = ActiveComponents<ILayoutElement>(rect);
    const bool isGroup = !ActiveComponents<ILayoutGroup>(rect).empty();
    if (elements.empty() && !isGroup) return;
    // Children first: a group's sizes come from its children's.
    for (RectTransform* child : ActiveRectChildren(rect)) PerformLayoutCalculation(child, horizontal);
    for (ILayoutElement* e : elements) SafeInvoke([&] { horizontal ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical(); });
}

void PerformLayoutControl(RectTransform* rect, bool horizontal) {
    if (!rect) return;
    auto controllers = ActiveComponents<ILayoutController>(rect);
    if (controllers.empty()) return;
    // A rect sizes itself before it places its children.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) SafeInvoke([&] { horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical(); });
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) SafeInvoke([&] { horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical(); });
    for (RectTransform* child : ActiveRectChildren(rect)) PerformLayoutControl(child, horizontal);
}

void Rebuild(RectTransform* rect) {
    PerformLayoutCalculation(rect, true);
    PerformLayoutControl(rect, true);
    PerformLayoutCalculation(rect, false);
    PerformLayoutControl(rect, false);
}

bool IsValidLayoutGroup(RectTransform* rect) { return rect && !ActiveComponents<ILayoutGroup>(rect).empty(); }
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    auto& s = S();
    if (!rect || s.rebuilding) return;
    GameObject* go = rect->GetGameObject();
    if (!go || go->IsTemplate()) return;
    RectTransform* root = rect;
    for (auto* parent = dynamic_cast<RectTransform*>(root->Parent()); IsValidLayoutGroup(parent); parent = dynamic_cast<RectTransform*>(parent->Parent()))
        root = parent;
    if (ActiveComponents<ILayoutController>(root).empty()) return;
    if (std::none_of(s.pending.begin(), s.pending.end(), [&](const Ref<RectTransform>& r) { return r.Get() == root; })) s.pending.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    auto& s = S();
    const bool was = s.rebuilding;
    s.rebuilding = true;
    Rebuild(rect);
    s.rebuilding = was;
}

void LayoutRebuilder::RebuildPending() {
    auto& s = S();
    if (s.rebuilding) return;
    for (LayoutGroup* g : detail::ListSnapshot<LayoutGroup*, struct LayoutGroupWalk>(LayoutGroup::ActiveGroups())) g->CheckChildrenChanged();
    if (s.pending.empty()) return;
    auto pending = std::move(s.pending);
    s.pending.clear();
    // Parents first, so a nested root rebuilt afterwards sees its final size.
    auto depth = [](RectTransform* r) {
        int d = 0;
        for (Transform* t = r; t; t = t->Parent()) ++d;
        return d;
    };
    std::vector<RectTransform*> roots;
    for (auto& r : pending)
        if (r) roots.push_back(r.Get());
    std::stable_sort(roots.begin(), roots.end(), [&](RectTransform* a, RectTransform* b) { return depth(a) < depth(b); });
    s.rebuilding = true;
    for (RectTransform* r : roots) SafeInvoke([&] { Rebuild(r); });
    s.rebuilding = false;
}

bool LayoutRebuilder::IsRebuilding() { return S().rebuilding; }

float LayoutUtility::GetLayoutProperty(RectTransform* rect, const std::function<float(const ILayoutElement&)>& property, float defaultValue) {
    if (!rect) return 0;
    float value = defaultValue;
    int maxPriority = std::numeric_limits<int>::min();
    for (ILayoutElement* e : ActiveComponents<ILayoutElement>(rect)) {
        const int priority = e->LayoutPriority();
        if (priority < maxPriority) continue;
        const float prop = property(*e);
        if (prop < 0) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
    const float preferred = axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                                      : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

}  // namespace Engine
