/*
 * Turns a sprite, or a plain colour, into quads over the image's rect. Setters store a changed
 * value and mark the mesh, and where needed the layout, dirty; the next rebuild calls
 * OnPopulateMesh, which picks the stretched, nine-part or partly filled shape. Positions and
 * texture coordinates are handled as matching boxes of (x min, y min, x max, y max) and cut by the
 * same fractions, so a partial image shows part of the picture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include <array>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace SpriteUtility {
Vector4 GetOuterUV(const Sprite* sprite) { return sprite ? sprite->OuterUV() : Vector4{0, 0, 1, 1}; }

// The border is in texture pixels, ordered left, bottom, right, top, and is taken inwards from the
// outer box. On a 200x100 texture with outer box (0, 0, 1, 1), a border of (20, 10, 20, 10) gives
// (0.1, 0.1, 0.9, 0.9). A missing or zero-sized texture returns the outer box, avoiding a division
// by zero.
Vector4 GetInnerUV(const Sprite* sprite) {
    if (!sprite) return {0, 0, 1, 1};
    const Vector4 outer = sprite->OuterUV();
    const Texture2D* t = sprite->Texture();
    if (!t || t->Width() == 0 || t->Height() == 0) return outer;
    const Vector4& b = sprite->Border();
    const float w = float(t->Width()), h = float(t->Height());
    return {outer.x + b.x / w, outer.y + b.y / h, outer.z - b.z / w, outer.w - b.w / h};
}

// The room opposite borders need with no centre between them: left 20 and right 20 make a width of
// 40.
Vector2 GetMinSize(const Sprite* sprite) {
    if (!sprite) return {0, 0};
    const Vector4& b = sprite->Border();
    return {b.x + b.z, b.y + b.w};
}
}  // namespace SpriteUtility

namespace {
void AddQuad(VertexHelper& vh, Vector2 min, Vector2 max, const Color& c, Vector2 uvMin, Vector2 uvMax) {
    // Indices are offset by the vertices already there, so one helper can collect many quads.
    const int start = vh.CurrentVertCount();
    vh.AddVert({min.x, min.y, 0}, c, {uvMin.x, uvMin.y});
    vh.AddVert({min.x, max.y, 0}, c, {uvMin.x, uvMax.y});
    vh.AddVert({max.x, max.y, 0}, c, {uvMax.x, uvMax.y});
    vh.AddVert({max.x, min.y, 0}, c, {uvMax.x, uvMin.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Expects the corner order QuadCorners produces. After a radial cut two corners may coincide,
// leaving one triangle with no area.
void AddQuad(VertexHelper& vh, const std::array<Vector2, 4>& xy, const Color& c, const std::array<Vector2, 4>& uv) {
    const int start = vh.CurrentVertCount();
    for (int i = 0; i < 4; ++i) vh.AddVert({xy[i].x, xy[i].y, 0}, c, uv[i]);
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Radial fill: cuts one quarter (corner `corner` of the quad xy[0..3], going bottom-left,
// top-left, top-right, bottom-right) along a line at the fill's angle.
void RadialCut(std::array<Vector2, 4>& xy, float cos, float sin, bool invert, int corner) {
    // i0 is the point the fill turns around, i2 the corner opposite, and i1 and i3 the neighbours.
    // The odd and even cases differ because i1 lies vertically from an even corner but
    // horizontally from an odd one.
    const int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1) {
        // Dividing by the larger of the two stretches the direction until it meets the quad's
        // edge; the smaller becomes the fraction along that edge. At exactly 45 degrees the line
        // ends in the opposite corner.
        if (sin > cos) {
            cos /= sin;
            sin = 1;
            if (invert) {
                xy[i1].x = Mathf::LerpUnclamped(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        } else if (cos > sin) {
            sin /= cos;
            cos = 1;
            if (!invert) {
                xy[i2].y = Mathf::LerpUnclamped(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        } else {
            cos = 1;
            sin = 1;
        }
        if (!invert)
            xy[i3].x = Mathf::LerpUnclamped(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = Mathf::LerpUnclamped(xy[i0].y, xy[i2].y, sin);
    } else {
        if (cos > sin) {
            sin /= cos;
            cos = 1;
            if (!invert) {
                xy[i1].y = Mathf::LerpUnclamped(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        } else if (sin > cos) {
            cos /= sin;
            sin = 1;
            if (invert) {
                xy[i2].x = Mathf::LerpUnclamped(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        } else {
            cos = 1;
            sin = 1;
        }
        if (invert)
            xy[i3].y = Mathf::LerpUnclamped(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = Mathf::LerpUnclamped(xy[i0].x, xy[i2].x, cos);
    }
}

// Cuts positions and texture coordinates alike; false means there is nothing to draw. With corner
// 0, no invert and fill 0.25, the angle is 22.5 degrees and its tangent about 0.41, so a unit quad
// becomes the triangle (0, 0), (1, 0.41), (1, 0).
bool RadialCut(std::array<Vector2, 4>& xy, std::array<Vector2, 4>& uv, float fill, bool invert, int corner) {
    if (fill < 0.001f) return false;
    // Neighbours swap axes at odd corners, so the side to keep swaps too; without this, half of
    // the corners would fill in the wrong direction.
    if ((corner & 1) == 1) invert = !invert;
    if (!invert && fill > 0.999f) return true;
    float angle = Mathf::Clamp01(fill);
    // The inverted side is what remains beyond the line, so a growing fill needs a shrinking
    // angle. A full inverted fill gives angle 0, which leaves the quad whole.
    if (invert) angle = 1.0f - angle;
    angle *= 90.0f * Mathf::Deg2Rad;
    const float c = std::cos(angle), s = std::sin(angle);
    RadialCut(xy, c, s, invert, corner);
    RadialCut(uv, c, s, invert, corner);
    return true;
}

// Takes a part of the box by fractions: for (0, 0, 100, 40), x from 0.5 to 1 and y from 0 to 1
// give the right half, 50 to 100 by 0 to 40.
std::array<Vector2, 4> QuadCorners(const Vector4& v, float fx0, float fx1, float fy0, float fy1) {
    const float x0 = Mathf::LerpUnclamped(v.x, v.z, fx0), x1 = Mathf::LerpUnclamped(v.x, v.z, fx1);
    const float y0 = Mathf::LerpUnclamped(v.y, v.w, fy0), y1 = Mathf::LerpUnclamped(v.y, v.w, fy1);
    return {Vector2{x0, y0}, Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x1, y0}};
}
}  // namespace

void Image::SetSprite(Sprite* sprite) {
    if (_sprite.Get() == sprite) return;
    _sprite.Reset(sprite);
    SetAllDirty();
}
void Image::SetType(ImageType type) {
    if (_type == type) return;
    _type = type;
    SetVerticesDirty();
    // The preferred size depends on the type: sliced images ask only for their borders.
    SetLayoutDirty();
}
void Image::SetPreserveAspect(bool v) {
    if (_preserveAspect == v) return;
    _preserveAspect = v;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool v) {
    if (_fillCenter == v) return;
    _fillCenter = v;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    if (_fillMethod == m) return;
    _fillMethod = m;
    // An origin names an edge, a side or a corner depending on the method, so the old one is
    // dropped. Callers must set the method before the origin.
    _fillOrigin = 0;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamped before comparing, so setting 1.2 on a full image causes no rebuild.
    amount = Mathf::Clamp01(amount);
    if (_fillAmount == amount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool v) {
    if (_fillClockwise == v) return;
    _fillClockwise = v;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    if (_fillOrigin == origin) return;
    _fillOrigin = origin;
    SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float m) {
    // The floor keeps the border division in GenerateSliced away from zero. The layout is not
    // marked because the preferred sizes do not use the multiplier.
    m = std::max(m, 0.01f);
    if (_pixelsPerUnitMultiplier == m) return;
    _pixelsPerUnitMultiplier = m;
    SetVerticesDirty();
}

// Sprite pixels per canvas unit: 200 for the sprite against a reference of 100 gives 2, so a 64
// pixel sprite measures 32 units. Both values fall back to 100, and the floor prevents a division
// by zero.
float Image::PixelsPerUnit() const {
    float spritePpu = _sprite ? _sprite->PixelsPerUnit() : 100.0f;
    Canvas* c = GetCanvas();
    const float reference = c ? c->ReferencePixelsPerUnit() : 100.0f;
    return spritePpu / std::max(reference, 1e-4f);
}

bool Image::HasBorder() const {
    if (!_sprite) return false;
    const Vector4& b = _sprite->Border();
    return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

void Image::SetNativeSize() {
    Sprite* s = _sprite.Get();
    RectTransform* rt = GetRectTransform();
    if (!s || !rt) return;
    const float ppu = PixelsPerUnit();
    // The anchors are brought together first, so that the size delta is the whole size and not an
    // addition to a stretched rect.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(s->Size() / ppu);
}

Texture2D* Image::MainTexture() const {
    if (Sprite* s = _sprite.Get(); s && s->Texture()) return s->Texture();
    if (Material* m = _material.Get(); m && m->MainTexture()) return m->MainTexture();
    return Texture2D::WhiteTexture();
}

// With a ratio of 1, a sprite 64 wide with borders of 10 and 10 prefers 20 when sliced and 64
// otherwise.
float Image::PreferredWidth() const {
    if (!_sprite) return 0;
    if (_type == ImageType::Sliced) return SpriteUtility::GetMinSize(_sprite.Get()).x / PixelsPerUnit();
    return _sprite->Size().x / PixelsPerUnit();
}

float Image::PreferredHeight() const {
    if (!_sprite) return 0;
    if (_type == ImageType::Sliced) return SpriteUtility::GetMinSize(_sprite.Get()).y / PixelsPerUnit();
    return _sprite->Size().y / PixelsPerUnit();
}

Vector4 Image::DrawingDimensions(bool preserveAspect) const {
    Rect r = GetRectTransform()->GetRect();
    Sprite* s = _sprite.Get();
    // Empty sprites and rects keep the plain rect, as the ratios below would divide by zero.
    if (preserveAspect && s && s->Size().x > 0 && s->Size().y > 0 && r.width > 0 && r.height > 0) {
        const float spriteRatio = s->Size().x / s->Size().y;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = GetRectTransform()->Pivot();
        // Shrinks the side that is too long and shares the freed space by the pivot. A square
        // sprite in a 200x100 rect at the origin with pivot x 0.5 becomes 100 wide and moves to x
        // = 50.
        if (spriteRatio > rectRatio) {
            const float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        } else {
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.XMin(), r.YMin(), r.XMax(), r.YMax()};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!_sprite) {
        // No sprite: a plain quad in the image's colour (the material's texture, if any, stretched).
        const Vector4 v = DrawingDimensions(false);
        if (_type == ImageType::Filled)
            GenerateFilled(vh);
        else
            AddQuad(vh, {v.x, v.y}, {v.z, v.w}, _color, {0, 0}, {1, 1});
        return;
    }
    switch (_type) {
        case ImageType::Simple: GenerateSimple(vh); break;
        case ImageType::Sliced:
            // Without borders one quad does the work of nine. That path also honours the
            // preserve-aspect flag, which the sliced one does not read.
            if (HasBorder())
                GenerateSliced(vh);
            else
                GenerateSimple(vh);
            break;
        case ImageType::Filled: GenerateFilled(vh); break;
    }
}

void Image::GenerateSimple(VertexHelper& vh) const {
    const Vector4 v = DrawingDimensions(_preserveAspect);
    const Vector4 uv = SpriteUtility::GetOuterUV(_sprite.Get());
    AddQuad(vh, {v.x, v.y}, {v.z, v.w}, _color, {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) const {
    const Vector4 outer = SpriteUtility::GetOuterUV(_sprite.Get());
    const Vector4 inner = SpriteUtility::GetInnerUV(_sprite.Get());
    const Rect r = GetRectTransform()->GetRect();
    // Converts the border from sprite pixels to canvas units; a larger multiplier makes it
    // thinner. The multiplier's floor is repeated because Fields hands out the member without
    // going through the setter.
    Vector4 border = _sprite->Border() / std::max(PixelsPerUnit() * std::max(_pixelsPerUnitMultiplier, 0.01f), 1e-4f);
    // A rect smaller than both borders shrinks them in proportion instead of overlapping them.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? r.width : r.height;
        const float combined = border[axis] + border[axis + 2];
        if (size < combined && combined != 0) {
            // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, so the centre
            // column has no width.
            const float k = std::max(size, 0.0f) / combined;
            border[axis] *= k;
            border[axis + 2] *= k;
        }
    }
    // Four cut lines per axis bound three columns and three rows. Positions and texture
    // coordinates share the same index, which keeps each corner of the sprite in its corner of the
    // rect.
    const float xs[4] = {r.XMin(), r.XMin() + border.x, r.XMax() - border.z, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + border.y, r.YMax() - border.w, r.YMax()};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, _color, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
}

void Image::GenerateFilled(VertexHelper& vh) const {
    // Leaves the geometry empty, so nothing is drawn.
    if (_fillAmount < 0.001f) return;
    Vector4 v = DrawingDimensions(_preserveAspect);
    const Vector4 outer = SpriteUtility::GetOuterUV(_sprite.Get());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    // A linear fill moves one edge of both boxes. For a box 200 wide, a fill of 0.25 and a full
    // texture, origin 0 keeps x 0 to 50 with u 0 to 0.25, and origin 1 keeps x 150 to 200 with u
    // 0.75 to 1.
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        if (_fillMethod == FillMethod::Horizontal) {
            const float fill = (tx1 - tx0) * _fillAmount;
            if (_fillOrigin == 1) {
                v.x = v.z - (v.z - v.x) * _fillAmount;
                tx0 = tx1 - fill;
            } else {
                v.z = v.x + (v.z - v.x) * _fillAmount;
                tx1 = tx0 + fill;
            }
        } else {
            const float fill = (ty1 - ty0) * _fillAmount;
            if (_fillOrigin == 1) {
                v.y = v.w - (v.w - v.y) * _fillAmount;
                ty0 = ty1 - fill;
            } else {
                v.w = v.y + (v.w - v.y) * _fillAmount;
                ty1 = ty0 + fill;
            }
        }
    }
    const Vector4 t{tx0, ty0, tx1, ty1};
    std::array<Vector2, 4> xy = QuadCorners(v, 0, 1, 0, 1);
    std::array<Vector2, 4> uv = QuadCorners(t, 0, 1, 0, 1);
    // Linear fills are already cut, and a full radial fill needs no cutting, so both end in the
    // single quad below.
    if (_fillAmount < 1.0f && _fillMethod != FillMethod::Horizontal && _fillMethod != FillMethod::Vertical) {
        if (_fillMethod == FillMethod::Radial90) {
            // The origin is used directly as the corner to turn around, from 0 at bottom-left
            // clockwise to 3 at bottom-right.
            if (RadialCut(xy, uv, _fillAmount, _fillClockwise, _fillOrigin)) AddQuad(vh, xy, _color, uv);
        } else if (_fillMethod == FillMethod::Radial180) {
            // Two halves turn around the middle of one edge: bottom, left, top or right for
            // origins 0 to 3. Origins 0 and 2 split the box into left and right, 1 and 3 into top
            // and bottom.
            for (int side = 0; side < 2; ++side) {
                float fx0, fx1, fy0, fy1;
                const int even = _fillOrigin > 1 ? 1 : 0;
                if (_fillOrigin == 0 || _fillOrigin == 2) {
                    fy0 = 0, fy1 = 1;
                    fx0 = side == even ? 0.0f : 0.5f;
                    fx1 = side == even ? 0.5f : 1.0f;
                } else {
                    fx0 = 0, fx1 = 1;
                    fy0 = side == even ? 0.5f : 0.0f;
                    fy1 = side == even ? 1.0f : 0.5f;
                }
                xy = QuadCorners(v, fx0, fx1, fy0, fy1);
                uv = QuadCorners(t, fx0, fx1, fy0, fy1);
                // The halves fill one after the other: clockwise at 0.75, side 0 gets 1.5, clamped
                // to full, and side 1 gets 0.5. Counter-clockwise, side 1 goes first.
                const float value = _fillClockwise ? _fillAmount * 2 - side : _fillAmount * 2 - (1 - side);
                if (RadialCut(xy, uv, Mathf::Clamp01(value), _fillClockwise, (side + _fillOrigin + 3) % 4)) AddQuad(vh, xy, _color, uv);
            }
        } else {
            // Four quarters, clockwise from bottom-left, each turning around its corner opposite
            // the outer one, which is the centre of the box.
            for (int corner = 0; corner < 4; ++corner) {
                const float fx0 = corner < 2 ? 0.0f : 0.5f, fx1 = corner < 2 ? 0.5f : 1.0f;
                const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f, fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
                xy = QuadCorners(v, fx0, fx1, fy0, fy1);
                uv = QuadCorners(t, fx0, fx1, fy0, fy1);
                // The origin shifts which quarter starts. Clockwise from origin 0 at 0.625, the
                // quarters get 2.5, 1.5, 0.5 and -0.5, so two are full, one is half cut and the
                // last is not drawn.
                const float value = _fillClockwise ? _fillAmount * 4 - float((corner + _fillOrigin) % 4)
                                                   : _fillAmount * 4 - float(3 - ((corner + _fillOrigin) % 4));
                if (RadialCut(xy, uv, Mathf::Clamp01(value), _fillClockwise, (corner + 2) % 4)) AddQuad(vh, xy, _color, uv);
            }
        }
    } else {
        AddQuad(vh, xy, _color, uv);
    }
}

void Image::Fields(FieldVisitor& v) {
    MaskableGraphic::Fields(v);
    v("_sprite", _sprite);
    v("_type", _type);
    v("_preserveAspect", _preserveAspect);
    v("_fillCenter", _fillCenter);
    v("_fillMethod", _fillMethod);
    v("_fillAmount", _fillAmount);
    v("_fillClockwise", _fillClockwise);
    v("_fillOrigin", _fillOrigin);
    v("_pixelsPerUnitMultiplier", _pixelsPerUnitMultiplier);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Image)
