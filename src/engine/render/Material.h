#pragma once
// Material: a shader and values for its properties, addressed by name or by id.
//
//   Material* grey = Material::Create(Shader::Find("Glowshot/Desaturated"));  // engine-owned
//   grey->SetColor("_Color", {0.8f, 0.8f, 0.8f, 1});
//   renderer->GetMaterial()->SetFloat(LerpValueId, 1);   // the renderer's own instance
//
// A value set for a property the shader does not declare is kept (and reaches the draw if another
// shader later declares it), but HasProperty answers for the shader only. Material files are
// "X.mat.json" under assets/resources:
//   {"shader": "Glowshot/Lit", "color": [1, 0.5, 0, 1], "floats": {"_LerpValue": 0},
//    "colors": {"_EmissionColor": [0, 0, 0, 1]}, "vectors": {...}, "textures": {"_MainTex": "Sprites/Wood"},
//    "renderQueue": -1}
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/render/Shader.h"

namespace Engine {

/// One value held by a material.
struct MaterialValue {
    int id = 0;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 value{0, 0, 0, 0};
    Ref<Texture2D> texture;
};

class Material : public Asset {
public:
    /// A material of the lit shader with default values (owned by the caller).
    Material();
    explicit Material(Shader* shader);
    ~Material() override;

    /// A new engine-owned material (freed by Object::Destroy or at the end of the run).
    static Material* Create(Shader* shader);
    /// A new engine-owned copy of `source`: shader, values, queue and name.
    static Material* Create(const Material& source);
    /// The lit white material renderers use when they have none. Never destroy it.
    static Material* Default();
    /// Reads a material file ("X.mat.json"). Throws FormatException naming the file.
    static std::unique_ptr<Material> LoadFromFile(const std::string& path);

    Shader* GetShader() const { return _shader; }
    /// Changes the shader; values are kept.
    void SetShader(Shader* shader);
    /// Copies shader, values and queue from another material (not the name).
    void CopyPropertiesFromMaterial(const Material& other);

    bool HasProperty(int id) const { return _shader && _shader->HasProperty(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetInt(int id, int v);
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    void SetColor(int id, const Color& c);
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetVector(int id, const Vector4& v);
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetTexture(int id, Texture2D* t);
    void SetTexture(std::string_view name, Texture2D* t) { SetTexture(Shader::PropertyToID(name), t); }

    /// The material's value, else the shader's default, else 0 / clear / none.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Engine::Color GetColor(int id) const;
    Engine::Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Texture2D* GetTexture(int id) const;
    Texture2D* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    /// "_Color" and "_MainTex".
    Engine::Color GetColor() const { return GetColor(ShaderIds::Color()); }
    void SetColor(const Engine::Color& c) { SetColor(ShaderIds::Color(), c); }
    Texture2D* MainTexture() const { return GetTexture(ShaderIds::MainTex()); }
    void SetMainTexture(Texture2D* t) { SetTexture(ShaderIds::MainTex(), t); }

    /// The value the material itself holds for the property, or nullptr.
    const MaterialValue* FindValue(int id) const;
    const std::vector<MaterialValue>& Values() const { return _values; }

    /// The queue it draws in: its own, or the shader's when -1.
    int RenderQueueValue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; ++_revision; }

    /// Bumped by every change (shader or value).
    std::uint64_t Revision() const { return _revision; }

    /// The textures it holds, each under its property's name: what a walk over the assets in use
    /// must see so that a texture read with a material file stays while the material is drawn.
    void Fields(FieldVisitor& v) override;

protected:
    void DestroyNow() override;

private:
    MaterialValue& Slot(int id, ShaderPropertyType type);

    Shader* _shader = nullptr;
    std::vector<MaterialValue> _values;
    int _renderQueue = -1;
    std::uint64_t _revision = 1;
};

}  // namespace Engine
