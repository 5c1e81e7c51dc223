// People: the crowd spawns with varied looks and idles that really pose the body; a hit counts
// once and the ragdoll is flung, then settles on the ground.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "targets/AnimationController.h"
#include "targets/Character.h"
#include "targets/CharacterAttachment.h"
#include "targets/CharacterSpawnPoint.h"
#include "TargetKindFixtures.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {
// Collects the people who exist right now. A spawn point that has not made its character yet is
// skipped, so the scene has to be stepped before this is called.
std::vector<Character*> Crowd() {
    std::vector<Character*> out;
    for (CharacterSpawnPoint* p : FindObjectsOfType<CharacterSpawnPoint>())
        if (Character* c = p->GetCharacter()) out.push_back(c);
    return out;
}

// The path starts below the character's root and names each bone on the way, so renaming or moving
// a bone in the body breaks the tests that use it.
Transform* Bone(Character* c, const char* path) { return c->GetTransform()->Find(path); }
}  // namespace

TEST(People, TriggerNamesAreTheEnumerationAndValueAndTheControllerHasEveryOne) {
    EXPECT_EQ(AnimationController::TriggerName(Idle::Dance_1), "Idle_Dance_1");
    EXPECT_EQ(AnimationController::TriggerName(Reaction::Electric_Shok), "Reaction_Electric_Shok");
    // This enumerator is spelled with a Cyrillic letter that looks like a Latin c and takes the
    // two bytes D1 81 in UTF-8. Typing a Latin c would give a different name, which would no
    // longer match the trigger. The escape ends before the k because k is no hexadecimal digit.
    EXPECT_EQ(AnimationController::TriggerName(Reaction::Bath_Shoсk), "Reaction_Bath_Sho\xD1\x81k");  // U+0441
    Engine::Testing::HeadlessWorld world;
    for (const char* path : {"Animations/People", "Animations/PeopleChild"}) {
        auto* controller = Resources::Load<AnimatorController>(path);
        ASSERT_NE(controller, nullptr) << path;
        // The names come from the enumeration itself, so a value added there without a parameter
        // in both controllers fails here. A found parameter has an index of 0 or more.
        for (const std::string& name : Enums::Info<Idle>().Names())
            EXPECT_GE(controller->FindParameter(Animator::StringToHash("Idle_" + name)), 0) << name;
        for (const std::string& name : Enums::Info<Reaction>().Names())
            EXPECT_GE(controller->FindParameter(Animator::StringToHash("Reaction_" + name)), 0) << name;
    }
}

TEST(People, PeopleAreRagdollsOfTaggedBonesWithConeTwistAndHingeJoints) {
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("TargetsSandbox");
    world.Step(2);
    std::vector<Character*> crowd = Crowd();
    ASSERT_EQ(crowd.size(), 8u);
    std::set<std::string> tags;
    for (Character* c : crowd) {
        EXPECT_GE(c->Parts().size(), 11u);
        // While the animator drives the body the parts are kinematic, so physics does not pull
        // them away from the pose.
        for (auto& part : c->Parts()) EXPECT_TRUE(part->IsKinematic());
        EXPECT_FALSE(c->GetComponentsInChildren<CharacterJoint>(true).empty());
        EXPECT_FALSE(c->GetComponentsInChildren<HingeJoint>(true).empty());
        for (Collider* col : c->GetComponentsInChildren<Collider>(true)) tags.insert(col->GetGameObject()->Tag());
        EXPECT_TRUE(c->GetGameObject()->GetComponent<Animator>()->Enabled());
    }
    // The tags are gathered over the whole crowd and compared as a set, so a missing tag fails and
    // so does an unexpected one.
    EXPECT_EQ(tags, (std::set<std::string>{"Head", "Hand", "Leg", "Chest", "Stomach", "Groin"}));
    // Looks vary: not every person wears the same shirt on the same skin.
    std::set<const void*> shirts;
    // Shirts are told apart by the address of their main texture; the eight people must show at
    // least three different ones.
    for (Character* c : crowd) shirts.insert(Bone(c, "Hips/Spine/Chest/Shirt")->GetComponent<MeshRenderer>()->SharedMaterials()[0]->MainTexture());
    EXPECT_GT(shirts.size(), 2u);
}

TEST(People, IdlesPoseTheBody) {
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("TargetsSandbox");
    world.Step(2);
    Character* c = Crowd().front();
    // Each pose gets 0.6 seconds, so the bones are measured after the change of animation and not
    // at its start.
    auto pose = [&](Idle idle) {
        c->SetAnimation(idle);
        world.Advance(0.6f);
    };
    pose(Idle::Simple_1);
    // The standing height is taken first because the dance check below measures the hand against
    // it.
    const float standingHead = Bone(c, "Hips/Spine/Chest/Head")->Position().y;
    pose(Idle::Laying_1);
    EXPECT_LT(Bone(c, "Hips/Spine/Chest/Head")->Position().y, 0.5f);  // lies down
    pose(Idle::Dance_1);
    const Vector3 hand = Bone(c, "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand")->Position();
    EXPECT_GT(hand.y, standingHead - 0.2f);  // arms up
    pose(Idle::Sad_1);
    Transform* head = Bone(c, "Hips/Spine/Chest/Head");
    // The y of the up vector is the cosine of the tilt, so a value below 0.9 means the head leans
    // more than about 26 degrees.
    EXPECT_LT(head->Up().y, 0.9f);  // the head bows
}

