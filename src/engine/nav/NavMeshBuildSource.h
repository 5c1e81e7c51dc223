#pragma once
// Geometry for baking navigation meshes. A surface asks every registered provider for the triangles
// under it; providers are how other modules contribute without nav depending on them:
//
//   NavMeshBuildSources::Register("physics", [](const NavMeshCollectContext& ctx, std::vector<NavMeshBuildSource>& out) {
//       for (GameObject* root : ctx.roots)
//           for (BoxCollider* box : root->GetComponentsInChildren<BoxCollider>())
//               if (ctx.Accepts(box->GetGameObject())) out.push_back(NavMeshBuildSource::Box(box->GetTransform()->LocalToWorldMatrix(), box->Center(), box->Size()));
//   });
//
// NavMeshSourceBox is the navigation module's own source: a box (walkable floor, obstacle or an area
// of another cost) that needs no collider or renderer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class GameObject;

/// Navigation areas: 0 Walkable, 1 Not Walkable (carves nothing walkable), 2 Jump, 3..31 free.
namespace NavMeshAreas {
inline constexpr int Walkable = 0;
inline constexpr int NotWalkable = 1;
inline constexpr int Jump = 2;
inline constexpr int Count = 32;
/// Every area.
inline constexpr int AllAreas = -1;
}  // namespace NavMeshAreas

/// Triangles in world space with the area their walkable faces get.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    /// Three indices per triangle, counter-clockwise seen from the walkable side (+Y up).
    std::vector<int> indices;
    int area = NavMeshAreas::Walkable;

    /// A box of `size` centred at `center` in the space `localToWorld` maps from.
    static NavMeshBuildSource Box(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size, int area = NavMeshAreas::Walkable);
    /// Appends triangles (already in world space).
    void AddTriangles(const std::vector<Vector3>& worldVertices, const std::vector<int>& triangleIndices);
};

/// What a surface collects from: the roots to search (the surface's object, or every loaded root),
/// which layers count, and whether render meshes or physics colliders are wanted.
struct NavMeshCollectContext {
    enum class Geometry { RenderMeshes = 0, PhysicsColliders = 1 };
    std::vector<GameObject*> roots;
    std::uint32_t layerMask = 0xFFFFFFFFu;
    Geometry geometry = Geometry::PhysicsColliders;
    int defaultArea = NavMeshAreas::Walkable;
    /// True for an active object on a layer in the mask.
    bool Accepts(const GameObject* object) const;
};

class NavMeshBuildSources {
public:
    using Provider = std::function<void(const NavMeshCollectContext&, std::vector<NavMeshBuildSource>&)>;
    /// Adds (or replaces, by name) a provider of geometry.
    static void Register(std::string name, Provider provider);
    static void Unregister(const std::string& name);
    /// Runs every provider.
    static std::vector<NavMeshBuildSource> Collect(const NavMeshCollectContext& context);
};

/// A box that is baked into navigation meshes as geometry of its area.
class NavMeshSourceBox : public Component {
public:
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; }
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& s) { _size = s; }
    int Area() const { return _area; }
    void SetArea(int area) { _area = area; }
    /// The box in world space.
    NavMeshBuildSource ToSource() const;

    void Fields(FieldVisitor& v) override;

private:
    Vector3 _center{0, 0, 0};
    Vector3 _size{1, 1, 1};
    int _area = NavMeshAreas::Walkable;
};

}  // namespace Engine
