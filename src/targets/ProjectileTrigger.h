#pragma once
// ProjectileTrigger: a volume that wins the level when the projectile of a listed family enters it
// while it is the current target (electricity in water, fire at a gas can...). It plays its
// effects, gives the people it names a reaction, may blast the targets around, counts, and may
// hand the camera to a viewpoint. Contacts (OnProjectileEnter) do nothing: only the volume counts.
#include <array>
#include <vector>

#include "engine/core/Transform.h"
#include "game/GameTypes.h"
#include "targets/AnimationTypes.h"
#include "gameplay/Vfx.h"
#include "targets/QuestElement.h"

namespace Glowshot {

class CharacterSpawnPoint;


class ProjectileTrigger : public ProjectileTargetBehaviour<QuestElement> {
public:
    static constexpr int BufferSize = 100;

    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override { SetIsPriorityTarget(IsListed(priorityTargets)); }
    bool IsQuestTargetFor(ProjectileBaseType type) const override;
    void OnProjectileEnter(IProjectile*, Engine::Collider*) override {}
    Engine::Transform* AutoFinishTransform() const override { return _autoFinishTransform.Get(); }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::ProjectileTrigger; }
    bool Inactive() const override { return _completed; }
    bool Completed() const { return _completed; }

    void SetProjectileTypes(std::vector<ProjectileBaseType> types) { _projectileTypes = std::move(types); }
    void SetVfxType(CustomVfxType type) { _vfxType = type; }
    void SetReactions(std::vector<Reaction> reactions, std::vector<Engine::Ref<CharacterSpawnPoint>> people) {
        _reactions = std::move(reactions);
        _characterSpawnPoints = std::move(people);
    }
    void SetExplosionRadius(float radius) { _explosionRadius = radius; }
    void SetCameraTarget(Engine::Transform* target) { _cameraTarget.Reset(target); }

    void Fields(Engine::FieldVisitor& v) override;
    void OnTriggerEnter(Engine::Collider* other) override;

private:
    CustomVfxType _vfxType = CustomVfxType::None;
    std::vector<Reaction> _reactions;
    std::vector<ProjectileBaseType> _projectileTypes;
    Engine::Ref<Engine::Transform> _cameraTarget;
    std::vector<Engine::Ref<NimbusTools::Vfx>> _additionalVfx;
    std::vector<Engine::Ref<CharacterSpawnPoint>> _characterSpawnPoints;
    float _explosionRadius = -1.0f;
    Engine::Ref<Engine::Transform> _autoFinishTransform;
    bool _completed = false;
    std::array<Engine::Collider*, BufferSize> _collidersToExplode{};
};

}  // namespace Glowshot
