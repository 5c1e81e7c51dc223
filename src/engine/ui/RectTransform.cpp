/*
 * Keeps a rect given by anchors, pivot, size delta and anchored position in step with the local
 * position of the underlying Transform. Layout setters store their value and call Recalculate,
 * which writes the local position and, when the rect itself changed, recalculates child rects and
 * then notifies listeners. OnTransformChanged works the other way and turns an outside position
 * write into an anchored position. _expectedLocal tells the two directions apart, so it has to be
 * set before each SetLocalPosition made here.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/InlineList.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {
namespace {
/// Deep enough for any real UI; a listener that keeps resizing its own rect stops here.
constexpr int MaxRecalculationDepth = 64;

template <class Fn>
void ForEachUIBehaviour(GameObject* go, Fn&& fn) {
    if (!go || go->IsTemplate()) return;
    // Copy: a notification may add or remove components.
    detail::InlineList<Ref<UIBehaviour>, 16> list;
    for (auto& c : go->Components())
        if (auto* b = detail::InterfaceCast<UIBehaviour>(c.get())) list.push_back(Ref<UIBehaviour>(b));
    // Active state is tested just before each call, so a behaviour that an earlier one disabled or
    // destroyed is skipped.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (UIBehaviour* b = list[i].Get(); b && b->IsActiveAndEnabled()) SafeInvoke([&] { fn(*b); });
}
}  // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

RectTransform* RectTransform::Of(const GameObject* go) { return go ? detail::InterfaceCast<RectTransform>(go->GetTransform()) : nullptr; }

GameObject* RectTransform::CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rt = go->AddComponent<RectTransform>();
    // Centred on its anchors, however the parent's pivot lies.
    rt->SetAnchoredPosition({0, 0});
    // SetAnchoredPosition returns early when the value is already zero, so this makes sure the
    // local position and rect are computed in any case.
    rt->ForceUpdateRectTransforms();
    if (parent) go->SetLayer(parent->GetGameObject()->Layer());
    return go;
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (v == _anchorMin) return;
    _anchorMin = v;
    Recalculate();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    if (v == _anchorMax) return;
    _anchorMax = v;
    Recalculate();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (v == _anchoredPosition) return;
    _anchoredPosition = v;
    Recalculate();
}
Vector3 RectTransform::AnchoredPosition3D() const { return {_anchoredPosition.x, _anchoredPosition.y, LocalPosition().z}; }
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    _anchoredPosition = {v.x, v.y};
    // Skips Recalculate because GetRect does not depend on the anchored position: neither the size
    // nor the children's anchor references change, and only the local position, including z, has
    // to be written.
    Vector2 local = AnchorReference() + _anchoredPosition;
    _expectedLocal = local;
    _synced = true;
    SetLocalPosition({local.x, local.y, v.z});
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    Recalculate();
}
void RectTransform::SetPivot(const Vector2& v) {
    if (v == _pivot) return;
    _pivot = v;
    Recalculate();
}

// With anchored position 10, size delta 100 and pivot 0.5 on one axis, the offsets are -40 and 60.
Vector2 RectTransform::OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
Vector2 RectTransform::OffsetMax() const { return _anchoredPosition + _sizeDelta * (Vector2(1, 1) - _pivot); }

void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 offset = v - OffsetMin();
    if (offset == Vector2(0, 0)) return;
    // Moves only the lower-left offset. From offsets -40 and 60 with pivot 0.5, setting -20 gives
    // offset 20, size delta 80 and anchored position 20, so OffsetMax stays 60.
    _sizeDelta -= offset;
    _anchoredPosition += offset * (Vector2(1, 1) - _pivot);
    Recalculate();
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 offset = v - OffsetMax();
    if (offset == Vector2(0, 0)) return;
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    Recalculate();
}

Rect RectTransform::ParentRect() const {
    Transform* p = Parent();
    auto* rp = detail::InterfaceCast<RectTransform>(p);
    return rp ? rp->GetRect() : Rect{};
}

Rect RectTransform::GetRect() const {
    const Vector2 parentSize = ParentRect().Size();
    // The anchors take a share of the parent's size and the size delta is added to it: parent
    // width 200, anchors 0 to 1 and delta -20 give 180, and pivot 0.5 puts the left edge at -90.
    const Vector2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space from which the anchored position is measured: the pivot's place
// between the two anchors. For a parent spanning -100 to 100, anchors 0.25 and 0.75 and pivot 0
// give -50.
Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    return parent.Min() + parent.Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
    const Rect r = GetRect();
    return {Vector3{r.XMin(), r.YMin(), 0}, Vector3{r.XMin(), r.YMax(), 0}, Vector3{r.XMax(), r.YMax(), 0}, Vector3{r.XMax(), r.YMin(), 0}};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    auto corners = LocalCorners();
    const Matrix4x4& m = LocalToWorldMatrix();
    // The fourth component of 1 makes the matrix's translation apply to the corner.
    for (auto& c : corners) c = Vector3(m * Vector4(c, 1.0f));
    return corners;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Vector2 amin = _anchorMin, amax = _anchorMax, sd = _sizeDelta, ap = _anchoredPosition;
    amin[axis] = anchor;
    amax[axis] = anchor;
    sd[axis] = size;
    // The pivot is placed so that the near edge lies exactly `inset` inside the parent. At the
    // right edge, inset 10, size 50 and pivot 0.5 give -35, which puts the rect's right side at
    // -10.
    ap[axis] = end ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    if (amin == _anchorMin && amax == _anchorMax && sd == _sizeDelta && ap == _anchoredPosition) return;
    // All four values are stored before the single Recalculate, so listeners do not see a
    // half-applied rect.
    _anchorMin = amin, _anchorMax = amax, _sizeDelta = sd, _anchoredPosition = ap;
    Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 sd = _sizeDelta;
    // Removes the part the anchors already supply: for size 150 in a parent of 200 with anchors 0
    // to 1, the delta is -50.
    sd[i] = size - ParentRect().Size()[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(sd);
}

void RectTransform::ForceUpdateRectTransforms() { Recalculate(); }

// Listeners may change this rect again and re-enter here, so _depth counts the nesting and has to
// be lowered on the way out.
void RectTransform::Recalculate() {
    if (_depth >= MaxRecalculationDepth) {
        Debug::LogWarning("RectTransform '" + (GetGameObject() ? GetGameObject()->Name() : std::string()) +
                          "': its size keeps changing while it is being laid out; stopped.");
        return;
    }
    ++_depth;
    _synced = true;
    const Vector2 local = AnchorReference() + _anchoredPosition;
    const Vector3 lp = LocalPosition();
    _expectedLocal = local;
    if (lp.x != local.x || lp.y != local.y) SetLocalPosition({local.x, local.y, lp.z});
    const Rect r = GetRect();
    if (r != _lastRect) {
        // Stored before anyone is told, so a nested call that finds the same rect does not notify
        // again.
        _lastRect = r;
        if (GameObject* go = GetGameObject()) {
            // Children placed by anchors follow the new rect.
            detail::InlineList<Ref<RectTransform>, 32> children;
            for (auto& c : go->ChildObjects())
                if (auto* rt = detail::InterfaceCast<RectTransform>(c->GetTransform())) children.push_back(Ref<RectTransform>(rt));
            for (std::size_t i = 0; i < children.size(); ++i)
                if (RectTransform* rt = children[i].Get()) rt->Recalculate();
        }
        // Runs after the children are recalculated, so listeners here read child rects that
        // already fit the new size.
        NotifyDimensionsChanged();
    }
    --_depth;
}

void RectTransform::NotifyDimensionsChanged() {
    ForEachUIBehaviour(GetGameObject(), [](UIBehaviour& b) { b.OnRectTransformDimensionsChange(); });
    SafeInvoke([&] { _rectChanged.Invoke(); });
}

void RectTransform::OnTransformChanged() {
    // A write of the local or world position from outside: the anchored position follows it.
    // Objects being read from a file are templates whose positions are not final until their
    // fields are loaded; there the anchored position read from the file stays the truth.
    GameObject* go = GetGameObject();
    if (!go || go->IsTemplate()) return;
    const Vector3 lp = LocalPosition();
    if (!_synced) {
        // Just put in place of a plain Transform: the position it had becomes the anchored one,
        // and from now on the two stay in step.
        _synced = true;
        _expectedLocal = {lp.x, lp.y};
        _anchoredPosition = _expectedLocal - AnchorReference();
        return;
    }
    // Writes made by this class match _expectedLocal and are ignored; taking them back through the
    // subtraction could shift the anchored position by rounding.
    if (lp.x != _expectedLocal.x || lp.y != _expectedLocal.y) {
        _expectedLocal = {lp.x, lp.y};
        _anchoredPosition = _expectedLocal - AnchorReference();
    }
}

void RectTransform::OnParentChanged() {
    Transform* parent = Parent();
    Transform* old = _lastParent.Get();
    _lastParent.Reset(parent);
    // The anchored position is kept across the move, so the local position is worked out anew
    // against the new parent's rect.
    Recalculate();
    if (GameObject* go = GetGameObject()) {
        go->ForEachInHierarchy([](GameObject* g) {
            ForEachUIBehaviour(g, [](UIBehaviour& b) {
                b.OnTransformParentChanged();
                b.OnCanvasHierarchyChanged();
            });
            return true;
        });
    }
    // The old parent is told only if it still exists and differs from the new one, so a call with
    // an unchanged parent notifies it once.
    if (old && old != parent) ForEachUIBehaviour(old->GetGameObject(), [](UIBehaviour& b) { b.OnTransformChildrenChanged(); });
    if (parent) ForEachUIBehaviour(parent->GetGameObject(), [](UIBehaviour& b) { b.OnTransformChildrenChanged(); });
}

void RectTransform::Fields(FieldVisitor& v) {
    Transform::Fields(v);
    v("_anchorMin", _anchorMin);
    v("_anchorMax", _anchorMax);
    v("_anchoredPosition", _anchoredPosition);
    v("_sizeDelta", _sizeDelta);
    v("_pivot", _pivot);
}

void RectTransform::OnFieldsLoaded() {
    // The anchored position wins over a local position read from the same file.
    const Vector2 local = AnchorReference() + _anchoredPosition;
    _expectedLocal = local;
    _synced = true;
    SetLocalPosition({local.x, local.y, LocalPosition().z});
    Transform::OnFieldsLoaded();
    // The write above sets only the position; this also updates _lastRect, brings the children
    // along and notifies if the loaded rect differs.
    Recalculate();
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::RectTransform)
