/*
 * Provides the built-in shaders, the mapping between property names and integer ids, and the
 * global shader values. The built-in table is filled on first lookup, and describing each shader's
 * properties registers their names as ids along the way. Materials and drawing code can then refer
 * to properties by id. Global values are keyed by the same ids and are cleared by a reset hook,
 * while ids and built-in shaders stay for the life of the process.
 */
#include "engine/render/Shader.h"

#include <map>
#include <unordered_map>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {

// An id is the index of its name in names, so the two containers must grow together. Entry 0 is a
// placeholder, which makes 1 the first id handed out.
struct IdTable {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names{""};
};
IdTable& Ids() {
    // Ids outlive every test: game classes resolve them once into statics.
    static auto* t = new IdTable();
    return *t;
}

// Holds either kind of global. Floats use only x, colours and vectors use all four components, and
// textures leave the vector at zero.
struct GlobalValue {
    Vector4 value{0, 0, 0, 0};
    Ref<Texture2D> texture;
    bool isTexture = false;
};
std::unordered_map<int, GlobalValue>& Globals() {
    static auto* g = new std::unordered_map<int, GlobalValue>();
    return *g;
}

// Only the values are cleared on reset; property ids must survive because callers keep them in
// statics.
[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("ShaderGlobals", [] { Shader::ClearGlobals(); });
    return true;
}();

// Asking for the id here registers the name, so a ShaderProperty carries a usable id from the
// start.
ShaderProperty P(const char* name, ShaderPropertyType type, Vector4 def = {0, 0, 0, 0}) {
    return ShaderProperty{name, Shader::PropertyToID(name), type, def};
}
ShaderProperty Col(const char* name, Color c) { return P(name, ShaderPropertyType::Color, c.ToVector4()); }
ShaderProperty Tex(const char* name) { return P(name, ShaderPropertyType::Texture); }
ShaderProperty F(const char* name, float v) { return P(name, ShaderPropertyType::Float, {v, 0, 0, 0}); }
ShaderProperty Vec(const char* name, Vector4 v) { return P(name, ShaderPropertyType::Vector, v); }

