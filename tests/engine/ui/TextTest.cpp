// Text: line breaking at word boundaries, cut words, line feeds, truncation, alignment, and the
// glyph quads it builds.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
constexpr int Size = 20;

// Adds up the plain advance of each code point at the test size. The layout has to measure text
// the same way for the widths built from this to break lines where the cases expect.
float Width(const Font& font, std::string_view s) {
    float w = 0;
    for (char32_t c : DecodeUtf8(s)) w += float(font.Advance(c, Size));
    return w;
}

std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> out;
    for (auto& l : layout.lines) {
        std::string s;
        // Lines hold code points; encoding them again lets the tests compare with ordinary string
        // literals.
        for (char32_t c : l.text) s += EncodeUtf8(c);
        out.push_back(s);
    }
    return out;
}

using Strings = std::vector<std::string>;
}  // namespace

TEST(Text, WrapsAtTheLastWordThatFits) {
    Testing::HeadlessWorld world;
    Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    // Widths are given by the words themselves, so the cases hold for any font.
    struct Case {
        std::string text;
        std::string fitsExactly;  // the line width is this text's width (plus a little)
        Strings lines;
    };
    const std::vector<Case> cases = {
        {"ab cd", "ab c", {"ab", "cd"}},
        {"ab cd", "ab cd", {"ab cd"}},
        {"one two three four", "one two th", {"one two", "three four"}},
        {"one two three four", "one two three", {"one two three", "four"}},
        {"tap to start the level", "tap to sta", {"tap to", "start the", "level"}},
        {"a bb ccc dddd", "bb ccc", {"a bb", "ccc", "dddd"}},
        {"trailing spaces   here", "trailing spaces", {"trailing spaces", "here"}},
        {"trailing spaces   here", "trailing spa", {"trailing", "spaces", "here"}},
    };
    // In the second case of "one two three four", the width of "one two th" ends inside "three",
    // so the whole word moves to the next line. Spaces at a break belong to neither line: the
    // three after "spaces" may run past the width without forcing another break.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + c.fitsExactly);
        // The extra half unit keeps float rounding from wrapping a text that fits exactly.
        TextLayout layout = TextGenerator::Layout(*font, Size, c.text, Width(*font, c.fitsExactly) + 0.5f);
        EXPECT_EQ(Lines(layout), c.lines);
        // The reported width must also leave out the spaces dropped at the break, or the lines
        // ending in them would exceed the limit.
        for (auto& l : layout.lines) EXPECT_LE(l.width, Width(*font, c.fitsExactly) + 0.5f);
    }
}

TEST(Text, WordWiderThanTheLineIsCutWhereItOverflows) {
    Testing::HeadlessWorld world;
    Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    TextLayout layout = TextGenerator::Layout(*font, Size, "abcdefgh ij", Width(*font, "abc") + 0.5f);
    // After the cuts, "gh" starts a line like any other text, but "gh ij" is wider than "abc", so
    // "ij" wraps at the space.
    EXPECT_EQ(Lines(layout), (Strings{"abc", "def", "gh", "ij"}));
    // A line feed always breaks, also with no wrapping, and an empty line stays.
    layout = TextGenerator::Layout(*font, Size, "a\n\nb", 0);
    EXPECT_EQ(Lines(layout), (Strings{"a", "", "b"}));
    // The index counts in the source text, line feeds included: "a" is 0, the two feeds are 1 and
    // 2, "b" is 3.
    EXPECT_EQ(layout.lines[2].startIndex, 3);
}

TEST(Text, ComponentWrapsToItsRectAndTruncatesLinesThatDoNotFit) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* rt = MakeRect("Label", canvas->GetTransform(), {0, 0}, {0, 0});
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    Font* font = text->GetFont();
    ASSERT_NE(font, nullptr);
    text->SetFontSize(Size);
    text->SetText("red green blue");
    const float lineHeight = font->LineHeight(Size);
    // One unit of slack lets "red green" fit, and "blue" has to wrap. The height for three lines
    // keeps truncation out of this first check.
    rt->SetSizeDelta({Width(*font, "red green") + 1, lineHeight * 3});
    EXPECT_EQ(text->VisibleLines(), (Strings{"red green", "blue"}));
    // Room for one line only: the second is dropped, unless vertical overflow is allowed.
    rt->SetSizeDelta({Width(*font, "red green") + 1, lineHeight * 1.2f});
    // The lines are read right after the resize, with no canvas update between, so they must
    // follow the current rect and settings.
    EXPECT_EQ(text->VisibleLines(), (Strings{"red green"}));
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text->VisibleLines(), (Strings{"red green", "blue"}));
    // Letting the text run past the sides turns wrapping off, so the two lines become one.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->VisibleLines(), (Strings{"red green blue"}));
    // Preferred sizes: the unwrapped width; the height of the wrapped lines.
    EXPECT_NEAR(text->PreferredWidth(), Width(*font, "red green blue"), 0.01f);
}

