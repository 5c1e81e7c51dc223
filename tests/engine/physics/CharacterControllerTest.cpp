/*
 * Checks how a character controller behaves against floors, walls, steps, ramps and triggers, by
 * running a small headless world for each situation and measuring where the character ends up.
 * Character() builds an object holding a controller and a Walker. In each physics step the Walker
 * moves the controller, then records collision flags, touched names and the lowest foot height. A
 * test sets the walking direction, advances the world and compares those records with distances
 * worked out from the walking speed of 3 units per second. Tests that loop over cases build a new
 * world for each one.
 */
#include "engine/physics/CharacterController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestHelpers.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

/// Walks its controller every physics step with gravity, as a character's own script would.
class Walker : public Behaviour {
public:
    Vector3 direction{0, 0, 0};
    float speed = 3.0f;
    float verticalSpeed = 0.0f;
    // Starts far above any real height, so the first step's foot position replaces it through
    // std::min.
    float lowestFoot = 1e9f;
    int groundedSteps = 0;
    CollisionFlags seen = CollisionFlags::None;
    std::vector<std::string> hits;

    void FixedUpdate() override {
        auto* cc = GetComponent<CharacterController>();
        float t = Time::DeltaTime();
        // Move takes a displacement, so the summed walking and falling speeds are scaled by the
        // step time. Everything recorded below describes the state after this move.
        auto flags = cc->Move((direction * speed + Vectors::Up * verticalSpeed) * t);
        seen = seen | flags;
        if (cc->IsGrounded()) {
            // Clearing the speed on the ground keeps gravity from piling up while standing. The
            // addition below still puts one step of gravity back, so the next Move presses down
            // slightly and keeps finding the floor.
            verticalSpeed = 0;
            ++groundedSteps;
        }
        verticalSpeed += Physics::Gravity().y * t;
        lowestFoot = std::min(lowestFoot, Foot());
    }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        const std::string& name = hit.GetGameObject()->Name();
        // The callback may name the same object in many steps; only its first touch is kept, so
        // the list holds unique names.
        if (std::find(hits.begin(), hits.end(), name) == hits.end()) hits.push_back(name);
    }
    /// Bottom of the capsule (height 2, centred on the object).
    float Foot() const { return GetTransform()->Position().y - 1.0f; }
};

// Places the character by its feet: the object sits 1 above them, which Foot() subtracts again, so
// feet at y = 0.3 give Foot() = 0.3. The controller is added before the Walker, whose FixedUpdate
// needs it.
Walker* Character(const Vector3& feet) {
    auto* go = GameObject::Create("Character");
    go->GetTransform()->SetPosition(feet + Vector3{0, 1, 0});
    go->AddComponent<CharacterController>();
    return go->AddComponent<Walker>();
}

GameObject* MeshFloor() {
    auto* go = GameObject::Create("Ground");
    // Two triangles make a 40 by 40 square at y = 0. Their index order matters: for 0, 2, 1 the
    // cross product of the first two edges points to +y, so the faces look up at the character.
    go->AddComponent<MeshCollider>()->SetMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}, {0, 2, 1, 0, 3, 2});
    return go;
}

/// A slab sloping up towards +z at `degrees`, its surface meeting the ground at z = `startZ`.
GameObject* Ramp(float degrees, float startZ) {
    auto* go = GameObject::Create("Ramp");
    Quaternion tilt = Rotations::Euler(-degrees, 0, 0);
    go->GetTransform()->SetRotation(tilt);
    // The local point (0, 0.5, -5) is the middle of the slab's lower top edge, half of its 1
    // thickness and 10 length. Subtracting its rotated offset puts that edge exactly at (0, 0,
    // startZ) for any angle.
    go->GetTransform()->SetPosition(Vector3{0, 0, startZ} - tilt * Vector3{0, 0.5f, -5});
    go->AddComponent<BoxCollider>()->SetSize({6, 1, 10});
    return go;
}

}  // namespace

