#pragma once
// TextMesh: a text drawn in the 3D world as one mesh of glyph quads, on an object that also has a
// MeshFilter and a MeshRenderer (it relies on both and adds neither). The text wraps at
// `_maxWidth`, stops after the lines `_maxHeight` allows, and is aligned around the object's
// origin. Effects: an outline (eight offset copies of every glyph) and a drop shadow (one copy),
// all in the same mesh, drawn back to front in one draw with the "TextMesh/Alpha" shader.
//
// Sizes are in glyph units (pixels of the font at `_fontSize`); `_characterSize` scales them into
// local units. Opaque texts share one material per font texture; a text whose colour alpha is below
// 1 gets a private material carrying the alpha in "_AlphaColor".
//
// The mesh is rebuilt in Update only when a setter changed something that shapes it (or the
// font's glyph texture was rebuilt); an unchanged text costs one glyph request per frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Font.h"

namespace Velk {

/// The lines a text wraps into, with their widths in glyph units.
class TextMeshInfo {
public:
    std::vector<std::u32string> String;
    std::vector<float> Length;
    /// Characters of all lines, spaces included.
    int TotalCount = 0;
    /// The widest line.
    float MaxLength = 0;

    void Append(std::u32string str, float length);
    /// Line `i` as UTF-8.
    std::string LineUtf8(std::size_t i) const;
};

class TextMesh : public Engine::Behaviour {
public:
    enum class HorizontalAlignment : std::int32_t { Center = 0, Left = 1, Right = 2 };
    ENGINE_NESTED_ENUM(HorizontalAlignment, Center, Left, Right)
    enum class VerticalAlignment : std::int32_t { Center = 0, Top = 1, Bottom = 2 };
    ENGINE_NESTED_ENUM(VerticalAlignment, Center, Top, Bottom)
    enum class TextEffect : std::int32_t { None = 0, Outline = 1, Shadow = 2 };
    ENGINE_NESTED_ENUM(TextEffect, None, Outline, Shadow)
    enum class DirtyFlags : std::int32_t { None = 0, Mesh = 1, Material = 2 };

    /// The shader every text mesh draws with.
    static constexpr const char* Shader = "TextMesh/Alpha";
    /// The id of "_AlphaColor".
    static int AlphaColor();
    /// Shared opaque materials, one per font texture (never destroyed by texts).
    static std::vector<Engine::Ref<Engine::Material>>& MaterialsCache();

    TextMesh();
    ~TextMesh() override;

    // ---- properties (a setter that changes nothing marks nothing) ----
    const std::string& Text() const { return _text; }
    void SetText(const std::string& text);
    Engine::Font* Font() const { return _font.Get(); }
    void SetFont(Engine::Font* font);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    float CharacterSize() const { return _characterSize; }
    HorizontalAlignment Horizontal() const { return _horizontal; }
    void SetHorizontal(HorizontalAlignment a);
    VerticalAlignment Vertical() const { return _vertical; }
    void SetVertical(VerticalAlignment a);
    int SpacingX() const { return _spacingX; }
    void SetSpacingX(int s);
    int SpacingY() const { return _spacingY; }
    void SetSpacingY(int s);
    int MaxWidth() const { return _maxWidth; }
    void SetMaxWidth(int w);
    int MaxHeight() const { return _maxHeight; }
    void SetMaxHeight(int h);
    bool BreakDigits() const { return _breakDigits; }
    void SetBreakDigits(bool b);
    TextEffect Effect() const { return _effect; }
    void SetEffect(TextEffect e);
    float OutlineSize() const { return _outlineSize; }
    void SetOutlineSize(float s);
    const Engine::Color& OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(const Engine::Color& c);
    const Engine::Vector2& ShadowOffset() const { return _shadowOffset; }
    void SetShadowOffset(const Engine::Vector2& o);
    const Engine::Color& ShadowColor() const { return _shadowColor; }
    void SetShadowColor(const Engine::Color& c);
    const Engine::Color& Color() const { return _color; }
    void SetColor(const Engine::Color& c);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    /// Size of the laid-out text in glyph units (not scaled by the character size).
    Engine::Vector2 Size();
    bool Dirty() const { return _dirty != 0; }
    bool IsOutlineActive() const { return (static_cast<int>(_effect) & static_cast<int>(TextEffect::Outline)) != 0; }
    bool IsShadowActive() const { return (static_cast<int>(_effect) & static_cast<int>(TextEffect::Shadow)) != 0; }
    bool IsNoEffectsActive() const { return _effect == TextEffect::None; }

    /// Rebuilds what is marked (the material, the mesh); `requestCharacters` first puts the
    /// text's glyphs into the font texture. Nothing, and the marks stay, without a font.
    void UpdateView(bool requestCharacters = true);
    /// The lines of the text, or false (info cleared) when there is nothing to lay out.
    bool GetWrappedText(TextMeshInfo& info);
    /// The generated mesh (nullptr before the first rebuild).
    Engine::Mesh* GeneratedMesh() const { return _mesh.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Color SolidColor() const { return {_color.r, _color.g, _color.b, 1.0f}; }
    Engine::MeshRenderer* Renderer();
    void Mark(DirtyFlags f) { _dirty |= static_cast<int>(f); }
    void OnFontTextureRebuilt(Engine::Font* changedFont);
    void UpdateMaterial();
    void RebuildMesh();
    int LineStep() const;
    float ScaledAscent() const;
    int LineLimit() const;
    void CreateRect(const Engine::CharacterInfo& glyph, int slot, const Engine::Vector3& pen, float shift, const Engine::Color& color);

    static Engine::Material* FindMaterial(Engine::Font* font);
    static Engine::Material* CreateMaterial(Engine::Font* font, bool addToCache);
    void DestroyMaterial(Engine::Material* material);

    std::string _text;
    Engine::Ref<Engine::Font> _font;
    int _fontSize = 24;
    float _characterSize = 1;
    Engine::Color _color{1, 1, 1, 1};
    HorizontalAlignment _horizontal = HorizontalAlignment::Center;
    VerticalAlignment _vertical = VerticalAlignment::Center;
    int _spacingX = 0;
    int _spacingY = 0;
    int _maxWidth = 0;
    int _maxHeight = 0;
    bool _breakDigits = true;
    TextEffect _effect = TextEffect::None;
    float _outlineSize = 0;
    Engine::Color _outlineColor{1, 0, 0, 1};
    Engine::Vector2 _shadowOffset{3, -3};
    Engine::Color _shadowColor{0, 0, 0, 0.3f};
    float _effectsShiftZ = 0.1f;
    Engine::Ref<Engine::Mesh> _mesh;
    Engine::Ref<Engine::MeshRenderer> _rendererInternal;
    int _sortingOrder = 0;
    Engine::Vector2 _size{0, 0};
    int _dirty = static_cast<int>(DirtyFlags::Mesh) | static_cast<int>(DirtyFlags::Material);

    Engine::EventToken _rebuiltToken = 0;
    // Kept between rebuilds, so a text that changes often reuses its storage.
    TextMeshInfo _info;
    std::vector<Engine::Vector3> _vertices;
    std::vector<std::uint32_t> _triangles;
    std::vector<Engine::Color> _colors;
    std::vector<Engine::Vector2> _uv;
};

}  // namespace Velk
