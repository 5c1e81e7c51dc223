#pragma once
// The layout fitters: components that size their own rect.
// - ContentSizeFitter: to the minimum or preferred size of its layout elements (a text's size, a
//   layout group's content), per axis.
// - AspectRatioFitter: keeps its rect at an aspect ratio (width / height): by adjusting the height to
//   the width, the width to the height, fitting inside the parent, or covering the whole parent
//   (EnvelopeParent: a background that fills any screen without distortion, cropping its overflow).
#include "engine/core/Enum.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
ENGINE_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    /// Which size the width follows.
    FitMode HorizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode m);
    /// Which size the height follows.
    FitMode VerticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode m);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

private:
    void HandleSelfFittingAlongAxis(int axis);
    void SetDirty();

    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
ENGINE_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent)

class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
public:
    /// How the ratio is kept (None leaves the rect alone).
    AspectMode GetAspectMode() const { return _aspectMode; }
    void SetAspectMode(AspectMode m);
    /// Width divided by height; at least 0.001.
    float AspectRatio() const { return _aspectRatio; }
    void SetAspectRatio(float r);

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;
    void OnFieldsLoaded() override;

    /// Applies the ratio to the rect now (automatic on changes).
    void UpdateRect();

private:
    bool _updating = false;
    AspectMode _aspectMode = AspectMode::None;
    float _aspectRatio = 1.0f;
};

}  // namespace Engine
