// Contact and trigger events, and the rules that decide which colliders meet at all (triggers,
// kinematic bodies, the layer matrix).
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestHelpers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

/// Moves its body by position every physics step, the way a projectile travels.
class PositionMover : public Behaviour {
public:
    Vector3 velocity{0, 0, 0};
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        // Zeroing the velocity first leaves the position write as the only intended motion, also
        // for a dynamic body that a contact has pushed.
        body->SetVelocity({0, 0, 0});
        body->SetPosition(body->Position() + velocity * Time::DeltaTime());
    }
};

/// Destroys itself, or the first thing it touches, at once on contact.
class DestroyOnTouch : public Behaviour {
public:
    bool destroySelf = true;
    bool used = false;
    void OnCollisionEnter(const Collision& c) override {
        if (used) return;
        // Set before destroying anything, so that later contacts do nothing. A box that has
        // destroyed its victim can then land on the ground without destroying that too.
        used = true;
        Object::DestroyImmediate(destroySelf ? GetGameObject() : c.GetGameObject());
    }
};

/// A plain component exactly the size of a Recorder, so that freeing one and making a Recorder is
/// likely to reuse its address.
class RecorderSizedPlain : public Component {
    // The array length must be positive, so this compiles only while Recorder is larger than
    // Component.
    char _padding[sizeof(Recorder) - sizeof(Component)] = {};
};

// Entries are compared whole, event and object name together, so "TriggerEnter Ground" does not
// count as "CollisionEnter Ground".
int Count(const std::vector<std::string>& log, const std::string& entry) { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

}  // namespace

