#pragma once
// SphereCollider: a sphere of `radius` around `center`; the radius scales with the largest axis of
// the object's scale.
#include "engine/physics/Collider.h"

namespace Engine {

/// A sphere collider.
class SphereCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& c);
    float Radius() const { return _radius; }
    void SetRadius(float r);

    void Fields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

private:
    Vector3 _center{0, 0, 0};
    float _radius = 0.5f;
};

}  // namespace Engine
