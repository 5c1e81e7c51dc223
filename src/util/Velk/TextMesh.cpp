/*
 * Turns a string into a mesh with one textured quad for each character but the space, plus extra
 * copies for shadow and outline. Setters for text, font and look store a value and mark the mesh
 * or material dirty; UpdateView, called from Update and when a font texture is rebuilt, does the
 * pending work and clears the flags. RebuildMesh wraps the text into `_info`, sizes its buffers
 * from that and fills them through CreateRect. Opaque texts share cached materials, while a fading
 * one owns a private copy, recognised by its empty name.
 */
#include "util/Velk/TextMesh.h"

#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Shader.h"

namespace Velk {

namespace {
// The tolerance is absolute, so the setters using it drop a change below it in every channel. They
// compare with the stored value, so many tiny steps still take effect once their sum passes it.
bool Approximately(float a, float b) { return std::fabs(a - b) < 1e-5f; }
bool Approximately(const Engine::Color& a, const Engine::Color& b) {
    return Approximately(a.r, b.r) && Approximately(a.g, b.g) && Approximately(a.b, b.b) && Approximately(a.a, b.a);
}
bool Approximately(const Engine::Vector2& a, const Engine::Vector2& b) { return Approximately(a.x, b.x) && Approximately(a.y, b.y); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Registers during static initialisation; the comma expression gives the constant its value. The
// hook empties the shared cache on a reset, so materials from before it are not handed out
// afterwards.
[[maybe_unused]] const bool resetRegistered = (Engine::ResetHooks::Register("Velk.TextMesh", [] { TextMesh::MaterialsCache().clear(); }), true);
}  // namespace

// ---- TextMeshInfo ----

void TextMeshInfo::Append(std::u32string str, float length) {
    // Spaces count too, which makes this an upper bound on the quads one copy of the text needs.
    TotalCount += static_cast<int>(str.size());
    // Both emptiness tests must run before push_back: the first line sets MaxLength outright,
    // later ones can only raise it.
    if (String.empty() || length > MaxLength) MaxLength = String.empty() ? length : std::max(MaxLength, length);
    String.push_back(std::move(str));
    Length.push_back(length);
}

std::string TextMeshInfo::LineUtf8(std::size_t i) const {
    std::string out;
    if (i < String.size())
        for (char32_t c : String[i]) out += Engine::EncodeUtf8(c);
    return out;
}

// ---- statics ----

int TextMesh::AlphaColor() {
    static const int id = Engine::Shader::PropertyToID("_AlphaColor");
    return id;
}

std::vector<Engine::Ref<Engine::Material>>& TextMesh::MaterialsCache() {
    static std::vector<Engine::Ref<Engine::Material>> cache;
    return cache;
}

TextMesh::TextMesh() = default;
TextMesh::~TextMesh() = default;

// ---- setters ----

void TextMesh::SetText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    Mark(DirtyFlags::Mesh);
}

void TextMesh::SetFont(Engine::Font* font) {
    if (font == _font.Get()) return;
    _font = Engine::Ref<Engine::Font>(font);
    Mark(DirtyFlags::Mesh);
    Mark(DirtyFlags::Material);
}

#define VELK_TEXT_SETTER(Name, field, Type)      \
    void TextMesh::Set##Name(Type value) {       \
        if (value == field) return;              \
        field = value;                           \
        Mark(DirtyFlags::Mesh);                  \
    }
VELK_TEXT_SETTER(FontSize, _fontSize, int)
VELK_TEXT_SETTER(Horizontal, _horizontal, HorizontalAlignment)
VELK_TEXT_SETTER(Vertical, _vertical, VerticalAlignment)
VELK_TEXT_SETTER(SpacingX, _spacingX, int)
VELK_TEXT_SETTER(SpacingY, _spacingY, int)
VELK_TEXT_SETTER(MaxWidth, _maxWidth, int)
VELK_TEXT_SETTER(MaxHeight, _maxHeight, int)
VELK_TEXT_SETTER(BreakDigits, _breakDigits, bool)
VELK_TEXT_SETTER(Effect, _effect, TextEffect)
#undef VELK_TEXT_SETTER

