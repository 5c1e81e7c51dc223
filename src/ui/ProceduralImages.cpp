/*
 * Builds the meshes of the generated graphics from their fields and current rect. A setter stores
 * its value and marks the vertices dirty; OnPopulateMesh clears the helper and adds the geometry
 * from scratch. Positions are in the graphic's local units, while UVs start as 0..1 fractions of
 * the sprite and are mapped onto its part of the texture by GetAbsoluteUvFromRelated. Triangles
 * refer to vertices by the order they were added, so that order and the indices must change
 * together.
 */
#include "ui/ProceduralImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace NimbusTools {

using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

namespace {
Vector2 Clamp01(Vector2 v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }
Engine::Rect LocalRect(const Engine::Graphic& g) {
    auto* rt = g.GetRectTransform();
    return rt ? rt->GetRect() : Engine::Rect{};
}
}  // namespace

// ---- BaseSpriteImage ----

void BaseSpriteImage::Fields(Engine::FieldVisitor& v) {
    Engine::MaskableGraphic::Fields(v);
    v("_sprite", _sprite);
}

// The sprite decides both the texture and the UVs, so material and vertices are marked together;
// setting the same sprite again marks nothing.
void BaseSpriteImage::SetSprite(Engine::Sprite* sprite) {
    if (_sprite.Get() == sprite) return;
    _sprite = Engine::Ref<Engine::Sprite>(sprite);
    SetMaterialDirty();
    SetVerticesDirty();
}

Vector4 BaseSpriteImage::GetOuterUvRect(bool fixBounds) const {
    const Engine::Sprite* sprite = _sprite.Get();
    if (!sprite) return {0, 0, 0, 0};
    Vector4 uv = sprite->OuterUV();
    // Half a texel inward keeps filtering from blending in texels across the sprite's border. With
    // a 128 x 64 texture the rect moves in by about 0.0039 in u and 0.0078 in v. A missing or
    // zero-sized texture skips the shift, which would divide by zero.
    if (fixBounds) {
        if (const Engine::Texture2D* tex = sprite->Texture(); tex && tex->Width() > 0 && tex->Height() > 0) {
            const float hx = 0.5f / static_cast<float>(tex->Width());
            const float hy = 0.5f / static_cast<float>(tex->Height());
            uv = {uv.x + hx, uv.y + hy, uv.z - hx, uv.w - hy};
        }
    }
    return uv;
}

// Linear between the corners: rect (0.25, 0.5, 0.5, 1) with uv (0.5, 0.5) gives (0.375, 0.75).
// Nothing is clamped, so a uv outside 0..1 lands outside the rect.
Vector2 BaseSpriteImage::GetAbsoluteUvFromRelated(const Vector4& r, Vector2 uv) {
    return {r.x + (r.z - r.x) * uv.x, r.y + (r.w - r.y) * uv.y};
}

Vector2 BaseSpriteImage::GetAbsoluteUvFromRelated(Vector2 uv) const {
    if (!_sprite) return uv;
    return GetAbsoluteUvFromRelated(GetOuterUvRect(), uv);
}

Engine::Texture2D* BaseSpriteImage::MainTexture() const {
    if (Engine::Material* m = _material.Get(); m && m->MainTexture()) return m->MainTexture();
    if (const Engine::Sprite* sprite = _sprite.Get(); sprite && sprite->Texture()) return sprite->Texture();
    return Engine::Texture2D::WhiteTexture();
}

// ---- RaysImage ----

void RaysImage::Fields(Engine::FieldVisitor& v) {
    BaseSpriteImage::Fields(v);
    v("_raysCount", _raysCount);
    v("_rayWidth", _rayWidth);
    v("_innerRadius", _innerRadius);
    v("_mode", _mode);
    v("_fillCenter", _fillCenter);
}

