// The raccoon: walking on its character controller, stopping with the finger, and the hero's throw.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "gameplay/Animal.h"
#include "gameplay/AnimalEmoji.h"
#include "GameplayFixture.h"

namespace Glowshot::Testing {
namespace {

using namespace Engine;

// Moves the start to the origin first, so the z values in the tests read as distance walked. A
// failed cast is only recorded here and null is returned, so callers must assert on the result
// before using it.
Animal* SpawnRaccoon(GameplayWorld& w) {
    w.start->GetTransform()->SetPosition({0, 0, 0});
    auto* animal = dynamic_cast<Animal*>(w.Spawn(ProjectileType::Raccoon));
    EXPECT_NE(animal, nullptr);
    return animal;
}

float Seconds(GameplayWorld& w, float seconds) {
    w.world.Advance(seconds);
    return seconds;
}

TEST(Animal, WalksUpAStepAndASlopeButNotUpAWall) {
    struct Case {
        const char* name;
        Vector3 position, size, euler;
        bool passes;
    };
    // Boxes are given by centre and full size. The step reaches from y 0 to 0.24 and from z 3 to
    // 5; the wall is 1.5 high with its front face at z 3.5.
    for (Case c : {Case{"step", {0, 0.12f, 4}, {6, 0.24f, 2}, {0, 0, 0}, true},
                   Case{"slope", {0, 0, 5}, {6, 0.2f, 6}, {-25, 0, 0}, true},
                   Case{"wall", {0, 0.75f, 4}, {6, 1.5f, 1}, {0, 0, 0}, false}}) {
        GameplayWorld w;
        GameObject* obstacle = w.Box(c.name, c.position, c.size);
        obstacle->GetTransform()->SetRotation(Rotations::Euler(c.euler.x, c.euler.y, c.euler.z));
        Animal* animal = SpawnRaccoon(w);
        ASSERT_NE(animal, nullptr);
        ASSERT_NE(animal->Controller(), nullptr);
        Seconds(w, 2.5f);
        const Vector3 p = animal->GetTransform()->Position();
        // To pass, the raccoon must get beyond 5.5, clear of the step's far edge at 5. The wall's
        // limit of 3.6 allows 0.1 past its front face.
        if (c.passes)
            EXPECT_GT(p.z, 5.5f) << c.name;
        else
            EXPECT_LT(p.z, 3.6f) << c.name;
        EXPECT_GT(p.y, -0.1f) << c.name;
        // Expected for the wall as well: being blocked neither ends the run nor changes the
        // animation.
        EXPECT_TRUE(animal->Running()) << c.name;
        EXPECT_EQ(animal->LastAnimation(), AnimalAnimation::Run) << c.name;
    }
}

TEST(Animal, FallsWithReducedGravityAndLandsOnTheGround) {
    GameplayWorld w;
    Animal* animal = SpawnRaccoon(w);
    ASSERT_NE(animal, nullptr);
    // Motion is off while the raccoon is lifted to y 2, and the fall is timed from the moment it
    // is switched on again.
    w.session.motion = false;
    Seconds(w, 0.2f);
    animal->GetTransform()->SetPosition({0, 2, 0});
    w.session.motion = true;
    // Under full gravity a 2 m drop takes about 0.64 s, so three seconds leave ample time for a
    // slower fall.
    Seconds(w, 3.0f);
    EXPECT_NEAR(animal->GetTransform()->Position().y, 0.0f, 0.1f);
    EXPECT_TRUE(animal->Controller()->IsGrounded());
}

TEST(Animal, MoveOnHoldRaccoonStopsWhenTheFingerLifts) {
    GameplayWorld w;
    // Set before the spawn, because the raccoon is expected to report the mode as soon as it
    // exists.
    w.session.moveOnHold = true;
    Animal* animal = SpawnRaccoon(w);
    ASSERT_NE(animal, nullptr);
    EXPECT_TRUE(animal->MoveOnHold());
    const Vector2 center{float(Screen::Width()) / 2, float(Screen::Height()) / 2};
    Seconds(w, 0.5f);
    EXPECT_NEAR(animal->GetTransform()->Position().z, 0.0f, 1e-3f);  // nobody holds the screen
    EXPECT_FALSE(animal->Running());

    w.world.TouchDown(0, center);
    Seconds(w, 0.5f);
    ASSERT_TRUE(animal->Running());
    EXPECT_GT(animal->GetTransform()->Position().z, 0.5f);
    w.world.TouchUp(0, center);
    // A short wait lets the raccoon come to rest before z is noted; the full second after it must
    // then add no distance.
    Seconds(w, 0.1f);
    const float z = animal->GetTransform()->Position().z;
    Seconds(w, 1.0f);
    EXPECT_NEAR(animal->GetTransform()->Position().z, z, 1e-3f);
    EXPECT_FALSE(animal->Running());
    EXPECT_EQ(animal->LastAnimation(), AnimalAnimation::Idle);

    // A second touch shows that lifting the finger only pauses the walk and does not end it.
    w.world.TouchDown(0, center);
    Seconds(w, 0.5f);
    EXPECT_GT(animal->GetTransform()->Position().z, z + 0.5f);
    w.world.TouchUp(0, center);
}

TEST(Animal, DiesOnASideWall) {
    GameplayWorld w;
    // The layer is what makes this wall deadly: the attempt must end exactly once, as a loss, with
    // the controller switched off.
    w.Box("Side", {0, 1, 3}, {6, 2, 1}, ObjectLayer::SideCollider());
    Animal* animal = SpawnRaccoon(w);
    ASSERT_NE(animal, nullptr);
    Seconds(w, 2.0f);
    EXPECT_EQ(w.session.completions, 1);
    EXPECT_FALSE(w.session.lastWin);
    EXPECT_FALSE(animal->Controller()->Enabled());
}

TEST(Animal, HeroThrowsTheProjectileWhenTheSessionStartsAndOnlyThen) {
    GameplayWorld w;
    // The hero has to be installed before Initialize, which sets up the owner that is then
    // expected to be an Animal with the projectile already in its hand.
    InstallAnimalHero();
    w.UseLevel(ProjectileType::Glow);
    w.set->Initialize(w.session.level);
    auto* hero = dynamic_cast<Animal*>(w.set->Owner());
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->Playable());
    IProjectile* projectile = w.set->Projectile();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(hero->ProjectileInHand(), projectile);
    EXPECT_EQ(hero->LastAnimation(), AnimalAnimation::Throw_Idle);
    const Vector3 heroAt = hero->GetTransform()->Position();

