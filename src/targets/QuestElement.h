#pragma once
// QuestElement: a scene object that the level's quest may name by its tag. At preparation the
// session hands every quest element the level's list of target tags; each one decides whether it
// is part of this level's quest and may hide itself when it is not.
//
// ProjectileTargetBehaviour<Base> is the usual base of a target: it ties a behaviour (a
// QuestElement or any other) to IProjectileTarget, resolving the accessors both sides declare and
// keeping the ProjectileHit event and the priority flag.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "targets/IProjectileTarget.h"

namespace Glowshot {

class QuestElement : public Engine::Behaviour {
public:
    /// The quest tag (not the object's tag, which stays reachable through GetGameObject()).
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    /// A decoration stays visible and shows a perfect label when hit even outside the quest.
    bool UseAsDecoration() const { return _useAsDecoration; }
    void SetUseAsDecoration(bool value) { _useAsDecoration = value; }

    /// Called by the session on every quest element before it gathers the targets.
    virtual void UpdatePriorityState(const std::vector<std::string>& priorityTargets) = 0;

    /// Whether `tag` is in the level's list: exact, case-sensitive, and an empty tag never matches.
    static bool IsListed(const std::string& tag, const std::vector<std::string>& priorityTargets);
    bool IsListed(const std::vector<std::string>& priorityTargets) const { return IsListed(_tag, priorityTargets); }

    void Fields(Engine::FieldVisitor& v) override;

protected:
    std::string _tag;
    bool _useAsDecoration = false;
};

/// Shared part of every target class. `TBase` is an engine behaviour (usually QuestElement).
/// Tag() returns TBase::Tag(): the quest tag for a QuestElement; other bases override it.
template <class TBase>
class ProjectileTargetBehaviour : public TBase, public IProjectileTarget {
public:
    const std::string& Tag() const override { return TBase::Tag(); }
    Engine::Event<IProjectileTarget*>& ProjectileHit() override { return _projectileHit; }
    bool IsPriorityTarget() const override { return _isPriorityTarget; }
    void SetIsPriorityTarget(bool value) override { _isPriorityTarget = value; }
    const std::string& Name() const override { return this->GetGameObject()->Name(); }
    Engine::Transform* GetTransform() const override { return Engine::Component::GetTransform(); }
    Engine::Vector3 Position() const override { return GetTransform()->Position(); }
    Engine::Transform* AutoFinishTransform() const override { return nullptr; }
    Glowshot::ProjectileUsingAction ProjectileUsingAction() const override { return Glowshot::ProjectileUsingAction::Default; }
    bool CameraTimeAction() const override { return false; }

protected:
    /// Raises ProjectileHit with this target.
    void RaiseProjectileHit() { _projectileHit.Invoke(this); }

    Engine::Event<IProjectileTarget*> _projectileHit;
    bool _isPriorityTarget = false;
};

}  // namespace Glowshot
