// Physics components as scene files describe them.
#include <gtest/gtest.h>

#include "PhysicsTestHelpers.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

namespace PhysicsTest {
/// Walks its controller forward with gravity every physics step, the controller set from the file.
class PrefabWalker : public Behaviour {
public:
    // A reference to another component, set from the file; when a prefab is copied it has to be
    // redirected to the copy's own controller.
    Ref<CharacterController> _controller;
    float _speed = 1;
    // Not listed in Fields, so it is running state that starts at 0 and is not read from a file.
    float verticalSpeed = 0;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("_controller", _controller);
        v("_speed", _speed);
    }
    void FixedUpdate() override {
        CharacterController* cc = _controller.Get();
        // Without a controller the walker does nothing.
        if (!cc) return;
        float t = Time::DeltaTime();
        cc->Move((Vector3{0, 0, _speed} + Vectors::Up * verticalSpeed) * t);
        // Gravity is added after the move, so it acts from the next step on: the first move is
        // level, and with 0.02 s steps the second falls at about 0.2 m/s. Landing sets the speed
        // back to 0, so it does not build up on the ground.
        verticalSpeed = cc->IsGrounded() ? 0 : verticalSpeed + Physics::Gravity().y * t;
    }
};
}  // namespace PhysicsTest

// Registers the type, so that prefab files can name it as a component.
ENGINE_COMPONENT(PhysicsTest::PrefabWalker)

TEST(PhysicsScene, ComponentsLoadFromSceneFilesAndSimulate) {
    Testing::HeadlessWorld world;
    world.LoadScene(GLOWSHOT_TEST_DIR "/fixtures/Crates.scene.json");
    // The message is evaluated only when the assertion fails, so index 0 is read only when there
    // is an entry.
    ASSERT_TRUE(world.Log().Entries(LogKind::Error).empty()) << world.Log().Entries(LogKind::Error)[0].text;
    auto* crate = GameObject::Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* body = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(body->Mass(), 5.0f);
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
    auto* hinge = GameObject::Find("Lid")->GetComponent<HingeJoint>();
    // The hinge refers to a body on another object, so this checks that links between objects are
    // resolved on loading.
    EXPECT_EQ(hinge->ConnectedBody(), body);
    EXPECT_EQ(hinge->Limits().max, 10.0f);
    EXPECT_TRUE(GameObject::Find("Zone")->GetComponent<SphereCollider>()->IsTrigger());
    EXPECT_EQ(GameObject::Find("Walker")->GetComponent<CharacterController>()->StepOffset(), 0.2f);
    EXPECT_TRUE(GameObject::Find("Rock")->GetComponent<MeshCollider>()->Convex());

    world.Advance(3.0f);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(GameObject::Find("Lid")->GetTransform()->Position().y, 1.1f, 0.05f) << "the lid came down with the crate";
    int target = ProjectSettings::NameToLayer("Target");
    // The mask has one bit per layer, so the layer number is shifted into place.
    EXPECT_EQ(Physics::OverlapSphere({6, 0, 0}, 0.5f, 1 << target).size(), 1u);
    // The small sphere spans heights 0.15 to 0.25, which keeps it clear of a floor at 0.
    EXPECT_EQ(Physics::OverlapSphere({4.2f, 0.2f, 4.2f}, 0.05f).size(), 1u) << "the rock's hull";
}

TEST(PhysicsScene, CharacterControllerFromAPrefabKeepsItsFieldsAndWalks) {
    Testing::HeadlessWorld world;
    Resources::SetRoot(GLOWSHOT_TEST_DIR "/fixtures/resources");
    Ground();
    auto* prefab = Resources::Load<GameObject>("Characters/Walker");
    ASSERT_NE(prefab, nullptr);
    auto* authored = prefab->GetComponent<CharacterController>();
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(prefab->GetComponent<PrefabWalker>()->_controller.Get(), authored);

    // Two copies, one destroyed again: the other and the template stay sound.
    GameObject* first = Instantiate(prefab, Vector3{0, 0.5f, 0}, Rotations::Identity());
    GameObject* second = Instantiate(prefab, Vector3{3, 0.5f, 0}, Rotations::Identity());
    // Both copies take part in a few steps before one is removed, so the removal is tested on a
    // controller already in use.
    world.Step(5);
    Object::DestroyImmediate(second);
    world.Advance(1.0f);

    auto* cc = first->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(first->GetComponent<PrefabWalker>()->_controller.Get(), cc) << "the copy points at its own controller";
    EXPECT_FLOAT_EQ(cc->Height(), 1.2f);
    EXPECT_FLOAT_EQ(cc->Radius(), 0.3f);
    // With height 1.2 and centre 0.61 the capsule's foot is 0.01 above the object's origin, which
    // is why the origin ends near y 0 once it stands.
    EXPECT_FLOAT_EQ(cc->Center().y, 0.61f);
    EXPECT_FLOAT_EQ(cc->SlopeLimit(), 50.0f);
    EXPECT_FLOAT_EQ(cc->StepOffset(), 0.25f);
    EXPECT_FLOAT_EQ(cc->SkinWidth(), 0.05f);
    EXPECT_FLOAT_EQ(cc->MinMoveDistance(), 0.002f);
    EXPECT_TRUE(cc->IsGrounded());
    Vector3 p = first->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.0f, 0.05f) << "came down onto the ground";
    // About 1.1 s have passed, so the default speed of 1 would give only 1.1 m; getting past 1.5
    // shows that the speed came from the file.
    EXPECT_GT(p.z, 1.5f) << "walked forward";
    EXPECT_TRUE(world.Log().Entries(LogKind::Error).empty());

    // The template itself never joined the simulation.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0.6f, 0.5f}, 0.05f).empty());
}

TEST(PhysicsScene, CharacterControllerFieldsOfTheWrongKindAreReadErrors) {
    Testing::HeadlessWorld world;
    // Covers a scalar for a vector, vectors that are too short or too long, and text, null,
    // booleans and numbers in the wrong place. The last entry is a well-formed vector and must
    // still be refused.
    for (const char* fields : {R"("_center": 0.5)", R"("_center": [0, 1])", R"("_center": [0, 1, 2, 3])", R"("_height": [1, 2])",
                               R"("_radius": "wide")", R"("_slopeLimit": null)", R"("_stepOffset": true)", R"("_material": 3)",
                               R"("_isTrigger": 1)", R"("_collisionFlags": 1)", R"("_velocity": [1, 2, 3])"}) {
        // The fields text is placed inside the innermost object; the tail closes fields,
        // component, list, root and document in that order.
        std::string text = std::string(R"({"root": {"name": "W", "components": [{"type": "CharacterController", "fields": {)") + fields + "}}]}}";
        EXPECT_THROW(SceneFile::ReadPrefab(text, "Walker.prefab.json"), FormatException) << fields;
    }
}