    // Time passes before the start: nothing is thrown, nothing moves.
    Seconds(w, 2.0f);
    // The parent tells who has the projectile: something other than the session object until the
    // release, and the session object after it.
    EXPECT_EQ(projectile->GetTransform()->Parent() != w.sessionObject->GetTransform(), true);
    int thrown = 0;
    Vector3 releasedAt{0, 0, 0};
    // The callback runs at the release, not at the request. The position is noted inside it, since
    // by the time the checks run the projectile may have moved on.
    w.set->ThrowProjectile([&] {
        ++thrown;
        releasedAt = projectile->GetTransform()->Position();
    });
    EXPECT_EQ(hero->LastAnimation(), AnimalAnimation::Throw);
    // The two waits straddle the delay: 0.2 s before it nothing has been thrown, 0.2 s after it
    // exactly one throw has happened.
    Seconds(w, Animal::ThrowDelay - 0.2f);
    EXPECT_EQ(thrown, 0);
    Seconds(w, 0.4f);
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(projectile->GetTransform()->Parent(), w.sessionObject->GetTransform());
    EXPECT_NEAR(releasedAt.z, 3.0f, 1e-3f);
    EXPECT_EQ(hero->LastAnimation(), AnimalAnimation::Idle);
    // Empty-handed, it never calls back; and it never walks.
    w.set->ThrowProjectile([&] { ++thrown; });
    Seconds(w, 3.0f);
    EXPECT_EQ(thrown, 1);
    EXPECT_NEAR(glm::length(hero->GetTransform()->Position() - heroAt), 0.0f, 1e-4f);
}

TEST(Animal, LeapsAtTheLastTargetsHeadAndClingsAfterTheStrike) {
    // The same scene runs twice, with two targets left and with one, so the leap can depend on
    // nothing but that count.
    for (bool last : {false, true}) {
        GameplayWorld w;
        w.session.targetsLeft = last ? 1 : 2;
        GameObject* person = GameObject::Create("Person");
        // The person stands 0.6 to the side of the raccoon's straight path.
        person->GetTransform()->SetPosition({0.6f, 0, 5});
        auto* target = person->AddComponent<SlowMotionTarget>();
        target->SetIsPriorityTarget(true);
        GameObject* head = w.Box("Head", {0.6f, 1.0f, 5}, {0.3f, 0.3f, 0.3f});
        head->SetTag("Head");
        head->GetTransform()->SetParent(person->GetTransform(), true);
        Animal* animal = SpawnRaccoon(w);
        ASSERT_NE(animal, nullptr);
        // Stops at the strike or once the raccoon is 2 past the person at z 5. Without the second
        // condition the run with no attack would go on to the limit of 400 steps.
        w.world.StepUntil([&] { return animal->Attacked() || animal->GetTransform()->Position().z > 7; }, 400);
        if (!last) {
            // Two targets left: the head is not its business.
            EXPECT_EQ(animal->HeadTarget(), nullptr);
            EXPECT_FALSE(animal->InFaceAttack());
            continue;
        }
        ASSERT_NE(animal->HeadTarget(), nullptr);
        EXPECT_TRUE(animal->InFaceAttack());
        ASSERT_TRUE(animal->Attacked());
        EXPECT_EQ(animal->LastAnimation(), AnimalAnimation::Face_Grab);
        // Clinging means being a child of the head with the controller off, so the raccoon follows
        // the head instead of walking.
        EXPECT_EQ(animal->GetTransform()->Parent(), head->GetTransform());
        EXPECT_FALSE(animal->Controller()->Enabled());
        EXPECT_EQ(target->enters >= 1, true);
    }
}

TEST(Animal, EveryAnimationTriggerAndIdleIndexMovesTheRaccoon) {
    Engine::Testing::HeadlessWorld world;
    GameObject* raccoon = Instantiate(Resources::Load<GameObject>("Projectiles/Visuals/Raccoon"));
    auto* animator = raccoon->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    world.Step(2);
    // The pose of every animated joint, to tell that a clip moves something.
    auto pose = [&] {
        // Seven numbers for each joint, local position and rotation. Scale is left out, so a clip
        // that only scales would count as not moving.
        std::vector<float> values;
        for (Transform* t : raccoon->GetComponentsInChildren<Transform>(true)) {
            const Vector3 p = t->LocalPosition();
            const Quaternion q = t->LocalRotation();
            values.insert(values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return values;
    };
    // Steps the world itself, so each call also advances the clip. It adds up the absolute change
    // of all the numbers, which relies on both poses listing the same joints in the same order.
    auto moves = [&] {
        auto a = pose();
        world.Step(7);
        auto b = pose();
        float d = 0;
        for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
        return d > 1e-3f;
    };
    for (AnimalAnimation a : {AnimalAnimation::Run, AnimalAnimation::Jump_Begin, AnimalAnimation::Jump_Finish, AnimalAnimation::Face_Attack,
                              AnimalAnimation::Face_Grab, AnimalAnimation::Washing, AnimalAnimation::Throw_Idle, AnimalAnimation::Throw,
                              AnimalAnimation::Idle}) {
        const std::string name = Enums::ToString(a);
        // Clears every trigger before setting one, because a trigger that no transition has used
        // stays set and could later pull the animator into another state.
        auto fire = [&](const std::string& trigger) {
            for (AnimalAnimation other : Enums::Values<AnimalAnimation>()) animator->ResetTrigger(Enums::ToString(other));
            animator->SetTrigger(trigger);
        };
        // Each animation is entered from Idle: 30 steps to settle there, then 9 after its own
        // trigger before the state is read.
        fire("Idle");
        world.Step(30);
        fire(name);
        world.Step(9);
        const std::string state = animator->CurrentStateName();
        // Idle is a numbered family of states chosen by IdleIndex, still 0 here; the other states
        // carry the name of their trigger.
        if (a == AnimalAnimation::Idle)
            EXPECT_EQ(state, "Idle0");
        else
            EXPECT_EQ(state, name);
        EXPECT_TRUE(moves()) << name;
    }
    // Starts from Idle0, where the loop above ended. The order enters state 1 from both 0 and 2,
    // and finishes with the way back to 0.
    for (int index : {1, 2, 1, 0}) {
        animator->SetInteger("IdleIndex", index);
        world.Step(40);
        EXPECT_EQ(animator->CurrentStateName(), "Idle" + std::to_string(index));
        EXPECT_TRUE(moves()) << index;
    }
}

TEST(AnimalEmoji, SlidesInStaysAndSlidesOutWithARandomFace) {
    GameplayWorld w;
    AnimalEmoji::Show();  // none yet: nothing happens
    GameObject* canvas = FindFirstObjectOfType<Canvas>()->GetGameObject();
    GameObject* go = Instantiate(Resources::Load<GameObject>("Raccoon/AnimalEmoji"), canvas->GetTransform());
    auto* emoji = go->GetComponent<AnimalEmoji>();
    ASSERT_EQ(AnimalEmoji::Instance(), emoji);
    w.world.Step(1);
    const float hidden = go->GetTransform()->LocalPosition().x;
    EXPECT_NEAR(hidden, AnimalEmoji::HiddenX, 1.0f);
    AnimalEmoji::Show();
    ASSERT_NE(emoji->GetImage()->GetSprite(), nullptr);
    // By 1.5 s the emoji has to be in place at x 0, and by 3.2 s in all it has to be hidden again.
    w.world.Advance(1.5f);
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, 0.0f, 1.0f);
    w.world.Advance(1.7f);
    EXPECT_NEAR(go->GetTransform()->LocalPosition().x, AnimalEmoji::HiddenX, 1.0f);
}

TEST(AnimalSkinSelector, ShowsExactlyTheChosenBodyAndHatAndTheShownBodyAnimates) {
    GameplayWorld w;
    Animal* animal = SpawnRaccoon(w);
    ASSERT_NE(animal, nullptr);
    auto* selector = animal->GetComponentInChildren<AnimalSkinSelector>(true);
    ASSERT_NE(selector, nullptr);
    // Three bodies, each with its ten hats.
    ASSERT_EQ(selector->Bodies().size(), 3u);
    ASSERT_EQ(selector->Hats().size(), 30u);
    for (auto& body : selector->Bodies()) EXPECT_EQ(body.object->ActiveSelf(), body.value == AnimalBody::RaccoonDefault);
    selector->Switch(AnimalBody::RaccoonDefault, AnimalHat::Crown);
    // Each body has its own Crown, so three hat objects are on at once, two of them under bodies
    // that are off. ActiveSelf reads only the object's own flag.
    for (auto& hat : selector->Hats()) EXPECT_EQ(hat.object->ActiveSelf(), hat.value == AnimalHat::Crown);
    selector->Switch(AnimalBody::RaccoonPink, AnimalHat::None);
    for (auto& hat : selector->Hats()) EXPECT_FALSE(hat.object->ActiveSelf());
    for (auto& body : selector->Bodies()) EXPECT_EQ(body.object->ActiveSelf(), body.value == AnimalBody::RaccoonPink);
    // Fetched after the switch, since the animator belongs to the body being shown; one obtained
    // earlier would be that of the default body.
    Animator* shown = animal->GetAnimator();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetGameObject()->Name(), "RaccoonPink");
    // The newly shown body has to reach Run by itself within half a second, though it was inactive
    // when the raccoon was spawned.
    w.world.Advance(0.5f);
    EXPECT_EQ(shown->CurrentStateName(), "Run");
}

}  // namespace
}  // namespace Glowshot::Testing
