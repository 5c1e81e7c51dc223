// Font: glyphs put into the texture on request, their metrics and texture corners, the rebuild
// notification, and loading errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Exceptions.h"
#include "engine/render/Material.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Font.h"

using namespace Engine;

TEST(Font, RequestedGlyphsHaveMetricsAndTextureCorners) {
    Testing::HeadlessWorld world;
    Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, Resources::Load<Font>("Fonts/DejaVuSans")) << "the default font is the resource";
    CharacterInfo info;
    // Glyphs are stored by code point and size, so the lookup fails until 'W' has been requested
    // at 32. GetCharacterInfo reports this through its return value and requests nothing itself.
    EXPECT_FALSE(font->GetCharacterInfo(U'W', info, 32)) << "not drawn before it is asked for";
    font->RequestCharactersInTexture("Wg ", 32);
    ASSERT_TRUE(font->GetCharacterInfo(U'W', info, 32));
    EXPECT_GT(info.advance, 20);
    EXPECT_GT(info.maxX, info.minX);
    EXPECT_GT(info.maxY, 20) << "capitals reach well above the baseline";
    EXPECT_GE(info.minY, -1);
    EXPECT_GT(info.uvTopLeft.y, info.uvBottomLeft.y) << "v grows upwards";
    EXPECT_GT(info.uvBottomRight.x, info.uvBottomLeft.x);
    const Texture2D* tex = font->GetTexture();
    // The corners are fractions of the texture, so their difference times the width is the glyph's
    // width in texels. It must equal maxX - minX, which means one texel per unit of the metrics at
    // the requested size.
    EXPECT_NEAR((info.uvTopRight.x - info.uvTopLeft.x) * tex->Width(), float(info.maxX - info.minX), 0.01f);
    CharacterInfo g;
    ASSERT_TRUE(font->GetCharacterInfo(U'g', g, 32));
    EXPECT_LT(g.minY, 0) << "descender below the baseline";
    CharacterInfo space;
    ASSERT_TRUE(font->GetCharacterInfo(U' ', space, 32));
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.glyphWidth(), 0);
    // The coverage is in the alpha of the texture under the glyph.
    float coverage = 0;
    // Steps one texel at a time in u and v, so the loop adds up the alpha under the glyph. A sum
    // above 50 equals more than 50 fully opaque texels, which an empty or misplaced rectangle
    // would not reach.
    for (float u = info.uvBottomLeft.x; u < info.uvTopRight.x; u += 1.0f / tex->Width())
        for (float v = info.uvBottomLeft.y; v < info.uvTopRight.y; v += 1.0f / tex->Height())
            coverage += tex->GetPixel(int(u * tex->Width()), int(v * tex->Height())).a;
    EXPECT_GT(coverage, 50.0f);
    EXPECT_GT(font->LineHeight(), font->Ascent());
    EXPECT_EQ(font->FontSize(), 16);
    EXPECT_EQ(font->GetMaterial()->MainTexture(), font->GetTexture());
}

TEST(Font, GrowingTheTextureRaisesTheRebuildOnce) {
    Testing::HeadlessWorld world;
    auto font = Font::LoadFromFile(std::string(GLOWSHOT_ASSETS_DIR) + "/resources/Fonts/DejaVuSans.ttf");
    int rebuilt = 0;
    Font* seen = nullptr;
    // The event is static and shared by all fonts. It passes the font concerned, which is kept in
    // seen to check that the notification names this one.
    Font::TextureRebuilt().Subscribe([&](Font* f) {
        ++rebuilt;
        seen = f;
    });
    font->RequestCharactersInTexture("abc", 16);
    EXPECT_EQ(rebuilt, 0);
    Texture2D* texture = font->GetTexture();
    const int before = texture->Width();
    std::string all;
    // Builds the 94 printable ASCII characters from 33 to 126, without the space. The loop ends
    // when c reaches 127, which still fits a signed char.
    for (char c = '!'; c <= '~'; ++c) all += c;
    font->RequestCharactersInTexture(all, 90);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(seen, font.get());
    EXPECT_EQ(font->GetTexture(), texture) << "the same texture object, grown";
    EXPECT_GT(texture->Width(), before);
    CharacterInfo a;
    // The 'a' drawn at 16 is looked up again after the growth, because the request at 90 added
    // separate glyphs and must not push out the smaller ones.
    EXPECT_TRUE(font->GetCharacterInfo(U'a', a, 16)) << "earlier glyphs are kept";
    EXPECT_TRUE(font->GetCharacterInfo(U'~', a, 90));
    font->RequestCharactersInTexture(all, 90);
    EXPECT_EQ(rebuilt, 1) << "nothing new, nothing rebuilt";
}

TEST(Font, UnreadableFilesAreFormatErrors) {
    Testing::HeadlessWorld world;
    const auto dir = std::filesystem::temp_directory_path();
    const std::string bad = (dir / "glowshot-not-a-font.ttf").string();
    // The stream is a temporary, destroyed at the end of this statement, so the text is written
    // out and the file closed before the font loader opens it.
    std::ofstream(bad) << "this is not a font";
    EXPECT_THROW(Font::LoadFromFile(bad), FormatException);
    EXPECT_THROW(Font::LoadFromFile((dir / "glowshot-no-such-font.ttf").string()), FormatException);
}

TEST(Font, Utf8RoundTripsAndBadBytesBecomeReplacements) {
    // Mixes UTF-8 lengths of one to four bytes: 14 bytes make 8 code points, with 'ë' at index 2
    // and '€' at index 4.
    const std::string text = "Zoë €5 \xF0\x9F\x8E\x89";
    const std::u32string cps = DecodeUtf8(text);
    ASSERT_EQ(cps.size(), 8u);
    EXPECT_EQ(cps[2], U'ë');
    EXPECT_EQ(cps[4], U'€');
    std::string back;
    for (char32_t c : cps) back += EncodeUtf8(c);
    EXPECT_EQ(back, text);
    // 0xC3 announces a two-byte sequence but the input ends there, so the cut-off sequence becomes
    // one U+FFFD.
    EXPECT_EQ(DecodeUtf8("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
    // 0xFF cannot begin a UTF-8 sequence. It alone is replaced and decoding goes on at the next
    // byte, so 'z' survives.
    EXPECT_EQ(DecodeUtf8("\xFFz"), (std::u32string{U'\uFFFD', U'z'}));
}