TEST(People, AHitCountsOnceAndTheRagdollIsFlungAndSettlesOnTheGround) {
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("TargetsSandbox");
    world.Step(2);
    Character* c = Crowd().front();
    c->SetIsPriorityTarget(true);
    HitCounter count(c);
    const Vector3 start = c->GetTransform()->Position();
    // The projectile is placed one unit up and one unit toward -z from the person, which gives the
    // hit a side to come from.
    RecordingProjectile* p = RecordingProjectile::Make(start + Vector3{0, 1, -1});
    EXPECT_TRUE(c->CameraTimeAction());
    c->OnProjectileEnter(p, nullptr);
    // The same contact is reported twice in a row, and the second must not count again.
    c->OnProjectileEnter(p, nullptr);
    EXPECT_EQ(count.hits, 1);
    EXPECT_TRUE(c->IsRagdoll());
    EXPECT_TRUE(c->Inactive());
    EXPECT_FALSE(c->CameraTimeAction());
    // The hit turns every part from kinematic to dynamic, so from here on physics moves the body.
    for (auto& part : c->Parts()) EXPECT_FALSE(part->IsKinematic());
    world.Advance(0.6f);
    EXPECT_FALSE(c->IsPriorityTarget());  // out of the quest after the throw
    Rigidbody* hips = c->Parts().front().Get();
    const float flung = VectorMath::Distance(hips->Position(), start);
    EXPECT_GT(flung, 0.3f);
    // After four more seconds every part must be above the ground, with 0.05 allowed for sinking
    // in, within 15 units of the start and almost at rest. That catches a body that falls through,
    // flies apart or keeps shaking.
    world.Advance(4.0f);
    for (auto& part : c->Parts()) {
        const Vector3 pos = part->Position();
        EXPECT_GT(pos.y, -0.05f) << part->GetGameObject()->Name();
        EXPECT_LT(VectorMath::Distance(pos, start), 15.0f) << part->GetGameObject()->Name();
        EXPECT_LT(glm::length(part->Velocity()), 0.5f) << part->GetGameObject()->Name();
    }
}

TEST(People, SpawnPointsBeachLookAttachmentsAndBrokenPeople) {
    Engine::Testing::HeadlessWorld world;
    world.LoadScene("TargetsSandbox");
    world.Step(1);
    auto* point = GameObject::Create("Beach")->AddComponent<CharacterSpawnPoint>();
    point->SetBeachLook(true);
    point->SetTag("swimmer");
    // Spawn is called again on the same point, and GetCharacter must give a person each time.
    // Twelve rounds leave little chance for an adult to slip through unseen if the type varies.
    for (int i = 0; i < 12; ++i) {
        point->Spawn();
        ASSERT_NE(point->GetCharacter(), nullptr);
        const CharacterType t = point->GetCharacter()->Type();
        EXPECT_TRUE(t == CharacterType::Boy || t == CharacterType::Girl);
    }
    EXPECT_EQ(point->GetCharacter()->Tag(), "swimmer");

    // A person with an attachment counts twice: the person and, once, the attachment.
    auto* bag = GameObject::Create("Bag")->AddComponent<CharacterAttachment>();
    point->SetCharacterAttachment(bag);
    // The point passes its state on: one call with its tag makes both the person and the
    // attachment current targets.
    point->UpdatePriorityState({"swimmer"});
    EXPECT_TRUE(bag->IsPriorityTarget());
    EXPECT_TRUE(point->GetCharacter()->IsPriorityTarget());
    EXPECT_EQ(bag->Tag(), "swimmer");
    HitCounter bagHits(bag), personHits(point->GetCharacter());
    // Only the attachment is touched, so the person's single hit has to be passed on by it. The
    // second contact must add nothing to either count.
    bag->OnProjectileEnter(nullptr, nullptr);
    bag->OnProjectileEnter(nullptr, nullptr);
    EXPECT_EQ(bagHits.hits, 1);
    EXPECT_EQ(personHits.hits, 1);

    // A person without bones or animator: an error naming it, and still one hit.
    auto* broken = GameObject::Create("Hollow Person")->AddComponent<Character>();
    // No step lies between adding the component and this check, so the error is logged while the
    // component is being added.
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "Hollow Person"));
    HitCounter brokenHits(broken);
    // There is no projectile and no collider here, so the reaction must cope with null for both.
    broken->OnProjectileEnter(nullptr, nullptr);
    broken->OnProjectileEnter(nullptr, nullptr);
    EXPECT_EQ(brokenHits.hits, 1);
}
