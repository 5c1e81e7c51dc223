/*
 * Checks surface materials on three levels: the arithmetic that combines two values, the motion
 * that results from it, and the limits put on values loaded from a file. The motion tests attach a
 * material to one collider, let the world run and compare the height or distance reached with a
 * range, because the solver is only approximately exact. They keep the material on the stack, so
 * the object that uses it is destroyed first.
 */
#include "engine/physics/PhysicMaterial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsTestHelpers.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace PhysicsTest;

// The rows show the order Average, Minimum, Multiply, Maximum, where the later mode of the two
// wins. Multiply against Minimum gives 0.5 * 0.8 = 0.4, not the minimum 0.5.
TEST(PhysicMaterial, CombineModesFollowTheirPriority) {
    using M = PhysicMaterialCombine;
    struct Case {
        float a;
        M ma;
        float b;
        M mb;
        float expected;
    };
    const Case cases[] = {
        {0.2f, M::Average, 0.8f, M::Average, 0.5f},   {0.2f, M::Minimum, 0.8f, M::Average, 0.2f},
        {0.5f, M::Multiply, 0.8f, M::Minimum, 0.4f},  {0.2f, M::Maximum, 0.8f, M::Multiply, 0.8f},
        {0.9f, M::Average, 0.1f, M::Maximum, 0.9f},
    };
    for (const auto& c : cases) EXPECT_NEAR(PhysicMaterial::Combine(c.a, c.ma, c.b, c.mb), c.expected, 1e-6f);
}

TEST(PhysicMaterial, BouncinessDecidesTheRebound) {
    struct Case {
        float bounciness;
        float minPeak, maxPeak;  // highest point after the first landing, dropped from 5 m
    };
    // The ball's centre rests at 0.5, so a peak of 0.6 allows hardly any bounce. A full rebound
    // would return to about 5, and 5.6 leaves room for a small gain from the solver.
    const Case cases[] = {{0.0f, 0.0f, 0.6f}, {1.0f, 3.0f, 5.6f}};
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        Ground();
        auto* ball = Ball("Ball", {0, 5, 0}, 0.5f, true);
        PhysicMaterial bouncy(0.6f, 0.6f, c.bounciness);
        // Maximum outranks the other modes, so a bounciness of 1 stays 1 whatever the ground
        // brings.
        bouncy.SetBounceCombine(PhysicMaterialCombine::Maximum);
        ball->GetComponent<SphereCollider>()->SetSharedMaterial(&bouncy);
        auto* log = ball->AddComponent<Recorder>();
        ASSERT_TRUE(world.StepUntil([&] { return log->collisionEnter > 0; }, 300));
        // Skips the landing itself, so that the peak is measured on the way up.
        world.Step(3);
        float peak = 0;
        // 90 steps of 0.02 s are 1.8 s; rising 4.5 m takes about 0.96 s, so the top of a full
        // rebound falls inside the window.
        for (int i = 0; i < 90; ++i) {
            world.Step();
            peak = std::max(peak, ball->GetTransform()->Position().y);
        }
        EXPECT_GE(peak, c.minPeak) << c.bounciness;
        EXPECT_LE(peak, c.maxPeak) << c.bounciness;
        // The collider still points at the local material, which goes out of scope before the
        // world does.
        Object::DestroyImmediate(ball);
    }
}

TEST(PhysicMaterial, FrictionDecidesHowFarABoxSlides) {
    // A box pushed to 5 m/s slides v^2 / (2 mu g): 1.27 m at friction 1, 2.12 m at the default 0.6.
    struct Case {
        const char* name;
        bool material;
        float friction;
        PhysicMaterialCombine combine;
        float minDistance, maxDistance;
    };
    // Without friction the box covers about 5 * 2 = 10 m, hence the lower bound of 6. The friction
    // and mode in the row for default surfaces have no effect, since its material is not attached.
    const Case cases[] = {
        {"ice", true, 0.0f, PhysicMaterialCombine::Minimum, 6.0f, 100.0f},
        {"default surfaces", false, 0, PhysicMaterialCombine::Average, 1.8f, 2.5f},
        {"rubber", true, 1.0f, PhysicMaterialCombine::Maximum, 1.0f, 1.6f},
    };
    for (const auto& c : cases) {
        Testing::HeadlessWorld world;
        // The slab reaches 100 m from the centre, so that the frictionless box cannot slide off
        // its edge.
        Ground(0.0f, 200.0f);
        // Flat, so that it slides instead of tipping over.
        auto* box = Box("Box", {0, 0.2f, 0}, {1, 0.4f, 1}, true);
        PhysicMaterial surface(c.friction, c.friction, 0);
        surface.SetFrictionCombine(c.combine);
        if (c.material) box->GetComponent<BoxCollider>()->SetSharedMaterial(&surface);
        // Lets the box settle into contact before it is pushed.
        world.Advance(0.2f);
        box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
        world.Advance(2.0f);
        float travelled = box->GetTransform()->Position().z;
        EXPECT_GE(travelled, c.minDistance) << c.name;
        EXPECT_LE(travelled, c.maxDistance) << c.name;
        Object::DestroyImmediate(box);
    }
}

TEST(PhysicMaterial, ValuesReadFromAFileAreClampedWithAWarning) {
    Testing::HeadlessWorld world;
    std::string dir = ::testing::TempDir() + "physic_material_test";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded.
    std::ofstream(dir + "/Slippery.asset.json") << R"({"type": "PhysicMaterial", "fields": {"_dynamicFriction": -2, "_bounciness": 3, "_frictionCombine": 3}})";
    // The resource root is shared state, so it is kept and put back below.
    std::string previousRoot = Resources::Root();
    Resources::SetRoot(dir);
    auto* material = Resources::Load<PhysicMaterial>("Slippery");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->DynamicFriction(), 0.0f);
    EXPECT_EQ(material->Bounciness(), 1.0f);
    EXPECT_EQ(material->FrictionCombine(), PhysicMaterialCombine::Maximum);
    // Reads of the material must stay above this line.
    Resources::SetRoot(previousRoot);  // drops the cache, and the material with it
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "PhysicMaterial 'Slippery' has values out of range"));
}
