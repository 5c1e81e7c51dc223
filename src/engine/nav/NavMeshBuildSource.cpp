/*
 * Turns boxes and raw triangle lists into world-space geometry for navigation bakes, and keeps the
 * table of named providers that supply it. Collect hands each registered provider the same context
 * and one shared output list, so contributions accumulate. NavMeshSourceBox plugs in through that
 * same table: its provider is registered during static initialisation, searches the context's
 * roots and emits a box per accepted component.
 */
#include "engine/nav/NavMeshBuildSource.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
// A function-local static is built on first use, so providers registered from other files' static
// initialisers find a live map whatever order those files initialise in.
std::map<std::string, NavMeshBuildSources::Provider>& Providers() {
    static std::map<std::string, NavMeshBuildSources::Provider> providers;
    return providers;
}
}  // namespace

NavMeshBuildSource NavMeshBuildSource::Box(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size, int area) {
    NavMeshBuildSource s;
    s.area = area;
    Vector3 h = glm::abs(size) * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the x, y and z side, and the face table relies on that
        // numbering: corner 5 (binary 101) is +x, -y, +z.
        Vector3 local = center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        s.vertices.push_back(Vector3(localToWorld * Vector4(local, 1.0f)));
    }
    // Faces wound counter-clockwise seen from outside (Recast keeps faces whose normal points up).
    static const int faces[12][3] = {
        {2, 6, 7}, {2, 7, 3},  // top (+y)
        {0, 1, 5}, {0, 5, 4},  // bottom
        {0, 2, 3}, {0, 3, 1},  // -z
        {4, 5, 7}, {4, 7, 6},  // +z
        {0, 4, 6}, {0, 6, 2},  // -x
        {1, 3, 7}, {1, 7, 5},  // +x
    };
    // A mirrored transform flips winding; flip back so tops stay tops.
    bool mirrored = glm::determinant(Matrix4x4(localToWorld)) < 0;
    for (auto& f : faces) {
        s.indices.push_back(f[0]);
        s.indices.push_back(mirrored ? f[2] : f[1]);
        s.indices.push_back(mirrored ? f[1] : f[2]);
    }
    return s;
}

void NavMeshBuildSource::AddTriangles(const std::vector<Vector3>& worldVertices, const std::vector<int>& triangleIndices) {
    int base = int(vertices.size());
    vertices.insert(vertices.end(), worldVertices.begin(), worldVertices.end());
    for (std::size_t i = 0; i + 2 < triangleIndices.size(); i += 3) {
        int a = triangleIndices[i], b = triangleIndices[i + 1], c = triangleIndices[i + 2];
        // Indices count from the start of worldVertices, so they are checked against its size
        // before base is added: with 8 vertices already stored, triangle 0, 1, 2 becomes 8, 9, 10.
        int n = int(worldVertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a broken mesh loses only that triangle
        indices.push_back(base + a);
        indices.push_back(base + b);
        indices.push_back(base + c);
    }
}

bool NavMeshCollectContext::Accepts(const GameObject* object) const {
    // The clamp keeps the shift within 32 bits: layer 5 tests bit 5, and layer 40 would test bit
    // 31.
    return object && object->ActiveInHierarchy() && (layerMask & (1u << std::clamp(object->Layer(), 0, 31))) != 0;
}

void NavMeshBuildSources::Register(std::string name, Provider provider) { Providers()[std::move(name)] = std::move(provider); }
void NavMeshBuildSources::Unregister(const std::string& name) { Providers().erase(name); }

std::vector<NavMeshBuildSource> NavMeshBuildSources::Collect(const NavMeshCollectContext& context) {
    std::vector<NavMeshBuildSource> out;
    // Runs in name order, not registration order. A provider must not unregister itself here,
    // since that would erase the entry being iterated.
    for (auto& [name, provider] : Providers())
        if (provider) provider(context, out);
    return out;
}

NavMeshBuildSource NavMeshSourceBox::ToSource() const {
    return NavMeshBuildSource::Box(GetTransform()->LocalToWorldMatrix(), _center, _size, _area);
}

void NavMeshSourceBox::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_center", _center);
    v("_size", _size);
    v("_area", _area);
}

ENGINE_COMPONENT(NavMeshSourceBox)

namespace {
[[maybe_unused]] const bool boxProviderRegistered = [] {
    // ctx.geometry is not consulted, so these boxes are baked in both geometry modes.
    NavMeshBuildSources::Register("NavMeshSourceBox", [](const NavMeshCollectContext& ctx, std::vector<NavMeshBuildSource>& out) {
        for (GameObject* root : ctx.roots) {
            if (!root) continue;
            for (NavMeshSourceBox* box : root->GetComponentsInChildren<NavMeshSourceBox>())
                if (ctx.Accepts(box->GetGameObject())) out.push_back(box->ToSource());
        }
    });
    return true;
}();
}  // namespace

}  // namespace Engine
