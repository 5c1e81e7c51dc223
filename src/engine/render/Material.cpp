#include "engine/render/Material.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/detail/RuntimeAssets.h"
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
void Material::SetInt(int id, int v) { Slot(id, ShaderPropertyType::Int).value = {static_cast<float>(v), 0, 0, 0}; }
void Material::SetColor(int id, const Engine::Color& c) { Slot(id, ShaderPropertyType::Color).value = c.ToVector4(); }
void Material::SetVector(int id, const Vector4& v) { Slot(id, ShaderPropertyType::Vector).value = v; }
void Material::SetTexture(int id, Texture2D* t) { Slot(id, ShaderPropertyType::Texture).texture = t; }

const MaterialValue* Material::FindValue(int id) const {
    for (auto& v : _values)
        if (v.id == id) return &v;
    return nullptr;
}

namespace {
Vector4 DefaultOf(const Shader* shader, int id) {
    if (shader)
        if (const ShaderProperty* p = shader->FindProperty(id)) return p->defaultValue;
    return {0, 0, 0, 0};
}
}  // namespace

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

int Material::RenderQueueValue() const {
    if (_renderQueue >= 0) return _renderQueue;
    return _shader ? _shader->RenderQueueValue() : RenderQueue::Geometry;
}

// ---- material files ----

namespace {
[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& what) {
    throw FormatException(file + ": " + path + ": " + what);
}

Vector4 ReadNumbers(const nlohmann::json& j, const std::string& file, const std::string& path, std::size_t minCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > 4) Fail(file, path, "expected an array of " + std::to_string(minCount) + " to 4 numbers");
    Vector4 out{0, 0, 0, minCount == 3 ? 1.0f : 0.0f};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) Fail(file, path + "[" + std::to_string(i) + "]", "expected a number");
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    return out;
}
}  // namespace

std::unique_ptr<Material> Material::LoadFromFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw FormatException(file + ": the file cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw FormatException(file + ": not JSON (" + e.what() + ")");
    }
    if (!j.is_object()) Fail(file, "$", "expected an object");

    auto m = std::make_unique<Material>();
    for (auto& [key, value] : j.items()) {
        const std::string path = "$." + key;
        if (key == "shader") {
            if (!value.is_string()) Fail(file, path, "expected a shader name");
            Shader* s = Shader::Find(value.get<std::string>());
            if (!s) Fail(file, path, "no shader is named '" + value.get<std::string>() + "'");
            m->_shader = s;
        } else if (key == "color") {
            Vector4 c = ReadNumbers(value, file, path, 3);
            m->SetColor(ShaderIds::Color(), Engine::Color{c.x, c.y, c.z, c.w});
        } else if (key == "renderQueue") {
            if (!value.is_number_integer()) Fail(file, path, "expected a whole number");
            m->_renderQueue = value.get<int>();
        } else if (key == "floats" || key == "ints" || key == "colors" || key == "vectors" || key == "textures") {
            if (!value.is_object()) Fail(file, path, "expected an object of properties");
            for (auto& [name, v] : value.items()) {
                const std::string p = path + "." + name;
                const int id = Shader::PropertyToID(name);
                if (key == "floats") {
                    if (!v.is_number()) Fail(file, p, "expected a number");
                    m->SetFloat(id, v.get<float>());
                } else if (key == "ints") {
                    if (!v.is_number_integer()) Fail(file, p, "expected a whole number");
                    m->SetInt(id, v.get<int>());
                } else if (key == "colors") {
                    Vector4 c = ReadNumbers(v, file, p, 3);
                    m->SetColor(id, Engine::Color{c.x, c.y, c.z, c.w});
                } else if (key == "vectors") {
                    m->SetVector(id, ReadNumbers(v, file, p, 2));
                } else {
                    if (!v.is_string()) Fail(file, p, "expected a texture resource path");
                    std::string res = v.get<std::string>();
                    if (res.rfind("res:", 0) == 0) res = res.substr(4);
                    Texture2D* t = Resources::Load<Texture2D>(res);
                    if (!t) Fail(file, p, "no texture at '" + res + "'");
                    m->SetTexture(id, t);
                }
            }
        } else if (key == "name") {
            if (!value.is_string()) Fail(file, path, "expected a text");
            m->SetName(value.get<std::string>());
        } else {
            Fail(file, path, "unknown member");
        }
    }
    return m;
}

namespace {
[[maybe_unused]] const bool loaders = [] {
    Resources::RegisterLoader(".mat.json", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        auto m = Material::LoadFromFile(fullPath);
        if (m->Name().empty()) {
            auto slash = resourcePath.find_last_of('/');
            m->SetName(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
        }
        m->SetResourcePath(resourcePath);
        return m;
    });
    Resources::RegisterLoader(".shader.json", [](const std::string& fullPath, const std::string& resourcePath) -> std::unique_ptr<Object> {
        std::ifstream in(fullPath);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(text.str());
        } catch (const nlohmann::json::parse_error& e) {
            throw FormatException(fullPath + ": not JSON (" + e.what() + ")");
        }
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) throw FormatException(fullPath + ": $.name: expected a shader name");
        auto s = Shader::CopyOfBuiltin(j["name"].get<std::string>());
        if (!s) throw FormatException(fullPath + ": $.name: no shader is named '" + j["name"].get<std::string>() + "'");
        s->SetResourcePath(resourcePath);
        return s;
    });
    return true;
}();
}  // namespace

}  // namespace Engine

ENGINE_TYPE_NAME(Engine::Material)
