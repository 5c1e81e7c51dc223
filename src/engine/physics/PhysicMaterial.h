#pragma once
// PhysicMaterial: how a surface rubs and bounces. Give one to a collider (SetSharedMaterial, or the
// collider's "_material" field in a scene file); colliders without one use friction 0.6 and no bounce.
// Asset files: {"type": "PhysicMaterial", "fields": {"_dynamicFriction": 0.2, "_bounciness": 0.8}}.
#include "engine/core/Asset.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

/// Friction and bounciness of a surface, shared by every collider that uses it.
class PhysicMaterial : public Asset {
public:
    PhysicMaterial() = default;
    PhysicMaterial(float dynamicFriction, float staticFriction, float bounciness)
        : _dynamicFriction(dynamicFriction), _staticFriction(staticFriction), _bounciness(bounciness) {
        Sanitize();
    }

    /// Friction while sliding, 0 (ice) and up.
    float DynamicFriction() const { return _dynamicFriction; }
    void SetDynamicFriction(float v);
    /// Friction at rest. The simulation has a single friction coefficient and uses the dynamic one;
    /// this value is kept for content that sets it.
    float StaticFriction() const { return _staticFriction; }
    void SetStaticFriction(float v);
    /// 0: no bounce, 1: bounces back at the speed it arrived.
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float v);
    PhysicMaterialCombine FrictionCombine() const { return _frictionCombine; }
    void SetFrictionCombine(PhysicMaterialCombine c) { _frictionCombine = c; }
    PhysicMaterialCombine BounceCombine() const { return _bounceCombine; }
    void SetBounceCombine(PhysicMaterialCombine c) { _bounceCombine = c; }

    /// The coefficient two touching surfaces share: the mode with the higher priority of the two decides.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

    void Fields(FieldVisitor& v) override;
    /// Clamps values read from a file into their valid ranges, with a warning naming the asset.
    void OnLoaded() override;

    static constexpr float DefaultFriction = 0.6f;

private:
    /// Clamps into range; returns whether anything had to change.
    bool Sanitize();

    float _dynamicFriction = DefaultFriction;
    float _staticFriction = DefaultFriction;
    float _bounciness = 0.0f;
    PhysicMaterialCombine _frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine _bounceCombine = PhysicMaterialCombine::Average;
};

}  // namespace Engine
