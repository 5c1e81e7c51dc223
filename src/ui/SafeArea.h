#pragma once
// SafeArea: keeps a rect stretched over its canvas but inset by the device's safe area (in canvas
// units), less the `_expandArea` it may give back on each side. It lays itself out when created,
// started and enabled (as `_layoutTrigger` says), whenever its rect changes size, and whenever the
// screen size or the safe area changes.
#include "engine/core/Enum.h"
#include "engine/core/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace NimbusTools {

enum class LayoutTrigger : int { None = 0, Created = 1, Started = 2, Enabled = 4, DimensionsChanged = 8 };
ENGINE_FLAGS_ENUM(LayoutTrigger, None, Created, Started, Enabled, DimensionsChanged)

/// Insets given back on each side, in canvas units.
struct ExpandArea {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Fields(Engine::FieldVisitor& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class SafeArea : public Engine::UIBehaviour {
public:
    /// Created + Enabled + DimensionsChanged.
    static constexpr LayoutTrigger DefaultLayoutTrigger = LayoutTrigger(13);

    /// Fits the rect to the safe area now (nothing while locked, disabled or inactive).
    void UpdateRectTransform();
    /// The canvas units given back on each side (normally set in the scene); lays out again.
    void SetExpandArea(const ExpandArea& area) {
        _expandArea = area;
        UpdateRectTransform();
    }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnRectTransformDimensionsChange() override;

private:
    bool Has(LayoutTrigger t) const { return (static_cast<int>(_layoutTrigger) & static_cast<int>(t)) != 0; }
    Engine::RectTransform* Rect();
    Engine::Canvas* FindCanvas();

    LayoutTrigger _layoutTrigger = DefaultLayoutTrigger;
    ExpandArea _expandArea;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::Canvas> _canvas;
    bool _layoutLocked = false;

    Engine::Rect _lastSafeArea;
    int _lastWidth = -1, _lastHeight = -1;
};

}  // namespace NimbusTools
