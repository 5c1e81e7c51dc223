// Materials: shared values, per-renderer copies, property ids and material files.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

// Two cubes draw with one shared material. GetMaterial gives the asking renderer its own copy, so
// writes through it must show on that renderer alone, not on the shared material or on the other
// cube.
TEST(Material, InstanceChangeNeverReachesTheSharedMaterial) {
    Testing::HeadlessWorld world;
    Material* shared = Material::Create(Shader::Find("Glowshot/Lit"));
    shared->SetName("Crate");
    shared->SetColor(Color::Gray());
    auto* a = Primitives::Create(PrimitiveType::Cube, "A", nullptr, shared)->GetComponent<MeshRenderer>();
    auto* b = Primitives::Create(PrimitiveType::Cube, "B", nullptr, shared)->GetComponent<MeshRenderer>();

    // The first call makes the copy and stores it in the renderer; later calls give back the same
    // pointer. SharedMaterial and DrawMaterial, used below, make no copy.
    Material* own = a->GetMaterial();
    own->SetColor(Color::Red());
    own->SetFloat("_LerpValue", 1);

    EXPECT_NE(own, shared);
    EXPECT_EQ(a->GetMaterial(), own) << "the copy is made once";
    EXPECT_EQ(own->Name(), "Crate (Instance)");
    EXPECT_EQ(shared->GetColor(), Color::Gray());
    // The shared material was not given this value, so it reads as 0; a write leaking through the
    // copy would show up as 1.
    EXPECT_EQ(shared->GetFloat("_LerpValue"), 0.0f);
    EXPECT_EQ(b->SharedMaterial(), shared);
    EXPECT_EQ(b->DrawMaterial(0)->GetColor(), Color::Gray());
    EXPECT_EQ(a->DrawMaterial(0), own);
    EXPECT_TRUE(a->HasMaterialInstance());
    EXPECT_FALSE(b->HasMaterialInstance());

    // Assigning a shared material again draws with it; a later write makes a fresh copy of it.
    a->SetSharedMaterial(shared);
    // The slot now resolves to the shared material again, so the earlier copy no longer decides
    // what is drawn.
    EXPECT_EQ(a->DrawMaterial(0), shared);
    Material* second = a->GetMaterial();
    EXPECT_NE(second, own);
    // Gray shows where the second copy came from: one taken from the old red copy would fail here.
    EXPECT_EQ(second->GetColor(), Color::Gray());
}

// A copy made by GetMaterial belongs to its renderer and goes with it, while the default material,
// which belongs to no renderer, must survive unchanged.
TEST(Material, CopiesDieWithTheirRenderer) {
    Testing::HeadlessWorld world;
    auto* go = Primitives::Create(PrimitiveType::Sphere);
    // The Ref does not keep the copy alive. It notices the destruction, so it can be asked
    // afterwards where a raw pointer would dangle.
    Ref<Material> copy(go->GetComponent<MeshRenderer>()->GetMaterial());
    ASSERT_TRUE(copy);
    // Destroy only marks the object; the destruction itself happens at the end of a frame, which
    // is why frames are stepped before the check.
    Object::Destroy(go);
    // The renderer hands its copies to the end-of-frame destruction while it is being destroyed
    // itself, so they go one frame later.
    world.Step(2);
    EXPECT_TRUE(copy.IsMissing());
    EXPECT_EQ(Material::Default()->GetColor(), Color::White()) << "the default material is untouched";
}

