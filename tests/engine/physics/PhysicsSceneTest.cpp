// Physics components as scene files describe them.
#include <gtest/gtest.h>

#include "PhysicsTestHelpers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

TEST(PhysicsScene, ComponentsLoadFromSceneFilesAndSimulate) {
    Testing::HeadlessWorld world;
    world.LoadScene(GLOWSHOT_TEST_DIR "/fixtures/Crates.scene.json");
    ASSERT_TRUE(world.Log().Entries(LogKind::Error).empty()) << world.Log().Entries(LogKind::Error)[0].text;
    auto* crate = GameObject::Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* body = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(body->Mass(), 5.0f);
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
    auto* hinge = GameObject::Find("Lid")->GetComponent<HingeJoint>();
    EXPECT_EQ(hinge->ConnectedBody(), body);
    EXPECT_EQ(hinge->Limits().max, 10.0f);
    EXPECT_TRUE(GameObject::Find("Zone")->GetComponent<SphereCollider>()->IsTrigger());
    EXPECT_EQ(GameObject::Find("Walker")->GetComponent<CharacterController>()->StepOffset(), 0.2f);
    EXPECT_TRUE(GameObject::Find("Rock")->GetComponent<MeshCollider>()->Convex());

    world.Advance(3.0f);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(GameObject::Find("Lid")->GetTransform()->Position().y, 1.1f, 0.05f) << "the lid came down with the crate";
    int target = ProjectSettings::NameToLayer("Target");
    EXPECT_EQ(Physics::OverlapSphere({6, 0, 0}, 0.5f, 1 << target).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({4.2f, 0.2f, 4.2f}, 0.05f).size(), 1u) << "the rock's hull";
}