TEST(ContactEvents, RestingBodyGetsOneEnterManyStaysAndOneExitWhenLifted) {
    Testing::HeadlessWorld world;
    auto* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    auto* ball = Ball("Ball", {0, 2, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<Recorder>();
    // The ball's underside falls 1.5 in a little over half a second, which leaves more than two
    // seconds of resting contact to collect stays.
    world.Advance(3.0f);
    EXPECT_EQ(ballLog->collisionEnter, 1);
    EXPECT_EQ(groundLog->collisionEnter, 1);
    EXPECT_EQ(ballLog->collisionExit, 0);
    EXPECT_GT(ballLog->collisionStay, 100);
    // The log must hold the enter alone: stays are counted in collisionStay but do not appear as
    // entries.
    EXPECT_EQ(ballLog->log, std::vector<std::string>{"CollisionEnter Ground"});
    EXPECT_EQ(groundLog->log, std::vector<std::string>{"CollisionEnter Ball"});

    ball->GetComponent<Rigidbody>()->SetPosition({0, 4, 0});
    // Kept short so that the exit is seen on its own. The ball is now 3.5 above the floor and
    // needs about 0.8 seconds to land again, which happens in the longer advance below.
    world.Advance(0.1f);
    EXPECT_EQ(ballLog->collisionExit, 1);
    EXPECT_EQ(groundLog->collisionExit, 1);
    world.Advance(2.0f);
    EXPECT_EQ(ballLog->collisionEnter, 2) << "landing again is a new contact";
}

TEST(ContactEvents, CollisionCarriesImpactVelocityAndContactPoints) {
    Testing::HeadlessWorld world;
    Ground();
    auto* ball = Ball("Ball", {0, 5.5f, 0}, 0.5f, true);
    auto* log = ball->AddComponent<Recorder>();
    world.Advance(2.0f);
    // Stops here if no contact came, because the stored collision would have nothing meaningful to
    // check.
    ASSERT_TRUE(log->hasFirstEnter);
    const Collision& c = log->firstEnter;
    EXPECT_EQ(c.GetGameObject()->Name(), "Ground");
    // The ground has a collider but no body, so the collision reports a null body while still
    // naming the object.
    EXPECT_EQ(c.GetRigidbody(), nullptr);
    // Seen from the ball, the ground comes up at the speed the ball fell (about sqrt(2 g h) for 5 m).
    EXPECT_GT(c.RelativeVelocity().y, 8.5f);
    // The ball's underside falls from 5 to 0, giving about 9.9 at gravity 9.81. The range leaves
    // room for stepping error, and the positive sign shows that the velocity is the other side's
    // relative to the ball.
    EXPECT_LT(c.RelativeVelocity().y, 10.5f);
    ASSERT_GT(c.ContactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).Point().y, 0.0f, 0.2f);
    EXPECT_GT(c.GetContact(0).Normal().y, 0.99f) << "normals point from the other collider to this one";
    EXPECT_EQ(c.GetContact(0).ThisCollider(), ball->GetComponent<SphereCollider>());
    // Valid indices run from 0 to ContactCount() - 1, so the count itself is the first one that
    // must throw.
    EXPECT_THROW(c.GetContact(c.ContactCount()), IndexOutOfRangeException);
}

TEST(ContactEvents, EventsReachTheColliderObjectAndTheBodyObject) {
    Testing::HeadlessWorld world;
    auto* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    // Builds one body with two box colliders on child objects. The root has no collider of its
    // own, so whatever it hears must have come up from its children.
    auto* root = GameObject::Create("Crate");
    root->GetTransform()->SetPosition({0, 2, 0});
    auto* body = root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<Recorder>();
    auto* part = Box("Part", {0, 2, 0}, {1, 1, 1}, false, root->GetTransform());
    auto* partLog = part->AddComponent<Recorder>();
    auto* other = Box("OtherPart", {1.5f, 2, 0}, {1, 1, 1}, false, root->GetTransform());
    world.Advance(2.0f);
    EXPECT_EQ(rootLog->collisionEnter, 2) << "one contact per child collider";
    EXPECT_EQ(partLog->collisionEnter, 1) << "a child hears only about its own contacts";
    // The ground hears one enter for each child collider, although both belong to the same body.
    ASSERT_EQ(groundLog->collisionEnter, 2);
    std::vector<Collider*> expected{part->GetComponent<BoxCollider>(), other->GetComponent<BoxCollider>()};
    std::vector<Collider*> seen = groundLog->enteredColliders;
    // The order in which the two contacts are reported is not part of the rule, so both lists are
    // sorted by address and compared as sets.
    std::sort(expected.begin(), expected.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected) << "the other collider is the child that touched";
    const Collision& c = groundLog->firstEnter;
    EXPECT_EQ(c.GetRigidbody(), body);
    // The two getters differ for a compound body: GetTransform() gives the transform of the object
    // with the body, here Crate, while GetGameObject() gives the child whose collider touched.
    EXPECT_EQ(c.GetTransform(), root->GetTransform());
    EXPECT_EQ(c.GetGameObject(), c.GetCollider()->GetGameObject());
}

TEST(ContactEvents, TriggerReportsOverlapAndNeverCollides) {
    Testing::HeadlessWorld world;
    Ground();
    auto* zone = Box("Zone", {0, 3, 0}, {2, 2, 2}, false);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    // The zone spans y = 2 to 4, so a ball starting at 6 begins outside, passes through it
    // completely and ends on the ground.
    auto* ball = Ball("Ball", {0, 6, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<Recorder>();
    world.Advance(3.0f);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.03f) << "the ball fell straight through the trigger";
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter Ball", "TriggerExit Ball"}));
    // The ball also logs its landing, so its entries are counted one by one, whereas the zone's
    // whole list can be compared.
    EXPECT_EQ(Count(ballLog->log, "TriggerEnter Zone"), 1);
    EXPECT_EQ(Count(ballLog->log, "TriggerExit Zone"), 1);
    EXPECT_GT(zoneLog->triggerStay, 0);
    EXPECT_EQ(Count(ballLog->log, "CollisionEnter Zone"), 0);
    EXPECT_EQ(Count(ballLog->log, "CollisionEnter Ground"), 1);
}

TEST(ContactEvents, TriggerOnAMovingBodySeesStaticWalls) {
    Testing::HeadlessWorld world;
    auto* wall = Box("Wall", {0, 0, 6}, {4, 4, 1}, false);
    wall->SetLayer(ProjectSettings::NameToLayer("SideCollider"));
    auto* car = Box("Car", {0, 0, 0}, {1, 1, 1}, true);
    car->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* sensor = GameObject::Create("Sensor", car->GetTransform());
    sensor->GetTransform()->SetLocalPosition({0, 0, 0});
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    // The sensor reaches 1.0 ahead of the car's centre and the car's own box 0.5. With the wall's
    // face at z = 5.5, the sensor touches when the car is at 4.5 and the box when it is at 5.0.
    sensorBox->SetSize({1.2f, 1.2f, 2.0f});
    sensorBox->SetIsTrigger(true);
    // The recorder sits on the car although the trigger is on a child, so this also checks that
    // trigger events reach the object holding the body.
    auto* carLog = car->AddComponent<Recorder>();
    car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
    // At speed 4 the sensor touches after about 1.1 seconds and the body after 1.25, so both fall
    // within the two seconds.
    world.Advance(2.0f);
    ASSERT_GE(carLog->log.size(), 2u);
    EXPECT_EQ(carLog->log[0], "TriggerEnter Wall") << "the sensor reaches the wall before the body does";
    EXPECT_EQ(Count(carLog->log, "TriggerEnter Wall"), 1);
    EXPECT_EQ(Count(carLog->log, "CollisionEnter Wall"), 1);
    EXPECT_EQ(carLog->enteredColliders[0], wall->GetComponent<BoxCollider>());
    // The sensor never triggers on its own body.
    EXPECT_EQ(Count(carLog->log, "TriggerEnter Car"), 0);
}

TEST(ContactEvents, BodiesMovedByPositionReportContacts) {
    struct Case {
        const char* name;
        bool kinematic;
        bool targetKinematicBody;  // else a static wall
    };
    const Case cases[] = {
        {"kinematic into a static wall", true, false},
        {"kinematic into a kinematic body", true, true},
        {"dynamic without gravity into a static wall", false, false},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        auto* target = Box("Target", {0, 1, 4}, {2, 2, 0.5f}, c.targetKinematicBody);
        // A dynamic target is first created with a body and then made kinematic, so the pair
        // consists of two bodies that forces do not move.
        if (c.targetKinematicBody) target->GetComponent<Rigidbody>()->SetIsKinematic(true);
        auto* targetLog = target->AddComponent<Recorder>();
        auto* projectile = Ball("Projectile", {0, 1, 0}, 0.3f, true);
        auto* body = projectile->GetComponent<Rigidbody>();
        body->SetIsKinematic(c.kinematic);
        body->SetUseGravity(false);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        // The target's face is at z = 3.75 and the ball's radius is 0.3, so contact starts near z
        // = 3.45, about 1.15 seconds in at speed 3.
        projectile->AddComponent<PositionMover>()->velocity = {0, 0, 3};
        auto* log = projectile->AddComponent<Recorder>();
        world.Advance(1.5f);
        // Exactly one enter is required: a body placed anew in each step must not count as a new
        // contact every time.
        EXPECT_EQ(Count(log->log, "CollisionEnter Target"), 1) << c.name;
        EXPECT_EQ(Count(targetLog->log, "CollisionEnter Projectile"), 1) << c.name;
    }
}

TEST(ContactEvents, CollisionMatrixLayersPassThrough) {
    const int target = ProjectSettings::NameToLayer("Target");
    const int noCollision = ProjectSettings::NameToLayer("NoCollision");
    const int stair = ProjectSettings::NameToLayer("Stair");
    const int ignoreStair = ProjectSettings::NameToLayer("IgnoreStair");
    // Checks that the project's layer names resolve as expected; otherwise the cases below would
    // test the wrong layers.
    ASSERT_EQ(noCollision, 10);
    struct Case {
        const char* name;
        int ballLayer;
        int groundLayer;
        bool ignoreAtRunTime;
        bool passes;
    };
    // The cases cover a plain colliding pair, both kinds of exclusion from the project settings,
    // and a pair excluded by a call after the objects exist but before the first step.
    const Case cases[] = {
        {"layers that collide", target, 0, false, false},
        {"NoCollision collides with nothing", noCollision, 0, false, true},
        {"pair ignored in the project settings", ignoreStair, stair, false, true},
        {"pair ignored at run time", target, 0, true, true},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        auto* ground = Ground();
        ground->SetLayer(c.groundLayer);
        auto* groundLog = ground->AddComponent<Recorder>();
        auto* ball = Ball("Ball", {0, 1, 0}, 0.5f, true);
        ball->SetLayer(c.ballLayer);
        if (c.ignoreAtRunTime) Physics::IgnoreLayerCollision(c.ballLayer, c.groundLayer);
        auto* ballLog = ball->AddComponent<Recorder>();
        world.Advance(1.0f);
        // The ball starts 0.5 above the floor. Unstopped it falls almost 5 in one second, far
        // below -1, while a stopped one stays near y = 0.5.
        bool passed = ball->GetTransform()->Position().y < -1.0f;
        EXPECT_EQ(passed, c.passes) << c.name;
        // The comparison with 0 is made first, so this demands no collision enter on either side
        // exactly when the pair should pass, and at least one otherwise.
        EXPECT_EQ(ballLog->collisionEnter + groundLog->collisionEnter == 0, c.passes) << c.name;
        // The query must agree with the behaviour whether the pair was excluded by the settings or
        // at run time.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.ballLayer, c.groundLayer), c.passes) << c.name;
    }
}

TEST(ContactEvents, LayerChangeTakesEffectAtTheNextStep) {
    Testing::HeadlessWorld world;
    Ground();
    auto* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    auto* log = ball->AddComponent<Recorder>();
    world.Advance(1.0f);
    ASSERT_EQ(log->collisionEnter, 1);
    ball->SetLayer(ProjectSettings::NameToLayer("NoCollision"));
    // A few steps suffice for the exit, and the contact must end through the layer change alone,
    // since nothing has moved the ball away.
    world.Advance(0.05f);
    EXPECT_EQ(log->collisionExit, 1) << "the touching contact ends";
    world.Advance(1.0f);
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
    // And back: the ball stops on a floor again.
    ball->SetLayer(0);
    // By now the ball has fallen for about 1.05 seconds and is near y = -4.9, so the old floor is
    // above it. Resting on the new one puts its centre at -10 + 0.5 = -9.5.
    Ground(-10.0f);
    world.Advance(2.5f);
    EXPECT_NEAR(ball->GetTransform()->Position().y, -9.5f, 0.03f);
}

TEST(ContactEvents, ObjectsDestroyedByContactHandlersAreForgottenSafely) {
    Testing::HeadlessWorld world;
    Ground();
    auto* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    auto* log = ball->AddComponent<Recorder>();
    // Falls on the ball and destroys itself; a second one destroys what it lands on.
    Box("Breaker", {0, 2, 0}, {0.4f, 0.4f, 0.4f}, true)->AddComponent<DestroyOnTouch>();
    Ball("Victim", {4, 0.5f, 0}, 0.5f, true)->AddComponent<Recorder>();
    Box("Crusher", {4, 2, 0}, {0.4f, 0.4f, 0.4f}, true)->AddComponent<DestroyOnTouch>()->destroySelf = false;
    world.Advance(2.0f);
    EXPECT_EQ(GameObject::Find("Breaker"), nullptr);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    // Whether the ball hears the enter depends on which side is told first, as the breaker is gone
    // once its own handler has run. Zero or one is therefore accepted.
    EXPECT_LE(Count(log->log, "CollisionEnter Breaker"), 1);
    EXPECT_EQ(Count(log->log, "CollisionExit Breaker"), 0);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.03f);
    auto* crusher = GameObject::Find("Crusher");
    ASSERT_NE(crusher, nullptr);
    // Half of the box's 0.4 height is 0.2, its resting height on the ground. It also shows that
    // the crusher did not destroy the ground on its second contact.
    EXPECT_NEAR(crusher->GetTransform()->Position().y, 0.2f, 0.03f) << "with the victim gone it drops to the ground";
}

TEST(ContactEvents, ColliderRemovedWhileTouchingGivesNoExitAndAFreshEnterLater) {
    Testing::HeadlessWorld world;
    Ground();
    auto* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    auto* log = ball->AddComponent<Recorder>();
    world.Advance(1.0f);
    ASSERT_EQ(log->collisionEnter, 1);
    // The collider vanishes while the ball rests on it. Unlike lifting the ball away, this must
    // end the contact silently, as the check after the next steps shows.
    Object::DestroyImmediate(GameObject::Find("Ground"));
    world.Advance(0.1f);
    EXPECT_EQ(log->collisionExit, 0);
    Ground(-3.0f);
    world.Advance(2.0f);
    // Both floors are named "Ground", so the first landing and the one at y = -3 count under the
    // same entry.
    EXPECT_EQ(Count(log->log, "CollisionEnter Ground"), 2);
}

TEST(ContactEvents, BodyWithoutDetectCollisionsMeetsNothing) {
    Testing::HeadlessWorld world;
    Ground();
    auto* zone = Box("Zone", {0, 2, 0}, {2, 2, 2}, false);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* ball = Ball("Ball", {0, 5, 0}, 0.5f, true);
    ball->GetComponent<Rigidbody>()->SetDetectCollisions(false);
    world.Advance(2.0f);
    // The ball's path leads through the zone and then the floor, so ending below -1 means the
    // ground did not stop it, and the zone's count below covers triggers.
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
    EXPECT_EQ(zoneLog->triggerEnter, 0);
    // Queries still see it.
    ball->GetComponent<Rigidbody>()->SetPosition({0, 10, 0});
    // No step runs after the body is moved, so the query must already use the new position. Only
    // the ball is near y = 10, hence exactly one result.
    EXPECT_EQ(Physics::OverlapSphere({0, 10, 0}, 0.1f).size(), 1u);
}

TEST(ContactEvents, ABehaviourAddedWhereARemovedComponentWasStillHearsContacts) {
    Testing::HeadlessWorld world;
    Ground();
    auto* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    auto* plain = ball->AddComponent<RecorderSizedPlain>();
    world.Advance(0.2f);  // resting contact: the ball has no receiver, and that is remembered
    // Swap the last component for a listener: same count, and the allocator will most likely hand
    // back the address just freed. Whether it does or not, the listener must hear the contact.
    const void* freed = plain;
    Object::DestroyImmediate(plain);
    auto* recorder = ball->AddComponent<Recorder>();
    world.Advance(0.1f);
    // The contact began before the recorder existed, so the test looks for stays rather than a new
    // enter. The message tells which address case a failing run had.
    EXPECT_GT(recorder->collisionStay, 0) << (static_cast<const void*>(recorder) == freed ? "address reused" : "new address");
}