void TextMesh::SetOutlineSize(float s) {
    if (s == _outlineSize) return;
    _outlineSize = s;
    // With the outline off the size is only stored. Nothing is lost, since SetEffect marks the
    // mesh when the effect changes.
    if (IsOutlineActive()) Mark(DirtyFlags::Mesh);
}

void TextMesh::SetOutlineColor(const Engine::Color& c) {
    if (Approximately(c, _outlineColor)) return;
    _outlineColor = c;
    if (IsOutlineActive()) Mark(DirtyFlags::Mesh);
}

void TextMesh::SetShadowOffset(const Engine::Vector2& o) {
    if (Approximately(o, _shadowOffset)) return;
    _shadowOffset = o;
    if (IsShadowActive()) Mark(DirtyFlags::Mesh);
}

void TextMesh::SetShadowColor(const Engine::Color& c) {
    if (Approximately(c, _shadowColor)) return;
    _shadowColor = c;
    if (IsShadowActive()) Mark(DirtyFlags::Mesh);
}

void TextMesh::SetColor(const Engine::Color& c) {
    // Alpha goes to the material as a float and the other channels into the vertices, so a fade
    // leaves the mesh alone. Both tests need the old `_color`, hence the assignment comes last.
    if (c.a != _color.a) Mark(DirtyFlags::Material);
    if (c.r != _color.r || c.g != _color.g || c.b != _color.b) Mark(DirtyFlags::Mesh);
    _color = c;
}

void TextMesh::SetSortingOrder(int order) {
    _sortingOrder = order;
    if (Engine::MeshRenderer* r = Renderer()) r->SetSortingOrder(order);
}

Engine::MeshRenderer* TextMesh::Renderer() {
    // Looked up on first use and again while none is found, so a renderer added later is still
    // picked up.
    if (!_rendererInternal) _rendererInternal = Engine::Ref<Engine::MeshRenderer>(GetComponent<Engine::MeshRenderer>());
    return _rendererInternal.Get();
}

// ---- hooks ----

void TextMesh::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_text", _text);
    v("_font", _font);
    v("_fontSize", _fontSize);
    v("_characterSize", _characterSize);
    v("_color", _color);
    v("_horizontal", _horizontal);
    v("_vertical", _vertical);
    v("_spacingX", _spacingX);
    v("_spacingY", _spacingY);
    v("_maxWidth", _maxWidth);
    v("_maxHeight", _maxHeight);
    v("_breakDigits", _breakDigits);
    v("_effect", _effect);
    v("_outlineSize", _outlineSize);
    v("_outlineColor", _outlineColor);
    v("_shadowOffset", _shadowOffset);
    v("_shadowColor", _shadowColor);
    v("_effectsShiftZ", _effectsShiftZ);
    v("_sortingOrder", _sortingOrder);
}

void TextMesh::Awake() {
    // The lambda holds `this`, so OnDestroy has to unsubscribe with this token, or the event would
    // call into a destroyed object.
    _rebuiltToken = Engine::Font::TextureRebuilt().Subscribe([this](Engine::Font* f) { OnFontTextureRebuilt(f); });
    if (Engine::MeshRenderer* r = Renderer()) r->SetSortingOrder(_sortingOrder);
}

void TextMesh::Update() { UpdateView(true); }

void TextMesh::OnDestroy() {
    Engine::Font::TextureRebuilt().Unsubscribe(_rebuiltToken);
    _rebuiltToken = 0;
    if (Engine::Mesh* m = _mesh.Get()) {
        // The filter is cleared only if it still shows this component's mesh; a mesh set by other
        // code stays.
        if (auto* filter = GetComponent<Engine::MeshFilter>(); filter && filter->SharedMesh() == m) filter->SetSharedMesh(nullptr);
        Engine::Object::Destroy(m);
    }
    _mesh = {};
    // An empty name marks the private copy, which goes with its owner. A named material may be in
    // use by other texts and is left alone.
    if (Engine::MeshRenderer* r = Renderer())
        if (Engine::Material* m = r->SharedMaterial(); m && m->Name().empty()) DestroyMaterial(m);
}

