/*
 * Breaks a UTF-8 string into lines and turns them into textured glyph quads inside the rect.
 * TextGenerator measures and wraps, LayoutFor caches its result, and Place aligns the lines and
 * decides how many are visible; mesh building, VisibleLines and the caret all read what Place
 * computed. Measuring happens in pixels, meaning rect units times the canvas scale, and results
 * are divided by the scale on the way out. When a font's texture is rebuilt, the active texts
 * using that font are marked to build their meshes again.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
/// Lines whose glyphs overrun the rect by less than this many pixels still count as fitting.
constexpr float FitTolerance = 1.0f;

struct RebuildSubscription {
    bool subscribed = false;
};
// A function-local static is constructed on first use, so it is ready whichever static initialiser
// or text asks for it first.
RebuildSubscription& Subscription() {
    static RebuildSubscription s;
    return s;
}
// The comma expression registers the hook during static initialisation. The hook only clears the
// flag, so the next text to be enabled subscribes again.
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.Text", [] { Subscription().subscribed = false; }), true);

void EnsureSubscribed() {
    auto& s = Subscription();
    if (s.subscribed) return;
    s.subscribed = true;
    // New texture coordinates for every glyph of the font: its texts build their meshes again.
    Font::TextureRebuilt().Subscribe([](Font* font) {
        // One subscription serves all texts. GetFont includes the fallback, so texts without a
        // font of their own are refreshed when the default font's texture changes.
        for (Graphic* g : Graphic::ActiveGraphics())
            if (auto* t = dynamic_cast<Text*>(g); t && t->GetFont() == font) t->SetVerticesDirty();
    });
}

// Measures a range without its trailing spaces, so they do not shift centred or right-aligned
// lines; leading and inner spaces count.
float Trimmed(const Font& font, int size, const std::u32string& cps, int start, int end) {
    while (end > start && cps[static_cast<std::size_t>(end - 1)] == U' ') --end;
    float w = 0;
    for (int i = start; i < end; ++i) w += static_cast<float>(font.Advance(cps[static_cast<std::size_t>(i)], size));
    return w;
}
}  // namespace

TextLayout TextGenerator::Layout(const Font& font, int pixelSize, std::string_view utf8, float maxWidth, float lineSpacing) {
    TextLayout out;
    Layout(out, font, pixelSize, utf8, maxWidth, lineSpacing);
    return out;
}

// Fills `out` in place, reusing its lines and their string storage. A maxWidth of zero or less
// turns wrapping off, leaving only '\n' to break lines.
void TextGenerator::Layout(TextLayout& out, const Font& font, int pixelSize, std::string_view utf8, float maxWidth, float lineSpacing) {
    out.lineHeight = font.LineHeight(pixelSize) * lineSpacing;
    out.ascent = font.Ascent(pixelSize);
    out.descent = font.Descent(pixelSize);
    out.width = 0;
    out.height = 0;
    // The code points, in storage kept between calls (layout never calls back into itself).
    thread_local std::u32string decoded;
    DecodeUtf8(utf8, decoded);
    const std::u32string& cps = decoded;
    std::size_t count = 0;
    // Empty text has no lines, but the line height, ascent and descent are already set, and the
    // caret and PreferredHeight rely on them.
    if (cps.empty()) {
        out.lines.clear();
        return;
    }
    const bool wrap = maxWidth > 0;
    const int n = static_cast<int>(cps.size());

    auto emit = [&](int start, int end, bool wrapped) {
        // At a wrap the spaces before the break belong to neither line.
        if (wrapped)
            while (end > start && cps[static_cast<std::size_t>(end - 1)] == U' ') --end;
        if (count == out.lines.size()) out.lines.emplace_back();
        TextLine& line = out.lines[count++];
        line.startIndex = start;
        line.text.assign(cps, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        line.width = Trimmed(font, pixelSize, cps, start, end);
        out.width = std::max(out.width, line.width);
    };

    int paragraph = 0;
    // The `<=` lets a final '\n' open one more, empty line: "a\n" gives "a" and "".
    while (paragraph <= n) {
        int pend = paragraph;
        while (pend < n && cps[static_cast<std::size_t>(pend)] != U'\n') ++pend;
        int lineStart = paragraph, lastSpace = -1, i = paragraph;
        float width = 0;
        while (i < pend) {
            const char32_t c = cps[static_cast<std::size_t>(i)];
            const float advance = static_cast<float>(font.Advance(c, pixelSize));
            if (c == U' ') {
                // Spaces never push a line over: they hang past the edge until a word follows.
                lastSpace = i;
                width += advance;
                ++i;
                continue;
            }
            // Requiring i > lineStart leaves at least one character on each line; without it, a
            // glyph wider than maxWidth would be retried forever. The small margin absorbs
            // rounding in the summed widths.
            if (wrap && i > lineStart && width + advance > maxWidth + 0.001f) {
                // Looks for a non-space before the last space. When only leading spaces precede a
                // long word, breaking there would emit an empty line, so the word is cut instead.
                bool wordBefore = false;
                for (int k = lineStart; k < lastSpace && !wordBefore; ++k) wordBefore = cps[static_cast<std::size_t>(k)] != U' ';
                if (lastSpace >= lineStart && wordBefore) {
                    // Break at the last space: the word being written moves down whole.
                    emit(lineStart, lastSpace, true);
                    lineStart = lastSpace + 1;
                    width = 0;
                    // Measures again the part of the word that has moved down; character i is then
                    // retried on the new line. With advances of 10 and a maxWidth of 45, "aa bbb"
                    // overflows at the second b, emits "aa", restarts at width 10 and ends with
                    // "bbb" at 30.
                    for (int k = lineStart; k < i; ++k) width += static_cast<float>(font.Advance(cps[static_cast<std::size_t>(k)], pixelSize));
                    lastSpace = -1;
                    continue;
                }
                // One word wider than the line: cut it where it overflows.
                emit(lineStart, i, true);
                lineStart = i;
                width = 0;
                lastSpace = -1;
                continue;
            }
            width += advance;
            ++i;
        }
        emit(lineStart, pend, false);
        paragraph = pend + 1;
    }
    // Drops lines left over from an earlier, longer layout in the same object.
    out.lines.resize(count);
    const int lines = static_cast<int>(out.lines.size());
    // The last line adds only its ascent-to-descent extent, not a full line height: three lines at
    // height 24, ascent 15 and descent -5 make 2 * 24 + 20 = 68.
    out.height = lines > 0 ? (lines - 1) * out.lineHeight + (out.ascent - out.descent) : 0;
}

// Place points here when nothing can be laid out, so its readers never meet a null layout.
const TextLayout Text::EmptyLayout{};

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string_view text) {
    if (_text == text) return;
    _text.assign(text);
    SetVerticesDirty();
    SetLayoutDirty();
}

Font* Text::GetFont() const {
    if (Font* f = _font.Get()) return f;
    return Font::Default();
}

void Text::SetFont(Font* font) {
    if (_font.Get() == font) return;
    _font.Reset(font);
    // The font also supplies the texture, so more than the vertices and the layout is out of date.
    SetAllDirty();
}

void Text::SetFontSize(int size) {
    size = std::max(size, 0);
    if (_fontSize == size) return;
    _fontSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (_lineSpacing == spacing) return;
    _lineSpacing = spacing;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (_alignment == a) return;
    _alignment = a;
    // Alignment moves lines without changing their breaks or the preferred size, so the layout is
    // not marked dirty.
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (_horizontalOverflow == m) return;
    _horizontalOverflow = m;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (_verticalOverflow == m) return;
    _verticalOverflow = m;
    SetVerticesDirty();
    SetLayoutDirty();
}

float Text::PixelsPerUnit() const {
    Canvas* c = GetCanvas();
    return c ? c->ScaleFactor() : 1.0f;
}

// Glyphs are sized for the scaled canvas: size 14 at scale 1.5 gives 21 pixels. The result is at
// least 1, so callers check for a font size of zero themselves.
int Text::PixelSize() const { return std::max(1, static_cast<int>(std::lround(_fontSize * PixelsPerUnit()))); }

Texture2D* Text::MainTexture() const {
    Font* f = GetFont();
    return f ? f->GetTexture() : Texture2D::WhiteTexture();
}

// The key holds every input of the layout, so a changed setting is noticed without explicit
// invalidation. Wrapped and unwrapped layouts have separate caches, so asking for the preferred
// width does not evict the layout being drawn. The returned reference shows new contents once its
// cache is refilled.
const TextLayout& Text::LayoutFor(CachedLayout& cache, const Font& font, int pixelSize, float maxWidth) const {
    if (!cache.valid || cache.font != &font || cache.pixelSize != pixelSize || cache.maxWidth != maxWidth || cache.lineSpacing != _lineSpacing ||
        cache.text != _text) {
        TextGenerator::Layout(cache.layout, font, pixelSize, _text, maxWidth, _lineSpacing);
        cache.text.assign(_text);
        cache.font = &font;
        cache.pixelSize = pixelSize;
        cache.maxWidth = maxWidth;
        cache.lineSpacing = _lineSpacing;
        cache.valid = true;
    }
    return cache.layout;
}

// Writes into the shared _placed, so a result holds only until the next call. The defaults come
// first so that an early return still leaves a consistent, empty placement with a scale that can
// be divided by.
const Text::Placed& Text::Place() const {
    Placed& p = _placed;
    p.layout = &EmptyLayout;
    p.pixelSize = 0;
    p.scale = 1;
    p.firstBaseline = 0;
    p.lineX.clear();
    p.visible = 0;
    Font* font = GetFont();
    RectTransform* rt = GetRectTransform();
    if (!font || !rt || _fontSize <= 0) return p;
    p.scale = PixelsPerUnit();
    p.pixelSize = PixelSize();
    const Rect r = rt->GetRect();
    const Rect px(r.x * p.scale, r.y * p.scale, r.width * p.scale, r.height * p.scale);
    // Zero means no wrapping to the generator, so a rect with no width is given a tiny positive
    // one and still wraps, one character per line.
    const float maxWidth = _horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(px.width, 1e-3f) : 0.0f;
    p.layout = &LayoutFor(maxWidth > 0 ? _wrapped : _unwrapped, *font, p.pixelSize, maxWidth);
    const TextLayout& L = *p.layout;
    const float extent = L.ascent - L.descent;
    int visible = static_cast<int>(L.lines.size());
    if (_verticalOverflow == VerticalWrapMode::Truncate) {
        // Counts whole lines from the top. With line height 20, extent 18 and a rect 57 high, the
        // third line needs 2 * 20 + 18 = 58, which just passes thanks to the tolerance.
        int fit = 0;
        while (fit < visible && fit * L.lineHeight + extent <= px.height + FitTolerance) ++fit;
        visible = fit;
    }
    p.visible = visible;
    // Empty or fully truncated text is still placed as one line, which gives the caret a baseline
    // and an x.
    const int lines = std::max(visible, 1);
    const float blockHeight = (lines - 1) * L.lineHeight + extent;
    // The alignment values run in rows of three, from top to bottom and left to right: 5 is row 1,
    // column 2, so middle right.
    const int row = static_cast<int>(_alignment) / 3, col = static_cast<int>(_alignment) % 3;
    float top = px.YMax();
    if (row == 1) top = px.y + px.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = px.y + blockHeight;
    p.firstBaseline = std::round(top - L.ascent);
    for (int k = 0; k < lines; ++k) {
        const float w = k < static_cast<int>(L.lines.size()) ? L.lines[static_cast<std::size_t>(k)].width : 0.0f;
        float x = px.x;
        if (col == 1) x = px.x + (px.width - w) * 0.5f;
        if (col == 2) x = px.XMax() - w;
        p.lineX.push_back(std::round(x));
    }
    return p;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Font* font = GetFont();
    if (!font || _text.empty()) return;
    const int size = PixelSize();
    // Has to come before GetCharacterInfo, which supplies the texture coordinates of glyphs at
    // this same pixel size.
    font->RequestCharactersInTexture(_text, size);
    const Placed& p = Place();
    const float inv = 1.0f / p.scale;
    for (int k = 0; k < p.visible; ++k) {
        const TextLine& line = p.layout->lines[static_cast<std::size_t>(k)];
        float x = p.lineX[static_cast<std::size_t>(k)];
        const float baseline = p.firstBaseline - k * p.layout->lineHeight;
        for (char32_t ch : line.text) {
            CharacterInfo ci;
            // Glyphs without an area, such as spaces, and glyphs with no info add no quad, but x
            // still advances past them.
            if (font->GetCharacterInfo(ch, ci, size) && ci.maxX > ci.minX && ci.maxY > ci.minY) {
                const float x0 = (x + ci.minX) * inv, x1 = (x + ci.maxX) * inv;
                const float y0 = (baseline + ci.minY) * inv, y1 = (baseline + ci.maxY) * inv;
                vh.AddUIVertexQuad({UIVertex{{x0, y0, 0}, _color, ci.uvBottomLeft}, UIVertex{{x0, y1, 0}, _color, ci.uvTopLeft},
                                    UIVertex{{x1, y1, 0}, _color, ci.uvTopRight}, UIVertex{{x1, y0, 0}, _color, ci.uvBottomRight}});
            }
            x += static_cast<float>(font->Advance(ch, size));
        }
    }
}

std::vector<std::string> Text::VisibleLines() const {
    std::vector<std::string> out;
    const Placed& p = Place();
    for (int k = 0; k < p.visible; ++k) {
        std::string s;
        for (char32_t ch : p.layout->lines[static_cast<std::size_t>(k)].text) s += EncodeUtf8(ch);
        out.push_back(std::move(s));
    }
    return out;
}

// The index counts code points, not bytes. The result is the bottom of the caret (baseline plus
// descent) in the rect's local units, and `height` is the ascent-to-descent extent.
Vector2 Text::CaretPosition(int index, float* height) const {
    const Placed& p = Place();
    const TextLayout& L = *p.layout;
    Font* font = GetFont();
    if (height) *height = (L.ascent - L.descent) / std::max(p.scale, 1e-6f);
    if (!font || p.lineX.empty()) return {0, 0};
    int lineIndex = 0;
    // Picks the last line starting at or before the index. For "aa bbb" wrapped into lines
    // starting at 0 and 3, index 2 sits after "aa" and index 3 at the start of "bbb".
    for (int k = 0; k < static_cast<int>(L.lines.size()); ++k)
        if (L.lines[static_cast<std::size_t>(k)].startIndex <= index) lineIndex = k;
    // Only placed lines have an x, so a caret in truncated text goes to the last placed line, and
    // the clamp below puts it at that line's end.
    lineIndex = std::min(lineIndex, static_cast<int>(p.lineX.size()) - 1);
    float x = p.lineX[static_cast<std::size_t>(lineIndex)];
    if (lineIndex < static_cast<int>(L.lines.size())) {
        const TextLine& line = L.lines[static_cast<std::size_t>(lineIndex)];
        const int upto = std::clamp(index - line.startIndex, 0, static_cast<int>(line.text.size()));
        for (int i = 0; i < upto; ++i) x += static_cast<float>(font->Advance(line.text[static_cast<std::size_t>(i)], p.pixelSize));
    }
    const float baseline = p.firstBaseline - lineIndex * L.lineHeight;
    return {x / p.scale, (baseline + L.descent) / p.scale};
}

float Text::PreferredWidth() const {
    Font* font = GetFont();
    if (!font || _fontSize <= 0) return 0;
    const float scale = PixelsPerUnit();
    // Uses the unwrapped layout whatever the overflow mode, so the answer is the widest
    // '\n'-separated line and does not depend on the rect.
    const TextLayout& L = LayoutFor(_unwrapped, *font, PixelSize(), 0.0f);
    return L.width / scale;
}

float Text::PreferredHeight() const {
    Font* font = GetFont();
    RectTransform* rt = GetRectTransform();
    if (!font || !rt || _fontSize <= 0) return 0;
    const float scale = PixelsPerUnit();
    // The wrapped height depends on the rect's current width, so the width has to be settled
    // before this is asked.
    const float maxWidth = _horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(rt->GetRect().width * scale, 1e-3f) : 0.0f;
    const TextLayout& L = LayoutFor(maxWidth > 0 ? _wrapped : _unwrapped, *font, PixelSize(), maxWidth);
    const int lines = std::max(static_cast<int>(L.lines.size()), 1);
    // Each line counts at full line height here, unlike TextLayout's height, and empty text still
    // takes up one line. Truncation is ignored.
    return lines * L.lineHeight / scale;
}

void Text::OnEnable() {
    EnsureSubscribed();
    MaskableGraphic::OnEnable();
}

void Text::Fields(FieldVisitor& v) {
    MaskableGraphic::Fields(v);
    v("_text", _text);
    v("_font", _font);
    v("_fontSize", _fontSize);
    v("_lineSpacing", _lineSpacing);
    v("_alignment", _alignment);
    v("_horizontalOverflow", _horizontalOverflow);
    v("_verticalOverflow", _verticalOverflow);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Text)
