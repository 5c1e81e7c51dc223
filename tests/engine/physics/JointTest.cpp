/*
 * Checks that joints keep bodies together, within limits and under load, by building jointed
 * objects in a headless world, disturbing them and measuring the error between anchor points or
 * poses. The ragdoll is put together from Limb() and Connect(), and its WorstGap() reduces all its
 * joints to one number that the test samples after each step. The other tests build one joint
 * each, and compare a point or relative pose with the value it had at the start. Bodies are placed
 * before they are joined, because the joint takes its rest pose from where they stand.
 */
#include "engine/physics/Joint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestHelpers.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Creates a capsule bone at a world position, since SetPosition runs after parenting. The axis
// picks the capsule's long direction: arms pass 0 to lie along x, legs pass 1 to stand along y.
GameObject* Limb(const std::string& name, Transform* parent, const Vector3& position, float radius, float length, int axis, float mass) {
    auto* go = GameObject::Create(name, parent);
    go->GetTransform()->SetPosition(position);
    go->AddComponent<Rigidbody>()->SetMass(mass);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(length);
    capsule->SetDirection(axis);
    return go;
}

// Adds the joint to the child and ties it to the parent's body, so the parent needs a Rigidbody
// first. Anchor and axis are in the child's local space. The anchor on the parent's side is not
// set here but left to the joint's own configuration.
template <class J>
J* Connect(GameObject* child, GameObject* parent, const Vector3& anchor, const Vector3& axis) {
    auto* joint = child->AddComponent<J>();
    joint->SetConnectedBody(parent->GetComponent<Rigidbody>());
    joint->SetAnchor(anchor);
    joint->SetAxis(axis);
    return joint;
}

/// A person of 11 bodies and 10 joints, nested like an animated rig, standing on y = 0.
struct Ragdoll {
    std::vector<GameObject*> parts;
    std::vector<Joint*> joints;

    Ragdoll() {
        auto* hips = Box("Hips", {0, 1.0f, 0}, {0.3f, 0.2f, 0.2f}, true);
        hips->GetComponent<Rigidbody>()->SetMass(3);
        auto* spine = Box("Spine", {0, 1.32f, 0}, {0.32f, 0.4f, 0.2f}, true, hips->GetTransform());
        spine->GetComponent<Rigidbody>()->SetMass(3);
        auto* head = Ball("Head", {0, 1.66f, 0}, 0.12f, true);
        head->GetTransform()->SetParent(spine->GetTransform());
        // The hips must stay first, because the ragdoll test reads and pushes them as parts[0].
        parts = {hips, spine, head};
        joints.push_back(Connect<CharacterJoint>(spine, hips, {0, -0.2f, 0}, {0, 1, 0}));
        joints.push_back(Connect<CharacterJoint>(head, spine, {0, -0.14f, 0}, {0, 1, 0}));
        // Each side adds four parts and four joints, so 3 + 2 * 4 = 11 parts and 2 + 2 * 4 = 10
        // joints. Multiplying x by side mirrors the limbs.
        for (float side : {-1.0f, 1.0f}) {
            auto* arm = Limb(side < 0 ? "ArmL" : "ArmR", spine->GetTransform(), {side * 0.33f, 1.45f, 0}, 0.06f, 0.3f, 0, 1.0f);
            auto* forearm = Limb(side < 0 ? "ForearmL" : "ForearmR", arm->GetTransform(), {side * 0.63f, 1.45f, 0}, 0.05f, 0.3f, 0, 0.8f);
            auto* thigh = Limb(side < 0 ? "ThighL" : "ThighR", hips->GetTransform(), {side * 0.1f, 0.65f, 0}, 0.08f, 0.45f, 1, 2.0f);
            auto* calf = Limb(side < 0 ? "CalfL" : "CalfR", thigh->GetTransform(), {side * 0.1f, 0.22f, 0}, 0.06f, 0.42f, 1, 1.5f);
            joints.push_back(Connect<CharacterJoint>(arm, spine, {-side * 0.16f, 0, 0}, {side, 0, 0}));
            // The anchor is the forearm's inner end: on the right 0.63 - 0.15 = 0.48, which is
            // also the arm's outer end, 0.33 + 0.15.
            auto* elbow = Connect<HingeJoint>(forearm, arm, {-side * 0.15f, 0, 0}, {0, 1, 0});
            elbow->SetUseLimits(true);
            elbow->SetLimits({-100, 0, 0});
            joints.push_back(elbow);
            joints.push_back(Connect<CharacterJoint>(thigh, hips, {0, 0.23f, 0}, {0, -1, 0}));
            auto* knee = Connect<HingeJoint>(calf, thigh, {0, 0.21f, 0}, {1, 0, 0});
            knee->SetUseLimits(true);
            // The leg is built straight, so a range from 0 to 120 lets the knee bend one way only.
            knee->SetLimits({0, 120, 0});
            joints.push_back(knee);
            parts.insert(parts.end(), {arm, forearm, thigh, calf});
        }
    }