TEST(CharacterController, StandsAndWalksOnTheFloorWithoutSinking) {
    for (bool meshFloor : {false, true}) {
        // Both standing and walking are tried. (0.6, 0, 0.8) has length 1, so the walking speed
        // stays exactly 3.
        for (Vector3 direction : {Vector3{0, 0, 0}, Vector3{0.6f, 0, 0.8f}}) {
            Testing::HeadlessWorld world;
            if (meshFloor)
                MeshFloor();
            else
                Ground();
            // Starting 0.3 above the floor makes the character land first, which is when sinking
            // would show in lowestFoot.
            auto* walker = Character({0, 0.3f, 0});
            walker->direction = direction;
            world.Advance(2.0f);
            EXPECT_GE(walker->lowestFoot, -0.005f) << (meshFloor ? "mesh" : "box") << " floor";
            EXPECT_NEAR(walker->Foot(), 0.0f, CharacterController::ContactOffset * 2);
            EXPECT_TRUE(walker->GetComponent<CharacterController>()->IsGrounded());
            EXPECT_GT(walker->groundedSteps, 60);
            // The walking case expects 0.6 * 3 * 2 = 3.6 along x, the standing case 0.
            EXPECT_NEAR(walker->GetTransform()->Position().x, direction.x * 3 * 2.0f, 0.4f) << "walking is not slowed by the floor";
        }
    }
}

TEST(CharacterController, WallStopsAndSlidesWithoutClimbing) {
    Testing::HeadlessWorld world;
    Ground();
    Box("Wall", {0, 2, 3}, {20, 4, 1}, false);
    auto* walker = Character({0, 0, 0});
    walker->direction = glm::normalize(Vector3{0.5f, 0, 1});
    world.Advance(3.0f);
    Vector3 p = walker->GetTransform()->Position();
    // The wall is 1 thick around z = 3, so its near face is at 2.5; taking off the capsule's
    // radius of 0.5 leaves its centre at 2.0 at most.
    EXPECT_LE(p.z, 2.5f - 0.5f + 0.02f) << "it stays out of the wall";
    EXPECT_GT(p.z, 1.9f) << "it stands against the wall";
    EXPECT_NEAR(walker->Foot(), 0.0f, 0.02f) << "it neither climbs nor sinks";
    // The normalized direction has x of about 0.447, so 3 seconds at speed 3 give about 4.0 if the
    // wall takes away only the motion into it.
    EXPECT_GT(p.x, 3.0f) << "it slides along the wall";
    EXPECT_TRUE(HasAny(walker->seen, CollisionFlags::Sides));
    EXPECT_NE(std::find(walker->hits.begin(), walker->hits.end(), "Wall"), walker->hits.end());
}

TEST(CharacterController, ClimbsLowStepsAndWalkableSlopesOnly) {
    struct Case {
        const char* name;
        float stepHeight;   // a box of this height across the path (0: none)
        float slope;        // or a ramp of this many degrees
        float minClimb, maxClimb;
    };
    // Each case sets either a step height or a slope and leaves the other at 0, which skips
    // building it. The slightly negative minimum allows for contact tolerance when the character
    // should stay on the ground.
    const Case cases[] = {
        {"low step", 0.2f, 0, 0.19f, 0.22f},
        {"high step", 0.5f, 0, -0.01f, 0.02f},
        {"walkable slope", 0, 30, 1.5f, 10},
        {"steep slope", 0, 60, -0.01f, 0.15f},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        Ground();
        // The centre at half height puts the box's bottom on the ground. It spans z = 2 to 10, so
        // a walker covering 9 in 3 seconds is still on top when its foot is measured.
        if (c.stepHeight > 0) Box("Step", {0, c.stepHeight / 2, 6}, {6, c.stepHeight, 8}, false);
        if (c.slope > 0) Ramp(c.slope, 2);
        auto* walker = Character({0, 0, 0});
        walker->direction = {0, 0, 1};
        world.Advance(3.0f);
        EXPECT_GE(walker->Foot(), c.minClimb) << c.name;
        EXPECT_LE(walker->Foot(), c.maxClimb) << c.name;
        if (c.stepHeight > 0.3f) {
            EXPECT_LT(walker->GetTransform()->Position().z, 2.0f - 0.5f + 0.02f) << c.name;
        }
    }
}