// Accepts any count; OnPopulateMesh raises one below 2 to 2.
void RaysImage::SetRaysCount(int count) {
    if (count == _raysCount) return;
    _raysCount = count;
    SetVerticesDirty();
}
void RaysImage::SetRayWidth(float width) {
    if (width == _rayWidth) return;
    _rayWidth = width;
    SetVerticesDirty();
}
void RaysImage::SetInnerRadius(float radius) {
    if (radius == _innerRadius) return;
    _innerRadius = radius;
    SetVerticesDirty();
}
void RaysImage::SetMode(RaysImageMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    SetVerticesDirty();
}

// Goes once round the circle, starting at angle 0. Each ray has two tip vertices, and neighbouring
// rays share one inner vertex halfway between them, which makes 3n + 1 vertices and 3n triangles
// in both modes: 19 and 18 for six rays.
void RaysImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    // The corrected count is written back, so later rebuilds do not repeat the warning, and the
    // divisions by n below cannot meet zero.
    if (_raysCount < 2) {
        Engine::Debug::LogWarning("Wrong number of rays in object '" + (GetGameObject() ? GetGameObject()->Name() : std::string()) +
                                  "'. It must be greater or equal to 2.");
        _raysCount = 2;
    }
    const Engine::Rect rect = LocalRect(*this);
    const Vector2 c = rect.Center();
    const int n = _raysCount;
    const float R = std::min(rect.width, rect.height) * 0.5f;
    const float r = _innerRadius;
    const float hw = _rayWidth * 0.5f;
    const float h = std::numbers::pi_v<float> / static_cast<float>(n);
    const bool muddy = _mode == RaysImageMode::Muddy;
    const Engine::Color color = GetColor();
    const float invR = R > 0 ? 1.0f / R : 0.0f;

    // Clamping matters when the inner radius exceeds R: the scaled inner UV would otherwise leave
    // the sprite's rect.
    auto add = [&](Vector2 p, Vector2 relUv) {
        vh.AddVert(Vector3{c.x + p.x, c.y + p.y, 0}, color, GetAbsoluteUvFromRelated(Clamp01(relUv)));
        return vh.CurrentVertCount() - 1;
    };
    auto dirUv = [](Vector2 d) { return Vector2{(d.x + 1) * 0.5f, (d.y + 1) * 0.5f}; };
    // Muddy takes the UV on the rim of the sprite's inscribed circle and `_fillCenter` its middle
    // point; otherwise the UV scales with the radius. For r = 20, R = 100 and angle 0, u = (0.2 +
    // 1) / 2 = 0.6.
    auto inner = [&](float angle) {
        const Vector2 d{std::cos(angle), std::sin(angle)};
        Vector2 uv;
        if (muddy)
            uv = dirUv(d);
        else if (_fillCenter)
            uv = {0.5f, 0.5f};
        else
            uv = {(d.x * r * invR + 1) * 0.5f, (d.y * r * invR + 1) * 0.5f};
        return add(d * r, uv);
    };

    const int center = add({0, 0}, {0.5f, 0.5f});
    // The inner vertex before ray 0 is also the one after the last ray: with six rays the last
    // stands at 300 degrees, and 330 is the same direction as -30. Reusing it closes the ring.
    const int first = inner(-h);
    int prev = first;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n) * 2.0f * std::numbers::pi_v<float>;
        const Vector2 dir{std::cos(a), std::sin(a)};
        const Vector2 side{std::sin(a), -std::cos(a)};
        const Vector2 p1 = dir * R + side * hw;
        const Vector2 p2 = dir * R - side * hw;
        // The tip corners lie slightly beyond R (about 100.12 for R = 100 and width 10), so they
        // are normalised to put their UVs on the sprite's rim. A zero-length point, from R and
        // width both 0, uses the ray's direction instead.
        const int t1 = add(p1, dirUv(glm::length(p1) > 0 ? glm::normalize(p1) : dir));
        const int t2 = add(p2, dirUv(glm::length(p2) > 0 ? glm::normalize(p2) : dir));
        const int next = i == n - 1 ? first : inner(a + h);
        // Muddy fans three triangles per ray out from the centre. Default lays a flat inner
        // polygon and sets each ray on it as a quad from prev to next.
        if (muddy) {
            vh.AddTriangle(center, prev, t1);
            vh.AddTriangle(center, t1, t2);
            vh.AddTriangle(center, t2, next);
        } else {
            vh.AddTriangle(center, prev, next);
            vh.AddTriangle(prev, t1, t2);
            vh.AddTriangle(prev, t2, next);
        }
        prev = next;
    }
}