void TextMesh::OnFontTextureRebuilt(Engine::Font* changedFont) {
    // The event is shared by all fonts. For this one, the mesh holds texture coordinates from
    // before the rebuild, so it is made again although the text is the same.
    if (!changedFont || changedFont != _font.Get()) return;
    Mark(DirtyFlags::Mesh);
    UpdateView(false);
}

void TextMesh::UpdateView(bool requestCharacters) {
    Engine::Font* font = _font.Get();
    // Returns before the flags are cleared, so pending work waits until a font is set.
    if (!font) return;
    if (requestCharacters) font->RequestCharactersInTexture(_text, _fontSize);
    if (_dirty & static_cast<int>(DirtyFlags::Material)) UpdateMaterial();
    if (_dirty & static_cast<int>(DirtyFlags::Mesh)) RebuildMesh();
    _dirty = 0;
}

// ---- metrics and wrapping ----

int TextMesh::LineStep() const {
    const Engine::Font* font = _font.Get();
    if (!font || font->FontSize() <= 0) return _spacingY;
    return _spacingY + (font->LineHeight() / font->FontSize()) * _fontSize;
}

float TextMesh::ScaledAscent() const {
    const Engine::Font* font = _font.Get();
    if (!font || font->FontSize() <= 0) return 0;
    // Scales the font's own ascent to the requested size: an ascent of 24 at font size 32 becomes
    // 12 at `_fontSize` 16.
    return static_cast<float>(font->Ascent()) / static_cast<float>(font->FontSize()) * static_cast<float>(_fontSize);
}

int TextMesh::LineLimit() const {
    const int step = LineStep();
    // A `_maxHeight` of 0 means no limit. The test on `step` avoids a division by zero when
    // negative spacing cancels the line height.
    if (_maxHeight > 0 && step > 0) return _maxHeight / step;
    return INT_MAX;
}

// Greedy wrapping. `line` holds the words already accepted, the characters from `wordStart` to `i`
// are the pending word, `width` measures both and `committedWidth` only the accepted words. Each
// path that returns true has appended at least one line.
bool TextMesh::GetWrappedText(TextMeshInfo& info) {
    info = TextMeshInfo{};
    Engine::Font* font = _font.Get();
    if (!font || _maxWidth < 0 || _maxHeight < 0 || _text.empty()) return false;
    font->RequestCharactersInTexture(_text, _fontSize);
    const std::u32string text = Engine::DecodeUtf8(_text);
    const int limit = LineLimit();
    const int n = static_cast<int>(text.size());

    std::u32string line;
    bool hasWords = false;
    float width = 0;
    float committedWidth = 0;
    int wordStart = 0;
    int lines = 0;
    Engine::CharacterInfo glyph;

    for (int i = 0; i < n; ++i) {
        const char32_t ch = text[i];
        if (ch == U'\n') {
            // The joining space is added even when no word follows it, matching the advance
            // already counted in `width`.
            if (hasWords) line += U' ';
            if (i > wordStart) line.append(text, wordStart, i - wordStart);
            info.Append(std::move(line), width);
            line.clear();
            if (++lines > limit) return true;
            width = 0;
            committedWidth = 0;
            hasWords = false;
            wordStart = i + 1;
            continue;
        }
        font->GetCharacterInfo(ch, glyph, _fontSize);
        const float advance = static_cast<float>(glyph.advance + _spacingX);
        if (ch == U' ' && i > wordStart) {
            // With `_breakDigits` on, a space right after a digit does not end the word, so "10
            // 000" wraps as one piece.
            const bool keepsDigits = _breakDigits && i > 0 && IsDigit(text[i - 1]);
            if (!keepsDigits) {
                if (hasWords) line += U' ';
                line.append(text, wordStart, i - wordStart);
                wordStart = i + 1;
                hasWords = true;
                // Taken before the space's own advance is added, so a line broken here is measured
                // without its trailing space.
                committedWidth = width;
            }
        }
        width += advance;
        if (_maxWidth > 0 && std::lround(width) > _maxWidth) {
            if (!hasWords) {
                // The pending word alone is too wide: cut it at this character.
                info.Append(std::u32string(text, wordStart, std::max(0, i - wordStart)), width - advance);
                if (++lines > limit) return true;
                if (ch == U' ') {
                    wordStart = i + 1;
                    width = 0;
                } else {
                    wordStart = i;
                    width = advance;
                }
                line.clear();
            } else {
                // With a limit of 50 and advances of 10, "abc def" overflows at "e": "abc" is
                // stored with width 30 and the scan goes back to "d". `hasWords` is then false, so
                // if that word overflows again it is cut, and the loop cannot rewind forever.
                info.Append(std::move(line), committedWidth);
                line.clear();
                if (++lines > limit) return true;
                width = 0;
                i = wordStart - 1;  // the pending word is measured again on the new line
            }
            hasWords = false;
        }
    }
    if (wordStart < n) {
        if (hasWords) line += U' ';
        line.append(text, wordStart, n - wordStart);
    }
    info.Append(std::move(line), width);
    return true;
}

