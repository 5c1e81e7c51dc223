#pragma once
// Texture2D (RGBA8 pixels, uploaded to the GPU by the drawing layer when first drawn) and Sprite
// (a rectangle of a texture), so that settings and UI can name images before anything is drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture2D : public Asset {
public:
    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color::White());
    ~Texture2D() override;

    /// Reads a PNG (or any format stb_image knows). Throws FormatException naming the file.
    static std::unique_ptr<Texture2D> LoadFromFile(const std::string& path);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Marks the pixels changed so the drawing layer uploads them again.
    void Apply() { ++_revision; }
    std::uint64_t Revision() const { return _revision; }

    FilterMode Filter() const { return _filter; }
    void SetFilter(FilterMode f) { _filter = f; ++_revision; }
    WrapMode Wrap() const { return _wrap; }
    void SetWrap(WrapMode w) { _wrap = w; ++_revision; }

    /// GPU handle owned by the drawing layer (0 when not uploaded).
    std::uint32_t gpuHandle = 0;
    std::uint64_t gpuRevision = 0;
    /// Frees the GPU copy; installed by the drawing layer.
    static void (*releaseGpu)(Texture2D&);

    /// A 1x1 white texture shared by everything that draws without an image.
    static Texture2D* WhiteTexture();

private:
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _revision = 1;
    FilterMode _filter = FilterMode::Bilinear;
    WrapMode _wrap = WrapMode::Clamp;
};

/// A rectangle of a texture, with a pivot and nine-slice borders (left, bottom, right, top in pixels).
class Sprite : public Asset {
public:
    Sprite() = default;
    static std::unique_ptr<Sprite> Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    Texture2D* Texture() const { return _texture.Get(); }
    const Rect& TextureRect() const { return _rect; }
    const Vector2& Pivot() const { return _pivot; }
    const Vector4& Border() const { return _border; }
    void SetBorder(const Vector4& b) { _border = b; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    /// UV corners of the rectangle: (uMin, vMin, uMax, vMax).
    Vector4 OuterUV() const;
    Vector2 Size() const { return {_rect.width, _rect.height}; }

    void Fields(FieldVisitor& v) override;
    void OnLoaded() override;

private:
    Ref<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    Vector4 _border{0, 0, 0, 0};
    float _pixelsPerUnit = 100.0f;
};

}  // namespace Engine