// ---- RectHoleImage ----

void RectHoleImage::Fields(Engine::FieldVisitor& v) {
    BaseSpriteImage::Fields(v);
    v("_rect", _rect);
    v("_margin", _margin);
    v("_padding", _padding);
    v("_rectLerp", _rectLerp);
}

void RectHoleImage::SetFocusedRect(const Engine::Rect& rect) {
    _rect = rect;
    SetVerticesDirty();
}
void RectHoleImage::SetFocusedRectCenter(Vector2 center) {
    _rect = {center.x - _rect.width * 0.5f, center.y - _rect.height * 0.5f, _rect.width, _rect.height};
    SetVerticesDirty();
}
// Resizes about the current centre: a 100 x 100 rect at (0, 0) set to 40 x 20 ends up at (30, 40).
void RectHoleImage::SetFocusedRectSize(Vector2 size) {
    const Vector2 c = _rect.Center();
    _rect = {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    SetVerticesDirty();
}
void RectHoleImage::SetMargin(float margin) {
    _margin = margin;
    SetVerticesDirty();
}
void RectHoleImage::SetPadding(float padding) {
    _padding = padding;
    SetVerticesDirty();
}
void RectHoleImage::SetRectLerp(float value) {
    _rectLerp = value;
    SetVerticesDirty();
}

// Works on the stored rect alone, without the lerp and the padding limit that OnPopulateMesh
// applies.
Engine::Rect RectHoleImage::PaddingRect() const {
    return Engine::Rect::MinMax(_rect.XMin() + _padding, _rect.YMin() + _padding, _rect.XMax() - _padding, _rect.YMax() - _padding);
}
Engine::Rect RectHoleImage::MarnigRect() const {
    return Engine::Rect::MinMax(_rect.XMin() - _margin, _rect.YMin() - _margin, _rect.XMax() + _margin, _rect.YMax() + _margin);
}

Engine::Tween RectHoleImage::DoLerpRect(float value, float duration) {
    return Engine::Tweens::To(
        this, [this] { return _rectLerp; }, [this](float v) { SetRectLerp(v); }, value, duration);
}

void RectHoleImage::OnRectTransformDimensionsChange() {
    BaseSpriteImage::OnRectTransformDimensionsChange();
    SetVerticesDirty();
}

// Draws two rings and leaves the middle without triangles, which is the hole. The outer ring, O to
// M, repeats the sprite's edge UVs; the inner one, M to P, runs from the sprite's edge to its
// centre and so gives the soft band. The lerp between the graphic's own rect and `_rect` is not
// clamped to 0..1.
void RectHoleImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    const Engine::Rect o = LocalRect(*this);
    const float t = _rectLerp;
    const Vector2 pos = o.Min() + (_rect.Min() - o.Min()) * t;
    const Vector2 size = o.Size() + (_rect.Size() - o.Size()) * t;
    const Engine::Rect f{pos.x, pos.y, size.x, size.y};
    // At most half the shorter side, so P can shrink to a line but not turn inside out: a 200 x
    // 100 rect with padding 80 uses 50. Negative padding counts as 0.
    const float pad = std::max(0.0f, std::min({_padding, f.height * 0.5f, f.width * 0.5f}));
    const Engine::Rect p = Engine::Rect::MinMax(f.XMin() + pad, f.YMin() + pad, f.XMax() - pad, f.YMax() - pad);
    const Engine::Rect m = Engine::Rect::MinMax(f.XMin() - _margin, f.YMin() - _margin, f.XMax() + _margin, f.YMax() + _margin);
    const Vector4 uvRect = GetOuterUvRect(true);
    const Engine::Color color = GetColor();
    auto add = [&](float x, float y, Vector2 rel) { vh.AddVert(Vector3{x, y, 0}, color, GetAbsoluteUvFromRelated(uvRect, rel)); };
    const std::array<Vector2, 4> cornerUv{Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}};
    // 0-3 O, 4-7 M, 8-11 P corners: lower-left, upper-left, upper-right, lower-right.
    for (const Engine::Rect* r : {&o, &m})
        for (int k = 0; k < 4; ++k) {
            const float x = (k == 0 || k == 1) ? r->XMin() : r->XMax();
            const float y = (k == 0 || k == 3) ? r->YMin() : r->YMax();
            add(x, y, cornerUv[k]);
        }
    for (int k = 0; k < 4; ++k) add((k == 0 || k == 1) ? p.XMin() : p.XMax(), (k == 0 || k == 3) ? p.YMin() : p.YMax(), {0.5f, 0.5f});
    // 12-19: where P's lines meet M's edges: bottom (left, right), right (bottom, top), top (right, left), left (top, bottom).
    add(p.XMin(), m.YMin(), {0.5f, 0});
    add(p.XMax(), m.YMin(), {0.5f, 0});
    add(m.XMax(), p.YMin(), {1, 0.5f});
    add(m.XMax(), p.YMax(), {1, 0.5f});
    add(p.XMax(), m.YMax(), {0.5f, 1});
    add(p.XMin(), m.YMax(), {0.5f, 1});
    add(m.XMin(), p.YMax(), {0, 0.5f});
    add(m.XMin(), p.YMin(), {0, 0.5f});
    // Each side from corner a to corner b (indices 0..3 in O/M/P), with its two edge points.
    struct Side {
        int a, b, e1, e2;
    };
    const std::array<Side, 4> sides{Side{0, 3, 12, 13}, Side{3, 2, 14, 15}, Side{2, 1, 16, 17}, Side{1, 0, 18, 19}};
    // Six triangles a side: two between O and M, two for the straight strip of the band, and one
    // at each end for half a corner cell. The neighbouring side adds the other half, split along
    // the line from M's corner to P's.
    for (const Side& s : sides) {
        const int oa = s.a, ob = s.b, ma = 4 + s.a, mb = 4 + s.b, pa = 8 + s.a, pb = 8 + s.b;
        vh.AddTriangle(oa, ob, mb);
        vh.AddTriangle(oa, mb, ma);
        vh.AddTriangle(ma, s.e1, pa);
        vh.AddTriangle(s.e1, s.e2, pb);
        vh.AddTriangle(s.e1, pb, pa);
        vh.AddTriangle(s.e2, mb, pb);
    }
}

