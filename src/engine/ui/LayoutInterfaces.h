#pragma once
// The layout system's interfaces. Layout elements (Image, Text, LayoutElement, layout groups)
// report minimum, preferred and flexible sizes; controllers (layout groups, fitters) set rects from
// them. A rebuild first asks every element for its horizontal sizes from the leaves up, then lets
// controllers set widths from the root down, then does the same vertically.
namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    /// Computes the horizontal sizes (children are done first).
    virtual void CalculateLayoutInputHorizontal() = 0;
    /// Computes the vertical sizes (after every width is set).
    virtual void CalculateLayoutInputVertical() = 0;
    /// Negative values mean "not set by this element".
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    /// Among several elements on one object, the highest priority that sets a value wins.
    virtual int LayoutPriority() const = 0;
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    /// Sets widths (and horizontal places).
    virtual void SetLayoutHorizontal() = 0;
    /// Sets heights (and vertical places).
    virtual void SetLayoutVertical() = 0;
};

/// A controller of its children's rects.
class ILayoutGroup : public ILayoutController {};
/// A controller of its own rect (fitters).
class ILayoutSelfController : public ILayoutController {};

/// An object its parent's layout group leaves alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    /// True: the parent's layout group skips this object.
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace Engine
