/*
 * Checks how transforms combine positions, rotations and scales through parents, and how
 * reparenting, sibling order and aiming change them. Poses are compared with a tolerance, since
 * rotations go through floating-point arithmetic. The hierarchy tests build a HeadlessWorld before
 * creating objects; the Euler test is pure mathematics and has none.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
    Testing::HeadlessWorld world;
    auto* parent = GameObject::Create("Parent")->GetTransform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Rotations::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("Child", parent)->GetTransform();
    child->SetLocalPosition({0, 0, 1});
    // Forward of a parent turned 90 degrees about Y is +X; scale 2 doubles the offset.
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(parent->InverseTransformPoint(child->Position()), {0, 0, 1});
    parent->SetPosition({0, 5, 0});
    // The child's offset is still (2, 0, 0) after the parent's rotation and scale, now added to
    // the new parent position (0, 5, 0).
    ExpectNear(child->Position(), {2, 5, 0});
}

TEST(Transform, SetParentKeepsWorldPoseOnlyWhenAsked) {
    Testing::HeadlessWorld world;
    auto* a = GameObject::Create("A")->GetTransform();
    a->SetPosition({1, 2, 3});
    a->SetRotation(Rotations::Euler(0, 45, 0));
    auto* b = GameObject::Create("B")->GetTransform();
    b->SetPosition({5, 0, 0});
    // Keeping the world pose means b's local pose is recomputed under a; c below keeps its local
    // numbers, so its world pose changes instead.
    b->SetParent(a, true);
    ExpectNear(b->Position(), {5, 0, 0});
    auto* c = GameObject::Create("C")->GetTransform();
    c->SetPosition({5, 0, 0});
    c->SetParent(a, false);
    ExpectNear(c->LocalPosition(), {5, 0, 0});
    EXPECT_EQ(a->ChildCount(), 2);
    EXPECT_EQ(a->GetChild(0), b);
    // Children stand in the order they were attached, b then c, until this moves c to index 0.
    c->SetAsFirstSibling();
    EXPECT_EQ(a->GetChild(0), c);
    c->SetParent(nullptr);
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(c->Parent(), nullptr);
}

TEST(Transform, LookAtPointsForwardAtTarget) {
    Testing::HeadlessWorld world;
    auto* t = GameObject::Create("Eye")->GetTransform();
    t->SetPosition({0, 0, 0});
    t->LookAt(Vector3{10, 0, 0});
    ExpectNear(t->Forward(), {1, 0, 0});
    ExpectNear(t->Up(), {0, 1, 0});
    t->LookAt(Vector3{0, 10, 10});
    ExpectNear(t->Forward(), glm::normalize(Vector3{0, 1, 1}));
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 5, 180}, Vector3{45, 0, 0}}) {
        Quaternion q = Rotations::Euler(e);
        // The angles may come back as another triple for the same rotation, so the rotations are
        // compared, not the numbers.
        Quaternion back = Rotations::Euler(Rotations::ToEuler(q));
        EXPECT_NEAR(Rotations::Angle(q, back), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transform, CannotParentUnderOwnDescendant) {
    Testing::HeadlessWorld world;
    auto* a = GameObject::Create("A")->GetTransform();
    auto* b = GameObject::Create("B", a)->GetTransform();
    // This would make a cycle, a under b under a, so the call leaves both parents as they were.
    a->SetParent(b);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(a->Parent(), nullptr);
}