    void SetKinematic(bool kinematic) {
        for (auto* p : parts) p->GetComponent<Rigidbody>()->SetIsKinematic(kinematic);
    }

    /// Largest distance between the two ends of any joint.
    float WorstGap() const {
        float worst = 0;
        for (Joint* j : joints) {
            // Both ends are brought into world space, each through its own object's transform. For
            // a closed joint they are the same point, so their distance is the error. Each joint
            // needs a connected body here.
            Vector3 a = j->GetTransform()->TransformPoint(j->Anchor());
            Vector3 b = j->ConnectedBody()->GetTransform()->TransformPoint(j->ConnectedAnchor());
            worst = std::max(worst, glm::length(a - b));
        }
        return worst;
    }
};

}  // namespace

TEST(Joint, RagdollSwitchedOnHoldsTogether) {
    Testing::HeadlessWorld world;
    Ground();
    Ragdoll doll;
    ASSERT_EQ(doll.parts.size(), 11u);
    ASSERT_EQ(doll.joints.size(), 10u);
    // Standing: kinematic bones; the connected anchors are then frozen, as a ragdoll does on start.
    doll.SetKinematic(true);
    // From here on the connected anchors stay as they are instead of being worked out again, so
    // WorstGap() measures against fixed points.
    for (Joint* j : doll.joints) j->SetAutoConfigureConnectedAnchor(false);
    world.Advance(0.5f);
    EXPECT_NEAR(doll.parts[0]->GetTransform()->Position().y, 1.0f, 1e-4f);
    EXPECT_LT(doll.WorstGap(), 1e-3f);
    // Hit: the ragdoll goes limp and is thrown.
    doll.SetKinematic(false);
    auto* hips = doll.parts[0]->GetComponent<Rigidbody>();
    // All parts get the same velocity, so the throw itself pulls on no joint; the spin given to
    // the hips below is what loads them.
    for (auto* p : doll.parts) p->GetComponent<Rigidbody>()->SetVelocity({0, 3, 6});
    hips->AddTorque({0, 0, 120}, ForceMode::Impulse);
    float worst = 0;
    for (int i = 0; i < 240; ++i) {
        world.Step();
        // Sampled after every step, because a joint may open on impact and close again before the
        // end.
        worst = std::max(worst, doll.WorstGap());
    }
    // Hard landings stretch a joint by a few centimetres for a step or two; apart is a limb's length.
    EXPECT_LT(worst, 0.1f) << "a joint came apart";
    EXPECT_LT(doll.WorstGap(), 0.02f) << "at rest every joint is closed";
    for (auto* p : doll.parts) {
        Vector3 pos = p->GetTransform()->Position();
        // This has to be checked separately: std::max(worst, NaN) keeps worst, so a position that
        // is no longer a number would not show in the gap values.
        ASSERT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z)) << p->Name();
        EXPECT_GT(pos.y, -0.05f) << p->Name() << " sank into the ground";
    }
    EXPECT_GT(doll.parts[0]->GetTransform()->Position().z, 1.0f) << "it was thrown forward";
    EXPECT_LT(doll.parts[0]->GetTransform()->Position().y, 0.6f) << "and lies on the ground";
}

