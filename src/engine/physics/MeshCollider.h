#pragma once
// MeshCollider: a collider made from a vertex list and a triangle index list (three indices per
// triangle), in the object's local space.
//
// Convex: the hull of the vertices (the indices are not needed); it can move with a body.
// Not convex: the triangles themselves, for static level geometry. A non-convex mesh under a rigid
// body is simulated as its hull, since moving triangle soups do not collide reliably.
// Broken data (an index out of range, a count not a multiple of three, no vertices) is logged as
// an error naming the object, and the collider stays inert.
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

/// A collider built from triangle data.
class MeshCollider : public Collider {
public:
    /// Replaces the mesh data.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);

    void Fields(FieldVisitor& v) override;
    detail::ShapeDesc Describe() const override;

private:
    bool _convex = false;
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
};

}  // namespace Engine
