#pragma once
// RenderSettings: the scene-wide lighting values: ambient light and optional fog. Process-wide;
// reset between tests.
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
};

}  // namespace Engine
