#pragma once
// Layout groups: set their children's rects in a row (HorizontalLayoutGroup), a column
// (VerticalLayoutGroup) or a grid (GridLayoutGroup), inside the group's padding and aligned by
// `ChildAlignment`. Children with an active LayoutElement that ignores layout, and inactive
// children, are left alone. A group reports the sizes its children need, so groups nest and a
// ContentSizeFitter can size a group to its content.
#include <vector>

#include "engine/core/Enum.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class RectTransform;

/// Padding inside a rect, in rect units.
struct RectOffset {
    /// Inset from each edge.
    int left = 0, right = 0, top = 0, bottom = 0;
    /// Left plus right.
    int Horizontal() const { return left + right; }
    /// Top plus bottom.
    int Vertical() const { return top + bottom; }
    /// Reflected as "left", "right", "top", "bottom".
    void Fields(FieldVisitor& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    LayoutGroup();
    ~LayoutGroup() override;

    /// Space kept free inside the group's edges.
    const RectOffset& Padding() const { return _padding; }
    void SetPadding(const RectOffset& p);
    /// Where children sit when they do not fill the group.
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a);

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return _totalMin.x; }
    float PreferredWidth() const override { return _totalPreferred.x; }
    float FlexibleWidth() const override { return _totalFlexible.x; }
    float MinHeight() const override { return _totalMin.y; }
    float PreferredHeight() const override { return _totalPreferred.y; }
    float FlexibleHeight() const override { return _totalFlexible.y; }
    int LayoutPriority() const override { return 0; }

    /// The children it lays out (as of the last layout pass).
    const std::vector<RectTransform*>& RectChildren() const { return _rectChildren; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override;

    // ---- engine internals ----
    /// Marks the layout dirty when the set or order of active children changed since the last pass.
    void CheckChildrenChanged();
    /// Enabled layout groups in active objects.
    static const std::vector<LayoutGroup*>& ActiveGroups();

protected:
    RectTransform* GetRectTransform() const;
    void SetDirty();
    float TotalMinSize(int axis) const { return _totalMin[axis]; }
    float TotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float TotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    /// Where content of this size starts along the axis (padding plus alignment).
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    /// 0, 0.5 or 1 along the axis from the child alignment.
    float GetAlignmentOnAxis(int axis) const;
    /// Places a child along the axis at `pos` from the left (axis 0) or top (axis 1) edge.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos);

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _rectChildren;

private:
    std::vector<GameObject*> ActiveChildList() const;

    Vector2 _totalMin{0, 0}, _totalPreferred{0, 0}, _totalFlexible{0, 0};
    /// The active children at the last layout pass, in order.
    std::vector<GameObject*> _lastActive;
};

/// A row or a column of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    /// Space between neighbouring children.
    float Spacing() const { return _spacing; }
    void SetSpacing(float s);
    /// Children share spare width even without flexible sizes of their own.
    bool ChildForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool v);
    /// Children share spare height even without flexible sizes of their own.
    bool ChildForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool v);
    /// On: the group sets its children's sizes from their layout sizes; off: it only moves them.
    bool ChildControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool v);
    /// The height counterpart of ChildControlWidth.
    bool ChildControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool v);

    void Fields(FieldVisitor& v) override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float _spacing = 0;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;
    bool _childControlWidth = true;
    bool _childControlHeight = true;

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

/// The corner the first cell of a grid goes into.
enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
ENGINE_ENUM(GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
enum class GridAxis { Horizontal = 0, Vertical = 1 };
ENGINE_ENUM(GridAxis, Horizontal, Vertical)
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
ENGINE_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

/// Cells of one size, filled row by row (or column by column) from a start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    /// Where the first cell goes.
    GridCorner StartCorner() const { return _startCorner; }
    void SetStartCorner(GridCorner c);
    /// Cells fill rows first (Horizontal) or columns first.
    GridAxis StartAxis() const { return _startAxis; }
    void SetStartAxis(GridAxis a);
    /// Every child's size.
    const Vector2& CellSize() const { return _cellSize; }
    void SetCellSize(const Vector2& s);
    /// Space between cells.
    const Vector2& Spacing() const { return _spacing; }
    void SetSpacing(const Vector2& s);
    /// A fixed number of columns or rows, or as many as fit.
    GridConstraint Constraint() const { return _constraint; }
    void SetConstraint(GridConstraint c);
    /// At least 1, whatever a file says.
    int ConstraintCount() const { return _constraintCount > 0 ? _constraintCount : 1; }
    void SetConstraintCount(int n);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void Fields(FieldVisitor& v) override;

private:
    void SetCellsAlongAxis(int axis);

    GridCorner _startCorner = GridCorner::UpperLeft;
    GridAxis _startAxis = GridAxis::Horizontal;
    Vector2 _cellSize{100, 100};
    Vector2 _spacing{0, 0};
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace Engine
