#pragma once
// DesaturatedRender: switches renderers between a grey material and their own colours, so that a
// level can show only its quest targets in colour. Nothing changes while the settings'
// UseDesaturatedMaterials is off.
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "game/ILevelParts.h"

namespace Glowshot {

class DesaturatedRender : public Engine::Behaviour, public IDesaturatedRender {
public:
    /// Puts `material` on the object's renderers (every mesh and skinned-mesh renderer below with
    /// _withChildren); only with the settings' switch on and a material given.
    void ApplyMaterial(Engine::Material* material);
    /// For a deferred object: records the coloured material from its renderers.
    void DefineBaseMaterial();
    /// Back to the coloured material.
    void HighlightTarget();
    /// The session gives quest targets their colours back.
    void SetBaseMaterial() override { HighlightTarget(); }
    /// Records the coloured material, then greys out.
    void DesaturateDeferredTarget();

    Engine::Material* BaseMaterial() const { return _baseMaterial.Get(); }
    Engine::Material* DesaturatedMaterial() const { return _desaturatedMaterial.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Ref<Engine::Material> _baseMaterial;
    Engine::Ref<Engine::Material> _desaturatedMaterial;
    bool _withChildren = false;
    bool _isDeferred = false;
};

}  // namespace Glowshot
