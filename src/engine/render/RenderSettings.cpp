#include "engine/render/RenderSettings.h"

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
struct State {
    Color ambient{0.42f, 0.44f, 0.5f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;
    float start = 0.0f;
    float end = 300.0f;
};
State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("RenderSettings", [] { RenderSettings::Reset(); });
    return true;
}();
}  // namespace

const Color& RenderSettings::AmbientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { S().ambient = c; }
bool RenderSettings::Fog() { return S().fog; }
void RenderSettings::SetFog(bool on) { S().fog = on; }
const Color& RenderSettings::FogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::GetFogMode() { return S().mode; }
void RenderSettings::SetFogMode(FogMode mode) { S().mode = mode; }
float RenderSettings::FogDensity() { return S().density; }
void RenderSettings::SetFogDensity(float d) { S().density = d; }
float RenderSettings::FogStartDistance() { return S().start; }
void RenderSettings::SetFogStartDistance(float d) { S().start = d; }
float RenderSettings::FogEndDistance() { return S().end; }
void RenderSettings::SetFogEndDistance(float d) { S().end = d; }
void RenderSettings::Reset() { S() = State{}; }

}  // namespace Engine

#include "engine/core/TypeRegistry.h"

namespace Engine {

void SceneLighting::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_ambientLight", _ambientLight);
    v("_fog", _fog);
    v("_fogColor", _fogColor);
    v("_fogMode", _fogMode);
    v("_fogDensity", _fogDensity);
    v("_fogStartDistance", _fogStartDistance);
    v("_fogEndDistance", _fogEndDistance);
}

void SceneLighting::Apply() const {
    RenderSettings::SetAmbientLight(_ambientLight);
    RenderSettings::SetFog(_fog);
    RenderSettings::SetFogColor(_fogColor);
    RenderSettings::SetFogMode(_fogMode);
    RenderSettings::SetFogDensity(_fogDensity);
    RenderSettings::SetFogStartDistance(_fogStartDistance);
    RenderSettings::SetFogEndDistance(_fogEndDistance);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::SceneLighting)
