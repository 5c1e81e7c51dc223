/*
 * Builds meshes from a few numbers or a 2D outline, and keeps shared ones in a cache keyed by
 * their parameters. Shared turns the parameters into a text key, returns the cached mesh on a
 * match, and otherwise calls Build, which picks the shape function and then bakes occlusion into
 * the vertex colours if asked. Lathe, Extrusion, RoundedBox and Torus collect vertices in a
 * Builder, which also settles the winding; Cone runs through Lathe and Wedge through Extrusion.
 * Bad input gives nullptr, and Build adds the error text. Key has to cover whatever changes the
 * resulting mesh, since the cache compares nothing else.
 */
#include "engine/render/MeshBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/Log.h"

namespace Engine {

// Hands each parameter to the visitor under a text name. A new parameter that shapes the mesh has
// to be added to Key as well, or two different shapes would share one cached mesh.
void MeshBuilderParams::Fields(FieldVisitor& v) {
    v("profile", profile);
    v("outline", outline);
    v("size", size);
    v("radius", radius);
    v("topRadius", topRadius);
    v("tube", tube);
    v("height", height);
    v("depth", depth);
    v("sweep", sweep);
    v("segments", segments);
    v("sides", sides);
    v("occlusion", occlusion);
}

namespace {

// %a writes the exact value in hexadecimal, so two floats that differ only in the last bit still
// give different keys; a rounded decimal could merge them. The longest float in this form fits
// well within 32 characters.
void AppendFloat(std::string& out, float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%a,", static_cast<double>(f));
    out += buf;
}
// The brackets mark where the point list ends, so a number that follows it cannot be read as
// another point.
void AppendPoints(std::string& out, const std::vector<Vector2>& pts) {
    out += '[';
    for (const Vector2& p : pts) AppendFloat(out, p.x), AppendFloat(out, p.y);
    out += ']';
}

// Limits a division count to lo..256: 300 becomes 256 and 1 becomes 3. Key uses the same limits as
// the builders, so counts that give the same mesh also give the same key.
int ClampSegments(int n, int lo = 3) { return std::clamp(n, lo, 256); }

/// Collects vertices and triangles; a triangle is turned to face where its vertices' normals point.
struct Builder {
    // The three vertex lists grow together in Add and stay equally long; idx refers to positions
    // in them.
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;

    // Returns the new vertex's index, to be passed on to Tri or Quad.
    std::uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // Because the summed vertex normals decide the winding, callers may pass the corners in either
    // order, but the normals must already point outward.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        // The cross product's length is twice the area, so this drops triangles smaller than about
        // 5e-8 square units.
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole or a zero-length edge)
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must go round the edge in order, as the split runs from a to c. Where two
    // neighbouring corners coincide, as at the pole of a lathe, one half is dropped by Tri and the
    // other closes the surface.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the lists into a new mesh, which leaves the builder spent. Vertices go first because
    // SetNormals compares its count with theirs and SetTriangles checks the indices against them;
    // the latter also computes the bounds.
    std::unique_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_unique<Mesh>();
        m->SetName(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(idx));
        return m;
    }
};

/// Normals of a 2D polyline's segments, and whether each inner joint is smooth.
struct Polyline {
    std::vector<Vector2> segmentNormal;
    std::vector<bool> smoothJoint;  // per point; ends of an open line are never smooth
    std::vector<float> along;       // length from the start, per point
};

