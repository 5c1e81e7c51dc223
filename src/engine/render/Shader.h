#pragma once
// Shader: one of the drawing layer's built-in programs, found by name, with the properties it
// reads (name, type, default). Materials hold values for those properties; global properties
// (Shader::SetGlobalColor("_GlowColor", ...)) fill in what a material does not set.
//
//   static const int LerpValueId = Shader::PropertyToID("_LerpValue");   // resolve once
//   Shader* ui = Shader::Find("Corvane/UI/DefaultShader");
//
// Built-in shaders (and the names that find them):
//   Lit            "Glowshot/Lit", "Standard", "Legacy Shaders/Diffuse", "Mobile/Diffuse"
//                  one directional light, ambient and fog; _Color, _MainTex, _MainTex_ST,
//                  _EmissionColor; lock shading _LerpValue (0 own colour .. 1 _LockColor);
//                  a soft rim glow _RimColor (alpha is its strength, 0 off) narrowed by _RimPower
//   Unlit          "Glowshot/Unlit", "Unlit/Color", "Unlit/Texture"; "Unlit/Transparent" blends
//   VertexColor    "Glowshot/VertexColor", "Unlit/VertexColor": vertex colour x _Color x _MainTex
//   Fill           "Glowshot/Fill": lit; above the screen height between _FillStart and _FillEnd
//                  picked by _FillState the model is drawn flat in _FillColor
//   Grey           "Glowshot/Desaturated": lit, then desaturated (_Saturation 0 grey .. 1 colour)
//   Glow           "Glowshot/Glow": the replacement shader of the target camera; draws the global
//                  _GlowColor, brighter at the silhouette (_GlowPower)
//   Text           "TextMesh/Alpha": glyph texture x vertex colour, opacity x _AlphaColor
//   UI3D           "Corvane/UI/DefaultShader": 3D models inside screens; vertices scaled by
//                  _CustomScale, a fake perspective (_Perspective, _PerspectiveNearPlane) and its
//                  own light direction _CustomLightDir
//   UIDefault      "UI/Default": vertex colour x _Color x _MainTex, blended
//   UIShadow       "Glowshot/UI/Shadow", "UI/Fade": like UI/Default with opacity x _Fade
//   Particles      "Glowshot/Particles", "Particles/Standard Unlit", "Mobile/Particles/Alpha Blended";
//                  "Glowshot/Particles/Additive", "Mobile/Particles/Additive" add light
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Texture.h"

namespace Engine {

enum class ShaderPropertyType { Float, Int, Color, Vector, Texture };

/// A property a shader reads, with the value used when neither the material nor a global sets it.
struct ShaderProperty {
    std::string name;
    int id = 0;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue{0, 0, 0, 0};
};

/// How a shader's output is combined with what is already drawn.
enum class BlendMode { Opaque, Alpha, Additive };
/// Which faces are skipped.
enum class CullMode { Back, Off };

/// The program behind a shader (several names can share one).
enum class ShaderProgram { Lit, Unlit, VertexColor, Fill, Grey, Glow, Text, UI3D, UIDefault, UIShadow, Particles };

/// Render queues: lower draws first. Opaque geometry below Transparent, which is sorted back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
/// Queues from here on are drawn back to front after everything opaque.
inline constexpr int Transparent = 3000;
inline constexpr int TransparentThreshold = 2500;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

/// A built-in program with its properties and fixed render state.
class Shader : public Asset {
public:
    /// The built-in shader with this name (or an alias of it); nullptr when none has it.
    static Shader* Find(std::string_view name);
    /// Every built-in shader (one per primary name).
    static const std::vector<Shader*>& All();
    /// The number that stands for a property name; the same name always gives the same number.
    static int PropertyToID(std::string_view name);
    /// The name behind a property number ("" for an unknown one).
    static const std::string& IDToName(int id);

    // ---- global properties, read by every draw whose material does not set them ----
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalInt(int id, int value);
    static void SetGlobalInt(std::string_view name, int value) { SetGlobalInt(PropertyToID(name), value); }
    static void SetGlobalColor(int id, const Color& value);
    static void SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(PropertyToID(name), value); }
    static void SetGlobalVector(int id, const Vector4& value);
    static void SetGlobalVector(std::string_view name, const Vector4& value) { SetGlobalVector(PropertyToID(name), value); }
    static void SetGlobalTexture(int id, Texture2D* value);
    static void SetGlobalTexture(std::string_view name, Texture2D* value) { SetGlobalTexture(PropertyToID(name), value); }
    static float GetGlobalFloat(int id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static int GetGlobalInt(int id) { return static_cast<int>(GetGlobalFloat(id)); }
    static Color GetGlobalColor(int id);
    static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int id);
    static Texture2D* GetGlobalTexture(int id);
    /// Whether a global value was set for the property; `out` gets it (x for floats).
    static bool TryGetGlobal(int id, Vector4& out, Texture2D*& texture);
    /// Forgets every global value.
    static void ClearGlobals();

    ShaderProgram Program() const { return _program; }
    const std::vector<ShaderProperty>& Properties() const { return _properties; }
    /// The declared property with this id, or nullptr.
    const ShaderProperty* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    BlendMode Blend() const { return _blend; }
    CullMode Cull() const { return _cull; }
    bool ZWrite() const { return _zWrite; }
    /// The queue of materials that do not choose one.
    int RenderQueueValue() const { return _renderQueue; }
    /// Whether it lights with the scene's directional light and ambient.
    bool IsLit() const;
    /// Always true for built-ins.
    bool IsSupported() const { return true; }

    /// A shader asset file ("Shaders/Glow.shader.json": {"name": "Glowshot/Glow"}) gives a copy of
    /// the built-in; both draw alike and compare equal by Name().
    static std::unique_ptr<Shader> CopyOfBuiltin(std::string_view name);

    Shader(std::string name, ShaderProgram program, std::vector<ShaderProperty> properties, BlendMode blend, CullMode cull,
           bool zWrite, int renderQueue);

private:
    ShaderProgram _program;
    std::vector<ShaderProperty> _properties;
    BlendMode _blend;
    CullMode _cull;
    bool _zWrite;
    int _renderQueue;
};

/// Ids of the properties the engine itself reads; resolved once.
namespace ShaderIds {
int Color();
int MainTex();
int MainTexST();
int EmissionColor();
int GlowColor();
}  // namespace ShaderIds

}  // namespace Engine