// ---- RoundedRectImage ----

void RoundedRectImage::Fields(Engine::FieldVisitor& v) {
    BaseSpriteImage::Fields(v);
    v("_isCornersLinked", _isCornersLinked);
    v("_radius", _radius);
    v("_leftBottomRadius", _leftBottomRadius);
    v("_leftTopRadius", _leftTopRadius);
    v("_rigthTopRadius", _rigthTopRadius);
    v("_rightBottomRadius", _rightBottomRadius);
}

void RoundedRectImage::SetIsCornersLinked(bool linked) {
    _isCornersLinked = linked;
    SetVerticesDirty();
}

void RoundedRectImage::SetRadius(float radius) {
    radius = std::max(0.0f, radius);
    if (radius == _radius) return;
    _radius = radius;
    // An unlinked mesh does not read `_radius`, so the value just waits until the corners are
    // linked again. SetCorner does the reverse.
    if (_isCornersLinked) SetVerticesDirty();
}

void RoundedRectImage::SetCorner(float& corner, float value) {
    value = std::max(0.0f, value);
    if (value == corner) return;
    corner = value;
    if (!_isCornersLinked) SetVerticesDirty();
}

void RoundedRectImage::SetLeftBottomRadius(float r) { SetCorner(_leftBottomRadius, r); }
void RoundedRectImage::SetLeftTopRadius(float r) { SetCorner(_leftTopRadius, r); }
void RoundedRectImage::SetRigthTopRadius(float r) { SetCorner(_rigthTopRadius, r); }
void RoundedRectImage::SetRightBottomRadius(float r) { SetCorner(_rightBottomRadius, r); }

