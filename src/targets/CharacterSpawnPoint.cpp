/*
 * Puts a random person at a quest point and routes the point's quest state to it. The collection
 * spawns the points below it at Start, and each point keeps the person it got. A later priority
 * update marks that person directly, or goes through the point's attachment, which passes the mark
 * on once it is linked. The update finds no person to mark or link until Spawn has run.
 */
#include "targets/CharacterSpawnPoint.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "targets/Character.h"
#include "targets/CharacterAttachment.h"

namespace Glowshot {

using namespace Engine;

void CharacterSpawnPoint::Fields(FieldVisitor& v) {
    QuestElement::Fields(v);
    v("_beachLook", _beachLook);
    v("_defaultAnimationSet", _defaultAnimationSet);
    v("_characterAttachment", _characterAttachment);
}

void CharacterSpawnPoint::SetCharacterAttachment(CharacterAttachment* attachment) { _characterAttachment.Reset(attachment); }

void CharacterSpawnPoint::Spawn() {
    // The upper bound is exclusive, so the roll is 0 or 1 with the beach look and 0 to 3 without;
    // both ranges must stay valid CharacterType values.
    const int type = Random::Range(0, _beachLook ? 2 : 4);
    Character* c = Character::Create(static_cast<CharacterType>(type), GetTransform(), _tag);
    _character.Reset(c);
    if (!c) return;
    if (_beachLook) c->SetBeachLook();
    if (!_defaultAnimationSet.empty())
        c->SetAnimation(_defaultAnimationSet[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_defaultAnimationSet.size())))]);
}

void CharacterSpawnPoint::UpdatePriorityState(const std::vector<std::string>& priorityTargets) {
    const bool quest = IsListed(priorityTargets);
    Character* c = _character.Get();
    if (CharacterAttachment* a = _characterAttachment.Get()) {
        // The flag goes first because SetCharacter reads it to decide whether the person is marked
        // too and lends its tag.
        a->SetIsPriorityTarget(quest);
        if (c) a->SetCharacter(c);
    } else if (c) {
        c->SetIsPriorityTarget(quest);
    }
}

void CharacterSpawnPointCollection::Start() {
    for (CharacterSpawnPoint* p : GetComponentsInChildren<CharacterSpawnPoint>(false)) p->Spawn();
}

// ---- CharacterAttachment ----

void CharacterAttachment::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_character", _character);
    v("_tag", _tag);
}

void CharacterAttachment::SetCharacter(Character* character) {
    _character.Reset(character);
    if (IsPriorityTarget() && character) {
        character->SetIsPriorityTarget(true);
        _tag = character->Tag();
    }
}

void CharacterAttachment::OnProjectileEnter(IProjectile* projectile, Collider* collider) {
    // The person hears of every contact, ahead of the _hit guard, which limits only the
    // attachment's own count.
    if (Character* c = _character.Get()) c->OnProjectileEnter(projectile, collider);
    if (_hit) return;
    _hit = true;
    RaiseProjectileHit();
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::CharacterSpawnPoint)
ENGINE_COMPONENT(Glowshot::CharacterSpawnPointCollection)
ENGINE_COMPONENT(Glowshot::CharacterAttachment)
