/*
 * Holds a shader pointer and a flat list of property values keyed by id, and answers numeric reads
 * from that list first, then from the shader's defaults. The setters write through Slot, which
 * also bumps the revision, so a reader can notice a change by comparing numbers. The lower half
 * reads JSON files into a plain model struct, applies it through the same setters, and registers
 * the loaders for material and shader files during static initialisation.
 */
#include "engine/render/Material.h"

#include <map>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/detail/RuntimeAssets.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/Resources.h"

namespace Engine {

Material::Material() : Material(Shader::Find("Glowshot/Lit")) {}

Material::Material(Shader* shader) : _shader(shader) {}

Material::~Material() = default;

void Material::DestroyNow() {
    detail::RuntimeAssets::Forget(this);
    Object::DestroyNow();
}

Material* Material::Create(Shader* shader) {
    return static_cast<Material*>(detail::RuntimeAssets::Adopt(std::make_unique<Material>(shader)));
}

Material* Material::Create(const Material& source) {
    Material* m = Create(source._shader);
    m->CopyPropertiesFromMaterial(source);
    m->SetName(source.Name());
    return m;
}

Material* Material::Default() {
    // Built on first use and not adopted by the runtime assets, so this one instance is shared by
    // every caller.
    static Material* m = [] {
        auto* d = new Material();
        d->SetName("Default-Material");
        return d;
    }();
    return m;
}

void Material::SetShader(Shader* shader) {
    _shader = shader;
    ++_revision;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    _shader = other._shader;
    _values = other._values;
    _renderQueue = other._renderQueue;
    ++_revision;
}

// Finds the value for an id or appends a zeroed one, so an id appears at most once in _values. An
// existing slot is retagged with the new type in place. The result points into the vector and
// holds only until the next append, so the setters write through it at once.
MaterialValue& Material::Slot(int id, ShaderPropertyType type) {
    ++_revision;
    for (auto& v : _values)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    _values.push_back(MaterialValue{id, type, {0, 0, 0, 0}, {}});
    return _values.back();
}

void Material::SetFloat(int id, float v) { Slot(id, ShaderPropertyType::Float).value = {v, 0, 0, 0}; }
// Ints share the float storage, which is exact only up to 16,777,216 in magnitude; GetInt casts
// back.
void Material::SetInt(int id, int v) { Slot(id, ShaderPropertyType::Int).value = {static_cast<float>(v), 0, 0, 0}; }
void Material::SetColor(int id, const Engine::Color& c) { Slot(id, ShaderPropertyType::Color).value = c.ToVector4(); }
void Material::SetVector(int id, const Vector4& v) { Slot(id, ShaderPropertyType::Vector).value = v; }
void Material::SetTexture(int id, Texture2D* t) { Slot(id, ShaderPropertyType::Texture).texture = t; }

void Material::Fields(FieldVisitor& v) {
    Asset::Fields(v);
    for (MaterialValue& value : _values)
        if (value.type == ShaderPropertyType::Texture) v(Shader::IDToName(value.id), value.texture);
}

// A linear scan. The pointer is into _values, so a later setter that appends a value can
// invalidate it.
const MaterialValue* Material::FindValue(int id) const {
    for (auto& v : _values)
        if (v.id == id) return &v;
    return nullptr;
}

namespace {
// A null shader or an undeclared property gives zeros, so reads need no null check of their own.
Vector4 DefaultOf(const Shader* shader, int id) {
    if (shader)
        if (const ShaderProperty* p = shader->FindProperty(id)) return p->defaultValue;
    return {0, 0, 0, 0};
}
}  // namespace

// Takes x of whatever the slot holds, without looking at its type: a colour (0.5, 1, 0, 1) answers
// 0.5.
float Material::GetFloat(int id) const {
    if (auto* v = FindValue(id)) return v->value.x;
    return DefaultOf(_shader, id).x;
}

Engine::Color Material::GetColor(int id) const {
    Vector4 v = FindValue(id) ? FindValue(id)->value : DefaultOf(_shader, id);
    return {v.x, v.y, v.z, v.w};
}

Vector4 Material::GetVector(int id) const {
    if (auto* v = FindValue(id)) return v->value;
    return DefaultOf(_shader, id);
}

Texture2D* Material::GetTexture(int id) const {
    if (auto* v = FindValue(id)) return v->texture.Get();
    return nullptr;
}

// Any negative queue means "inherit", not just -1. With no shader to ask, the material draws as
// Geometry.
int Material::RenderQueueValue() const {
    if (_renderQueue >= 0) return _renderQueue;
    return _shader ? _shader->RenderQueueValue() : RenderQueue::Geometry;
}

// ---- material and shader files ----

namespace {
namespace files {
// {"shader": "Glowshot/Lit", "color": [r, g, b(, a)], "renderQueue": 2100, "name": "...",
//  "floats": {"_X": 0.5}, "ints": {...}, "colors": {"_Y": [...]}, "vectors": {"_Z": [x, y, z, w]},
//  "textures": {"_MainTex": "res:Path" or "Path"}}: every member may be left out.
struct Material {
    std::string shader;
    std::vector<float> color;  // 3 or 4 numbers when given
    int renderQueue = -1;  // the shader's
    std::string name;
    std::map<std::string, float> floats;
    std::map<std::string, int> ints;
    std::map<std::string, Color> colors;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Ref<Texture2D>> textures;
    void Fields(FieldVisitor& v) {
        v("shader", shader);
        v("color", color);
        v("renderQueue", renderQueue);
        v("name", name);
        v("floats", floats);
        v("ints", ints);
        v("colors", colors);
        v("vectors", vectors);
        v("textures", textures);
    }
};

// {"name": "Glowshot/Glow"}: a copy of a built-in shader that materials can point at by resource.
struct Shader {
    std::string name;
    void Fields(FieldVisitor& v) { v("name", name); }
};
}  // namespace files

// Reports an unknown name as a read error at $.shader of the given file instead of letting a null
// shader through.
Shader* ShaderNamed(const std::string& name, const std::string& file) {
    Shader* s = Shader::Find(name);
    if (!s) Json::ThrowReadError(file, "$.shader", "no shader is named '" + name + "'");
    return s;
}
}  // namespace

std::unique_ptr<Material> Material::LoadFromFile(const std::string& path) {
    const std::string file = ResourceFile::DisplayName(path);
    files::Material model;
    ResourceFile::Read(path, model, ResourceFile::References::PrefixedOrBare);
    auto m = std::make_unique<Material>(model.shader.empty() ? Shader::Find("Glowshot/Lit") : ShaderNamed(model.shader, file));
    // Shorthand for the _Color property, with alpha 1 when only three numbers are given: [1, 0.5,
    // 0] becomes (1, 0.5, 0, 1). It is applied before the maps, so a "_Color" entry under "colors"
    // overrides it.
    if (!model.color.empty()) {
        if (model.color.size() < 3 || model.color.size() > 4)
            Json::ThrowReadError(file, "$.color", "expected a Color (an array of 3 or 4 numbers), found an array of " + std::to_string(model.color.size()));
        m->SetColor(ShaderIds::Color(), Engine::Color{model.color[0], model.color[1], model.color[2], model.color.size() == 4 ? model.color[3] : 1.0f});
    }
    m->_renderQueue = model.renderQueue;
    // The order of these loops decides what happens to a name listed in two maps. Each setter
    // retags the same slot, so "_X" given under both "floats" and "vectors" ends up as the vector.
    for (auto& [name, value] : model.floats) m->SetFloat(Shader::PropertyToID(name), value);
    for (auto& [name, value] : model.ints) m->SetInt(Shader::PropertyToID(name), value);
    for (auto& [name, value] : model.colors) m->SetColor(Shader::PropertyToID(name), value);
    for (auto& [name, value] : model.vectors) m->SetVector(Shader::PropertyToID(name), value);
    for (auto& [name, texture] : model.textures) m->SetTexture(Shader::PropertyToID(name), texture.Get());
    if (!model.name.empty()) m->SetName(model.name);
    return m;
}

namespace {
// Exists for its side effect: initialising it registers both loaders. Nothing reads the value.
[[maybe_unused]] const bool loaders = [] {
    Resources::RegisterLoader(".mat.json", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        auto m = Material::LoadFromFile(fullPath);
        // A file that gives no name is named after the last segment of its path: "Props/Wood"
        // becomes "Wood".
        if (m->Name().empty()) {
            auto slash = resourcePath.find_last_of('/');
            m->SetName(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
        }
        m->SetResourcePath(resourcePath);
        return m;
    });
    Resources::RegisterLoader(".shader.json", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        files::Shader model;
        ResourceFile::Read(fullPath, model);
        const std::string file = ResourceFile::DisplayName(fullPath);
        // Tested before the lookup so that a missing name gets its own message rather than "no
        // shader is named ''".
        if (model.name.empty()) Json::ThrowReadError(file, "$.name", "expected the name of a built-in shader");
        // The resource path below is set on a copy, which leaves the built-in shader itself
        // unchanged.
        auto s = Shader::CopyOfBuiltin(model.name);
        if (!s) Json::ThrowReadError(file, "$.name", "no shader is named '" + model.name + "'");
        s->SetResourcePath(resourcePath);
        return s;
    });
    return true;
}();
}  // namespace

}  // namespace Engine

ENGINE_TYPE_NAME(Engine::Material)