// The common base of the Lit, Fill and Grey programs; a property added here reaches all three. The
// _MainTex_ST default means tiling 1 and offset 0, leaving the texture as it is.
std::vector<ShaderProperty> LitProps() {
    return {Col("_Color", Color::White()), Tex("_MainTex"), Vec("_MainTex_ST", {1, 1, 0, 0}), Col("_EmissionColor", Color::Black()),
            F("_LerpValue", 0), Col("_LockColor", {0.16f, 0.16f, 0.2f, 1}), Col("_RimColor", {1, 1, 1, 0}), F("_RimPower", 2.5f)};
}
// Appends without checking for repeats. FindProperty returns the first match, so a repeated name
// in b would never override the default in a.
std::vector<ShaderProperty> Plus(std::vector<ShaderProperty> a, std::vector<ShaderProperty> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// shaders owns the objects; the other two hold plain pointers, which stay valid because growing
// the vector moves the unique_ptrs and not the shaders. std::less<> lets Find search by
// string_view without building a string.
struct Table {
    std::vector<std::unique_ptr<Shader>> shaders;
    std::map<std::string, Shader*, std::less<>> byName;
    std::vector<Shader*> primary;
};

Table& Builtins() {
    static Table* table = [] {
        auto* t = new Table();
        // The first name becomes the shader's own and the rest are aliases for the same object:
        // Find("Standard") returns the shader named "Glowshot/Lit".
        auto add = [&](std::vector<std::string> names, ShaderProgram program, std::vector<ShaderProperty> props, BlendMode blend,
                       CullMode cull, bool zWrite, int queue) {
            auto s = std::make_unique<Shader>(names.front(), program, std::move(props), blend, cull, zWrite, queue);
            for (auto& n : names) t->byName[n] = s.get();
            // Both raw pointers must be taken before the move below empties s. Aliases add no
            // entry here, so All() lists each shader once.
            t->primary.push_back(s.get());
            t->shaders.push_back(std::move(s));
        };
        using enum ShaderProgram;
        // Opaque entries write depth and use the geometry queue; blended ones do neither and use
        // the transparent queue. Keep blend, depth write and queue in step when adding a shader.
        const int geo = RenderQueue::Geometry, tr = RenderQueue::Transparent;
        add({"Glowshot/Lit", "Standard", "Legacy Shaders/Diffuse", "Mobile/Diffuse"}, Lit, LitProps(), BlendMode::Opaque, CullMode::Back, true, geo);
        add({"Glowshot/Unlit", "Unlit/Color", "Unlit/Texture"}, Unlit, {Col("_Color", Color::White()), Tex("_MainTex"), Vec("_MainTex_ST", {1, 1, 0, 0})},
            BlendMode::Opaque, CullMode::Back, true, geo);
        add({"Unlit/Transparent"}, Unlit, {Col("_Color", Color::White()), Tex("_MainTex"), Vec("_MainTex_ST", {1, 1, 0, 0})}, BlendMode::Alpha,
            CullMode::Back, false, tr);
        add({"Glowshot/VertexColor", "Unlit/VertexColor"}, VertexColor, {Col("_Color", Color::White()), Tex("_MainTex")}, BlendMode::Opaque,
            CullMode::Back, true, geo);
        add({"Glowshot/Fill"}, Fill,
            Plus(LitProps(), {F("_FillState", 0), F("_FillStart", 0), F("_FillEnd", 0), Col("_FillColor", Color::Gray())}),
            BlendMode::Opaque, CullMode::Back, true, geo);
        add({"Glowshot/Desaturated", "Glowshot/Grey"}, Grey, Plus(LitProps(), {F("_Saturation", 0)}), BlendMode::Opaque, CullMode::Back, true, geo);
        add({"Glowshot/Glow"}, Glow, {Col("_GlowColor", Color::Green()), F("_GlowPower", 2)}, BlendMode::Opaque, CullMode::Back, true, geo);
        add({"TextMesh/Alpha"}, Text, {Tex("_MainTex"), Col("_Color", Color::White()), F("_AlphaColor", 1)}, BlendMode::Alpha, CullMode::Off, false, tr);
        // Lists its properties itself instead of extending LitProps, as it has no tiling, emission
        // or rim. Its _FillState starts at 1, whereas Glowshot/Fill starts at 0.
        add({"Corvane/UI/DefaultShader"}, UI3D,
            {Col("_Color", Color::White()), Tex("_MainTex"), F("_Perspective", 0), F("_PerspectiveNearPlane", 1), F("_CustomScale", 1),
             Vec("_CustomLightDir", {1, -2, 1, 0}), F("_LerpValue", 0), Col("_LockColor", {0.16f, 0.16f, 0.2f, 1}), F("_FillState", 1),
             F("_FillStart", 0), F("_FillEnd", 0), Col("_FillColor", Color::Gray())},
            BlendMode::Opaque, CullMode::Back, true, geo);
        add({"UI/Default"}, UIDefault, {Col("_Color", Color::White()), Tex("_MainTex")}, BlendMode::Alpha, CullMode::Off, false, tr);
        add({"Glowshot/UI/Shadow", "UI/Fade"}, UIShadow, {Col("_Color", Color::Black()), Tex("_MainTex"), F("_Fade", 0)}, BlendMode::Alpha,
            CullMode::Off, false, tr);
        add({"Glowshot/Particles", "Particles/Standard Unlit", "Mobile/Particles/Alpha Blended", "Particles/Alpha Blended"}, Particles,
            {Col("_Color", Color::White()), Tex("_MainTex")}, BlendMode::Alpha, CullMode::Off, false, tr);
        // Runs the same program as the entry above; only the blend mode differs.
        add({"Glowshot/Particles/Additive", "Mobile/Particles/Additive", "Particles/Additive"}, Particles,
            {Col("_Color", Color::White()), Tex("_MainTex")}, BlendMode::Additive, CullMode::Off, false, tr);
        return t;
    }();
    return *table;
}

}  // namespace

Shader::Shader(std::string name, ShaderProgram program, std::vector<ShaderProperty> properties, BlendMode blend, CullMode cull, bool zWrite,
               int renderQueue)
    : _program(program), _properties(std::move(properties)), _blend(blend), _cull(cull), _zWrite(zWrite), _renderQueue(renderQueue) {
    SetName(std::move(name));
}

