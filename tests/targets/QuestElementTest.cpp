/*
 * Checks the matching of quest tags and the target contract, using a small target that reacts to
 * its first contact only. The second test finds that target through the IProjectileTarget
 * interface, as a projectile would, and then sends it two contacts.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "tests/targets/FixtureTargets.h"

using namespace Glowshot;

TEST(QuestElement, TagMatchingIsExactAndEmptyNeverMatches) {
    // The list holds an empty entry on purpose: a plain comparison would match the empty tag with
    // it, and that must be refused.
    const std::vector<std::string> list{"Man", "Statue", ""};
    struct Case { const char* tag; bool listed; };
    for (Case c : {Case{"Man", true}, Case{"man", false}, Case{"Statue ", false}, Case{"", false}, Case{"Car", false}})
        EXPECT_EQ(QuestElement::IsListed(c.tag, list), c.listed) << '"' << c.tag << '"';
}

TEST(QuestElement, TargetIsFoundThroughTheContractAndReactsOnce) {
    Engine::Testing::HeadlessWorld world;
    auto* go = Engine::GameObject::Create("Statue");
    auto* fixture = go->AddComponent<Testing::FixtureTarget>();
    fixture->SetTag("Statue");
    auto* target = go->GetComponent<IProjectileTarget>();
    ASSERT_EQ(target, static_cast<IProjectileTarget*>(fixture));
    EXPECT_EQ(target->Name(), "Statue");
    EXPECT_EQ(target->Tag(), "Statue");
    EXPECT_EQ(target->GetTransform(), go->GetTransform());

    fixture->UpdatePriorityState({"Statue"});
    EXPECT_TRUE(target->IsPriorityTarget());
    int hits = 0;
    // The event has to carry the same interface pointer that GetComponent returned, so a listener
    // can tell which target was hit.
    target->ProjectileHit().Subscribe([&](IProjectileTarget* t) { EXPECT_EQ(t, target); ++hits; });
    target->OnProjectileEnter(nullptr, nullptr);
    target->OnProjectileEnter(nullptr, nullptr);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(target->Inactive());
}
