/*
 * Checks the small utility helpers: angles, copies with one part changed, random choice, range
 * mapping, lists, delayed calls, layers and two components. Plain functions are compared by value,
 * often from a table of cases. Tests that need game objects, layers or passing time first build a
 * HeadlessWorld and then move it on with Step or Advance, because layout, destruction and delayed
 * calls are judged after frames have run. Tests that draw from the engine's random state call
 * Random::InitState beforehand, so their draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/tween/Tweens.h"
#include "util/Colors.h"
#include "util/Helpers.h"
#include "util/ObjectLayer.h"
#include "util/Velk/Aligner.h"
#include "util/Velk/ArrayExtensions.h"
#include "util/Velk/ColorExtensions.h"
#include "util/Velk/EngineClassesExtensions.h"
#include "util/Velk/NumericExtensions.h"
#include "util/Velk/Random.h"
#include "util/Velk/SphereGizmo.h"
#include "util/Velk/VectorExtensions.h"

using namespace Engine;
using Glowshot::Helpers;

// Whole turns are taken off or added until the angle lies within -180 to 180, and both ends are
// legal results. An input that lands on an end keeps the end it reaches from its own side: 540 -
// 360 stays 180, while -900 + 720 stays -180.
TEST(Helpers, FixAngleWrapsIntoHalfTurns) {
    struct Case {
        float in, out;
    };
    for (const Case& c : {Case{540, 180}, Case{-190, 170}, Case{180, 180}, Case{-180, -180}, Case{181, -179}, Case{0, 0}, Case{-900, -180},
                          Case{725, 5}}) {
        EXPECT_FLOAT_EQ(Helpers::FixAngle(c.in), c.out) << c.in;
    }
    // Far-out and non-finite angles end instead of looping for ever.
    const float far = Helpers::FixAngle(3.0e9f);
    // Near 3e9 neighbouring floats lie 256 apart, so an exact remainder would mean nothing; the
    // range is what must hold.
    EXPECT_GE(far, -180.0f);
    EXPECT_LE(far, 180.0f);
    // NaN compares unequal even to itself, so an equality check could not express this.
    EXPECT_TRUE(std::isnan(Helpers::FixAngle(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isinf(Helpers::FixAngle(std::numeric_limits<float>::infinity())));
    // The vector form wraps the axes separately: 540 becomes 180, -190 becomes 170 and 90 is
    // already in range.
    EXPECT_EQ(Helpers::FixAngle(Vector3(540, -190, 90)), Vector3(180, 170, 90));
}

// The inputs are temporaries, so the changed value has to come back as the result, with the other
// parts as they were.
TEST(Helpers, CopiesReplaceOnePart) {
    EXPECT_EQ(Helpers::SetY(Vector3(1, 2, 3), 9), Vector3(1, 9, 3));
    EXPECT_EQ(Helpers::SetX(Vector2(1, 2), 9), Vector2(9, 2));
    EXPECT_EQ(Helpers::SetA(Color(0.1f, 0.2f, 0.3f, 1), 0), Color(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(Velk::ColorExtensions::SetA(Color::White(), 0.5f), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(Velk::VectorExtensions::AddZ(Vector2(1, 2), 3), Vector3(1, 2, 3));
    EXPECT_EQ(Velk::VectorExtensions::Translate(Vector3(1, 2, 3), Vector3(1, 1, 1)), Vector3(2, 3, 4));
    EXPECT_EQ(Glowshot::Colors::ShadowInvisibleColor.a, 0.0f);
    EXPECT_EQ(Glowshot::Colors::ShadowVisibleColor.r, Glowshot::Colors::ShadowInvisibleColor.r);
    EXPECT_EQ(NimbusTools::Colors::TransparentWhite, Color(1, 1, 1, 0));
}

// With nothing to choose from, the result is the element type's default value: 0, an empty string
// or a null pointer.
TEST(Helpers, RandomChoicesOfEmptyListsGiveDefaults) {
    const std::vector<int> empty;
    const std::vector<std::string> noNames;
    EXPECT_EQ(Helpers::GetRandom(empty), 0);
    EXPECT_EQ(Helpers::GetRandomWithSeed(noNames, 4), "");
    const std::vector<GameObject*> noObjects;
    EXPECT_EQ(Helpers::GetRandom(noObjects), nullptr);
    // Starts at a value that is neither a default nor the expected -1, so the check below proves
    // that the call wrote it.
    int index = 7;
    EXPECT_EQ(Velk::ArrayExtensions::GetRandom(empty, index), 0);
    EXPECT_EQ(index, -1);
}

TEST(Helpers, SeededChoiceIsTheSameEveryTimeAndSpreadsOverSeeds) {
    const std::vector<std::string> targets = {"r1", "dummy", "guard", "bust", "lamp"};
    std::set<std::string> seen;
    for (int seed = 0; seed < 40; ++seed) {
        const std::string pick = Helpers::GetRandomWithSeed(targets, seed);
        EXPECT_EQ(Helpers::GetRandomWithSeed(targets, seed), pick);
        seen.insert(pick);
    }
    // Forty consecutive seeds must reach all five targets; a choice that favoured some positions
    // too strongly would leave the set short.
    EXPECT_EQ(seen.size(), targets.size());
    // Fixed arithmetic: these picks hold on every platform, so a level keeps its choice.
    EXPECT_EQ(Helpers::GetRandomWithSeed(targets, 0), Helpers::GetRandomWithSeed(std::vector<std::string>(targets), 0));
    // Two generators with equal seeds are in step, so the first draw from one matches the first
    // draw from the other.
    Helpers::Generator g(11), h(11);
    EXPECT_EQ(Helpers::GetRandomWith(targets, g), Helpers::GetRandomWith(targets, h));
}

// An element's chance is its weight over the sum. Here the sum is 1 + 0 + 3 = 4, so index 2 should
// win 3/4 of the draws and index 1 none.
TEST(Helpers, WeightedChoiceFollowsTheWeights) {
    Random::InitState(1234);
    const std::vector<float> weights = {1, 0, 3};
    int counts[3] = {0, 0, 0};
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        const float* pick = Helpers::RandomElementByWeight(weights, [](float w) { return w; });
        ASSERT_NE(pick, nullptr);
        // The helper returns a pointer into the list itself, not to a copy, so subtracting the
        // list's start gives the index.
        ++counts[pick - weights.data()];
    }
    EXPECT_EQ(counts[1], 0);
    // The standard deviation of this share is about 0.005 for 8000 draws, so 0.02 leaves roughly
    // four of them as margin.
    EXPECT_NEAR(static_cast<double>(counts[2]) / draws, 0.75, 0.02);

    // Without a positive weight nothing qualifies; a leading zero weight never wins, even for r = 0.
    const std::vector<float> none = {0, 0};
    EXPECT_EQ(Helpers::RandomElementByWeight(none, [](float w) { return w; }), nullptr);
    const std::vector<float> leadingZero = {0, 2};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(*Helpers::RandomElementByWeight(leadingZero, [](float w) { return w; }), 2.0f);
}

// Map is linear and does not clamp: 20 in 0..10 lands at 100 + 2 * 100 = 300, outside 100..200.
// The target range may also run backwards, as in 1..0.
TEST(VelkExtensions, MapAndClamp) {
    struct Case {
        float value, from, to, destFrom, destTo, expected;
    };
    for (const Case& c : {Case{5, 0, 10, 100, 200, 150}, Case{20, 0, 10, 100, 200, 300}, Case{-5, 0, 10, 100, 200, 50},
                          Case{0.5f, 0, 1, 1, 0, 0.5f}, Case{2, 2, 4, 0, 10, 0}}) {
        EXPECT_FLOAT_EQ(Velk::NumericExtensions::Map(c.value, c.from, c.to, c.destFrom, c.destTo), c.expected) << c.value;
    }
    EXPECT_EQ(Velk::NumericExtensions::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Velk::NumericExtensions::Clamp(-1, 0, 3), 0);
    // Clamp needs nothing but an ordering, so strings work too.
    EXPECT_EQ(Velk::NumericExtensions::Clamp(std::string("m"), std::string("a"), std::string("z")), "m");
}

TEST(VelkExtensions, ListHelpers) {
    std::vector<int> values(6);
    // The callback receives the index, not the old value, so the list becomes the squares 0 to 25.
    Velk::ArrayExtensions::FillWith(values, [](int i) { return i * i; });
    EXPECT_EQ(values, (std::vector<int>{0, 1, 4, 9, 16, 25}));

    Random::InitState(99);
    std::vector<int> shuffled(20);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    Velk::ArrayExtensions::Shuffle(shuffled);
    // Sorting a copy must give 0 to 19 again, which shows that shuffling neither loses nor doubles
    // an element.
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    // This relies on the fixed seed, since a shuffle may in principle return the starting order.
    EXPECT_NE(shuffled, expected);

    int sum = 0;
    Velk::ArrayExtensions::ForEach(&values, [&](int v) { sum += v; });
    EXPECT_EQ(sum, 55);
    // A null list and an empty function are both accepted and leave the sum at 55. Calling an
    // empty std::function would throw, so it has to be caught before the first element.
    std::vector<int>* missing = nullptr;
    Velk::ArrayExtensions::ForEach(missing, [&](int v) { sum += v; });
    Velk::ArrayExtensions::ForEach(&values, std::function<void(int)>{});
    EXPECT_EQ(sum, 55);

    int index = -1;
    const int picked = Velk::ArrayExtensions::GetRandom(values, index);
    // Must stop the test here on failure: -1 cast to size_t would index far outside the list.
    ASSERT_GE(index, 0);
    EXPECT_EQ(values[static_cast<std::size_t>(index)], picked);
}

// With the last argument true one value serves the three axes, which suits uniform scaling; with
// false the axes may differ.
TEST(VelkRandom, VectorAxesAreTiedOrIndependent) {
    Random::InitState(5);
    for (int i = 0; i < 50; ++i) {
        const Vector3 same = Velk::Random::Vector(0.5f, 2.0f, true);
        EXPECT_EQ(same.x, same.y);
        EXPECT_EQ(same.x, same.z);
        EXPECT_GE(same.x, 0.5f);
        EXPECT_LE(same.x, 2.0f);
    }
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const Vector3 v = Velk::Random::Vector(0.5f, 2.0f, false);
        // Collected over 50 draws, so a chance match in one vector does not matter.
        differs |= v.x != v.y || v.y != v.z;
    }
    EXPECT_TRUE(differs);
}

// Follows one counter through the ways a delayed call can end: it runs once its time has passed,
// or it is dropped when the owner's tweens are killed, its handle is stopped or the owner is
// destroyed. After a drop the world advances well past the delay to show that nothing fires late.
TEST(DelayedCalls, RunAfterScaledTimeAndDieWithTheirOwner) {
    Testing::HeadlessWorld world;
    auto* owner = GameObject::Create("Owner");
    int calls = 0;

    // Delay 0 runs before returning and gives no handle; a missing action does nothing.
    Sequence none = Velk::EngineClassesExtensions::Delayed(owner, [&] { ++calls; }, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(Velk::EngineClassesExtensions::Delayed(owner, {}, 1).IsActive());

    Sequence later = Velk::EngineClassesExtensions::Delayed(owner, [&] { ++calls; }, 0.5f);
    EXPECT_TRUE(later.IsActive());
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 and lets the call
    // run.
    world.Advance(0.4f);
    EXPECT_EQ(calls, 1);
    world.Advance(0.2f);
    EXPECT_EQ(calls, 2);

    Helpers::ExecuteWithDelay(owner, 0.5f, [&] { ++calls; });
    // No handle was kept, so this works because the call is registered under its owner.
    Tweens::Kill(owner);
    world.Advance(1.0f);
    EXPECT_EQ(calls, 2);

    Sequence pending = Helpers::ExecuteWithDelay(owner, 0.5f, [&] { ++calls; });
    Helpers::SafeStop(pending, owner);
    EXPECT_FALSE(pending.IsActive());
    Helpers::SafeStop(pending, owner);  // an empty handle is fine
    world.Advance(1.0f);
    EXPECT_EQ(calls, 2);

    Helpers::ExecuteWithDelay(owner, 0.5f, [&] { ++calls; });
    // Comes last because the owner pointer must not be used afterwards.
    Object::DestroyImmediate(owner);
    world.Advance(1.0f);
    EXPECT_EQ(calls, 2);
}

TEST(EngineClassesExtensions, ComponentsLayersAndDestroy) {
    Testing::HeadlessWorld world;
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child", root->GetTransform());
    auto* grandchild = GameObject::Create("Grandchild", child->GetTransform());
    Velk::EngineClassesExtensions::SetLayerRecursively(root, 9);
    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(grandchild->Layer(), 9);

    // The first call adds the missing component and the second finds it, hence the same pointer
    // and a count of one. A null object gives null.
    auto* aligner = Velk::EngineClassesExtensions::GetRequiredComponent<Velk::Aligner>(child);
    EXPECT_EQ(Velk::EngineClassesExtensions::GetRequiredComponent<Velk::Aligner>(child), aligner);
    EXPECT_EQ(child->GetComponents<Velk::Aligner>().size(), 1u);
    EXPECT_EQ(Velk::EngineClassesExtensions::GetRequiredComponent<Velk::Aligner>(nullptr), nullptr);

    // The reference is taken before the destroy, so the check can ask whether the object is gone
    // without touching the raw pointer.
    Ref<GameObject> gone(grandchild);
    Velk::EngineClassesExtensions::SafeDestroy(grandchild);
    Velk::EngineClassesExtensions::SafeDestroy(nullptr);
    world.Step();
    EXPECT_TRUE(gone.IsMissing());
}

TEST(ObjectLayer, ResolvesTheProjectLayerTable) {
    Testing::HeadlessWorld world;
    EXPECT_EQ(Glowshot::ObjectLayer::Default(), 0);
    EXPECT_EQ(Glowshot::ObjectLayer::IgnoreRaycast(), 2);
    EXPECT_EQ(Glowshot::ObjectLayer::Target(), 8);
    EXPECT_EQ(Glowshot::ObjectLayer::SideCollider(), 9);
    EXPECT_EQ(Glowshot::ObjectLayer::Stair(), 11);
    EXPECT_EQ(Glowshot::ObjectLayer::IgnoreStair(), 12);
    // A mask has the bit of its layer index set: layer 8 gives 256 and layer 0 gives 1.
    EXPECT_EQ(Glowshot::ObjectLayerMask::Target(), 1u << 8);
    EXPECT_EQ(Glowshot::ObjectLayerMask::Default(), 1u);
}

// Item i of n sits at (i - (n - 1) / 2) * margin along the axis, so the row is centred on its
// holder. Three items with margin 2 stand at -2, 0 and 2; four copies at the default spacing run
// from -1.5 to 1.5. The layout is applied during the world's step.
TEST(Aligner, CentresItsRowAndCopiesTheTemplateWhenEmpty) {
    Testing::HeadlessWorld world;
    auto* holder = GameObject::Create("Row");
    std::vector<Ref<Transform>> items;
    for (int i = 0; i < 3; ++i) items.emplace_back(GameObject::Create("Item", holder->GetTransform())->GetTransform());
    auto* aligner = holder->AddComponent<Velk::Aligner>();
    aligner->SetItems(items);
    aligner->SetMargin(2);
    world.Step();
    EXPECT_EQ(items[0]->LocalPosition(), Vector3(-2, 0, 0));
    EXPECT_EQ(items[1]->LocalPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(items[2]->LocalPosition(), Vector3(2, 0, 0));

    auto templ = GameObject::CreateTemplate("Cone");
    // No items are set here, so the aligner fills its own list with four copies of the template
    // and makes itself their parent.
    auto* generated = GameObject::Create("Generated")->AddComponent<Velk::Aligner>();
    generated->SetItemTemplate(templ->GetTransform());
    generated->SetMultiplications(4);
    generated->SetAxis(Vector3(0, 0, 1));
    world.Step();
    ASSERT_EQ(generated->Items().size(), 4u);
    EXPECT_EQ(generated->Items()[0]->Parent(), generated->GetTransform());
    EXPECT_EQ(generated->Items()[0]->LocalPosition(), Vector3(0, 0, -1.5f));
    EXPECT_EQ(generated->Items()[3]->LocalPosition(), Vector3(0, 0, 1.5f));
}

// Just the component goes; the marker object stays and can still be queried.
TEST(SphereGizmo, RemovesItselfInTheRunningGame) {
    Testing::HeadlessWorld world;
    auto* marker = GameObject::Create("Marker");
    marker->AddComponent<Velk::SphereGizmo>();
    world.Step();
    EXPECT_EQ(marker->GetComponent<Velk::SphereGizmo>(), nullptr);
}
