#pragma once
// Transform: position, rotation and scale of a GameObject, relative to its parent. World values
// are derived through the parent chain and cached until something above changes.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    // ---- hierarchy ----
    Transform* Parent() const;
    /// Moves the object under `parent` (nullptr: to the root of its scene). With
    /// `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    std::vector<Transform*> Children() const;
    /// Finds a descendant by name or by a path of names ("Body/Head").
    Transform* Find(std::string_view path) const;
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // ---- local pose ----
    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);

    // ---- world pose ----
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// World scale, ignoring skew.
    Vector3 LossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    /// Turns the transform so its forward is `forward`.
    void SetForward(const Vector3& forward);

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vectors::Up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vectors::Up);
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

    /// Set whenever the pose (or an ancestor's) changes; consumers clear it.
    bool HasChanged() const { return _hasChanged; }
    void SetHasChanged(bool v) { _hasChanged = v; }
    /// Bumped on every change of this transform's world pose.
    std::uint64_t Version() const { return _version; }

    void Fields(FieldVisitor& v) override;
    void OnFieldsLoaded() override;
    bool HasEnabledSwitch() const override { return false; }

protected:
    /// Called after this transform's world pose changed (itself or through an ancestor).
    virtual void OnTransformChanged() {}
    /// Called when the parent changed (RectTransform recomputes its rect).
    virtual void OnParentChanged() {}
    void MarkDirty();

private:
    friend class GameObject;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Matrix4x4 _localToWorld{1.0f};
    mutable bool _dirty = true;
    bool _hasChanged = true;
    std::uint64_t _version = 1;
};

}  // namespace Engine
