/*
 * Reads a TrueType font through stb_truetype and draws glyphs on demand into one texture shared by
 * all sizes. RequestCharactersInTexture is the way in: it finds the missing glyphs, has Place pack
 * and draw each one, and falls back to Rebuild when the texture is full. GetCharacterInfo only
 * looks up what an earlier request placed, so the request must come first. A rebuild moves glyphs,
 * and TextureRebuilt announces it so that texture coordinates can be fetched again. The UTF-8
 * helpers used for the text are here too.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"

namespace Engine {
namespace {
constexpr int InitialTextureSize = 256;
constexpr int MaxTextureSize = 4096;
/// Clear pixels kept around each glyph, so sampling at its edge never picks up a neighbour.
constexpr int GlyphPadding = 2;
// Larger requests are drawn at this size. The request and the lookup both apply the limit, so
// their keys agree.
constexpr int MaxGlyphSize = 512;
constexpr const char* DefaultFontResource = "Fonts/DejaVuSans";
constexpr const char* SystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// `font` only refers to the font in use; `systemCopy` owns the fallback read from the system path.
// The reset hook clears the reference but keeps the copy, so that file need not be read again.
struct DefaultFontState {
    Ref<Font> font;
    std::unique_ptr<Font> systemCopy;
    bool reportedMissing = false;
};
DefaultFontState& DefaultState() {
    static auto* s = new DefaultFontState();
    return *s;
}

// One event for all fonts; listeners get the font that was rebuilt as the argument.
Event<Font*>& RebuiltEvent() {
    static auto* e = new Event<Font*>();
    return *e;
}

[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader(".ttf", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        auto font = Font::LoadFromFile(fullPath);
        font->SetName(std::filesystem::path(resourcePath).filename().string());
        return font;
    });
    ResetHooks::Register("UI.Font", [] {
        DefaultState().font.Reset();
        DefaultState().reportedMissing = false;
        RebuiltEvent().Clear();
    });
    return true;
}();

/// The code point starting at byte `i`, moving `i` past it (an invalid byte is U+FFFD, one byte).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const std::size_t n = s.size();
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07;
    } else {
        ++i;
        return U'\uFFFD';
    }
    // The last continuation byte, at i + extra, must lie inside the text. A sequence cut off at
    // the end becomes one U+FFFD for its first byte, and decoding goes on at the next byte.
    bool valid = i + extra < n;
    for (int k = 1; valid && k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) valid = false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
        ++i;
        return U'\uFFFD';
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// White with zero alpha, not black: glyph pixels are white as well, so bilinear filtering at an
// edge blends only the alpha and leaves no dark fringe.
std::vector<std::uint8_t> ClearPixels(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255, px[i + 3] = 0;
    return px;
}
}  // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

// Throws FormatException when the file cannot be opened or Init rejects its content, so a returned
// font is ready for use.
std::unique_ptr<Font> Font::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatException(path + ": the font file cannot be read");
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = std::make_unique<Font>();
    if (!font->Init(std::move(data))) throw FormatException(path + ": not a TrueType font");
    font->SetName(std::filesystem::path(path).stem().string());
    return font;
}

bool Font::Init(std::vector<std::uint8_t> data) {
    // The bytes must be stored before stb sees them: stbtt_InitFont keeps a pointer into the data,
    // which has to stay in place as long as the font lives.
    _data = std::move(data);
    // stb is given no length, so data this short is turned away before it reads a header.
    if (_data.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&_impl->info, _data.data(), offset)) return false;
    stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
    // Descent is normally negative, below the baseline, so this difference is the height of a line
    // without its gap. A font where it is not positive cannot be laid out.
    if (_impl->ascent - _impl->descent <= 0) return false;
    _texture = std::make_unique<Texture2D>();
    _texture->SetPixels(InitialTextureSize, InitialTextureSize, ClearPixels(InitialTextureSize, InitialTextureSize));
    _texture->SetFilter(FilterMode::Bilinear);
    _texture->SetName("Font Texture");
    return true;
}

// Tries the resource first, then the system file, and caches the result. Load failures are logged,
// not thrown; nullptr means neither was found, and that answer holds until the reset hook runs.
Font* Font::Default() {
    auto& s = DefaultState();
    if (Font* f = s.font.Get()) return f;
    // Looked for and not found: texts ask every frame, the disk is not searched every frame.
    if (s.reportedMissing) return nullptr;
    Font* found = nullptr;
    try {
        found = Resources::Load<Font>(DefaultFontResource);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
    if (!found) {
        if (!s.systemCopy && std::filesystem::exists(SystemFontPath)) {
            try {
                s.systemCopy = LoadFromFile(SystemFontPath);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
        found = s.systemCopy.get();
    }
    if (!found && !s.reportedMissing) {
        s.reportedMissing = true;
        Debug::LogError(std::string("The default font is missing: expected ") + DefaultFontResource +
                        ".ttf under the resources (or the fonts-dejavu-core package). Texts without a font draw nothing.");
    }
    s.font.Reset(found);
    return found;
}

// Pixels per font unit, with `size` as the height of the em square. In a font of 2048 units per
// em, size 16 gives 1/128, so an advance of 1300 units is 10.16 pixels and rounds to 10.
float Font::Scale(int size) const { return stbtt_ScaleForMappingEmToPixels(&_impl->info, static_cast<float>(size)); }

float Font::LineHeight(int size) const { return (_impl->ascent - _impl->descent + _impl->lineGap) * Scale(size); }
float Font::Ascent(int size) const { return _impl->ascent * Scale(size); }
float Font::Descent(int size) const { return _impl->descent * Scale(size); }
int Font::LineHeight() const { return static_cast<int>(std::lround(LineHeight(_nativeSize))); }
int Font::Ascent() const { return static_cast<int>(std::lround(Ascent(_nativeSize))); }

// Glyph index 0 is the font's missing-character glyph. Advance and Place do not make this test, so
// a character the font lacks is measured and drawn as that glyph.
bool Font::HasCharacter(char32_t ch) const { return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(ch)) != 0; }

int Font::Advance(char32_t ch, int size) const {
    if (size <= 0) size = _nativeSize;
    const int glyph = stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(ch));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&_impl->info, glyph, &advance, &lsb);
    return static_cast<int>(std::lround(advance * Scale(size)));
}

// Fills `out` with the metrics and draws the glyph at the pen, packing rows from left to right
// with each row as high as its tallest glyph. Returns false, with no pixels written, when there is
// no room; the caller must then rebuild, as the pen may already have moved to a new row.
bool Font::Place(char32_t ch, int size, Glyph& out) {
    const float scale = Scale(size);
    const int glyph = stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(ch));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&_impl->info, glyph, &advance, &lsb);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&_impl->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    out = Glyph{};
    out.info.index = ch;
    out.info.size = size;
    out.info.advance = static_cast<int>(std::lround(advance * scale));
    out.info.minX = x0;
    out.info.maxX = x1;
    // stb measures y downwards from the baseline and the metrics here go upwards, so the signs
    // flip and the two bounds swap.
    out.info.minY = -y1;
    out.info.maxY = -y0;
    if (w == 0 || h == 0) return true;  // blank glyphs (spaces) take no room

    const int texW = _texture->Width(), texH = _texture->Height();
    // In a texture 256 wide with the pen at 250, a glyph 10 wide needs 262, so it starts a new row
    // above the tallest glyph of this one.
    if (_penX + w + GlyphPadding > texW) {
        _penY += _rowHeight;
        _penX = 0;
        _rowHeight = 0;
    }
    // The first test catches a glyph wider than the whole texture, which a new row cannot help.
    if (w + GlyphPadding > texW || _penY + h + GlyphPadding > texH) return false;
    // Half the padding goes on each side: one clear pixel around the glyph, two between
    // neighbours.
    const int px = _penX + GlyphPadding / 2, py = _penY + GlyphPadding / 2;
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&_impl->info, bitmap.data(), w, h, w, scale, scale, glyph);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // stb writes rows top-down; the texture's rows go bottom-up.
            const float coverage = bitmap[static_cast<std::size_t>(row) * w + col] / 255.0f;
            _texture->SetPixel(px + col, py + (h - 1 - row), Color{1, 1, 1, coverage});
        }
    _penX += w + GlyphPadding;
    _rowHeight = std::max(_rowHeight, h + GlyphPadding);
    out.x = px, out.y = py, out.w = w, out.h = h;
    // Coordinates are fractions of the current texture size, so they go stale when Rebuild changes
    // it. With px = 1 and w = 10 in 256 pixels, u runs from 1/256 to 11/256.
    const float u0 = float(px) / texW, u1 = float(px + w) / texW;
    const float v0 = float(py) / texH, v1 = float(py + h) / texH;
    out.info.uvBottomLeft = {u0, v0};
    out.info.uvBottomRight = {u1, v0};
    out.info.uvTopLeft = {u0, v1};
    out.info.uvTopRight = {u1, v1};
    return true;
}

// Clears the texture and draws the `keep` glyphs again, doubling the size until they fit: 256
// becomes 512, then 1024, up to the maximum. If they do not fit even there, the glyphs placed
// before the first failure remain. `keep` must be a separate list, because _glyphs is emptied
// here.
void Font::Rebuild(const std::vector<std::uint64_t>& keep) {
    int size = _texture->Width();
    for (;;) {
        size = std::min(size * 2, MaxTextureSize);
        _texture->SetPixels(size, size, ClearPixels(size, size));
        _glyphs.clear();
        _penX = _penY = _rowHeight = 0;
        bool fits = true;
        for (std::uint64_t key : keep) {
            Glyph g;
            // A key holds the character in its low 32 bits and the size above them.
            if (!Place(static_cast<char32_t>(key & 0xFFFFFFFFu), static_cast<int>(key >> 32), g)) {
                fits = false;
                break;
            }
            _glyphs[key] = g;
        }
        if (fits || size >= MaxTextureSize) break;
    }
}

// Makes sure the glyphs of `text` are in the texture at `size`; zero or less means the native
// size. Line breaks are skipped, and blank glyphs are recorded without pixels, so a space counts
// as present next time. If not everything fits at the largest size, some characters stay missing
// and GetCharacterInfo returns false for them.
void Font::RequestCharactersInTexture(std::string_view text, int size) {
    if (size <= 0) size = _nativeSize;
    size = std::min(size, MaxGlyphSize);
    // Usually every glyph is drawn already (a counter asks again every frame): answer that
    // without allocating anything.
    bool missing = false;
    for (std::size_t i = 0; i < text.size() && !missing;) {
        const char32_t ch = NextCodePoint(text, i);
        missing = ch != U'\n' && ch != U'\r' && !_glyphs.count(Key(ch, size));
    }
    if (!missing) return;
    std::vector<std::uint64_t> wanted;
    std::unordered_set<std::uint64_t> seen;
    for (char32_t ch : DecodeUtf8(text)) {
        if (ch == U'\n' || ch == U'\r') continue;
        const std::uint64_t key = Key(ch, size);
        // Keeps the first occurrence of each character, so a repeated letter is placed once.
        if (seen.insert(key).second) wanted.push_back(key);
    }
    bool added = false, rebuilt = false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (_glyphs.count(wanted[i])) continue;
        Glyph g;
        if (Place(static_cast<char32_t>(wanted[i] & 0xFFFFFFFFu), size, g)) {
            _glyphs[wanted[i]] = g;
            added = true;
            continue;
        }
        // Full: a bigger texture with everything drawn so far and what this request needs.
        std::vector<std::uint64_t> keep;
        for (auto& [key, glyph] : _glyphs) keep.push_back(key);
        // Adds the whole rest of the request, not just the glyph that failed, so one rebuild
        // serves it all and the loop can stop.
        for (std::uint64_t key : wanted)
            if (!_glyphs.count(key)) keep.push_back(key);
        std::sort(keep.begin(), keep.end());
        Rebuild(keep);
        // Rebuild may have stopped early, so this checks the requested glyphs themselves. Older
        // ones may be lost without harm to this request.
        bool complete = std::all_of(wanted.begin(), wanted.end(), [&](std::uint64_t k) { return _glyphs.count(k) > 0; });
        if (!complete) {
            // At the largest size already: start over with only this request.
            Rebuild(wanted);
        }
        rebuilt = true;
        break;
    }
    if (rebuilt) {
        // Applied once after all the drawing, and before the event, so listeners find the finished
        // texture.
        _texture->Apply();
        RebuiltEvent().Invoke(this);
    } else if (added) {
        _texture->Apply();
    }
}

// Does not draw anything: a character that was not requested gives false and an emptied `info`.
// Above the size limit the metrics are those of the limit, so a lookup at 600 returns the 512
// glyph with info.size 512.
bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size) const {
    if (size <= 0) size = _nativeSize;
    auto it = _glyphs.find(Key(ch, std::min(size, MaxGlyphSize)));
    if (it == _glyphs.end()) {
        info = CharacterInfo{};
        return false;
    }
    info = it->second.info;
    return true;
}

// Created on first use and owned by the font. The texture is assigned once, which holds because
// Rebuild resizes the same texture object instead of replacing it.
Material* Font::GetMaterial() const {
    if (!_material) {
        auto* self = const_cast<Font*>(this);
        self->_material = std::make_unique<Material>(Shader::Find("UI/Default"));
        self->_material->SetName(Name());
        self->_material->SetMainTexture(_texture.get());
    }
    return _material.get();
}

Event<Font*>& Font::TextureRebuilt() { return RebuiltEvent(); }


// Fills a buffer the caller can reuse. A code point takes at least one byte, so the reserved
// length is enough and the loop does not reallocate.
void DecodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(NextCodePoint(s, i));
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    DecodeUtf8(s, out);
    return out;
}

// The ranges take one to four bytes; the first byte marks the length and each later one carries
// six bits. U+20AC falls in the three-byte range and gives E2 82 AC, the reverse of NextCodePoint.
std::string EncodeUtf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

}  // namespace Engine

ENGINE_ASSET(Engine::Font)
