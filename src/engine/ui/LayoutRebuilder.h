#pragma once
// LayoutRebuilder: runs the layout system. A change that affects layout (a text's content, a child
// added to a layout group, a rect resized) marks the topmost layout group above the changed rect;
// marked layouts are rebuilt before touches are processed and before drawing, once a frame.
// ForceRebuildLayoutImmediate rebuilds one subtree now, for code that reads sizes right after
// changing content.
#include <functional>

namespace Engine {

class RectTransform;
class ILayoutElement;

class LayoutRebuilder {
public:
    /// Marks the layout that `rect` belongs to for the next rebuild.
    static void MarkLayoutForRebuild(RectTransform* rect);
    /// Rebuilds the layout of `rect` and everything below it now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    /// Rebuilds every marked layout (the UI module calls it each frame).
    static void RebuildPending();
    /// True while a rebuild runs (marks made meanwhile are ignored: the rebuild covers them).
    static bool IsRebuilding();
};

/// Reads layout sizes of a rect from its layout elements (the highest priority that sets a value).
class LayoutUtility {
public:
    /// Axis 0: width, 1: height.
    static float GetMinSize(RectTransform* rect, int axis);
    /// At least the minimum size.
    static float GetPreferredSize(RectTransform* rect, int axis);
    /// The share of spare space it asks for (0 when none is set).
    static float GetFlexibleSize(RectTransform* rect, int axis);
    /// Shorthands for the two axes.
    static float GetMinWidth(RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(RectTransform* rect) { return GetFlexibleSize(rect, 1); }
    /// The value of one property over the object's active layout elements; negatives are unset.
    static float GetLayoutProperty(RectTransform* rect, const std::function<float(const ILayoutElement&)>& property, float defaultValue);
};

}  // namespace Engine
