#pragma once
// CharacterAttachment: a separate object that belongs to a person (a bag, a phone ...) and counts as
// its own target: a contact with it reaches the person too, and the attachment counts once.
#include "targets/QuestElement.h"

namespace Glowshot {

class Character;

class CharacterAttachment : public ProjectileTargetBehaviour<Engine::Behaviour> {
public:
    const std::string& Tag() const override { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    void SetCharacter(Character* character);
    Character* GetCharacter() const { return _character.Get(); }
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile* projectile, Engine::Collider* collider) override;
    bool CameraTimeAction() const override { return IsPriorityTarget(); }
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::CharacterAttachment; }
    bool Inactive() const override { return false; }
    bool WasHit() const { return _hit; }

    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Character> _character;
    std::string _tag;
    bool _hit = false;
};

}  // namespace Glowshot