Engine::Vector2 TextMesh::Size() {
    // Zero in both axes stands for not measured yet; RebuildMesh also writes this field.
    if (_size.x == 0 && _size.y == 0) {
        TextMeshInfo info;
        if (GetWrappedText(info))
            _size = {info.MaxLength, ScaledAscent() + static_cast<float>(LineStep()) * static_cast<float>(info.String.size() - 1)};
    }
    return _size;
}

// ---- mesh ----

void TextMesh::RebuildMesh() {
    // Created on the first rebuild, then reused; this component owns it and destroys it in
    // OnDestroy.
    if (!_mesh) {
        Engine::Mesh* mesh = Engine::Mesh::Create("TextMesh");
        mesh->MarkDynamic();
        _mesh = Engine::Ref<Engine::Mesh>(mesh);
        if (auto* filter = GetComponent<Engine::MeshFilter>()) filter->SetSharedMesh(mesh);
    }
    UpdateMaterial();
    if (!GetWrappedText(_info)) {
        _size = {0, 0};
        _mesh->Clear();
        return;
    }
    const int T = _info.TotalCount;
    const int K = (IsOutlineActive() ? 8 : 0) + (IsShadowActive() ? 1 : 0);
    // The buffers hold K + 1 blocks of T quads, one block per copy of the text. Spaces use no
    // quad, so the end of a block can stay zeroed; its triangles have three equal indices and draw
    // nothing.
    const std::size_t quads = static_cast<std::size_t>(T) * static_cast<std::size_t>(K + 1);
    _vertices.assign(quads * 4, Engine::Vector3{0, 0, 0});
    _triangles.assign(quads * 6, 0u);
    _colors.assign(quads * 4, Engine::Color{0, 0, 0, 0});
    _uv.assign(quads * 4, Engine::Vector2{0, 0});

    const int lineCount = static_cast<int>(_info.String.size());
    const float s = static_cast<float>(LineStep());
    const float a = ScaledAscent();
    float y = 0;
    // `y` is the first baseline. For 3 lines with step 20 and ascent 16, Center gives 12, Top
    // gives 40 with the last baseline at 0, and Bottom gives -16, which puts the top of the first
    // line at 0.
    switch (_vertical) {
        case VerticalAlignment::Center: y = 0.5f * s * static_cast<float>(lineCount - 1) - 0.5f * a; break;
        case VerticalAlignment::Top: y = s * static_cast<float>(lineCount - 1); break;
        case VerticalAlignment::Bottom: y = -a; break;
    }
    Engine::Vector3 pen{0, y, 0};
    // The main text takes the last block, so its triangles follow those of its effects in the
    // index buffer. With both effects on, the shadow is block 0, the outline blocks 1 to 8 and the
    // text block 9.
    const int mainBlock = K;
    const int outlineFirst = IsShadowActive() ? 1 : 0;
    const float o = _outlineSize;
    const Engine::Vector2 outline[8] = {{o, 0}, {0, o}, {-o, 0}, {0, -o}, {o, o}, {o, -o}, {-o, o}, {-o, -o}};
    const Engine::Color solid = SolidColor();
    Engine::Font* font = _font.Get();
    Engine::CharacterInfo glyph;
    int g = 0;
    for (int j = 0; j < lineCount; ++j) {
        const float w = _info.Length[j];
        const float shift = _horizontal == HorizontalAlignment::Center ? -0.5f * w : _horizontal == HorizontalAlignment::Right ? -w : 0.0f;
        for (char32_t ch : _info.String[j]) {
            font->GetCharacterInfo(ch, glyph, _fontSize);
            if (ch != U' ') {
                if (IsShadowActive())
                    CreateRect(glyph, g, pen + Engine::Vector3{_shadowOffset.x, _shadowOffset.y, 2.0f * _effectsShiftZ}, shift, _shadowColor);
                if (IsOutlineActive())
                    for (int k = 0; k < 8; ++k)
                        CreateRect(glyph, (outlineFirst + k) * T + g, pen + Engine::Vector3{outline[k].x, outline[k].y, _effectsShiftZ}, shift,
                                   _outlineColor);
                CreateRect(glyph, mainBlock * T + g, pen, shift, solid);
                ++g;
            }
            // Spaces move the pen too, by the same advance plus spacing that GetWrappedText
            // measured; a difference would put centred and right-aligned lines off.
            pen.x += static_cast<float>(glyph.advance + _spacingX);
        }
        pen = {0, pen.y - s, 0};
    }
    _size = {_info.MaxLength, a + s * static_cast<float>(lineCount - 1)};
    _mesh->Clear();
    _mesh->SetVertices(std::move(_vertices));
    _mesh->SetTriangles(std::move(_triangles));
    _mesh->SetColors(std::move(_colors));
    _mesh->SetUVs(std::move(_uv));
    _vertices.clear();
    _triangles.clear();
    _colors.clear();
    _uv.clear();
}

