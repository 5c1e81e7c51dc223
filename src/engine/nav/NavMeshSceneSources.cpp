// The scene's own geometry for navigation bakes: physics colliders ("physics") and drawn meshes
// ("render"), registered as build-source providers. A surface picks one of the two through its
// context; the other provider contributes nothing.
//
// Colliders are placed exactly as the simulation places them (the shape's centre moved by the
// transform's absolute scale, then rotated), so what blocks a body blocks an agent. Spheres and
// capsules bake as the boxes around them: Recast voxelises at agent-radius resolution, so the
// corners cost little and keep the obstacle conservative. Triggers, the character controller's
// capsule and disabled colliders are no obstacles.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
namespace {

/// The pose of a collider's shape in the world, and the scale its sizes take.
struct ShapePose {
    Matrix4x4 rigid{1.0f};  // rotation and translation only
    Vector3 scale{1.0f};
};

ShapePose PoseOf(const Collider& collider, const Vector3& center) {
    const Transform* t = collider.GetTransform();
    ShapePose pose;
    pose.scale = glm::abs(t->LossyScale());
    const Quaternion rotation = t->Rotation();
    const Vector3 position = t->Position() + rotation * (center * pose.scale);
    pose.rigid = glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation);
    return pose;
}

std::optional<NavMeshBuildSource> FromMesh(const MeshCollider& mesh) {
    const auto& local = mesh.Vertices();
    if (local.empty()) return std::nullopt;
    const ShapePose pose = PoseOf(mesh, Vector3(0));
    std::vector<Vector3> world;
    world.reserve(local.size());
    for (const Vector3& v : local) world.push_back(Vector3(pose.rigid * Vector4(v * pose.scale, 1.0f)));
    NavMeshBuildSource source;
    source.AddTriangles(world, mesh.Indices());
    if (source.indices.empty() && mesh.Convex()) {
        // A convex collider needs no indices; its hull still blocks, so its box stands in.
        Vector3 lo = local.front(), hi = local.front();
        for (const Vector3& v : local) lo = glm::min(lo, v), hi = glm::max(hi, v);
        const ShapePose centred = PoseOf(mesh, (lo + hi) * 0.5f);
        return NavMeshBuildSource::Box(centred.rigid, Vector3(0), (hi - lo) * centred.scale);
    }
    if (source.indices.empty()) return std::nullopt;
    return source;
}

/// The collider as triangles in world space; nothing for shapes the bake ignores.
std::optional<NavMeshBuildSource> FromCollider(const Collider& collider) {
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const ShapePose pose = PoseOf(collider, box->Center());
        return NavMeshBuildSource::Box(pose.rigid, Vector3(0), box->Size() * pose.scale);
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const ShapePose pose = PoseOf(collider, sphere->Center());
        const float radius = std::fabs(sphere->Radius()) * std::max({pose.scale.x, pose.scale.y, pose.scale.z});
        return NavMeshBuildSource::Box(pose.rigid, Vector3(0), Vector3(2 * radius));
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const ShapePose pose = PoseOf(collider, capsule->Center());
        const int axis = (capsule->Direction() >= 0 && capsule->Direction() <= 2) ? capsule->Direction() : 1;
        const Vector3& s = pose.scale;
        const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        const float radius = std::fabs(capsule->Radius()) * across;
        Vector3 size(2 * radius);
        size[axis] = std::max(std::fabs(capsule->Height() * s[axis]), 2 * radius);
        return NavMeshBuildSource::Box(pose.rigid, Vector3(0), size);
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) return FromMesh(*mesh);
    return std::nullopt;
}

void CollectColliders(const NavMeshCollectContext& ctx, std::vector<NavMeshBuildSource>& out) {
    if (ctx.geometry != NavMeshCollectContext::Geometry::PhysicsColliders) return;
    for (GameObject* root : ctx.roots) {
        if (!root) continue;
        for (Collider* collider : root->GetComponentsInChildren<Collider>()) {
            if (!collider->Enabled() || collider->IsTrigger() || collider->IsController()) continue;
            if (!ctx.Accepts(collider->GetGameObject())) continue;
            if (auto source = FromCollider(*collider)) out.push_back(std::move(*source));
        }
    }
}

void CollectRenderMeshes(const NavMeshCollectContext& ctx, std::vector<NavMeshBuildSource>& out) {
    if (ctx.geometry != NavMeshCollectContext::Geometry::RenderMeshes) return;
    for (GameObject* root : ctx.roots) {
        if (!root) continue;
        for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>()) {
            if (!renderer->Enabled() || !ctx.Accepts(renderer->GetGameObject())) continue;
            const Mesh* mesh = renderer->DrawMesh();
            if (!mesh || mesh->VertexCount() == 0) continue;
            const Matrix4x4& toWorld = renderer->GetTransform()->LocalToWorldMatrix();
            std::vector<Vector3> world;
            world.reserve(mesh->Vertices().size());
            for (const Vector3& v : mesh->Vertices()) world.push_back(Vector3(toWorld * Vector4(v, 1.0f)));
            // A mirrored object shows its faces wound the other way round; keep tops facing up.
            const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
            std::vector<int> indices;
            for (std::uint32_t i : mesh->Triangles()) indices.push_back(i > 0x7FFFFFFFu ? -1 : int(i));
            if (mirrored)
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
            NavMeshBuildSource source;
            source.AddTriangles(world, indices);
            if (!source.indices.empty()) out.push_back(std::move(source));
        }
    }
}

[[maybe_unused]] const bool registered = [] {
    NavMeshBuildSources::Register("physics", CollectColliders);
    NavMeshBuildSources::Register("render", CollectRenderMeshes);
    return true;
}();

}  // namespace
}  // namespace Engine
