#pragma once
// RenderSettings: the scene-wide lighting values: ambient light, optional distance fog, a sky
// gradient for cameras that clear to the sky, and shadows cast by the sun (one shadow map fitted to
// the main camera's view, soft edges by percentage-closer filtering). Process-wide; reset between
// tests.
//
// The low-end path (SetLowEnd(true), or GLOWSHOT_LOW_END=1 in the environment at start-up) turns
// shadows and the sky gradient off whatever a scene asks, leaving fog, which costs next to nothing;
// the sky then clears to its horizon colour.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace Engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
ENGINE_ENUM(FogMode, Linear, Exponential, ExponentialSquared)

class RenderSettings {
public:
    /// Light added to every lit surface, whatever its facing.
    static const Color& AmbientLight();
    static void SetAmbientLight(const Color& c);
    static bool Fog();
    static void SetFog(bool on);
    static const Color& FogColor();
    static void SetFogColor(const Color& c);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode mode);
    static float FogDensity();
    static void SetFogDensity(float d);
    /// Distances from the camera where linear fog starts and is complete.
    static float FogStartDistance();
    static void SetFogStartDistance(float d);
    static float FogEndDistance();
    static void SetFogEndDistance(float d);

    // ---- sky ----
    /// A gradient (ground, horizon, zenith, a glow around the sun) behind cameras clearing to the
    /// sky; off, they clear to the horizon colour.
    static bool SkyGradient();
    static void SetSkyGradient(bool on);
    static const Color& SkyTopColor();
    static void SetSkyTopColor(const Color& c);
    static const Color& SkyHorizonColor();
    static void SetSkyHorizonColor(const Color& c);
    static const Color& SkyGroundColor();
    static void SetSkyGroundColor(const Color& c);

    // ---- shadows ----
    static bool Shadows();
    static void SetShadows(bool on);
    /// How dark a full shadow is: 0 none .. 1 only ambient light.
    static float ShadowStrength();
    static void SetShadowStrength(float s);
    /// Shadows are drawn up to this distance from the camera (they fade out before it).
    static float ShadowDistance();
    static void SetShadowDistance(float d);
    /// Width and height of the shadow map in texels (clamped to 256..4096).
    static int ShadowResolution();
    static void SetShadowResolution(int texels);
    /// Depth bias in shadow-map texels, and the push along the surface normal in texels, which
    /// together keep lit surfaces free of self-shadowing stripes.
    static float ShadowBias();
    static void SetShadowBias(float texels);
    static float ShadowNormalBias();
    static void SetShadowNormalBias(float texels);

    // ---- quality ----
    static bool LowEnd();
    static void SetLowEnd(bool on);
    /// What is drawn this frame, the low-end path applied.
    static bool DrawsShadows() { return Shadows() && !LowEnd() && ShadowStrength() > 0.0f; }
    static bool DrawsSkyGradient() { return SkyGradient() && !LowEnd(); }

    static void Reset();
};

}  // namespace Engine

#include "engine/core/Component.h"

namespace Engine {

/// Scene-file access to the render settings: applies its values when it becomes active.
class SceneLighting : public Component {
public:
    void Fields(FieldVisitor& v) override;
    void OnEnable() override { Apply(); }
    /// Writes the values into RenderSettings.
    void Apply() const;
    bool HasEnabledSwitch() const override { return true; }

private:
    Color _ambientLight{0.42f, 0.44f, 0.5f, 1.0f};
    bool _fog = false;
    Color _fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode _fogMode = FogMode::Linear;
    float _fogDensity = 0.01f;
    float _fogStartDistance = 0.0f;
    float _fogEndDistance = 300.0f;
    bool _skyGradient = false;
    Color _skyTopColor{0.3f, 0.5f, 0.85f, 1.0f};
    Color _skyHorizonColor{0.58f, 0.72f, 0.88f, 1.0f};
    Color _skyGroundColor{0.42f, 0.45f, 0.45f, 1.0f};
    bool _shadows = false;
    float _shadowStrength = 0.75f;
    float _shadowDistance = 30.0f;
    int _shadowResolution = 1024;
    float _shadowBias = 1.5f;
    float _shadowNormalBias = 1.0f;
};

}  // namespace Engine
