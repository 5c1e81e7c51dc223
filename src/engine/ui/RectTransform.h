#pragma once
// RectTransform: the transform of UI objects. Besides the pose it holds a rectangle placed in the
// parent's rectangle by two anchors (fractions of the parent's size), an anchored position (of the
// pivot, relative to the anchors) and a size delta (the size beyond the anchors' span). A
// "RectTransform" component in a scene file replaces the object's Transform.
//
//   auto* rt = go->AddComponent<RectTransform>();
//   rt->SetAnchorMin({0, 0}); rt->SetAnchorMax({1, 1});        // stretch over the parent
//   rt->SetOffsetMin({10, 10}); rt->SetOffsetMax({-10, -10});  // 10 units inside each edge
//   Rect r = rt->GetRect();                                      // local to the pivot
//
// The anchored position is the truth for the local x and y: the local position follows it whenever
// the anchors, the pivot or the parent's rect change. Writing the local (or world) position of an
// object in a scene moves the anchored position along, so code that places a UI object by position
// keeps working. In scene and prefab files (templates), place UI objects with "_anchoredPosition";
// only the transform's z is taken from "_localPosition".
#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Rect.h"
#include "engine/core/Transform.h"

namespace Engine {

class RectTransform : public Transform {
public:
    /// A side of the parent's rect.
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    /// Width or height.
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform();
    ~RectTransform() override;

    /// The object's RectTransform, or nullptr when it has a plain Transform.
    static RectTransform* Of(const GameObject* go);
    /// Makes an active object with a RectTransform centred on its anchors (in the active scene, or
    /// under `parent`, on the parent's layer).
    static GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

    /// The lower-left anchor, as a fraction of the parent's size.
    const Vector2& AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& v);
    /// The upper-right anchor, as a fraction of the parent's size.
    const Vector2& AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& v);
    /// The pivot's position relative to the anchor reference point.
    const Vector2& AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const Vector2& v);
    /// The anchored position with the local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);
    /// The size beyond the span of the anchors (the whole size for point anchors).
    const Vector2& SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& v);
    /// The point the rect is placed and scaled around, as a fraction of its size.
    const Vector2& Pivot() const { return _pivot; }
    void SetPivot(const Vector2& v);
    /// The lower-left corner relative to the lower-left anchor.
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& v);
    /// The upper-right corner relative to the upper-right anchor.
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& v);

    /// The rectangle in local space (relative to the pivot).
    Rect GetRect() const;
    /// The parent's rectangle in its own space; zero when the parent has no RectTransform.
    Rect ParentRect() const;
    /// Corners in local space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> LocalCorners() const;
    /// The same corners in world space.
    std::array<Vector3, 4> WorldCorners() const;

    /// Anchors the rect to one parent edge, `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Gives the rect this size along the axis without moving its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Recomputes the local position from the anchors now (normally automatic).
    void ForceUpdateRectTransforms();

    /// Raised after the rect changed size or pivot (through its own values or its parent's).
    Event<>& RectChanged() { return _rectChanged; }

    void Fields(FieldVisitor& v) override;
    void OnFieldsLoaded() override;

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    /// The point between the anchors (at the pivot's fractions) in the parent's space.
    Vector2 AnchorReference() const;
    void Recalculate();
    void NotifyDimensionsChanged();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    Vector2 _pivot{0.5f, 0.5f};

    /// The local x, y this component last wrote; anything else was written from outside.
    Vector2 _expectedLocal{0, 0};
    Rect _lastRect{-50, -50, 100, 100};
    /// False until the local position has been tied to the anchored position once.
    bool _synced = false;
    Ref<Transform> _lastParent;
    Event<> _rectChanged;
    int _depth = 0;
};

}  // namespace Engine