TEST(Text, QuadsFollowAlignmentAndSkipSpaces) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* rt = MakeRect("Label", canvas->GetTransform(), {0, 0}, {400, 100});
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    text->SetFontSize(Size);
    text->SetText("Hi there");
    // Updates the canvases first, because a changed alignment reaches the vertices only when the
    // mesh is rebuilt. The result is in the label's own space around its central pivot: x
    // -200..200, y -50..50. With no vertices the start values would remain and the checks would
    // fail.
    auto bounds = [&] {
        Canvas::ForceUpdateCanvases();
        const auto& v = text->LastGeometry().Vertices();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& p : v) minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x), minY = std::min(minY, p.position.y), maxY = std::max(maxY, p.position.y);
        return Rect::MinMax(minX, minY, maxX, maxY);
    };
    text->SetAlignment(TextAnchor::UpperLeft);
    Rect r = bounds();
    // "Hi there" has eight characters. The space gets no quad, which leaves seven quads of four
    // vertices.
    EXPECT_EQ(text->LastGeometry().CurrentVertCount(), 7 * 4) << "one quad per visible glyph";
    // The tolerances here and below allow for the gap between a glyph's visible shape and the
    // edges of its line.
    EXPECT_NEAR(r.x, -200, 3.0f);
    EXPECT_NEAR(r.YMax(), 50, 6.0f);
    text->SetAlignment(TextAnchor::MiddleCenter);
    r = bounds();
    EXPECT_NEAR(r.Center().x, 0, 3.0f);
    EXPECT_NEAR(r.Center().y, 0, 6.0f);
    text->SetAlignment(TextAnchor::LowerRight);
    r = bounds();
    EXPECT_NEAR(r.XMax(), 200, 3.0f);
    EXPECT_GT(r.y, -50 - 0.01f);
    // None of the letters reaches below the baseline, so the quads end somewhat above the rect's
    // lower edge, by the room the line keeps for descenders.
    EXPECT_LT(r.y, -50 + 12);
    // Every quad samples the glyph texture inside its bounds.
    for (auto& v : text->LastGeometry().Vertices()) {
        EXPECT_GE(v.uv0.x, 0.0f);
        EXPECT_LE(v.uv0.y, 1.0f);
    }
}

TEST(Text, MissingGlyphsOfAGrownTextureRebuildTheMesh) {
    Testing::HeadlessWorld world;
    Canvas* canvas = MakeCanvas("Overlay", 0);
    // A font of its own, so the texture starts small whatever other tests drew.
    auto font = Font::LoadFromFile(std::string(GLOWSHOT_ASSETS_DIR) + "/resources/Fonts/DejaVuSans.ttf");
    auto* rt = MakeRect("Label", canvas->GetTransform(), {0, 0}, {2000, 200});
    auto* text = rt->GetGameObject()->AddComponent<Text>();
    text->SetFont(font.get());
    text->SetFontSize(24);
    text->SetText("Score");
    Canvas::ForceUpdateCanvases();
    // Copied by value, since the rebuild below replaces the vertices.
    const Vector2 before = text->LastGeometry().Vertices().at(0).uv0;
    // Another text needs far more glyphs than the texture holds: it grows, and every texture
    // coordinate moves.
    auto* big = MakeRect("Big", canvas->GetTransform(), {0, 0}, {4000, 4000})->GetGameObject()->AddComponent<Text>();
    big->SetFont(font.get());
    big->SetFontSize(120);
    std::string many;
    // These 52 letters at size 120 follow five small glyphs at size 24, which forces the texture
    // to grow during the update.
    for (char c = 'A'; c <= 'Z'; ++c) many += c;
    for (char c = 'a'; c <= 'z'; ++c) many += c;
    big->SetText(many);
    Canvas::ForceUpdateCanvases();
    // The small text must be up to date after this same update, although nothing about the text
    // itself was changed.
    EXPECT_FALSE(text->IsVerticesDirty());
    const Vector2 after = text->LastGeometry().Vertices().at(0).uv0;
    EXPECT_NE(before, after) << "the small text was rebuilt with its new coordinates";
    CharacterInfo s;
    ASSERT_TRUE(font->GetCharacterInfo(U'S', s, 24));
    // The first vertex is the lower-left corner of the first glyph, "S". Comparing it with what
    // the font reports now shows that the new coordinates are the right ones, not just different.
    EXPECT_EQ(after, s.uvBottomLeft);
    // The texts hold a plain pointer to the font, which this function owns. Locals are destroyed
    // in reverse order, so the font would go before the world and its objects; the texts have to
    // be removed first.
    Object::DestroyImmediate(text->GetGameObject());
    Object::DestroyImmediate(big->GetGameObject());
}
