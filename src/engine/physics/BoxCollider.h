#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's local space (scaled with it).
#include "engine/physics/Collider.h"

namespace Engine {

/// An oriented box collider.
class BoxCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& c);
    /// Full edge lengths in local space.
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& s);

    void Fields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

private:
    Vector3 _center{0, 0, 0};
    Vector3 _size{1, 1, 1};
};

}  // namespace Engine
