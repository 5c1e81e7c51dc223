#pragma once
// CanvasGroup: fades and switches a whole subtree. Its alpha multiplies into every graphic below
// it (groups multiply down the tree unless one ignores its parents); `Interactable` off makes the
// controls below it inert; `BlocksRaycasts` off lets touches pass through its graphics. A group
// faded to alpha 0 takes no touches either, so a screen faded out cannot be pressed.
//
//   group->SetAlpha(0.5f);     // tweens drive it through Alpha() / SetAlpha()
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class GameObject;

/// Lets a component veto a touch on the graphics below it.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    /// False refuses the touch at this screen point for the graphics below.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) const = 0;
};

class CanvasGroup : public UIBehaviour, public ICanvasRaycastFilter {
public:
    /// Multiplies the alpha of every graphic below.
    float Alpha() const { return _alpha; }
    /// Clamped to [0, 1].
    void SetAlpha(float alpha);
    /// Off: the controls below are disabled.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    /// Off: touches pass through the graphics below.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    /// Stops the effect of groups further up.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) const override;

    /// The product of the alphas of the enabled groups on `go` and above it.
    static float GroupAlpha(const GameObject* go);
    /// False when an enabled group on `go` or above it is not interactable.
    static bool GroupAllowsInteraction(const GameObject* go);

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    void NotifySubtree();

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