/// `outwardSign` picks which side of the travel direction the normals face.
Polyline Analyse(std::span<const Vector2> pts, bool closed, float outwardSign) {
    // Needs at least two points, which the callers check first. Segment i runs from point i to the
    // next one; a closed line has one more segment, from the last point back to the first.
    Polyline out;
    const std::size_t n = pts.size();
    const std::size_t segs = closed ? n : n - 1;
    out.segmentNormal.resize(segs);
    // There is one entry more than there are points, for the full length of a closed line. On an
    // open line that last entry stays 0, so its total length is at index n - 1.
    out.along.assign(n + 1, 0.0f);
    for (std::size_t i = 0; i < segs; ++i) {
        const Vector2 d = pts[(i + 1) % n] - pts[i];
        const float len = glm::length(d);
        // (d.y, -d.x) is the direction turned to its right: travel along (0, 1) gives (1, 0). A
        // zero-length segment gets a zero normal instead of a division by zero.
        out.segmentNormal[i] = len > 0 ? Vector2(d.y, -d.x) * (outwardSign / len) : Vector2(0);
        out.along[i + 1] = out.along[i] + len;
    }
    // Joints that turn by up to 40 degrees are smooth, a cosine of about 0.766 or more. A 24-sided
    // ring turns 15 degrees per joint (0.966) and shades round; a square corner gives 0 and stays
    // sharp.
    const float crease = std::cos(40.0f * Mathf::Deg2Rad);
    out.smoothJoint.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!closed && (i == 0 || i == n - 1)) continue;
        // Compares the segment arriving at the point with the one leaving it; at point 0 of a
        // closed line the arriving one is the last. A zero-length segment gives a dot product of
        // 0, so repeating a point makes a hard edge there.
        const Vector2 a = out.segmentNormal[(i + segs - 1) % segs], b = out.segmentNormal[i % segs];
        out.smoothJoint[i] = glm::dot(a, b) >= crease;
    }
    return out;
}

/// The normal at point `p` (index) for segment `s`: averaged with the neighbour over a smooth joint.
Vector2 JointNormal(const Polyline& line, std::size_t p, std::size_t s, std::size_t other) {
    // At a sharp joint each segment keeps its own normal, which makes the edge visible. At a
    // smooth one both segments reach the same average: (1, 0) and (0.8, 0.6) give about (0.949,
    // 0.316).
    if (!line.smoothJoint[p]) return line.segmentNormal[s];
    Vector2 m = line.segmentNormal[s] + line.segmentNormal[other];
    const float len = glm::length(m);
    return len > 1e-6f ? m / len : line.segmentNormal[s];
}

