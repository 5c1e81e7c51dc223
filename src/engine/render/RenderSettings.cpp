/*
 * Holds one process-wide set of lighting values and lets a scene component overwrite it. The
 * RenderSettings accessors read and write a single shared State, and the shadow setters also force
 * their numbers into a usable range. SceneLighting exposes its own copies of the values to a field
 * visitor, and its Apply pushes them through those same setters, so scene data gets the same
 * limits as code. A reset hook puts the whole State back to its defaults.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/Runtime.h"

namespace Engine {
namespace {
// Unset, empty and exactly "0" mean off; other text means on, so "1" turns it on, and so would
// "false" or "00".
bool LowEndFromEnvironment() {
    const char* e = std::getenv("GLOWSHOT_LOW_END");
    return e && *e && std::string_view(e) != "0";
}

// The initialisers are the defaults that Reset restores. They match those of SceneLighting except
// for the fog mode: exponential squared here, linear there, so enabling an untouched SceneLighting
// switches the mode to linear.
struct State {
    Color ambient{0.42f, 0.44f, 0.5f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;
    float start = 0.0f;
    float end = 300.0f;
    bool sky = false;
    Color skyTop{0.3f, 0.5f, 0.85f, 1.0f};
    Color skyHorizon{0.58f, 0.72f, 0.88f, 1.0f};
    Color skyGround{0.42f, 0.45f, 0.45f, 1.0f};
    bool shadows = false;
    float shadowStrength = 0.75f;
    float shadowDistance = 30.0f;
    int shadowResolution = 1024;
    float shadowBias = 1.5f;
    float shadowNormalBias = 1.0f;
    // Read each time a State is built, not just at start-up, so Reset drops a SetLowEnd override
    // and goes back to what the environment says.
    bool lowEnd = LowEndFromEnvironment();
};
// Built on first use, so it can be reached during static initialisation whatever the order of
// source files. Reads and writes take no lock.
State& S() {
    static State s;
    return s;
}
// The bool exists only so that its initialiser registers the hook before main logic runs; Reset
// itself is not called here.
[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("RenderSettings", [] { RenderSettings::Reset(); });
    return true;
}();
}  // namespace

// The colour getters return references into the shared State, so a held reference shows later
// changes, including a Reset. Copy the colour to keep an old value.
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
bool RenderSettings::SkyGradient() { return S().sky; }
void RenderSettings::SetSkyGradient(bool on) { S().sky = on; }
const Color& RenderSettings::SkyTopColor() { return S().skyTop; }
void RenderSettings::SetSkyTopColor(const Color& c) { S().skyTop = c; }
const Color& RenderSettings::SkyHorizonColor() { return S().skyHorizon; }
void RenderSettings::SetSkyHorizonColor(const Color& c) { S().skyHorizon = c; }
const Color& RenderSettings::SkyGroundColor() { return S().skyGround; }
void RenderSettings::SetSkyGroundColor(const Color& c) { S().skyGround = c; }
bool RenderSettings::Shadows() { return S().shadows; }
void RenderSettings::SetShadows(bool on) { S().shadows = on; }
float RenderSettings::ShadowStrength() { return S().shadowStrength; }
// 1.4 is stored as 1 and -0.2 as 0. A strength of 0 also makes DrawsShadows false, even with
// shadows switched on.
void RenderSettings::SetShadowStrength(float s) { S().shadowStrength = std::clamp(s, 0.0f, 1.0f); }
float RenderSettings::ShadowDistance() { return S().shadowDistance; }
// Keeps the distance above zero: 0 or a negative value becomes 0.1.
void RenderSettings::SetShadowDistance(float d) { S().shadowDistance = std::max(d, 0.1f); }
int RenderSettings::ShadowResolution() { return S().shadowResolution; }
// Only the range is enforced, not a power of two: 100 becomes 256, 9000 becomes 4096, and 1000
// stays 1000.
void RenderSettings::SetShadowResolution(int texels) { S().shadowResolution = std::clamp(texels, 256, 4096); }
float RenderSettings::ShadowBias() { return S().shadowBias; }
void RenderSettings::SetShadowBias(float texels) { S().shadowBias = std::max(texels, 0.0f); }
float RenderSettings::ShadowNormalBias() { return S().shadowNormalBias; }
void RenderSettings::SetShadowNormalBias(float texels) { S().shadowNormalBias = std::max(texels, 0.0f); }
bool RenderSettings::LowEnd() { return S().lowEnd; }
void RenderSettings::SetLowEnd(bool on) { S().lowEnd = on; }
// Assigns over the existing State instead of replacing the object, so references from the colour
// getters stay valid and show the defaults.
void RenderSettings::Reset() { S() = State{}; }

}  // namespace Engine

#include "engine/core/TypeRegistry.h"

namespace Engine {

// Hands over the raw members; out-of-range shadow numbers are limited only when Apply passes them
// to the setters. A new setting needs an entry both here and in Apply.
void SceneLighting::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_ambientLight", _ambientLight);
    v("_fog", _fog);
    v("_fogColor", _fogColor);
    v("_fogMode", _fogMode);
    v("_fogDensity", _fogDensity);
    v("_fogStartDistance", _fogStartDistance);
    v("_fogEndDistance", _fogEndDistance);
    v("_skyGradient", _skyGradient);
    v("_skyTopColor", _skyTopColor);
    v("_skyHorizonColor", _skyHorizonColor);
    v("_skyGroundColor", _skyGroundColor);
    v("_shadows", _shadows);
    v("_shadowStrength", _shadowStrength);
    v("_shadowDistance", _shadowDistance);
    v("_shadowResolution", _shadowResolution);
    v("_shadowBias", _shadowBias);
    v("_shadowNormalBias", _shadowNormalBias);
}

// Overwrites every setting except the low-end switch, which stays a matter for the machine and not
// the scene. With several of these components, the last one applied wins, and disabling one does
// not bring the earlier values back.
void SceneLighting::Apply() const {
    RenderSettings::SetAmbientLight(_ambientLight);
    RenderSettings::SetFog(_fog);
    RenderSettings::SetFogColor(_fogColor);
    RenderSettings::SetFogMode(_fogMode);
    RenderSettings::SetFogDensity(_fogDensity);
    RenderSettings::SetFogStartDistance(_fogStartDistance);
    RenderSettings::SetFogEndDistance(_fogEndDistance);
    RenderSettings::SetSkyGradient(_skyGradient);
    RenderSettings::SetSkyTopColor(_skyTopColor);
    RenderSettings::SetSkyHorizonColor(_skyHorizonColor);
    RenderSettings::SetSkyGroundColor(_skyGroundColor);
    RenderSettings::SetShadows(_shadows);
    RenderSettings::SetShadowStrength(_shadowStrength);
    RenderSettings::SetShadowDistance(_shadowDistance);
    RenderSettings::SetShadowResolution(_shadowResolution);
    RenderSettings::SetShadowBias(_shadowBias);
    RenderSettings::SetShadowNormalBias(_shadowNormalBias);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::SceneLighting)
