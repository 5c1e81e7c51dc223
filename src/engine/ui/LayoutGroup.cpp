/*
 * Computes how much room a group's children need and then places them in a row, a column or a
 * grid. The steps depend on their order: the horizontal input step collects the children into
 * _rectChildren, which the later steps reuse, and each axis has its totals stored before the row
 * and column code reads them back to place children. Setters and events do not move anything
 * themselves; they go through SetDirty, which asks LayoutRebuilder for a new pass. Enabled groups
 * also sit in a shared registry, and CheckChildrenChanged compares a group's active children with
 * those of its last pass.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
// Allocated once and never deleted, so a group destroyed during program exit can still erase
// itself from a live list.
std::vector<LayoutGroup*>& Registry() {
    static auto* r = new std::vector<LayoutGroup*>();
    return *r;
}
// The comma expression registers the hook during static initialization and yields true for the
// constant; the hook empties the registry but keeps the vector itself.
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.LayoutGroup", [] { Registry().clear(); }), true);

// One active and enabled component that asks to be ignored is enough. A disabled one has no say,
// so switching off a LayoutElement brings its object back into the layout.
bool Ignored(GameObject* go) {
    for (auto& c : go->Components())
        if (auto* i = detail::InterfaceCast<ILayoutIgnorer>(c.get()))
            if (auto* b = detail::InterfaceCast<Behaviour>(c.get()); b && b->IsActiveAndEnabled() && i->IgnoreLayout()) return true;
    return false;
}
}  // namespace

// ---- LayoutGroup ----

LayoutGroup::LayoutGroup() = default;
// Erasing again here covers a group destroyed without OnDisable having run; if it is already gone,
// the erase does nothing.
LayoutGroup::~LayoutGroup() { std::erase(Registry(), this); }

RectTransform* LayoutGroup::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

void LayoutGroup::SetPadding(const RectOffset& p) {
    _padding = p;
    SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (_childAlignment == a) return;
    _childAlignment = a;
    SetDirty();
}

std::vector<GameObject*> LayoutGroup::ActiveChildList() const {
    std::vector<GameObject*> out;
    if (GameObject* go = GetGameObject())
        for (auto& child : go->ChildObjects())
            if (child->ActiveSelf() && RectTransform::Of(child.get()) && !Ignored(child.get())) out.push_back(child.get());
    return out;
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Refilled in place (no list of its own): a layout rebuilt every frame allocates nothing.
    _rectChildren.clear();
    if (GameObject* go = GetGameObject())
        for (auto& child : go->ChildObjects())
            if (child->ActiveSelf() && !Ignored(child.get()))
                if (RectTransform* rt = RectTransform::Of(child.get())) _rectChildren.push_back(rt);
    // Unlike _rectChildren, this list keeps ignored children and those without a RectTransform,
    // because CheckChildrenChanged walks the active children without those filters. Were the two
    // filtered differently, the comparison would report a change every time.
    _lastActive.clear();
    for (auto& child : GetGameObject()->ChildObjects())
        if (child->ActiveSelf()) _lastActive.push_back(child.get());
}

// Walks the active children in step with _lastActive and stops at the first difference. With A, B,
// C remembered and B now inactive, C meets B's slot at index 1 and marks the layout. The
// remembered pointers are compared, never dereferenced, so they may outlive their objects.
void LayoutGroup::CheckChildrenChanged() {
    if (!IsActive()) return;
    // Only the active children and their order are compared each frame; whether a child ignores
    // layout changes through its LayoutElement, which marks the layout itself.
    std::size_t k = 0;
    for (auto& child : GetGameObject()->ChildObjects()) {
        if (!child->ActiveSelf()) continue;
        if (k >= _lastActive.size() || _lastActive[k] != child.get()) {
            SetDirty();
            return;
        }
        ++k;
    }
    // Catches children lost from the end, which the loop cannot see: with A, B, C remembered and
    // A, B left, k ends at 2 against 3.
    if (k != _lastActive.size()) SetDirty();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

// Reads the anchor as a 3x3 table numbered row by row: the remainder is the column and the
// quotient the row. Value 5 gives 2 * 0.5 = 1 horizontally and 1 * 0.5 = 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// The required size must come without padding, since it is added here. A width of 300 with 10 of
// padding on both sides and 180 of content leaves a surplus of 100, so centred content starts at
// 10 + 50 = 60. A negative surplus moves centred or far-aligned content back past the near
// padding, so it overflows on that side too.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const float available = GetRectTransform()->GetRect().Size()[axis];
    const float surplus = available - required;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    // Anchored to the top-left corner, keeping its own size.
    Vector2 amin = child->AnchorMin(), amax = child->AnchorMax(), ap = child->AnchoredPosition();
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    // With both anchors at one point on this axis, sizeDelta is the child's size. It is left
    // unchanged, so the position below agrees with the size the child ends up with.
    const float size = child->SizeDelta()[axis];
    // The anchored position refers to the pivot, and y grows upwards from the top anchor, hence
    // the minus signs. A child of size 100 with pivot 0.5 at pos 20 gets x = 20 + 50 = 70, or y =
    // -20 - 50 = -70.
    ap[axis] = axis == 0 ? pos + size * child->Pivot()[axis] : -pos - size * (1.0f - child->Pivot()[axis]);
    child->SetAnchorMin(amin);
    child->SetAnchorMax(amax);
    child->SetAnchoredPosition(ap);
}

void LayoutGroup::SetDirty() {
    // Placing children or resizing nested groups during a pass can raise the events that end here;
    // marking then would keep the layout rebuilding itself.
    if (!IsActive() || LayoutRebuilder::IsRebuilding()) return;
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void LayoutGroup::OnEnable() {
    // The search keeps a group from being listed twice if it is enabled again without a disable in
    // between.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    SetDirty();
}
void LayoutGroup::OnDisable() {
    std::erase(Registry(), this);
    // Marks directly because SetDirty returns early for a group that is no longer active, and the
    // layout around it would keep its old sizes.
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}
void LayoutGroup::OnRectTransformDimensionsChange() { SetDirty(); }
void LayoutGroup::OnTransformChildrenChanged() { SetDirty(); }

const std::vector<LayoutGroup*>& LayoutGroup::ActiveGroups() { return Registry(); }

void LayoutGroup::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_padding", _padding);
    v("_childAlignment", _childAlignment);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    // An equal value returns early, as in the setters below, so assigning the same setting every
    // frame does not cost a rebuild.
    if (_spacing == s) return;
    _spacing = s;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool v) {
    if (_childForceExpandWidth == v) return;
    _childForceExpandWidth = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool v) {
    if (_childForceExpandHeight == v) return;
    _childForceExpandHeight = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool v) {
    if (_childControlWidth == v) return;
    _childControlWidth = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool v) {
    if (_childControlHeight == v) return;
    _childControlHeight = v;
    SetDirty();
}

// An uncontrolled child reports its sizeDelta as both minimum and preferred size, so it neither
// shrinks nor grows. Force expand raises flexible to at least 1, while a child that asks for 3
// still gets three times the share of one at 1.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        min = child->SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Along the group's direction the sizes add up; across it the largest child decides. A row of
// three children of preferred width 50, with spacing 10 and total padding 10, prefers 10 + 3 * 60
// - 10 = 180.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? float(_padding.Horizontal()) : float(_padding.Vertical());
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the group's direction: axis 0 of a column or axis 1 of a row.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : _rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after every child, so the last one is taken off; an empty group has none
    // to remove.
    if (!alongOtherAxis && !_rectChildren.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // Keeps preferred from falling below the minimum, so the difference SetChildrenAlongAxis
    // divides by is positive whenever the two differ.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the totals that CalcAlongAxis stored for the same axis and the group's current size, so it
// must run after both are settled.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = GetRectTransform()->GetRect().Size()[axis];
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    if (alongOtherAxis) {
        const float innerSize = size - (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
        for (RectTransform* child : _rectChildren) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A child fills the inner size if it is flexible, otherwise it stops at its preferred
            // size; in both cases it keeps its minimum, even if that overflows. With an inner size
            // of 100, minimum 20 and preferred 60, it gets 100 or 60.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The group may not resize this child, so it is aligned inside the space it would
                // have had: 60 wide in a space of 100, centred, it moves by 20.
                const float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? float(_padding.left) : float(_padding.top);
    float flexibleMultiplier = 0;
    // The preferred total already contains the padding, so it compares directly with the full
    // size.
    const float surplus = size - TotalPreferredSize(axis);
    if (surplus > 0) {
        // Without flexible children the surplus moves the whole block by the alignment; the
        // padding is subtracted because GetStartOffset adds it again. Otherwise the surplus is
        // shared by weight: 100 spare over flexible sizes 1 and 3 gives a multiplier of 25, so the
        // children grow by 25 and 75.
        if (TotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, TotalPreferredSize(axis) - (axis == 0 ? _padding.Horizontal() : _padding.Vertical()));
        else if (TotalFlexibleSize(axis) > 0)
            flexibleMultiplier = surplus / TotalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Too little room for the preferred sizes puts children part way from minimum to preferred:
    // totals of 100 and 200 in a size of 150 give 0.5. Below the total minimum the clamp holds 0
    // and the children overflow. The test avoids dividing by zero when both totals agree.
    if (TotalMinSize(axis) != TotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - TotalMinSize(axis)) / (TotalPreferredSize(axis) - TotalMinSize(axis)));
    for (RectTransform* child : _rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp);
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + _spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v("_spacing", _spacing);
    v("_childForceExpandWidth", _childForceExpandWidth);
    v("_childForceExpandHeight", _childForceExpandHeight);
    v("_childControlWidth", _childControlWidth);
    v("_childControlHeight", _childControlHeight);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call must come first, because CalcAlongAxis sums over the child list it fills.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- GridLayoutGroup ----

void GridLayoutGroup::SetStartCorner(GridCorner c) {
    if (_startCorner == c) return;
    _startCorner = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(GridAxis a) {
    if (_startAxis == a) return;
    _startAxis = a;
    SetDirty();
}
void GridLayoutGroup::SetCellSize(const Vector2& s) {
    if (_cellSize == s) return;
    _cellSize = s;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(const Vector2& s) {
    if (_spacing == s) return;
    _spacing = s;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(GridConstraint c) {
    if (_constraint == c) return;
    _constraint = c;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
    n = std::max(n, 1);
    if (_constraintCount == n) return;
    _constraintCount = n;
    SetDirty();
}

// Reports widths from a number of columns, since cells have a fixed size. With no constraint, one
// column is the minimum and a roughly square grid is preferred: 10 children ask for ceil(3.16) = 4
// columns.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(_rectChildren.size());
    int minColumns = 0, preferredColumns = 0;
    if (_constraint == GridConstraint::FixedColumnCount) {
        minColumns = preferredColumns = ConstraintCount();
    } else if (_constraint == GridConstraint::FixedRowCount) {
        // Subtracting 0.001 keeps a rounding error in the division from adding a column: 6
        // children in 3 rows give ceil(1.999) = 2, while 7 give ceil(2.332) = 3.
        minColumns = preferredColumns = static_cast<int>(std::ceil(count / float(ConstraintCount()) - 0.001f));
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(float(count))));
    }
    // Every column brings one gap, so one is subtracted: 3 columns of 100 with spacing 10 take 3 *
    // 110 - 10 = 320 plus padding. The -1 is the flexible size, which on a LayoutElement means not
    // set.
    SetLayoutInputForAxis(_padding.Horizontal() + (_cellSize.x + _spacing.x) * minColumns - _spacing.x,
                          _padding.Horizontal() + (_cellSize.x + _spacing.x) * preferredColumns - _spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(_rectChildren.size());
    int minRows = 0;
    if (_constraint == GridConstraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(count / float(ConstraintCount()) - 0.001f));
    } else if (_constraint == GridConstraint::FixedRowCount) {
        minRows = ConstraintCount();
    } else {
        // Reads the width the horizontal pass has given the group, so the height follows from how
        // many columns really fit.
        const float width = GetRectTransform()->GetRect().width;
        // One spacing is added because the last column needs no gap after it: a width of 320 with
        // cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps an exact fit
        // from rounding down to 2.
        const int cellCountX = std::max(1, static_cast<int>(std::floor((width - _padding.Horizontal() + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        minRows = static_cast<int>(std::ceil(count / float(cellCountX)));
    }
    const float minSpace = _padding.Vertical() + (_cellSize.y + _spacing.y) * minRows - _spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(_rectChildren.size());
    if (axis == 0) {
        // Sizes first (all cells alike); positions come with the vertical pass.
        for (RectTransform* child : _rectChildren) {
            child->SetAnchorMin({0, 1});
            child->SetAnchorMax({0, 1});
            child->SetSizeDelta(_cellSize);
        }
        return;
    }
    // Both axes are placed in this pass because the column of a cell can depend on the height, as
    // when cells fill columns first and the rows are counted by what fits.
    const Rect r = GetRectTransform()->GetRect();
    int cellCountX = 1, cellCountY = 1;
    if (_constraint == GridConstraint::FixedColumnCount) {
        cellCountX = ConstraintCount();
        // Integer division rounded up: 7 children in 3 columns need 2 + 1 = 3 rows.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (_constraint == GridConstraint::FixedRowCount) {
        cellCountY = ConstraintCount();
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of zero or less cannot be divided by, so the number that fits counts as
        // unlimited; the clamps below bring it back to what the children use.
        cellCountX = _cellSize.x + _spacing.x <= 0 ? std::numeric_limits<int>::max()
                                                   : std::max(1, static_cast<int>(std::floor((r.width - _padding.Horizontal() + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        cellCountY = _cellSize.y + _spacing.y <= 0 ? std::numeric_limits<int>::max()
                                                   : std::max(1, static_cast<int>(std::floor((r.height - _padding.Vertical() + _spacing.y + 0.001f) / (_cellSize.y + _spacing.y))));
    }
    // The corner's value holds two flags: the remainder is 1 for the right corners, the quotient 1
    // for the lower ones.
    const int cornerX = static_cast<int>(_startCorner) % 2;
    const int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (_startAxis == GridAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts the columns in use rather than those that fit, so alignment works on the visible
        // block: 3 children where 5 columns fit make a block 3 wide.
        actualX = std::clamp(cellCountX, 1, std::max(count, 1));
        actualY = std::clamp(cellCountY, 1, std::max(1, static_cast<int>(std::ceil(count / float(cellsPerMainAxis)))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(count, 1));
        actualX = std::clamp(cellCountX, 1, std::max(1, static_cast<int>(std::ceil(count / float(cellsPerMainAxis)))));
    }
    const Vector2 required{actualX * _cellSize.x + (actualX - 1) * _spacing.x, actualY * _cellSize.y + (actualY - 1) * _spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    // Cells are numbered along the start axis first: with 3 per row, child 4 lands in column 1 of
    // row 1, counting from 0.
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (_startAxis == GridAxis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Starting from the right or bottom mirrors the index within the used block: of 3 columns,
        // column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(_rectChildren[static_cast<std::size_t>(i)], 0, start.x + (_cellSize.x + _spacing.x) * px, _cellSize.x);
        SetChildAlongAxis(_rectChildren[static_cast<std::size_t>(i)], 1, start.y + (_cellSize.y + _spacing.y) * py, _cellSize.y);
    }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v("_startCorner", _startCorner);
    v("_startAxis", _startAxis);
    v("_cellSize", _cellSize);
    v("_spacing", _spacing);
    v("_constraint", _constraint);
    v("_constraintCount", _constraintCount);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::HorizontalLayoutGroup)
ENGINE_COMPONENT(Engine::VerticalLayoutGroup)
ENGINE_COMPONENT(Engine::GridLayoutGroup)
