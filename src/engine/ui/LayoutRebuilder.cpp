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

/// Calls `fn` with each eligible component of `rect` that is a T, in component order; stops when
/// `fn` returns false. Walks the list in place (layout runs every frame something changes, and
/// must not allocate), so `fn` must not add or remove components.
template <class T, class Fn>
void ForEachActive(RectTransform* rect, Fn&& fn) {
    GameObject* go = rect ? rect->GetGameObject() : nullptr;
    if (!go || !go->ActiveInHierarchy()) return;
    for (auto& c : go->Components())
        if (auto* t = detail::InterfaceCast<T>(c.get()); t && Eligible(c.get()))
            if (!fn(t)) return;
}

template <class T>
bool HasActive(RectTransform* rect) {
    bool found = false;
    ForEachActive<T>(rect, [&](T*) { return found = true, false; });
    return found;
}

/// A list of what a layout step is about to call, kept between frames: the calls may change the
/// object (a layout element that adds a component), so they are not made while walking it.
/// Nested steps (children) take the next level's list.
template <class T>
class Gathered {
public:
    template <class Pred>
    Gathered(RectTransform* rect, Pred&& pred) : _level(Depth()++) {
        auto& levels = Levels();
        if (levels.size() <= _level) levels.resize(_level + 1);
        std::vector<T*>& items = levels[_level];
        items.clear();
        ForEachActive<T>(rect, [&](T* t) {
            if (pred(t)) items.push_back(t);
            return true;
        });
    }
    explicit Gathered(RectTransform* rect) : Gathered(rect, [](T*) { return true; }) {}
    ~Gathered() { --Depth(); }
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;
    bool empty() const { return size() == 0; }
    // Indexed: a nested step may grow the level list and move the vectors.
    std::size_t size() const { return Levels()[_level].size(); }
    T* operator[](std::size_t i) const { return Levels()[_level][i]; }

private:
    static std::vector<std::vector<T*>>& Levels() {
        static auto* levels = new std::vector<std::vector<T*>>();
        return *levels;
    }
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }
    std::size_t _level;
};

/// Calls `fn` with each active child rect, by index (children may change meanwhile).
template <class Fn>
void ForEachActiveRectChild(RectTransform* rect, Fn&& fn) {
    GameObject* go = rect->GetGameObject();
    for (std::size_t i = 0; i < go->ChildObjects().size(); ++i) {
        GameObject* child = go->ChildObjects()[i].get();
        if (child->ActiveSelf())
            if (auto* rt = RectTransform::Of(child)) fn(rt);
    }
}

void PerformLayoutCalculation(RectTransform* rect, bool horizontal) {
    if (!rect) return;
    const bool hasElements = HasActive<ILayoutElement>(rect);
    if (!hasElements && !HasActive<ILayoutGroup>(rect)) return;
    // Children first: a group's sizes come from its children's.
    ForEachActiveRectChild(rect, [&](RectTransform* child) { PerformLayoutCalculation(child, horizontal); });
    if (!hasElements) return;
    const Gathered<ILayoutElement> elements(rect);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        ILayoutElement* e = elements[i];
        SafeInvoke([&] { horizontal ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical(); });
    }
}

void PerformLayoutControl(RectTransform* rect, bool horizontal) {
    if (!rect) return;
    if (!HasActive<ILayoutController>(rect)) return;
    {
        // A rect sizes itself before it places its children.
        const Gathered<ILayoutController> self(rect, [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) != nullptr; });
        for (std::size_t i = 0; i < self.size(); ++i) {
            ILayoutController* c = self[i];
            SafeInvoke([&] { horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical(); });
        }
    }
    {
        const Gathered<ILayoutController> others(rect, [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) == nullptr; });
        for (std::size_t i = 0; i < others.size(); ++i) {
            ILayoutController* c = others[i];
            SafeInvoke([&] { horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical(); });
        }
    }
    ForEachActiveRectChild(rect, [&](RectTransform* child) { PerformLayoutControl(child, horizontal); });
}

void Rebuild(RectTransform* rect) {
    PerformLayoutCalculation(rect, true);
    PerformLayoutControl(rect, true);
    PerformLayoutCalculation(rect, false);
    PerformLayoutControl(rect, false);
}

bool IsValidLayoutGroup(RectTransform* rect) { return rect && HasActive<ILayoutGroup>(rect); }
}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    auto& s = S();
    if (!rect || s.rebuilding) return;
    GameObject* go = rect->GetGameObject();
    if (!go || go->IsTemplate()) return;
    RectTransform* root = rect;
    for (auto* parent = dynamic_cast<RectTransform*>(root->Parent()); IsValidLayoutGroup(parent); parent = dynamic_cast<RectTransform*>(parent->Parent()))
        root = parent;
    if (!HasActive<ILayoutController>(root)) return;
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
    // Parents first, so a nested root rebuilt afterwards sees its final size. The lists are kept
    // between frames (marks made during the rebuild are ignored, so they are not touched meanwhile).
    auto depth = [](RectTransform* r) {
        int d = 0;
        for (Transform* t = r; t; t = t->Parent()) ++d;
        return d;
    };
    static auto* roots = new std::vector<std::pair<int, RectTransform*>>();
    roots->clear();
    for (auto& r : s.pending)
        if (r) roots->emplace_back(depth(r.Get()), r.Get());
    s.pending.clear();
    // Insertion sort: stable, allocation-free, and the list is a handful of roots.
    for (std::size_t i = 1; i < roots->size(); ++i)
        for (std::size_t j = i; j > 0 && (*roots)[j - 1].first > (*roots)[j].first; --j) std::swap((*roots)[j - 1], (*roots)[j]);
    s.rebuilding = true;
    for (auto& [d, r] : *roots) SafeInvoke([&] { Rebuild(r); });
    s.rebuilding = false;
    roots->clear();
}

bool LayoutRebuilder::IsRebuilding() { return S().rebuilding; }

float LayoutUtility::GetLayoutProperty(RectTransform* rect, const std::function<float(const ILayoutElement&)>& property, float defaultValue) {
    if (!rect) return 0;
    float value = defaultValue;
    int maxPriority = std::numeric_limits<int>::min();
    // Reading sizes changes nothing, so the components are read in place.
    ForEachActive<ILayoutElement>(rect, [&](ILayoutElement* e) {
        const int priority = e->LayoutPriority();
        if (priority < maxPriority) return true;
        const float prop = property(*e);
        if (prop < 0) return true;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
        return true;
    });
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
