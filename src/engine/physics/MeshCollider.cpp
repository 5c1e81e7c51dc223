/*
 * Stores triangle data and a convex flag and hands them out as a shape description; each setter
 * ends with MarkShapeChanged so the change is noticed.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

ENGINE_COMPONENT(MeshCollider)

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    MarkShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    _convex = convex;
    MarkShapeChanged();
}

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("_convex", _convex);
    v("_vertices", _vertices);
    v("_indices", _indices);
}

detail::ShapeDesc MeshCollider::Describe() const {
    detail::ShapeDesc d;
    d.type = _convex ? detail::ShapeDesc::Type::ConvexMesh : detail::ShapeDesc::Type::TriangleMesh;
    // Points at the member vectors without copying, so the description must not outlive this
    // collider.
    d.vertices = &_vertices;
    d.indices = &_indices;
    return d;
}

}  // namespace Engine
