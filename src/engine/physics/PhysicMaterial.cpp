/*
 * Keeps a surface's friction and bounciness in range and works out the value two touching surfaces
 * share. The setters and Sanitize go through one clamp, and OnLoaded runs Sanitize on the loaded
 * fields, warning if anything changed.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

ENGINE_ASSET(PhysicMaterial)

namespace {
float ClampFinite(float v, float lo, float hi) {
    // Tested first because std::clamp would let NaN through; infinities also become the lower
    // bound, not the upper.
    if (!std::isfinite(v)) return lo;
    return std::clamp(v, lo, hi);
}
}  // namespace

void PhysicMaterial::SetDynamicFriction(float v) { _dynamicFriction = ClampFinite(v, 0.0f, 1e6f); }
void PhysicMaterial::SetStaticFriction(float v) { _staticFriction = ClampFinite(v, 0.0f, 1e6f); }
void PhysicMaterial::SetBounciness(float v) { _bounciness = ClampFinite(v, 0.0f, 1.0f); }

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Priority: Average < Minimum < Multiply < Maximum (not the order of the values).
    auto rank = [](PhysicMaterialCombine m) {
        switch (m) {
            case PhysicMaterialCombine::Average: return 0;
            case PhysicMaterialCombine::Minimum: return 1;
            case PhysicMaterialCombine::Multiply: return 2;
            case PhysicMaterialCombine::Maximum: return 3;
        }
        return 0;
    };
    // The higher rank wins whichever side it is on: 0.5 with Multiply against 0.8 with Minimum
    // gives 0.4. Equal ranks mean equal modes, so the tie rule has no effect.
    switch (rank(modeA) >= rank(modeB) ? modeA : modeB) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

void PhysicMaterial::Fields(FieldVisitor& v) {
    Asset::Fields(v);
    v("_dynamicFriction", _dynamicFriction);
    v("_staticFriction", _staticFriction);
    v("_bounciness", _bounciness);
    v("_frictionCombine", _frictionCombine);
    v("_bounceCombine", _bounceCombine);
}

bool PhysicMaterial::Sanitize() {
    // Copies from before clamping; a bounciness of 1.5 becomes 1, differs from its copy and yields
    // false. NaN never equals anything, so it also counts as changed.
    float df = _dynamicFriction, sf = _staticFriction, b = _bounciness;
    SetDynamicFriction(df);
    SetStaticFriction(sf);
    SetBounciness(b);
    auto validMode = [](PhysicMaterialCombine& m) {
        if (int(m) < 0 || int(m) > 3) {
            m = PhysicMaterialCombine::Average;
            return false;
        }
        return true;
    };
    // Uses & rather than && so the second mode is repaired even when the first was invalid.
    bool modesOk = validMode(_frictionCombine) & validMode(_bounceCombine);
    return df == _dynamicFriction && sf == _staticFriction && b == _bounciness && modesOk;
}

void PhysicMaterial::OnLoaded() {
    if (!Sanitize())
        Debug::LogWarning("PhysicMaterial '" + ResourcePath() + "' has values out of range; they were clamped (friction >= 0, bounciness 0..1).");
}

}  // namespace Engine