TEST(Joint, HingeLimitsBoundTheSwing) {
    for (bool limited : {true, false}) {
        Testing::HeadlessWorld world;
        auto* door = Box("Door", {0.5f, 1, 0}, {1, 2, 0.1f}, true);
        door->GetComponent<Rigidbody>()->SetUseGravity(false);
        auto* hinge = door->AddComponent<HingeJoint>();
        // The door is 1 wide and centred at x = 0.5, so this anchor is its edge at x = 0.
        hinge->SetAnchor({-0.5f, 0, 0});
        hinge->SetAxis({0, 1, 0});
        hinge->SetUseLimits(limited);
        // Set in both runs, so the unlimited one also proves that limits have no effect while they
        // are switched off.
        hinge->SetLimits({-30, 30, 0});
        world.Step();
        door->GetComponent<Rigidbody>()->SetAngularVelocity({0, 7, 0});
        float widest = 0;
        for (int i = 0; i < 90; ++i) {
            world.Step();
            // The largest angle is kept because the door can bounce back from a limit. At 7
            // radians per second, about 400 degrees, a free door passes 90 degrees in under a
            // quarter of a second.
            widest = std::max(widest, Rotations::Angle(door->GetTransform()->Rotation(), Rotations::Identity()));
        }
        if (limited) {
            // The limit is 30 degrees; the extra 4 allow for overshoot when the door hits it at
            // speed.
            EXPECT_LT(widest, 34.0f);
            EXPECT_LT(std::fabs(hinge->Angle()), 34.0f);
        } else {
            EXPECT_GT(widest, 90.0f);
        }
        Vector3 edge = door->GetTransform()->TransformPoint({-0.5f, 0, 0});
        EXPECT_LT(glm::length(edge - Vector3(0, 1, 0)), 0.02f) << "the door turns on its edge";
    }
}

TEST(Joint, FixedJointHoldsThePoseItWasMadeIn) {
    Testing::HeadlessWorld world;
    Ground();
    auto* a = Box("A", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* b = Box("B", {0.8f, 2.3f, 0}, {0.5f, 0.5f, 0.5f}, true);
    // The tilt is applied before the joint is added, so that it belongs to the pose the joint must
    // hold.
    b->GetTransform()->SetRotation(Rotations::Euler(0, 0, 30));
    auto* joint = b->AddComponent<FixedJoint>();
    joint->SetConnectedBody(a->GetComponent<Rigidbody>());
    // The rotation of b as seen from a does not change when the pair tumbles as one, so it can be
    // compared after the fall.
    Quaternion relative = glm::inverse(a->GetTransform()->Rotation()) * b->GetTransform()->Rotation();
    float distance = glm::length(a->GetTransform()->Position() - b->GetTransform()->Position());
    world.Step();
    // Only a is pushed, so b can follow only through the joint, which also has to withstand the
    // landing.
    a->GetComponent<Rigidbody>()->AddForce({0, 0, 3}, ForceMode::Impulse);
    world.Advance(3.0f);
    EXPECT_NEAR(glm::length(a->GetTransform()->Position() - b->GetTransform()->Position()), distance, 0.02f);
    Quaternion now = glm::inverse(a->GetTransform()->Rotation()) * b->GetTransform()->Rotation();
    EXPECT_LT(Rotations::Angle(now, relative), 2.0f);
}

TEST(Joint, JointWithoutConnectedBodyHangsFromTheWorld) {
    Testing::HeadlessWorld world;
    auto* bob = Ball("Bob", {0, 0, 0}, 0.2f, true);
    auto* joint = bob->AddComponent<CharacterJoint>();
    // The ball is at the origin, so the anchor is the world point (0, 1, 0), and the ball swings
    // below it like a pendulum of length 1.
    joint->SetAnchor({0, 1, 0});
    world.Step();
    bob->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    float worst = 0;
    for (int i = 0; i < 120; ++i) {
        world.Step();
        Vector3 top = bob->GetTransform()->TransformPoint({0, 1, 0});
        // The anchor point moves with the ball's transform; its distance from the fixed world
        // point shows how far the joint gives way during the swing.
        worst = std::max(worst, glm::length(top - Vector3(0, 1, 0)));
    }
    EXPECT_LT(worst, 0.03f);
    EXPECT_GT(std::fabs(bob->GetTransform()->Position().x), 0.05f) << "it swings";
}

TEST(Joint, DestroyedConnectedBodyReleasesTheJoint) {
    Testing::HeadlessWorld world;
    auto* holder = Box("Holder", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, true);
    holder->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* hanging = Box("Hanging", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, true);
    hanging->AddComponent<FixedJoint>()->SetConnectedBody(holder->GetComponent<Rigidbody>());
    world.Advance(1.0f);
    // Gravity acts on the hanging box, so staying at y = 2 shows that the joint carries it.
    EXPECT_NEAR(hanging->GetTransform()->Position().y, 2.0f, 0.02f);
    Object::DestroyImmediate(holder);
    world.Advance(1.0f);
    // There is no floor in this world: once released, the box falls almost 5 in one second, from 2
    // to about -2.9.
    EXPECT_LT(hanging->GetTransform()->Position().y, 0.0f);
}
