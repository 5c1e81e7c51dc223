// The text mesh: wrapping, line limits, quads per glyph with effects, rebuilding only on change,
// and its shared and private materials.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Font.h"
#include "util/Velk/TextMesh.h"

using Velk::TextMesh;
using Velk::TextMeshInfo;

namespace {
// Members are built in the order declared: the world comes first, then the font, and the
// constructor body makes the text once both exist.
struct Rig {
    Engine::Testing::HeadlessWorld world;
    Engine::Font* font = Engine::Font::Default();
    TextMesh* text = nullptr;
    Rig() { text = Make(); }
    // Adds the mesh filter and renderer before the text itself. It leaves the rig's own text
    // untouched, so a test can make further ones.
    TextMesh* Make() {
        auto* go = Engine::GameObject::Create("Text");
        go->AddComponent<Engine::MeshFilter>();
        go->AddComponent<Engine::MeshRenderer>();
        auto* t = go->AddComponent<TextMesh>();
        t->SetFont(font);
        return t;
    }
    /// The width in glyph units of `s` at the text's size.
    float Width(const std::string& s) {
        // Characters are requested at this size before their advances are read at the same size.
        font->RequestCharactersInTexture(s, text->FontSize());
        float w = 0;
        Engine::CharacterInfo ch;
        for (char32_t c : Engine::DecodeUtf8(s)) {
            font->GetCharacterInfo(c, ch, text->FontSize());
            w += static_cast<float>(ch.advance);
        }
        return w;
    }
    std::vector<std::string> Lines() {
        TextMeshInfo info;
        std::vector<std::string> out;
        // A failed layout gives an empty list, which differs from a list holding one empty line.
        if (!text->GetWrappedText(info)) return out;
        for (std::size_t i = 0; i < info.String.size(); ++i) out.push_back(info.LineUtf8(i));
        return out;
    }
    // Scales the line height from the font's own size to the text's size; the result is cut to a
    // whole number on return.
    int LineStep() { return font->LineHeight() / font->FontSize() * text->FontSize(); }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST(TextMesh, WrapsAtWordsCutsLongWordsAndKeepsDigitGroups) {
    Rig r;
    ASSERT_NE(r.font, nullptr);
    r.text->SetText("ab cd");
    // Halfway between the two widths "ab" fits and "ab c" does not, so the break has to fall at
    // the space.
    r.text->SetMaxWidth(static_cast<int>((r.Width("ab") + r.Width("ab c")) / 2));
    EXPECT_EQ(r.Lines(), (Lines{"ab", "cd"}));
    TextMeshInfo info;
    r.text->GetWrappedText(info);
    EXPECT_FLOAT_EQ(info.Length[0], r.Width("ab")) << "the first line's width leaves the space out";

    r.text->SetText("abcdef");
    // One unit over the width of "abc" absorbs the rounding down but leaves no room for another
    // letter.
    r.text->SetMaxWidth(static_cast<int>(r.Width("abc")) + 1);
    EXPECT_EQ(r.Lines(), (Lines{"abc", "def"})) << "the overflowing character begins the next line";

    r.text->SetText("ab 1 000");
    r.text->SetMaxWidth(static_cast<int>(r.Width("ab 1 000")) - 2);
    EXPECT_EQ(r.Lines(), (Lines{"ab", "1 000"})) << "with digit groups kept, 1 000 moves down whole";
    // False lets the space inside a number act as a break, so "1" stays on the first line. Until
    // this call the group was held together.
    r.text->SetBreakDigits(false);
    EXPECT_EQ(r.Lines(), (Lines{"ab 1", "000"}));
}

TEST(TextMesh, LineFeedsAndTheLineLimit) {
    Rig r;
    r.text->SetText("a\n");
    EXPECT_EQ(r.Lines(), (Lines{"a", ""})) << "a trailing line feed leaves an empty last line";
    // Despite the name this is the height of both lines. It is read before UpdateView to show that
    // the size is already right without the mesh being built.
    const float oneLine = r.text->Size().y;
    r.text->UpdateView();
    EXPECT_FLOAT_EQ(r.text->Size().y, oneLine);
    EXPECT_GT(r.text->Size().y, static_cast<float>(r.LineStep())) << "two lines tall";

    r.text->SetMaxHeight(r.LineStep() + r.LineStep() / 2);  // a limit of one line
    // The limit allows one line: "b" passes it and is still kept, and "c" is dropped.
    r.text->SetText("a\nb\nc");
    EXPECT_EQ(r.Lines(), (Lines{"a", "b"})) << "the line that passes the limit stays";
    r.text->SetText("a\nb");
    EXPECT_EQ(r.Lines(), (Lines{"a", "b"}));

    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // type. The setups cover empty text, negative width and negative height, applied to a fresh
    // text that already has vertices, so a count of zero proves clearing.
    for (auto setup : {+[](TextMesh& t) { t.SetText(""); }, +[](TextMesh& t) { t.SetMaxWidth(-1); }, +[](TextMesh& t) { t.SetMaxHeight(-1); }}) {
        TextMesh* q = r.Make();
        q->SetText("hello");
        q->UpdateView();
        ASSERT_GT(q->GeneratedMesh()->VertexCount(), 0);
        setup(*q);
        q->UpdateView();
        EXPECT_EQ(q->GeneratedMesh()->VertexCount(), 0) << "nothing to lay out clears the mesh";
        EXPECT_EQ(q->Size(), (Engine::Vector2{0, 0}));
    }
}

// The vertices lie in ten blocks, one per copy of the text: shadow, eight outline copies, then the
// main glyphs. With 3 characters a block holds 12 vertices, so the outline starts at 12, the main
// glyphs at 108, and the total is 120. Depth falls from block to block, as a larger z lies further
// back.
TEST(TextMesh, OutlineAndShadowGiveTenQuadsPerGlyphShadowFirstMainLast) {
    Rig r;
    r.text->SetText("a b");
    // The value 3 turns on outline and shadow together.
    r.text->SetEffect(static_cast<TextMesh::TextEffect>(3));
    r.text->SetOutlineSize(2);
    r.text->SetOutlineColor({0, 0, 1, 1});
    r.text->SetShadowColor({0, 0, 0, 0.5f});
    r.text->SetColor({1, 0.5f, 0, 1});
    r.text->UpdateView();
    const Engine::Mesh* mesh = r.text->GeneratedMesh();
    ASSERT_NE(mesh, nullptr);
    const int T = 3;  // characters, the space included
    EXPECT_EQ(mesh->VertexCount(), 4 * T * 10);
    const auto& colors = mesh->Colors();
    EXPECT_EQ(colors[0], (Engine::Color{0, 0, 0, 0.5f})) << "block 0: the shadow";
    EXPECT_EQ(colors[4 * T], (Engine::Color{0, 0, 1, 1})) << "then the eight outline copies";
    EXPECT_EQ(colors[4 * T * 9], (Engine::Color{1, 0.5f, 0, 1})) << "the main glyphs last, opaque";
    // Slot 2 is where "b" stands in the text, yet it is the zeroed one: drawn glyphs are packed to
    // the front of the block, and the quad saved by the space is left over at its end.
    EXPECT_EQ(colors[4 * T * 9 + 4 * 2], (Engine::Color{0, 0, 0, 0})) << "the space gets no quad: its slot stays empty";
    const auto& v = mesh->Vertices();
    EXPECT_GT(v[0].z, v[4 * T].z) << "the shadow lies behind the outline";
    EXPECT_GT(v[4 * T].z, v[4 * T * 9].z);
}

TEST(TextMesh, RebuildsOnlyWhatChanged) {
    Rig r;
    r.text->SetText("hello");
    TextMesh* noFont = Engine::GameObject::Create("NoFont")->AddComponent<TextMesh>();
    noFont->UpdateView();
    EXPECT_TRUE(noFont->Dirty()) << "without a font nothing happens and the marks stay";

    r.world.Step();
    EXPECT_FALSE(r.text->Dirty());
    // The revision is compared instead of the contents, since a rebuild would produce the same
    // vertices and go unnoticed.
    const auto revision = r.text->GeneratedMesh()->Revision();
    r.world.Step(3);
    EXPECT_EQ(r.text->GeneratedMesh()->Revision(), revision) << "an unchanged text is not rebuilt";

    r.text->SetOutlineColor({0, 1, 0, 1});
    EXPECT_FALSE(r.text->Dirty()) << "the outline colour is stored while the outline is off";
    EXPECT_EQ(r.text->OutlineColor(), (Engine::Color{0, 1, 0, 1}));
    r.text->SetEffect(TextMesh::TextEffect::Outline);
    r.world.Step();
    EXPECT_EQ(r.text->GeneratedMesh()->Colors()[0], (Engine::Color{0, 1, 0, 1})) << "turning it on uses the stored colour";
}

// Follows a text from the shared material to a private one and back. The second object uses the
// same font and must keep the shared material throughout, or one text's alpha would show on
// another.
TEST(TextMesh, TranslucentTextsGetAPrivateMaterialOpaqueOnesShareOne) {
    Rig r;
    r.text->SetText("one");
    auto* other = Engine::GameObject::Create("Other");
    other->AddComponent<Engine::MeshFilter>();
    auto* otherRenderer = other->AddComponent<Engine::MeshRenderer>();
    auto* second = other->AddComponent<TextMesh>();
    second->SetFont(r.font);
    second->SetText("two");
    r.world.Step();
    auto* renderer = r.text->GetComponent<Engine::MeshRenderer>();
    Engine::Material* shared = renderer->SharedMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(otherRenderer->SharedMaterial(), shared) << "one material per font texture";
    EXPECT_EQ(shared->GetShader()->Name(), "TextMesh/Alpha");

    r.text->SetColor({1, 1, 1, 0.4f});
    r.text->SetFontSize(30);  // a mesh change while the material change waits
    r.world.Step();
    Engine::Material* own = renderer->SharedMaterial();
    ASSERT_NE(own, shared);
    EXPECT_TRUE(own->Name().empty());
    // The private material carries the text's alpha as a property of its own.
    EXPECT_FLOAT_EQ(own->GetFloat(TextMesh::AlphaColor()), 0.4f);
    EXPECT_EQ(otherRenderer->SharedMaterial(), shared);

    // The raw pointer must not be read after the material is destroyed; this reference can still
    // be tested then.
    Engine::Ref<Engine::Material> ownRef(own);
    r.text->SetColor({1, 1, 1, 1});
    r.world.Step(2);
    EXPECT_EQ(renderer->SharedMaterial(), shared) << "back to the shared one";
    EXPECT_FALSE(ownRef) << "the private material is destroyed";
}