// Names and ids are two ways to the same stored value, and HasProperty answers for the shader, not
// for what has been stored in the material.
TEST(Material, PropertiesByNameAndIdAgree) {
    Material m(Shader::Find("Glowshot/Fill"));
    // Asking again for the same name must give the same number, since callers may keep an id and
    // use it in place of the name.
    const int fill = Shader::PropertyToID("_FillState");
    EXPECT_EQ(Shader::PropertyToID("_FillState"), fill);
    EXPECT_EQ(Shader::IDToName(fill), "_FillState");
    EXPECT_NE(Shader::PropertyToID("_FillStart"), fill);

    // Written by id and read back by name, so a mismatch between the two lookups would show here.
    m.SetFloat(fill, 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_FillState"), 0.25f);
    EXPECT_EQ(m.GetColor("_FillColor"), Color::Gray()) << "unset values come from the shader's defaults";
    EXPECT_TRUE(m.HasProperty("_FillColor"));
    EXPECT_FALSE(m.HasProperty("_Fade"));

    // A value the shader does not read is kept, and counts once a shader that reads it is chosen.
    m.SetFloat("_Fade", 0.7f);
    EXPECT_FALSE(m.HasProperty("_Fade"));
    // Changing the shader leaves the stored values in place: the 0.7 set under the old shader is
    // read back under the new one.
    m.SetShader(Shader::Find("Glowshot/UI/Shadow"));
    EXPECT_TRUE(m.HasProperty("_Fade"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Fade"), 0.7f);
}

TEST(Material, CopyIsIndependent) {
    Testing::HeadlessWorld world;
    Material* original = Material::Create(Shader::Find("TextMesh/Alpha"));
    original->SetName("Font");
    original->SetFloat("_AlphaColor", 1);
    // Passing a material instead of a shader makes a copy with the same shader, name and values.
    // The name stays "Font", without the "(Instance)" that a renderer's copy gets.
    Material* copy = Material::Create(*original);
    copy->SetFloat("_AlphaColor", 0.5f);
    EXPECT_EQ(copy->GetShader(), original->GetShader());
    EXPECT_EQ(copy->Name(), "Font");
    EXPECT_FLOAT_EQ(original->GetFloat("_AlphaColor"), 1.0f);
    EXPECT_FLOAT_EQ(copy->GetFloat("_AlphaColor"), 0.5f);
}

// Pairs a shader name with one property it has to declare. A shader with several needed properties
// takes several rows, so a failure names the exact pair.
TEST(Shader, FindsTheNamesTheGameUses) {
    struct Case {
        const char* name;
        const char* property;
    } cases[] = {
        {"Corvane/UI/DefaultShader", "_Perspective"},
        {"Corvane/UI/DefaultShader", "_PerspectiveNearPlane"},
        {"Corvane/UI/DefaultShader", "_CustomScale"},
        {"Corvane/UI/DefaultShader", "_CustomLightDir"},
        {"TextMesh/Alpha", "_AlphaColor"},
        {"Glowshot/UI/Shadow", "_Fade"},
        {"Glowshot/Lit", "_LerpValue"},
        {"Glowshot/Fill", "_FillState"},
        {"Glowshot/Fill", "_FillStart"},
        {"Glowshot/Fill", "_FillEnd"},
        {"Glowshot/Fill", "_FillColor"},
        {"Glowshot/Glow", "_GlowColor"},
        {"Glowshot/Desaturated", "_Saturation"},
    };
    for (const Case& c : cases) {
        Shader* s = Shader::Find(c.name);
        // Stops the test here, because the next line calls through the pointer.
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_TRUE(s->HasProperty(Shader::PropertyToID(c.property))) << c.name << " " << c.property;
    }
    // Two names can lead to one shader object, so the pointers are equal. An unknown name gives
    // null rather than a fallback, and callers have to check for it.
    EXPECT_EQ(Shader::Find("Standard"), Shader::Find("Glowshot/Lit"));
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
}

TEST(Shader, GlobalsFillWhatMaterialsLeaveOpen) {
    Testing::HeadlessWorld world;
    Shader::SetGlobalColor("_GlowColor", Color::Green());
    EXPECT_EQ(Shader::GetGlobalColor("_GlowColor"), Color::Green());
    Vector4 v;
    Texture2D* t = nullptr;
    // Set by name above and looked up by id here, so the prepared id has to belong to
    // "_GlowColor". The return value tells a global that was set from one that was not.
    EXPECT_TRUE(Shader::TryGetGlobal(ShaderIds::GlowColor(), v, t));
    EXPECT_FALSE(Shader::TryGetGlobal(Shader::PropertyToID("_Unset"), v, t));
}

TEST(Shader, GlobalsAreResetBetweenWorlds) {
    { Testing::HeadlessWorld world; Shader::SetGlobalFloat("_Leftover", 3); }
    // The block above has ended the first world before this one starts. Both must not live at
    // once, or the test would say nothing about the reset.
    Testing::HeadlessWorld world;
    EXPECT_EQ(Shader::GetGlobalFloat("_Leftover"), 0.0f);
}

// A good file must give its shader, colours, floats and queue. A faulty one must throw an error
// that names the file, the JSON path of the fault and the reason.
TEST(Material, LoadsFromFileAndNamesFaultsWithFileAndPath) {
    const std::string dir = std::string(GLOWSHOT_TEST_DIR) + "/fixtures/";
    auto m = Material::LoadFromFile(dir + "Good.mat.json");
    EXPECT_EQ(m->GetShader(), Shader::Find("Glowshot/Fill"));
    EXPECT_EQ(m->GetColor(), (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(m->GetFloat("_FillState"), 0.4f);
    EXPECT_EQ(m->GetColor("_FillColor"), (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(m->RenderQueueValue(), 2100);

    struct Case {
        const char* file;
        const char* message;
    } faults[] = {
        {"UnknownShader.mat.json", "UnknownShader.mat.json: $.shader: no shader is named 'Nope/Nothing'"},
        {"BadMember.mat.json", "BadMember.mat.json: $.colour: unknown field \"colour\" of Material"},
        {"BadColor.mat.json", "BadColor.mat.json: $.colors._FillColor[1]: expected a number, found a string"},
        {"NotJson.mat.json", "NotJson.mat.json: $: not valid JSON: "},
        {"Overflow.mat.json", "Overflow.mat.json: $.floats._Glow: not valid JSON: a number out of range"},
    };
    for (const Case& c : faults) {
        try {
            // Reaching the next line means that no exception came, which is the failure. An
            // exception of another type is not caught here and fails the test as well.
            Material::LoadFromFile(dir + c.file);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const FormatException& e) {
            // Looks for the text anywhere in the message, so the directory before the file name
            // and the parser's own words after "not valid JSON: " are left open.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Material, ATextureReadWithAMaterialFileStaysWhileTheMaterialIsInUse) {
    // A screen closing frees unused assets; a material still drawn must keep the texture its file
    // named (effects drew as plain squares once the menu had closed).
    Testing::HeadlessWorld world;
    Resources::SetRoot(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/Resources");
    // The result is cast to the expected type; a missing file or an asset of another kind ends in
    // null and stops at the assertion.
    auto* material = dynamic_cast<Material*>(Resources::LoadDependency("Materials/Dotted"));
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->GetTexture("_MainTex"), nullptr);
    Ref<Texture2D> texture = material->GetTexture("_MainTex");
    // This renderer is what keeps the material in use, and through it the texture. The local raw
    // pointers do not count as use, as the second unload shows.
    GameObject* shown = Primitives::Create(PrimitiveType::Quad, "Shown", nullptr, material);

    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(texture);
    EXPECT_EQ(material->GetTexture("_MainTex"), texture.Get());

    // Destroyed at once, since no frame is stepped before the next unload; a deferred Destroy
    // would leave the quad still using the material.
    Object::DestroyImmediate(shown);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(texture) << "nothing draws with the material any more";
}
