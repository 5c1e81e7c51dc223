/*
 * Stores a pose relative to the parent and derives world values by walking up the GameObject
 * hierarchy, which holds the parent and child links. World setters convert their input into the
 * parent's space and store only local values. Every pose change must end in MarkDirty, which
 * invalidates the cached matrix here and in all descendants; LocalToWorldMatrix then rebuilds it
 * on the next read.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::Parent() const {
    GameObject* go = GetGameObject();
    return go && go->ParentObject() ? go->ParentObject()->GetTransform() : nullptr;
}

// Does nothing when the parent is already the requested one, when there is no GameObject, or when
// the move would create a cycle. IsChildOf counts a transform as its own child, so parenting to
// itself is refused too.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    if (!go || parent == Parent()) return;
    if (parent && parent->IsChildOf(this)) return;
    // The world pose must be read before MoveTo, because afterwards Parent() leads to the new
    // parent and the old pose can no longer be derived.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Scene* scene = parent ? parent->GetGameObject()->GetScene() : go->GetScene();
    if (go->IsTemplate() && !go->ParentObject()) {
        // Template roots are owned by their maker; only parts of a template move freely.
        return;
    }
    go->MoveTo(parent ? parent->GetGameObject() : nullptr, scene ? scene : SceneDirectory::ForNewObjects());
    if (worldPositionStays) {
        if (parent) {
            Vector3 ps = parent->LossyScale();
            _localPosition = parent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
            // Divides out the new parent's scale per axis: a world scale of 6 under a parent scale
            // of 2 becomes a local 3. An axis where the parent's scale is 0 gets 0 instead of a
            // division by zero.
            _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0, ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    // Needed even when the local pose is kept, since the same local values under another parent
    // give a different world pose.
    MarkDirty();
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject()->ChildObjects().size()); }

Transform* Transform::GetChild(int index) const {
    auto& children = GetGameObject()->ChildObjects();
    if (index < 0 || index >= static_cast<int>(children.size())) throw IndexOutOfRangeException("Transform child out of bounds");
    return children[index]->GetTransform();
}

std::vector<Transform*> Transform::Children() const {
    std::vector<Transform*> out;
    for (auto& c : GetGameObject()->ChildObjects()) out.push_back(c->GetTransform());
    return out;
}

// Walks one path segment per pass and looks only at direct children, so "Body/Head" finds a child
// Body and then its child Head. Among siblings of the same name the first wins. An empty path
// returns this transform, and a segment without a match returns nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (auto& c : current->GetGameObject()->ChildObjects())
            if (c->Name() == part) {
                next = c->GetTransform();
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return const_cast<Transform*>(t);
}

// The walk starts at this transform itself, so t->IsChildOf(t) is true.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const { return GetGameObject()->SiblingIndexInternal(); }
void Transform::SetSiblingIndex(int index) { GetGameObject()->SetSiblingIndexInternal(index); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Recurses into the children even if they are already dirty, so each change bumps every
// descendant's version and calls its hook. The flags are set before OnTransformChanged, so an
// override that reads the world matrix gets a fresh one. The cost grows with the size of the
// subtree.
void Transform::MarkDirty() {
    _dirty = true;
    _hasChanged = true;
    ++_version;
    OnTransformChanged();
    if (GameObject* go = GetGameObject())
        for (auto& c : go->ChildObjects()) c->GetTransform()->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalised because the matrix and the inverse rotations expect a unit quaternion.
    _localRotation = glm::normalize(q);
    MarkDirty();
}
Vector3 Transform::LocalEulerAngles() const { return Rotations::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Rotations::Euler(d)); }
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (_dirty) {
        // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation
        // and position (5, 0, 0), the local point (1, 0, 0) lands on (7, 0, 0).
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Matrix4x4(1.0f), _localScale);
        Transform* p = Parent();
        // The recursion refreshes any dirty ancestor first, so clearing the flag below is correct
        // only because MarkDirty reaches all descendants.
        _localToWorld = p ? p->LocalToWorldMatrix() * local : local;
        _dirty = false;
    }
    return _localToWorld;
}
Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const {
    Transform* p = Parent();
    // Column 3 of the matrix holds the translation. A root's local position already is its world
    // position, so it needs no matrix.
    return p ? Vector3(LocalToWorldMatrix()[3]) : _localPosition;
}
void Transform::SetPosition(const Vector3& p) {
    Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(p) : p;
    MarkDirty();
}
Quaternion Transform::Rotation() const {
    Transform* p = Parent();
    // Composed from the quaternions rather than taken from the matrix, so scale does not leak into
    // the rotation.
    return p ? glm::normalize(p->Rotation() * _localRotation) : _localRotation;
}
void Transform::SetRotation(const Quaternion& q) {
    Transform* p = Parent();
    _localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * q : q);
    MarkDirty();
}
Vector3 Transform::EulerAngles() const { return Rotations::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Rotations::Euler(d)); }
// Sets both values before a single MarkDirty, so the subtree is notified once and the hook never
// sees a half-applied pose.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(p) : p;
    _localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * q : q);
    MarkDirty();
}
Vector3 Transform::LossyScale() const {
    Transform* p = Parent();
    // Multiplies the scales per axis up the chain and leaves rotation out.
    return p ? p->LossyScale() * _localScale : _localScale;
}

Vector3 Transform::Forward() const { return Rotation() * Vectors::Forward; }
Vector3 Transform::Right() const { return Rotation() * Vectors::Right; }
Vector3 Transform::Up() const { return Rotation() * Vectors::Up; }
void Transform::SetForward(const Vector3& f) { SetRotation(Rotations::LookRotation(f)); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(WorldToLocalMatrix() * Vector4(p, 1.0f)); }
// Uses rotation only, so length is kept; TransformVector also applies scale. Under a uniform scale
// of 2, a unit vector stays 1 long here and becomes 2 long there.
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
// The 0 as fourth component cancels the translation, as suits an offset rather than a point.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return Vector3(WorldToLocalMatrix() * Vector4(v, 0.0f)); }

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - Position();
    // A target at nearly the same position gives no usable direction, so the rotation is left as
    // it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(Rotations::LookRotation(d, up));
}
void Transform::LookAt(const Transform* target, const Vector3& up) {
    if (target) LookAt(target->Position(), up);
}

// In Self space the delta follows this transform's rotation but not its scale, so its length is in
// world units in both cases.
void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(Position() + delta);
    else
        SetPosition(Position() + TransformDirection(delta));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world axes.
void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    Quaternion q = Rotations::Euler(euler);
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion q = Rotations::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Rotations::AngleAxis(degrees, axis);
    Vector3 pos = Position();
    // Turns the offset from the pivot and then the orientation by the same rotation. Half a turn
    // about the Y axis through the origin takes (1, 0, 0) to (-1, 0, 0).
    SetPositionAndRotation(point + q * (pos - point), q * Rotation());
}

void Transform::Fields(FieldVisitor& v) {
    v("_localPosition", _localPosition);
    v("_localRotation", _localRotation);
    v("_localScale", _localScale);
}

// Loading writes the fields directly and bypasses the setters, so their normalising and MarkDirty
// are made up for here.
void Transform::OnFieldsLoaded() {
    _localRotation = glm::normalize(_localRotation);
    MarkDirty();
}

}  // namespace Engine
ENGINE_COMPONENT(Engine::Transform)
