/*
 * Holds images as rows of RGBA bytes, four per pixel, and sprites that show a rectangle of such an
 * image. A file is read whole, its chunk lengths and claimed size are checked, and only then is it
 * decoded to four channels; a failure at any of these steps throws FormatException with the path.
 * Loading and filling both store their result through SetPixels, which checks the byte count.
 * Sprites turn their pixel rectangle into texture coordinates on request.
 */
#include "engine/core/Texture.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include <stb_image.h>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

// Stays null until a drawing layer sets it, so textures also work without one.
void (*Texture2D::releaseGpu)(Texture2D&) = nullptr;

Texture2D::Texture2D(int width, int height, Color fill) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // Adding 0.5 before the cast rounds to the nearest byte instead of down: 0.5 gives 127.5,
        // then 128.
        px[i] = static_cast<std::uint8_t>(Mathf::Clamp01(fill.r) * 255 + 0.5f);
        px[i + 1] = static_cast<std::uint8_t>(Mathf::Clamp01(fill.g) * 255 + 0.5f);
        px[i + 2] = static_cast<std::uint8_t>(Mathf::Clamp01(fill.b) * 255 + 0.5f);
        px[i + 3] = static_cast<std::uint8_t>(Mathf::Clamp01(fill.a) * 255 + 0.5f);
    }
    SetPixels(width, height, std::move(px));
}

Texture2D::~Texture2D() {
    if (gpuHandle && releaseGpu) releaseGpu(*this);
}

namespace {
// Whether every chunk of a PNG file lies inside the file: the decoder grows its buffer to the
// length a chunk claims before reading it, so a few bytes could otherwise ask for gigabytes.
bool ChunksFit(const std::vector<unsigned char>& bytes) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return true;  // the decoder refuses it
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        // The length is big-endian and held in 64 bits, so adding 12 below cannot wrap.
        const std::uint64_t length = std::uint64_t(bytes[at]) << 24 | std::uint64_t(bytes[at + 1]) << 16 | std::uint64_t(bytes[at + 2]) << 8 | bytes[at + 3];
        // The 12 bytes are the length, type and checksum around the data. A first chunk at 8 with
        // 13 data bytes takes 25, so the next starts at 33. This check also keeps the position
        // within the file, so the subtraction never goes below zero.
        if (length + 12 > bytes.size() - at) return false;
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
        at += std::size_t(length) + 12;
    }
    // Running out of bytes without an IEND chunk is left for the decoder to judge.
    return true;
}
}  // namespace

std::unique_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatException(path + ": not a readable image (the file cannot be opened)");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The decoder takes the length as an int, so a larger file could not be passed on whole.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) throw FormatException(path + ": not a readable image (larger than 2 GB)");
    if (!ChunksFit(bytes)) throw FormatException(path + ": not a readable image (a chunk runs past the end of the file)");
    int w = 0, h = 0, n = 0;
    // A few bytes of header can claim any size: refuse what no texture needs before decoding it,
    // rather than asking for gigabytes.
    constexpr long long kMaxSide = 8192;
    // When the header cannot be read this check is passed over, and the decode below reports the
    // reason.
    if (stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n) && (w > kMaxSide || h > kMaxSide))
        throw FormatException(path + ": the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; textures are at most 8192 on a side");
    // Rows come bottom-up, as texture coordinates have v = 0 at the bottom.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for RGBA whatever the file holds; n still receives the file's own channel
    // count.
    unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!data) throw FormatException(path + ": not a readable image (" + std::string(stbi_failure_reason()) + ")");
    auto tex = std::make_unique<Texture2D>();
    tex->SetPixels(w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 4));
    stbi_image_free(data);
    return tex;
}

// Coordinates outside the image read the nearest edge pixel, while SetPixel ignores them. An empty
// texture reads as clear.
Color Texture2D::GetPixel(int x, int y) const {
    if (_width == 0 || _height == 0) return Color::Clear();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * _width + x) * 4];
    p[0] = static_cast<std::uint8_t>(Mathf::Clamp01(c.r) * 255 + 0.5f);
    p[1] = static_cast<std::uint8_t>(Mathf::Clamp01(c.g) * 255 + 0.5f);
    p[2] = static_cast<std::uint8_t>(Mathf::Clamp01(c.b) * 255 + 0.5f);
    p[3] = static_cast<std::uint8_t>(Mathf::Clamp01(c.a) * 255 + 0.5f);
}

void Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Checked before any member changes, so a refused call leaves the texture as it was.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) throw ArgumentException("pixel data does not match the size");
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    ++_revision;
}

Texture2D* Texture2D::WhiteTexture() {
    // Made on first use, shared by every caller and never deleted, so no destructor runs for it at
    // exit.
    static Texture2D* white = new Texture2D(1, 1, Color::White());
    return white;
}

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_unique<Sprite>();
    s->_texture = texture;
    s->_rect = rect;
    s->_pivot = pivot;
    s->_pixelsPerUnit = pixelsPerUnit;
    return s;
}

// Gives left, bottom, right and top as fractions of the texture: a rect at (16, 8) sized 32x16 in
// a 64x32 texture gives 0.25, 0.25, 0.75, 0.75. With no texture or an empty one it gives the full
// range, which also avoids dividing by zero.
Vector4 Sprite::OuterUV() const {
    Texture2D* t = Texture();
    if (!t || t->Width() == 0 || t->Height() == 0) return {0, 0, 1, 1};
    return {_rect.x / t->Width(), _rect.y / t->Height(), (_rect.x + _rect.width) / t->Width(), (_rect.y + _rect.height) / t->Height()};
}

void Sprite::Fields(FieldVisitor& v) {
    Asset::Fields(v);
    v("_texture", _texture);
    v("_rect", _rect);
    v("_pivot", _pivot);
    v("_border", _border);
    v("_pixelsPerUnit", _pixelsPerUnit);
}

// The rect is filled in only when neither its width nor its height is positive, so one given in
// the file is kept.
void Sprite::OnLoaded() {
    // A sprite file that names only its texture covers the whole image.
    if (Texture2D* t = Texture(); t && _rect.width <= 0 && _rect.height <= 0) _rect = Rect(0, 0, float(t->Width()), float(t->Height()));
}

}  // namespace Engine

ENGINE_ASSET(Engine::Texture2D)
ENGINE_ASSET(Engine::Sprite)
