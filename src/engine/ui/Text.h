#pragma once
// Text: a UI text drawn with a TrueType font (DejaVu Sans when none is set). It wraps at word
// boundaries to its rect's width (a word wider than the rect is cut where it overflows), breaks at
// line feeds, drops the lines that do not fit the rect's height (Truncate) and aligns the block by
// `Alignment`. Glyphs are drawn at the font size times the canvas scale factor, so they stay sharp
// on any screen. Its preferred size (for layout) is the unwrapped width and the wrapped height.
//
//   text->SetText("Level 3");
//   text->SetAlignment(TextAnchor::MiddleCenter);
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace Engine {

enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
ENGINE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight)
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
ENGINE_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
ENGINE_ENUM(VerticalWrapMode, Truncate, Overflow)

/// One laid-out line: its code points and where they came from.
struct TextLine {
    /// The line's code points (without the line feed).
    std::u32string text;
    /// Index of its first code point in the whole text.
    int startIndex = 0;
    /// Width without trailing spaces, in pixels of the layout size.
    float width = 0;
};

/// The result of laying out a text at one pixel size.
struct TextLayout {
    /// Every line, visible or not.
    std::vector<TextLine> lines;
    /// Baseline to baseline, in pixels.
    float lineHeight = 0;
    /// Above the baseline, in pixels.
    float ascent = 0;
    /// Below the baseline (negative), in pixels.
    float descent = 0;
    /// The widest line.
    float width = 0;
    /// From the top of the first line to the bottom of the last.
    float height = 0;
};

/// Line breaking, independent of any component (world text meshes use it too).
class TextGenerator {
public:
    /// Lays out a UTF-8 text at a pixel size; `maxWidth` <= 0 does not wrap.
    static TextLayout Layout(const Font& font, int pixelSize, std::string_view text, float maxWidth, float lineSpacing = 1.0f);
    /// The same into `out`, reusing the storage of its lines (a text laid out again every frame
    /// allocates nothing once its lines stop growing).
    static void Layout(TextLayout& out, const Font& font, int pixelSize, std::string_view text, float maxWidth, float lineSpacing = 1.0f);
};

class Text : public MaskableGraphic, public ILayoutElement {
public:
    Text();
    ~Text() override;

    /// The text (UTF-8; a line feed breaks the line).
    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text);
    /// The font used: its own, else the default font.
    Font* GetFont() const;
    void SetFont(Font* font);
    /// Em size in rect units.
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    /// Multiplies the font's line height.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    /// Where the block of lines sits in the rect.
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    /// Wrap at the rect's width, or run past it.
    HorizontalWrapMode HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    /// Drop lines below the rect, or draw them anyway.
    VerticalWrapMode VerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);

    /// Canvas scale factor: glyph pixels per rect unit.
    float PixelsPerUnit() const;
    /// The lines as drawn now (after wrapping and truncation), as UTF-8.
    std::vector<std::string> VisibleLines() const;
    /// Where a caret before code point `index` sits, in local units: its x and the bottom of the
    /// line's glyph box; the box's height goes into `height`.
    Vector2 CaretPosition(int index, float* height = nullptr) const;

    Texture2D* MainTexture() const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    /// A layout kept with what it was made from, so asking again for the same text, size and
    /// width (layout groups ask for the preferred sizes many times) costs nothing.
    struct CachedLayout {
        std::string text;
        const Font* font = nullptr;
        int pixelSize = 0;
        float maxWidth = 0, lineSpacing = 0;
        bool valid = false;
        TextLayout layout;
    };
    struct Placed {
        const TextLayout* layout = nullptr;
        int pixelSize = 0;
        float scale = 1;
        /// Baseline of the first visible line and the left x of each line, in pixels.
        float firstBaseline = 0;
        std::vector<float> lineX;
        int visible = 0;
    };
    /// Lays the text out into the kept placement and returns it.
    const Placed& Place() const;
    const TextLayout& LayoutFor(CachedLayout& cache, const Font& font, int pixelSize, float maxWidth) const;
    int PixelSize() const;

    // Storage kept between rebuilds: wrapped to the rect (drawing, preferred height) and unwrapped
    // (preferred width).
    mutable CachedLayout _wrapped, _unwrapped;
    mutable Placed _placed;
    static const TextLayout EmptyLayout;

    std::string _text;
    Ref<Font> _font;
    int _fontSize = 14;
    float _lineSpacing = 1.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
};

}  // namespace Engine
