/*
 * Combines the settings of nested groups by walking from an object up through its parents. Nothing
 * is cached: alpha and interaction are worked out per query from the enabled groups on the way,
 * ending early at one that ignores its parents. Changing a switch, enabling, disabling or
 * reparenting tells the behaviours on and below the group to query again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

// Sends no notification, unlike the switches below; GroupAlpha reads the new value the next time
// it is asked.
void CanvasGroup::SetAlpha(float alpha) { _alpha = Mathf::Clamp01(alpha); }

void CanvasGroup::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    NotifySubtree();
}
void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (_blocksRaycasts == value) return;
    _blocksRaycasts = value;
    NotifySubtree();
}
void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (_ignoreParentGroups == value) return;
    _ignoreParentGroups = value;
    NotifySubtree();
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*) const { return _blocksRaycasts; }

float CanvasGroup::GroupAlpha(const GameObject* go) {
    float alpha = 1.0f;
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        const auto* node = detail::UINodes::Find(g);
        CanvasGroup* group = node ? node->group : nullptr;
        if (!group || !group->Enabled()) continue;
        alpha *= group->_alpha;
        // Tested after multiplying, so the ignoring group's own alpha still counts: 0.5 below 0.4
        // gives 0.2, or 0.5 if the lower group ignores its parents.
        if (group->_ignoreParentGroups) return alpha;
    }
    return alpha;
}

bool CanvasGroup::GroupAllowsInteraction(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        const auto* node = detail::UINodes::Find(g);
        CanvasGroup* group = node ? node->group : nullptr;
        if (!group || !group->Enabled()) continue;
        // Checked before the ignore flag, so a group that is off refuses interaction even when it
        // ignores its parents.
        if (!group->_interactable) return false;
        if (group->_ignoreParentGroups) return true;
    }
    return true;
}

void CanvasGroup::Awake() { detail::UINodes::AddGroup(GetGameObject(), this); }
void CanvasGroup::OnDestroy() { detail::UINodes::RemoveGroup(GetGameObject(), this); }

void CanvasGroup::OnEnable() { NotifySubtree(); }
void CanvasGroup::OnDisable() { NotifySubtree(); }
void CanvasGroup::OnTransformParentChanged() { NotifySubtree(); }

void CanvasGroup::NotifySubtree() {
    GameObject* root = GetGameObject();
    if (!root || root->IsTemplate()) return;
    // References are gathered first because a hook may change the hierarchy or destroy a later
    // behaviour; the group leaves itself out.
    std::vector<Ref<UIBehaviour>> list;
    root->ForEachInHierarchy([&](GameObject* go) {
        for (auto& c : go->Components())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get()); b && b != this) list.emplace_back(b);
        return true;
    });
    for (auto& b : list)
        if (b && b->IsActiveAndEnabled()) SafeInvoke([&] { b->OnCanvasGroupChanged(); });
}

void CanvasGroup::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_alpha", _alpha);
    v("_interactable", _interactable);
    v("_blocksRaycasts", _blocksRaycasts);
    v("_ignoreParentGroups", _ignoreParentGroups);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::CanvasGroup)
