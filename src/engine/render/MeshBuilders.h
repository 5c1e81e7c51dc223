#pragma once
// MeshBuilders: shapes made of more than boxes, with normals and texture coordinates, built in
// code or named by a MeshFilter in a scene or prefab file:
//
//   {"type": "MeshFilter", "fields": {"_builder": "Lathe",
//       "_builderParams": {"profile": [[0, 0], [0.4, 0], [0.3, 0.6], [0, 0.7]], "segments": 20}}}
//
// Shapes (Y up, in metres, front faces wind clockwise seen from outside as every mesh):
//   Lathe       `profile` points (radius, height) from the bottom up, turned about Y through
//               `sweep` degrees in `segments` steps; joints sharper than 40 degrees stay hard
//   Extrusion   a closed `outline` in X/Y (either winding, not crossing itself) pushed `depth`
//               along Z, centred, with both caps
//   RoundedBox  a box of `size` with edges and corners rounded by `radius` in `segments` steps
//   Torus       a ring of `radius` about Y, its tube `tube` thick (radius), `segments` x `sides`
//   Cone        `radius` at the bottom to `topRadius` at the top (0: a point), `height`, centred
//   Wedge       a ramp in a box of `size`: full height at +Z, down to nothing at -Z
// Every shape also takes `occlusion` (0 off .. 1): ambient occlusion baked into the vertex
// colours, darker towards the bottom and on faces turned down, so things sit on the ground.
// Meshes named by a filter are shared per shape and parameter set (never destroy them); the
// functions returning unique_ptr give the caller its own.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"

namespace Engine {

enum class MeshBuilderType { None = 0, Lathe, Extrusion, RoundedBox, Torus, Cone, Wedge };
ENGINE_ENUM(MeshBuilderType, None, Lathe, Extrusion, RoundedBox, Torus, Cone, Wedge)

/// Every builder's parameters in one reflected set; each shape reads the ones it needs.
struct MeshBuilderParams {
    std::vector<Vector2> profile;
    std::vector<Vector2> outline;
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float topRadius = 0.0f;
    float tube = 0.15f;
    float height = 1.0f;
    float depth = 1.0f;
    float sweep = 360.0f;
    int segments = 24;
    int sides = 12;
    float occlusion = 0.0f;

    void Fields(FieldVisitor& v);
    /// A text naming the shape and every value it reads, equal for equal meshes.
    std::string Key(MeshBuilderType type) const;
};

namespace MeshBuilders {

std::unique_ptr<Mesh> Lathe(std::span<const Vector2> profile, int segments = 24, float sweepDegrees = 360.0f);
std::unique_ptr<Mesh> Extrusion(std::span<const Vector2> outline, float depth);
std::unique_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 4);
std::unique_ptr<Mesh> Torus(float radius, float tube, int segments = 24, int sides = 12);
std::unique_ptr<Mesh> Cone(float bottomRadius, float topRadius, float height, int segments = 24);
std::unique_ptr<Mesh> Wedge(const Vector3& size);

/// Darkens the vertex colours (white where the mesh has none) by up to `strength` (0..1) towards
/// the bottom of the mesh's bounds and on faces turned down: cheap baked ambient occlusion.
void BakeOcclusion(Mesh& mesh, float strength);
/// Builds `type` from its parameters; nullptr (and `error` says why) when they make no shape.
std::unique_ptr<Mesh> Build(MeshBuilderType type, const MeshBuilderParams& params, std::string& error);
/// The shared mesh for this shape and parameter set, built on first use; nullptr as Build.
Mesh* Shared(MeshBuilderType type, const MeshBuilderParams& params, std::string& error);
/// How many different shared meshes exist (for tests).
std::size_t SharedCount();

}  // namespace MeshBuilders
}  // namespace Engine