void TextMesh::CreateRect(const Engine::CharacterInfo& glyph, int slot, const Engine::Vector3& p, float h, const Engine::Color& c) {
    const std::size_t v = static_cast<std::size_t>(slot) * 4;
    const float cs = _characterSize;
    const float x0 = static_cast<float>(glyph.minX) + h - 0.5f, x1 = static_cast<float>(glyph.maxX) + h + 0.5f;
    const float y0 = static_cast<float>(glyph.minY) - 0.5f, y1 = static_cast<float>(glyph.maxY) + 0.5f;
    _vertices[v + 0] = Engine::Vector3{(p.x + x0) * cs, (p.y + y1) * cs, p.z * cs};
    _vertices[v + 1] = Engine::Vector3{(p.x + x1) * cs, (p.y + y1) * cs, p.z * cs};
    _vertices[v + 2] = Engine::Vector3{(p.x + x1) * cs, (p.y + y0) * cs, p.z * cs};
    _vertices[v + 3] = Engine::Vector3{(p.x + x0) * cs, (p.y + y0) * cs, p.z * cs};
    for (int k = 0; k < 4; ++k) _colors[v + k] = c;

    // The quad reaches half a glyph unit past the glyph's box, so its texture corners reach half a
    // texel past the glyph's box too, in whichever direction the font's texture runs.
    float hx = 0, hy = 0;
    if (const Engine::Texture2D* tex = _font ? _font->GetTexture() : nullptr; tex && tex->Width() > 0 && tex->Height() > 0) {
        hx = 0.5f / static_cast<float>(tex->Width());
        hy = 0.5f / static_cast<float>(tex->Height());
    }
    // The signs push each corner outwards even when the texture runs backwards: with left at 0.5
    // and right at 0.4, sx is -1, so left grows and right shrinks by hx.
    const float sx = glyph.uvTopRight.x >= glyph.uvTopLeft.x ? 1.0f : -1.0f;
    const float sy = glyph.uvTopLeft.y >= glyph.uvBottomLeft.y ? 1.0f : -1.0f;
    _uv[v + 0] = glyph.uvTopLeft + Engine::Vector2{-sx * hx, sy * hy};
    _uv[v + 1] = glyph.uvTopRight + Engine::Vector2{sx * hx, sy * hy};
    _uv[v + 2] = glyph.uvBottomRight + Engine::Vector2{sx * hx, -sy * hy};
    _uv[v + 3] = glyph.uvBottomLeft + Engine::Vector2{-sx * hx, -sy * hy};

    const std::size_t t = static_cast<std::size_t>(slot) * 6;
    const auto vi = static_cast<std::uint32_t>(v);
    // Corners run top left, top right, bottom right, bottom left, and both triangles keep that
    // winding. Slot 3 uses vertices 12 to 15 and indices 18 to 23.
    _triangles[t + 0] = vi;
    _triangles[t + 1] = vi + 1;
    _triangles[t + 2] = vi + 2;
    _triangles[t + 3] = vi;
    _triangles[t + 4] = vi + 2;
    _triangles[t + 5] = vi + 3;
}

