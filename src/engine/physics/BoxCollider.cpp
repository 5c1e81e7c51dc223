/*
 * Keeps a box's centre and full edge lengths and hands both over through Describe. Each setter
 * marks the shape changed, so the simulation rebuilds it before its next step or query.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

ENGINE_COMPONENT(BoxCollider)

void BoxCollider::SetCenter(const Vector3& c) {
    _center = c;
    MarkShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    _size = s;
    MarkShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("_center", _center);
    v("_size", _size);
}

detail::ShapeDesc BoxCollider::Describe() const {
    detail::ShapeDesc d;
    d.type = detail::ShapeDesc::Type::Box;
    d.center = _center;
    d.size = _size;
    return d;
}

}  // namespace Engine