float RoundedRectImage::GetRadius(int index) const {
    if (_isCornersLinked) return _radius;
    switch (index) {
        case 0: return _leftBottomRadius;
        case 1: return _rightBottomRadius;
        case 2: return _rigthTopRadius;
        case 3: return _leftTopRadius;
        default: return _radius;
    }
}

// The mesh covers the whole rect, so the round shape has to come from the sprite: its four
// quarters go to the corner patches, and its middle lines and centre are stretched over the edges
// and the middle.
void RoundedRectImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    vh.Clear();
    const Engine::Rect rect = LocalRect(*this);
    // Keeps neighbouring corners from overlapping: in a 100 x 60 rect a radius of 40 is cut to 30.
    const float limit = std::max(0.0f, std::min(rect.width * 0.5f, rect.height * 0.5f));
    const Engine::Color color = GetColor();
    // Corners 0 left-bottom, 1 right-bottom, 2 right-top, 3 left-top; per corner four vertices:
    // the corner, the point along x, the inner point, the point along y.
    const std::array<Vector2, 4> corner{rect.Min(), Vector2{rect.XMax(), rect.YMin()}, rect.Max(), Vector2{rect.XMin(), rect.YMax()}};
    const std::array<Vector2, 4> inward{Vector2{1, 1}, Vector2{-1, 1}, Vector2{-1, -1}, Vector2{1, -1}};
    const std::array<Vector2, 4> uv{Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}};
    for (int k = 0; k < 4; ++k) {
        const float r = std::min(limit, GetRadius(k));
        const Vector2 c = corner[k];
        const Vector2 in = inward[k] * r;
        auto add = [&](Vector2 p, Vector2 rel) { vh.AddVert(Vector3{p.x, p.y, 0}, color, GetAbsoluteUvFromRelated(rel)); };
        add(c, uv[k]);
        add({c.x + in.x, c.y}, {0.5f, uv[k].y});
        add({c.x + in.x, c.y + in.y}, {0.5f, 0.5f});
        add({c.x, c.y + in.y}, {uv[k].x, 0.5f});
    }
    // Splits along the line from a to c, so the four points must be given in order round the
    // outline.
    auto quad = [&](int a, int b, int c, int d) {
        vh.AddTriangle(a, b, c);
        vh.AddTriangle(c, d, a);
    };
    auto V = [](int cornerIdx, int part) { return cornerIdx * 4 + part; };
    for (int k = 0; k < 4; ++k) quad(V(k, 0), V(k, 1), V(k, 2), V(k, 3));
    // The strips and the centre reuse the corner patches' vertices, so the parts join without gaps
    // even when the four radii differ.
    quad(V(0, 1), V(1, 1), V(1, 2), V(0, 2));  // bottom edge
    quad(V(1, 3), V(2, 3), V(2, 2), V(1, 2));  // right edge
    quad(V(2, 1), V(3, 1), V(3, 2), V(2, 2));  // top edge
    quad(V(3, 3), V(0, 3), V(0, 2), V(3, 2));  // left edge
    quad(V(0, 2), V(1, 2), V(2, 2), V(3, 2));  // centre
}

// ---- RaycastTargetArea ----

void RaycastTargetArea::OnPopulateMesh(Engine::VertexHelper& vh) { vh.Clear(); }

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::RaysImage)
ENGINE_COMPONENT(NimbusTools::RectHoleImage)
ENGINE_COMPONENT(NimbusTools::RoundedRectImage)
ENGINE_COMPONENT(NimbusTools::RaycastTargetArea)
