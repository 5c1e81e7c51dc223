#pragma once
// ContentSizeFitter: sizes its own rect to the minimum or preferred size of its layout elements
// (a text's size, a layout group's content), per axis.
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

}  // namespace Engine