// Names must match exactly, case included; an unknown one gives nullptr. The result is the shared
// built-in, owned by the table.
Shader* Shader::Find(std::string_view name) {
    auto& t = Builtins();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const std::vector<Shader*>& Shader::All() { return Builtins().primary; }

// Accepts an alias, but the copy carries the primary name. The caller owns it, and Find never
// returns it because it is not entered in the table.
std::unique_ptr<Shader> Shader::CopyOfBuiltin(std::string_view name) {
    Shader* s = Find(name);
    if (!s) return nullptr;
    return std::make_unique<Shader>(s->Name(), s->_program, s->_properties, s->_blend, s->_cull, s->_zWrite, s->_renderQueue);
}

int Shader::PropertyToID(std::string_view name) {
    auto& t = Ids();
    std::string key(name);
    auto it = t.byName.find(key);
    if (it != t.byName.end()) return it->second;
    // Taken before the push, so the id equals the index the name is about to get. Ids follow the
    // order of first request and can differ between runs, so save names, not ids.
    int id = static_cast<int>(t.names.size());
    t.names.push_back(key);
    t.byName.emplace(std::move(key), id);
    return id;
}

// Id 0, negative ids and ids not yet given out share the placeholder entry. Use or copy the result
// before registering another name, since growing the list can move the strings.
const std::string& Shader::IDToName(int id) {
    auto& t = Ids();
    if (id <= 0 || id >= static_cast<int>(t.names.size())) return t.names[0];
    return t.names[static_cast<std::size_t>(id)];
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (auto& p : _properties)
        if (p.id == id) return &p;
    return nullptr;
}

// A new program that takes lighting must be added here, or it falls through to unlit.
bool Shader::IsLit() const {
    switch (_program) {
        case ShaderProgram::Lit:
        case ShaderProgram::Fill:
        case ShaderProgram::Grey:
        case ShaderProgram::UI3D: return true;
        default: return false;
    }
}

// Each setter replaces the whole entry, so setting a float drops a texture stored under the same
// id.
void Shader::SetGlobalFloat(int id, float value) { Globals()[id] = GlobalValue{{value, 0, 0, 0}, {}, false}; }
// Stored as a float, so whole numbers are exact only up to 16,777,216.
void Shader::SetGlobalInt(int id, int value) { SetGlobalFloat(id, static_cast<float>(value)); }
void Shader::SetGlobalColor(int id, const Color& value) { Globals()[id] = GlobalValue{value.ToVector4(), {}, false}; }
void Shader::SetGlobalVector(int id, const Vector4& value) { Globals()[id] = GlobalValue{value, {}, false}; }
// A null texture still creates an entry: TryGetGlobal then returns true with a null texture,
// unlike for an id never set.
void Shader::SetGlobalTexture(int id, Texture2D* value) { Globals()[id] = GlobalValue{{0, 0, 0, 0}, Ref<Texture2D>(value), true}; }

// Reads x whatever was stored, so a colour gives its red component. An id never set gives 0.
float Shader::GetGlobalFloat(int id) {
    auto it = Globals().find(id);
    return it == Globals().end() ? 0.0f : it->second.value.x;
}
Color Shader::GetGlobalColor(int id) {
    auto it = Globals().find(id);
    if (it == Globals().end()) return Color::Clear();
    auto& v = it->second.value;
    return {v.x, v.y, v.z, v.w};
}
Vector4 Shader::GetGlobalVector(int id) {
    auto it = Globals().find(id);
    return it == Globals().end() ? Vector4{0, 0, 0, 0} : it->second.value;
}
Texture2D* Shader::GetGlobalTexture(int id) {
    auto it = Globals().find(id);
    return it == Globals().end() ? nullptr : it->second.texture.Get();
}
// The empty check skips the hash lookup when no globals are in use. On false, both outputs are
// left untouched, so the caller must set them beforehand or ignore them.
bool Shader::TryGetGlobal(int id, Vector4& out, Texture2D*& texture) {
    auto& g = Globals();
    if (g.empty()) return false;
    auto it = g.find(id);
    if (it == g.end()) return false;
    out = it->second.value;
    texture = it->second.texture.Get();
    return true;
}
void Shader::ClearGlobals() { Globals().clear(); }

namespace ShaderIds {
// Looked up once and then kept, which is sound because ids are never cleared or reassigned. The
// functions below work the same way.
int Color() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int MainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int MainTexST() {
    static const int id = Shader::PropertyToID("_MainTex_ST");
    return id;
}
int EmissionColor() {
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}
int GlowColor() {
    static const int id = Shader::PropertyToID("_GlowColor");
    return id;
}
}  // namespace ShaderIds

}  // namespace Engine

ENGINE_ASSET(Engine::Shader)
