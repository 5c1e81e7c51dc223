#pragma once
// Font: a TrueType font (read with stb_truetype) whose glyphs are drawn into one texture on
// demand, at whatever pixel sizes are asked for. UI texts use it, and so do text meshes in the
// world:
//
//   font->RequestCharactersInTexture("Score 120", 24);     // rasterises what is missing
//   CharacterInfo ch;
//   if (font->GetCharacterInfo(U'S', ch, 24)) { ... ch.advance, ch.minX .. ch.maxY, ch.uvTopLeft ... }
//   font->GetMaterial();                                   // its texture on a UI material
//
// Glyph boxes are in pixels relative to the pen on the baseline, y up. Texture coordinates have v
// growing upwards (uvTopLeft.y > uvBottomLeft.y). When the texture is full it grows (and, at its
// largest, starts over with only what is asked for), re-rasterising the glyphs: every texture
// coordinate read before is then stale, and TextureRebuilt() is raised with the font so texts can
// rebuild their meshes. The texture object itself stays the same.
//
// DejaVu Sans (Fonts/DejaVuSans under the resources) is the default font.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace Engine {

class Material;

/// One glyph at one size, as placed in the font's texture.
struct CharacterInfo {
    /// The code point.
    char32_t index = 0;
    /// The pixel size it was drawn at.
    int size = 0;
    /// Pixels the pen moves after it.
    int advance = 0;
    /// The glyph's box relative to the pen on the baseline (pixels, y up).
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    /// The glyph box's corners in the font texture.
    Vector2 uvBottomLeft{0, 0}, uvBottomRight{0, 0}, uvTopLeft{0, 0}, uvTopRight{0, 0};
    /// Width of the glyph box in pixels.
    int glyphWidth() const { return maxX - minX; }
    /// Height of the glyph box in pixels.
    int glyphHeight() const { return maxY - minY; }
};

class Font : public Asset {
public:
    Font();
    ~Font() override;

    /// Reads a .ttf file. Throws FormatException naming the file when it is missing or not a font.
    static std::unique_ptr<Font> LoadFromFile(const std::string& path);
    /// The default font (DejaVu Sans), loaded on first use; nullptr (with an error in the log, once)
    /// when its file cannot be found.
    static Font* Default();

    /// The size the integer metrics below are given at.
    int FontSize() const { return _nativeSize; }
    /// Distance between baselines at FontSize(), rounded.
    int LineHeight() const;
    /// Height above the baseline at FontSize(), rounded.
    int Ascent() const;
    /// The same metrics at any pixel size (unrounded).
    float LineHeight(int size) const;
    float Ascent(int size) const;
    float Descent(int size) const;

    /// Whether the font has a glyph for the code point.
    bool HasCharacter(char32_t ch) const;
    /// Puts the glyphs of a UTF-8 text at a pixel size into the texture (size 0: FontSize()).
    void RequestCharactersInTexture(std::string_view text, int size = 0);
    /// The glyph if it is in the texture; false (info cleared) otherwise.
    bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size = 0) const;
    /// Advance of a glyph at a size in pixels, without touching the texture (layout uses it).
    int Advance(char32_t ch, int size) const;

    /// The glyph texture: white, with the coverage in alpha.
    Texture2D* GetTexture() const { return _texture.get(); }
    /// A UI material whose main texture is the glyph texture.
    Material* GetMaterial() const;

    /// Raised with the font after its texture was rebuilt (all texture coordinates moved).
    static Event<Font*>& TextureRebuilt();

private:
    struct Glyph {
        CharacterInfo info;
        int x = 0, y = 0, w = 0, h = 0;  // place in the texture
    };
    static std::uint64_t Key(char32_t ch, int size) { return (std::uint64_t(size) << 32) | std::uint64_t(ch); }
    bool Init(std::vector<std::uint8_t> data);
    float Scale(int size) const;
    /// Rasterises one glyph into the texture; false when there is no room.
    bool Place(char32_t ch, int size, Glyph& out);
    /// Grows the texture (or clears it at the largest size) and draws `keep` again.
    void Rebuild(const std::vector<std::uint64_t>& keep);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<std::uint8_t> _data;
    int _nativeSize = 16;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unique_ptr<Texture2D> _texture;
    std::unique_ptr<Material> _material;
    // Shelf packing: rows of glyphs left to right, rows bottom to top.
    int _penX = 0, _penY = 0, _rowHeight = 0;
};

/// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// The same into `out` (replacing what it held, keeping its storage).
void DecodeUtf8(std::string_view text, std::u32string& out);
/// Encodes one code point as UTF-8.
std::string EncodeUtf8(char32_t ch);

}  // namespace Engine
