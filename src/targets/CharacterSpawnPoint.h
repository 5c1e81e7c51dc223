#pragma once
// CharacterSpawnPoint: a quest element where a person stands. Spawn() makes a random person (a boy
// or a girl with the beach look, any kind otherwise) with the point's pose and tag, gives it the
// beach look and one idle from the point's set. The point passes its quest state on to the person,
// or to the person's attachment when it has one (the pair then counts as two targets).
// CharacterSpawnPointCollection spawns every active point below it when it is created.
#include <vector>

#include "targets/AnimationTypes.h"
#include "targets/QuestElement.h"

namespace Glowshot {

class Character;
class CharacterAttachment;

class CharacterSpawnPoint : public QuestElement {
public:
    void Spawn();
    void UpdatePriorityState(const std::vector<std::string>& priorityTargets) override;
    Character* GetCharacter() const { return _character.Get(); }
    bool BeachLook() const { return _beachLook; }
    void SetBeachLook(bool beach) { _beachLook = beach; }
    void SetDefaultAnimationSet(std::vector<Idle> set) { _defaultAnimationSet = std::move(set); }
    void SetCharacterAttachment(CharacterAttachment* attachment);

    void Fields(Engine::FieldVisitor& v) override;

private:
    bool _beachLook = false;
    std::vector<Idle> _defaultAnimationSet;
    Engine::Ref<CharacterAttachment> _characterAttachment;
    Engine::Ref<Character> _character;
};

class CharacterSpawnPointCollection : public Engine::Behaviour {
public:
    /// Spawns at start, once every factory of the scene is there.
    void Start() override;
};

}  // namespace Glowshot