// ---- materials ----

Engine::Material* TextMesh::FindMaterial(Engine::Font* font) {
    if (!font) return nullptr;
    auto& cache = MaterialsCache();
    // Empty references go first, because the loop below dereferences each entry.
    std::erase_if(cache, [](const Engine::Ref<Engine::Material>& m) { return !m; });
    Engine::Texture2D* texture = font->GetMaterial() ? font->GetMaterial()->MainTexture() : font->GetTexture();
    for (auto& m : cache)
        if (m->MainTexture() == texture) return m.Get();
    return nullptr;
}

Engine::Material* TextMesh::CreateMaterial(Engine::Font* font, bool addToCache) {
    if (!font) return nullptr;
    Engine::Material* m = Engine::Material::Create(*font->GetMaterial());
    m->SetShader(Engine::Shader::Find(Shader));
    if (addToCache) {
        // A cached material needs some name, hence the fallback: UpdateMaterial and OnDestroy
        // would take an unnamed one for a private copy and destroy it.
        m->SetName(font->Name().empty() ? std::string("TextMesh Font") : font->Name());
        MaterialsCache().emplace_back(m);
    } else {
        m->SetName("");
    }
    return m;
}

void TextMesh::DestroyMaterial(Engine::Material* material) {
    if (!material) return;
    // Detached first, so the renderer is not left pointing at a destroyed material.
    if (Engine::MeshRenderer* r = Renderer(); r && r->SharedMaterial() == material) r->SetSharedMaterial(nullptr);
    Engine::Object::Destroy(material);
}

void TextMesh::UpdateMaterial() {
    Engine::MeshRenderer* r = Renderer();
    if (!r) return;
    Engine::Material* current = r->SharedMaterial();
    const bool shared = current && !current->Name().empty();
    // Back to opaque: the private copy is destroyed and a shared material takes its place, created
    // only if the cache has none for this font's texture.
    if (_color.a == 1.0f && !shared) {
        if (current) DestroyMaterial(current);
        Engine::Material* m = FindMaterial(_font.Get());
        if (!m) m = CreateMaterial(_font.Get(), true);
        r->SetSharedMaterial(m);
        return;
    }
    if (_color.a == 1.0f && shared) return;
    // A fade needs its own copy, or its alpha would show on each text sharing the material. Going
    // from 1 to 0.5 makes the copy, and 0.25 then reuses it.
    if (_color.a < 1.0f && (shared || !current)) r->SetSharedMaterial(CreateMaterial(_font.Get(), false));
    if (Engine::Material* m = r->SharedMaterial()) m->SetFloat(AlphaColor(), _color.a);
}

}  // namespace Velk

ENGINE_COMPONENT(Velk::TextMesh)
