#pragma once
// Rectangular masks. RectMask2D clips every maskable graphic below it (and on its own object) to
// its rect: what lies outside is neither drawn nor touched. Masks inside masks clip to the overlap.
// Mask does the same and can also hide its own graphic (`_showMaskGraphic` false), the usual form
// of a scroll view's viewport. Both clip to the rect's bounding box on screen, so a rotated mask
// clips to the box around it. Graphics opt out with MaskableGraphic::SetMaskable(false).
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class RectTransform;

class RectMask2D : public UIBehaviour {
public:
    RectTransform* GetRectTransform() const;
    /// Whether the graphic on the mask's own object is drawn.
    virtual bool ShowsOwnGraphic() const { return true; }

    void Awake() override;
    void OnDestroy() override;
};

class Mask : public RectMask2D {
public:
    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show) { _showMaskGraphic = show; }
    bool ShowsOwnGraphic() const override { return _showMaskGraphic; }
    void Fields(FieldVisitor& v) override;

private:
    bool _showMaskGraphic = true;
};

}  // namespace Engine