TEST(CharacterController, GetsOutOfGeometryItWasPlacedIn) {
    Testing::HeadlessWorld world;
    Ground();
    // The feet start 0.4 below the floor surface, and three steps must be enough to push the
    // character out without throwing it upwards.
    auto* walker = Character({0, -0.4f, 0});
    world.Step(3);
    EXPECT_GE(walker->Foot(), -0.01f);
    EXPECT_LE(walker->Foot(), 0.05f);
}

TEST(CharacterController, TriggersSeeTheControllerAndItIgnoresThem) {
    Testing::HeadlessWorld world;
    Ground();
    auto* zone = Box("Zone", {0, 1, 3}, {2, 2, 1}, false);
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    auto* walker = Character({0, 0, 0});
    walker->direction = {0, 0, 1};
    world.Advance(2.0f);
    EXPECT_GT(walker->GetTransform()->Position().z, 5.0f) << "it walked through";
    // Comparing the whole list also proves that the zone saw a single pass, with no repeated enter
    // while the character was inside.
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"TriggerEnter Character", "TriggerExit Character"}));
    EXPECT_EQ(std::find(walker->hits.begin(), walker->hits.end(), "Zone"), walker->hits.end());
}

TEST(CharacterController, DisabledControllerDoesNotMove) {
    Testing::HeadlessWorld world;
    Ground();
    auto* walker = Character({0, 0, 0});
    auto* cc = walker->GetComponent<CharacterController>();
    world.Step(5);
    cc->SetEnabled(false);
    Vector3 before = walker->GetTransform()->Position();
    // No step runs between reading the position and this direct call, so neither the Walker nor
    // gravity can cause a difference and exact equality is fair.
    EXPECT_EQ(cc->Move({5, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(walker->GetTransform()->Position(), before);
}

TEST(CharacterController, TriggersItCarriesReportWhatTheyPass) {
    // A sensor moved only by the controller: on the controller's own object (with and without a
    // kinematic body, as characters are built) and on a child. Walking past a post and through a
    // zone, the sensor's object hears of both, and hears them left behind.
    struct Case {
        const char* name;
        bool body, onChild;
    };
    for (Case c : {Case{"own object", false, false}, Case{"own object, kinematic body", true, false}, Case{"child", false, true},
                   Case{"child, kinematic body", true, true}}) {
        Testing::HeadlessWorld world;
        Ground();
        Box("Post", {0.9f, 1, 3}, {0.2f, 2, 0.2f}, false);
        auto* zone = Box("Zone", {-1.5f, 1, 5}, {1, 2, 1}, false);
        zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
        Walker* walker = Character({0, 0, 0});
        walker->direction = {0, 0, 1};
        if (c.body) walker->GetGameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* holder = walker->GetGameObject();
        if (c.onChild) holder = GameObject::Create("Sensor", walker->GetTransform());
        auto* sensor = holder->AddComponent<SphereCollider>();
        sensor->SetIsTrigger(true);
        // Radius 1.2 reaches the post, whose near side is at x = 0.8, and the zone, which starts
        // at x = -1. The capsule's 0.5 reaches neither, so only the sensor can cause the events.
        sensor->SetRadius(1.2f);
        auto* recorder = holder->AddComponent<Recorder>();
        world.Advance(3.0f);
        // Both objects must be well behind before exits are checked: the zone ends at z = 5.5 and
        // the sensor reaches back at most 1.2, so 6.7 would already be enough.
        ASSERT_GT(walker->GetTransform()->Position().z, 7.5f) << c.name;
        auto has = [&](const std::string& line) { return std::find(recorder->log.begin(), recorder->log.end(), line) != recorder->log.end(); };
        EXPECT_TRUE(has("TriggerEnter Post")) << c.name;
        EXPECT_TRUE(has("TriggerExit Post")) << c.name;
        EXPECT_TRUE(has("TriggerEnter Zone")) << c.name;
        EXPECT_TRUE(has("TriggerExit Zone")) << c.name;
        EXPECT_FALSE(has("TriggerEnter Character")) << c.name << ": the sensor heard its own controller";
    }
}
