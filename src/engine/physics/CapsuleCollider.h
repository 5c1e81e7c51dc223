#pragma once
// CapsuleCollider: a capsule along one local axis (`direction` 0 = X, 1 = Y, 2 = Z). `height` is the
// total length, caps included; a height below twice the radius makes a sphere.
#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule collider.
class CapsuleCollider : public Collider {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& c);
    float Radius() const { return _radius; }
    void SetRadius(float r);
    /// Total length along the capsule's axis.
    float Height() const { return _height; }
    void SetHeight(float h);
    /// 0 = X, 1 = Y, 2 = Z; other values are read as Y.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

    void Fields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

private:
    Vector3 _center{0, 0, 0};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace Engine