// Sums the cross products of neighbouring points, closing the loop; the result is positive for
// counter-clockwise order. (0,0), (1,0), (1,1) gives 0.5, and the reverse order -0.5.
float SignedArea(std::span<const Vector2> pts) {
    float a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vector2 p = pts[i], q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

/// Triangles of a simple polygon given counter-clockwise, by ear clipping (indices into pts).
std::vector<std::uint32_t> Triangulate(std::span<const Vector2> pts) {
    std::vector<std::uint32_t> out, left(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) left[i] = static_cast<std::uint32_t>(i);
    // Positive when c lies to the left of the line from a to b, which is a convex corner in a
    // counter-clockwise polygon.
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    std::size_t guard = 0;
    // Each pass cuts off one corner or ends the loop. A pentagon takes two passes, and the three
    // corners left over make its third triangle.
    while (left.size() > 3 && guard++ < pts.size() * pts.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
            const Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
            // Straight corners are passed over too, since they would give a triangle without area.
            if (cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (std::uint32_t j : left) {
                if (j == ia || j == ib || j == ic) continue;
                const Vector2 p = pts[j];
                // Points on the triangle's edge count as inside, so an ear that touches another
                // remaining corner is not cut.
                if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what was found
    }
    // After an early stop more than three corners remain, and nothing is added for them.
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

}  // namespace

// The type number comes first, so equal numbers for different shapes stay apart. Only the
// parameters the shape uses are written: changing tube does not give a cone a second cache entry.
std::string MeshBuilderParams::Key(MeshBuilderType type) const {
    std::string k = std::to_string(static_cast<int>(type)) + ':';
    switch (type) {
        case MeshBuilderType::Lathe:
            AppendPoints(k, profile);
            AppendFloat(k, sweep);
            k += std::to_string(ClampSegments(segments));
            break;
        case MeshBuilderType::Extrusion:
            AppendPoints(k, outline);
            AppendFloat(k, depth);
            break;
        case MeshBuilderType::RoundedBox:
            AppendFloat(k, size.x), AppendFloat(k, size.y), AppendFloat(k, size.z), AppendFloat(k, radius);
            k += std::to_string(ClampSegments(segments, 1));
            break;
        case MeshBuilderType::Torus:
            AppendFloat(k, radius), AppendFloat(k, tube);
            k += std::to_string(ClampSegments(segments)) + ',' + std::to_string(ClampSegments(sides));
            break;
        case MeshBuilderType::Cone:
            AppendFloat(k, radius), AppendFloat(k, topRadius), AppendFloat(k, height);
            k += std::to_string(ClampSegments(segments));
            break;
        case MeshBuilderType::Wedge: AppendFloat(k, size.x), AppendFloat(k, size.y), AppendFloat(k, size.z); break;
        case MeshBuilderType::None: break;
    }
    // Follows Build and BakeOcclusion: 0 or less bakes nothing and adds nothing here, and values
    // above 1 count as 1.
    if (occlusion > 0.0f) {
        k += ";ao";
        AppendFloat(k, std::min(occlusion, 1.0f));
    }
    return k;
}

namespace MeshBuilders {

// Turns a profile of (radius, height) points about the Y axis. Each profile segment gets its own
// strip of vertices, so a sharp joint can hold two normals in one place. Three points at 8
// segments give 2 strips of 9 columns with 2 vertices each, 36 in all.
std::unique_ptr<Mesh> Lathe(std::span<const Vector2> profile, int segments, float sweepDegrees) {
    if (profile.size() < 2) return nullptr;
    segments = ClampSegments(segments);
    const float sweep = std::clamp(sweepDegrees, 1.0f, 360.0f) * Mathf::Deg2Rad;
    // Going up the profile at a positive radius, the outside is on the right: +radius.
    const Polyline line = Analyse(profile, false, 1.0f);
    const float total = std::max(line.along[profile.size() - 1], 1e-6f);
    Builder b;
    for (std::size_t s = 0; s + 1 < profile.size(); ++s) {
        if (glm::length(profile[s + 1] - profile[s]) <= 0) continue;
        // At the two ends of the profile the segment stands in as its own neighbour; the ends of
        // an open line are never smooth, so it is not averaged.
        const Vector2 n0 = JointNormal(line, s, s, s == 0 ? s : s - 1);
        const Vector2 n1 = JointNormal(line, s + 1, s, s + 1 < line.segmentNormal.size() ? s + 1 : s);
        const std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
        // Runs one column past the last segment. On a full turn that column lies on the first one
        // but carries u = 1, so the texture does not run backwards across the seam.
        for (int k = 0; k <= segments; ++k) {
            const float u = float(k) / segments, a = u * sweep;
            const float c = std::cos(a), sn = std::sin(a);
            for (int end = 0; end < 2; ++end) {
                const Vector2 p = profile[s + end], nn = end ? n1 : n0;
                b.Add({p.x * c, p.y, p.x * sn}, VectorMath::SafeNormalize(Vector3{nn.x * c, nn.y, nn.x * sn}),
                      {u, line.along[s + end] / total});
            }
        }
        for (int k = 0; k < segments; ++k) {
            // In each column the even index is the segment's start and the odd one its end, so a,
            // a + 1, a + 3, a + 2 goes round the patch.
            const std::uint32_t a = base + 2 * k;
            b.Quad(a, a + 1, a + 3, a + 2);
        }
    }
    return b.Finish("Lathe");
}

// Pushes an (x, y) outline along Z, centred on z = 0: one wall per outline edge, then a cap at
// each end. The outline must not cross itself for the caps to be filled completely.
std::unique_ptr<Mesh> Extrusion(std::span<const Vector2> outlineIn, float depth) {
    std::vector<Vector2> outline(outlineIn.begin(), outlineIn.end());
    // A closing point equal to the first adds nothing.
    if (outline.size() > 3 && glm::length(outline.front() - outline.back()) < 1e-6f) outline.pop_back();
    // Written as !(depth > 0) so that a NaN depth is turned down too.
    if (outline.size() < 3 || std::fabs(SignedArea(outline)) < 1e-8f || !(depth > 0)) return nullptr;
    // Both the outward side used by Analyse and the ear clipping rely on counter-clockwise order.
    if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
    const std::size_t n = outline.size();
    const Polyline line = Analyse(outline, true, 1.0f);  // counter-clockwise: outside on the right
    const float perimeter = std::max(line.along[n], 1e-6f);
    const float zf = -depth * 0.5f, zb = depth * 0.5f;
    Builder b;
    for (std::size_t s = 0; s < n; ++s) {
        const std::size_t e = (s + 1) % n;
        if (glm::length(outline[e] - outline[s]) <= 0) continue;
        const Vector2 n0 = JointNormal(line, s, s, (s + n - 1) % n);
        // Segment e starts at point e, so it is the neighbour at this edge's far end.
        const Vector2 n1 = JointNormal(line, e, s, e);
        // Uses along[s + 1], not along[e]: on the last edge e is 0, and the texture would jump
        // back to 0. On a unit square that edge runs from 0.75 to 1.
        const float u0 = line.along[s] / perimeter, u1 = line.along[s + 1] / perimeter;
        const auto a = b.Add({outline[s], zf}, {n0, 0}, {u0, 0});
        const auto c = b.Add({outline[s], zb}, {n0, 0}, {u0, 1});
        const auto d = b.Add({outline[e], zb}, {n1, 0}, {u1, 1});
        const auto f = b.Add({outline[e], zf}, {n1, 0}, {u1, 0});
        b.Quad(a, c, d, f);
    }
    Vector2 lo = outline[0], hi = outline[0];
    for (const Vector2& p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    const Vector2 span = glm::max(hi - lo, Vector2(1e-6f));
    const std::vector<std::uint32_t> tris = Triangulate(outline);
    // The caps need their own vertices because those of the walls have sideways normals. Both caps
    // use the same triangle list; Tri turns it over where the normal points the other way.
    for (float z : {zf, zb}) {
        const Vector3 nn{0, 0, z < 0 ? -1.0f : 1.0f};
        const std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
        for (const Vector2& p : outline) b.Add({p, z}, nn, (p - lo) / span);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) b.Tri(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    }
    return b.Finish("Extrusion");
}

// Lays a grid over each of the six faces of the full box, then pulls its points onto a surface at
// distance r from an inner box that is r smaller on every side. Neighbouring faces meet because
// their edge points land in the same places.
std::unique_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments) {
    const Vector3 half = glm::abs(size) * 0.5f;
    if (!(half.x > 0 && half.y > 0 && half.z > 0)) return nullptr;
    // The radius cannot exceed the smallest half size: a unit cube with radius 0.8 gets 0.5, which
    // makes it a sphere.
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = ClampSegments(segments, 1);
    const Vector3 inner = half - Vector3(r);
    Builder b;
    // Positions along a face axis: the rounded strip at each end in equal angles, the flat middle.
    auto axisStops = [&](float h) {
        std::vector<float> stops;
        const float in = h - r;
        // The tangent spaces the stops by equal angles as seen from the inner box, up to 45
        // degrees, where the next face takes over. Half size 1, radius 0.2 and 2 segments give -1,
        // -0.883, -0.8, 0.8, 0.883, 1. With radius 0 the strip stops coincide and Tri drops their
        // triangles.
        for (int k = segments; k >= 1; --k) stops.push_back(-in - r * std::tan(float(k) / segments * Mathf::PI / 4));
        stops.push_back(-in);
        // When the radius takes up the whole half size there is no flat middle, and this stop
        // would repeat the previous one.
        if (in > 1e-6f) stops.push_back(in);
        for (int k = 1; k <= segments; ++k) stops.push_back(in + r * std::tan(float(k) / segments * Mathf::PI / 4));
        return stops;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const std::vector<float> us = axisStops(half[ua]), vs = axisStops(half[va]);
            const std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
            for (std::size_t j = 0; j < vs.size(); ++j)
                for (std::size_t i = 0; i < us.size(); ++i) {
                    Vector3 p(0);
                    p[axis] = sign * half[axis];
                    p[ua] = us[i];
                    p[va] = vs[j];
                    // Each face point goes to the rounded surface around the inner box.
                    const Vector3 core = glm::clamp(p, -inner, inner);
                    // The direction from the nearest point of the inner box is the normal. With
                    // half size 1 and radius 0.2, the corner (1, 1, 1) has core (0.8, 0.8, 0.8)
                    // and ends near (0.915, 0.915, 0.915).
                    Vector3 nn = p - core;
                    const float len = glm::length(nn);
                    nn = len > 1e-7f ? nn / len : Vector3(0);
                    // With radius 0 the point lies on the inner box itself and has no direction,
                    // so it takes the face's normal.
                    if (len <= 1e-7f) nn[axis] = sign;
                    const Vector3 pos = r > 0 ? core + nn * r : p;
                    b.Add(pos, nn, {float(i) / (us.size() - 1), float(j) / (vs.size() - 1)});
                }
            const auto w = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
                for (std::uint32_t i = 0; i + 1 < w; ++i) {
                    const std::uint32_t a = base + j * w + i;
                    b.Quad(a, a + 1, a + w + 1, a + w);
                }
        }
    return b.Finish("RoundedBox");
}

// Lies flat around the Y axis: radius runs to the middle of the tube, tube is the tube's own
// radius. Both loops run one step past the end, repeating the first ring and side with texture
// coordinate 1. 3 segments and 3 sides give 16 vertices and 9 quads.
std::unique_ptr<Mesh> Torus(float radius, float tube, int segments, int sides) {
    if (!(radius > 0 && tube > 0)) return nullptr;
    segments = ClampSegments(segments);
    sides = ClampSegments(sides);
    Builder b;
    for (int i = 0; i <= segments; ++i) {
        const float u = float(i) / segments, a = u * 2 * Mathf::PI;
        const Vector3 dir{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j <= sides; ++j) {
            const float v = float(j) / sides, t = v * 2 * Mathf::PI;
            // Already of unit length, because dir is a unit vector at right angles to Y.
            const Vector3 nn = dir * std::cos(t) + Vector3{0, std::sin(t), 0};
            b.Add(dir * radius + nn * tube, nn, {u, v});
        }
    }
    const auto w = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
            const std::uint32_t a = i * w + j;
            b.Quad(a, a + 1, a + w + 1, a + w);
        }
    return b.Finish("Torus");
}

// Describes the side and both caps as one lathe profile from the axis at the bottom to the axis at
// the top. Bottom radius 0.5, top 0 and height 1 give (0, -0.5), (0.5, -0.5), (0, 0.5). A zero
// radius adds no point of its own, as it would repeat the one on the axis.
std::unique_ptr<Mesh> Cone(float bottomRadius, float topRadius, float height, int segments) {
    if (!(height > 0) || bottomRadius < 0 || topRadius < 0 || (bottomRadius <= 0 && topRadius <= 0)) return nullptr;
    const float h = height * 0.5f;
    std::vector<Vector2> profile{{0, -h}};
    if (bottomRadius > 0) profile.push_back({bottomRadius, -h});
    if (topRadius > 0) profile.push_back({topRadius, h});
    profile.push_back({0, h});
    auto m = Lathe(profile, segments, 360.0f);
    if (m) m->SetName("Cone");
    return m;
}

std::unique_ptr<Mesh> Wedge(const Vector3& size) {
    const Vector3 e = glm::abs(size) * 0.5f;
    if (!(e.x > 0 && e.y > 0 && e.z > 0)) return nullptr;
    // The side outline in (z, y): bottom front, bottom back, top back; pushed along X.
    const std::vector<Vector2> side{{-e.z, -e.y}, {e.z, -e.y}, {e.z, e.y}};
    auto m = Extrusion(side, size.x == 0 ? 1 : std::fabs(size.x));
    if (!m) return nullptr;
    // Turn the extrusion's (x, y, z) = (z, y, x) into place; swapping two axes mirrors, so the
    // triangles are turned back over.
    std::vector<Vector3> v = m->Vertices(), n = m->Normals();
    // Normals take the same swap as positions, since exchanging two axes keeps lengths and angles.
    for (auto& p : v) p = {p.z, p.y, p.x};
    for (auto& p : n) p = {p.z, p.y, p.x};
    std::vector<std::uint32_t> idx = m->GetTriangles(0);
    // These triangles do not go through Builder again, so the winding has to be turned by hand to
    // match the swapped normals.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
    // The vertex count is unchanged, so the normals are accepted; SetTriangles then recomputes the
    // bounds for the turned shape.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetTriangles(std::move(idx));
    m->SetName("Wedge");
    return m;
}

// The caller owns the result. error is written only when nullptr is returned; on success it keeps
// its old text.
std::unique_ptr<Mesh> Build(MeshBuilderType type, const MeshBuilderParams& p, std::string& error) {
    std::unique_ptr<Mesh> m;
    switch (type) {
        case MeshBuilderType::Lathe:
            m = Lathe(p.profile, p.segments, p.sweep);
            if (!m) error = "a lathe needs at least two profile points";
            break;
        case MeshBuilderType::Extrusion:
            m = Extrusion(p.outline, p.depth);
            if (!m) error = "an extrusion needs an outline of at least three points enclosing an area, and a depth above 0";
            break;
        case MeshBuilderType::RoundedBox:
            m = RoundedBox(p.size, p.radius, p.segments);
            if (!m) error = "a rounded box needs a size above 0 on every axis";
            break;
        case MeshBuilderType::Torus:
            m = Torus(p.radius, p.tube, p.segments, p.sides);
            if (!m) error = "a torus needs a radius and a tube above 0";
            break;
        case MeshBuilderType::Cone:
            m = Cone(p.radius, p.topRadius, p.height, p.segments);
            if (!m) error = "a cone needs a height above 0 and radii of 0 or more, not both 0";
            break;
        case MeshBuilderType::Wedge:
            m = Wedge(p.size);
            if (!m) error = "a wedge needs a size above 0 on every axis";
            break;
        case MeshBuilderType::None: error = "no shape named"; break;
    }
    if (m && p.occlusion > 0.0f) BakeOcclusion(*m, p.occlusion);
    return m;
}

// Multiplies into the colours the mesh already has, so a second call darkens it further. Missing
// colours start as white.
void BakeOcclusion(Mesh& mesh, float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    const auto& pos = mesh.Vertices();
    const auto& nrm = mesh.Normals();
    if (strength <= 0.0f || pos.empty()) return;
    float bottom = pos[0].y, top = pos[0].y;
    for (const Vector3& p : pos) bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    // The floor keeps the division below defined for a flat mesh.
    const float height = std::max(top - bottom, 1e-4f);
    std::vector<Color> colors = mesh.Colors();
    if (colors.size() != pos.size()) colors.assign(pos.size(), Color::White());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        // The lowest third of the shape fades into the contact darkness; faces turned down see
        // less of the sky.
        const float up = std::clamp((pos[i].y - bottom) / (height * 0.35f), 0.0f, 1.0f);
        const float down = nrm.size() == pos.size() ? std::max(-nrm[i].y, 0.0f) : 0.0f;
        // The fade follows a smooth curve. At strength 1 a bottom vertex facing straight down
        // keeps 0.4 * 0.65 = 0.26 of its colour; one facing sideways at 17.5% of the height has up
        // = 0.5 and keeps 0.7. Alpha is left alone.
        const float open = (1.0f - 0.6f * strength * (1.0f - up * up * (3.0f - 2.0f * up))) * (1.0f - 0.35f * strength * down);
        colors[i] = Color(colors[i].r * open, colors[i].g * open, colors[i].b * open, colors[i].a);
    }
    mesh.SetColors(std::move(colors));
}

namespace {
// Created on first use and never deleted, so no mesh destructor runs from here at exit.
std::map<std::string, std::unique_ptr<Mesh>>& Cache() {
    // Shared meshes live for the whole run, as the primitives do.
    static auto* cache = new std::map<std::string, std::unique_ptr<Mesh>>();
    return *cache;
}
}  // namespace

// The cache keeps ownership, so callers must not destroy the mesh, and a change to it shows for
// everyone using the same parameters. A failed build is not stored: the next call tries again and
// reports the error again. None returns before error is touched.
Mesh* Shared(MeshBuilderType type, const MeshBuilderParams& params, std::string& error) {
    if (type == MeshBuilderType::None) return nullptr;
    const std::string key = params.Key(type);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second.get();
    auto m = Build(type, params, error);
    if (!m) return nullptr;
    // The map holds pointers, so the mesh stays at its address as more entries are added.
    return Cache().emplace(key, std::move(m)).first->second.get();
}

// Counts the different keys built so far, not the requests for them.
std::size_t SharedCount() { return Cache().size(); }

}  // namespace MeshBuilders
}  // namespace Engine
