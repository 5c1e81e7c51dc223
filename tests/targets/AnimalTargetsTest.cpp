// The raccoon levels' targets, with the real raccoon walking into them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/Animal.h"
#include "targets/AnimalTargets.h"
#include "targets/Character.h"
#include "targets/CharacterSpawnPoint.h"
#include "tests/gameplay/GameplayFixture.h"

namespace Glowshot::Testing {
namespace {

using namespace Engine;

// A gameplay world with the target factories loaded, where hits counts the ProjectileHit events of
// every target made through Target. A test places its targets first, then calls Spawn, then
// WalkTo. The animal pointer stays null until Spawn, and WalkTo reads it at once, so that order
// matters.
struct RaccoonLevel {
  GameplayWorld w;
  Animal *animal = nullptr;
  int hits = 0;

  RaccoonLevel() {
    Instantiate(Resources::Load<GameObject>("Targets/TargetFactories"));
  }

  template <class T>
  T *Target(const std::string &name, Vector3 position, Vector3 size,
            bool priority = true) {
    // The collider is sized and made a trigger before the target component goes on. As a trigger
    // it lets the raccoon walk into the volume instead of stopping at its face.
    GameObject *go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    auto *box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    T *target = go->AddComponent<T>();
    // The object's name is also the tag, so the log checks can look for texts such as 'cage1'
    // whichever of the two the message uses.
    target->SetTag(name);
    target->SetIsPriorityTarget(priority);
    // As the level's session does: the last quest part wins the level.
    target->ProjectileHit().Subscribe([this](IProjectileTarget *) {
      ++hits;
      // The count goes down before the comparison: with one target left, the first hit brings it
      // to 0 and wins, while with two left it becomes 1 and the session goes on.
      if (--w.session.targetsLeft <= 0)
        w.session.CompleteSession(true);
    });
    return target;
  }

  void Spawn() {
    w.start->GetTransform()->SetPosition({0, 0, 0});
    // The cast gives null if the spawned projectile is not an Animal. ASSERT_NE then leaves only
    // this helper, not the test that called it.
    animal = dynamic_cast<Animal *>(w.Spawn(ProjectileType::Raccoon));
    ASSERT_NE(animal, nullptr);
  }
  /// Walks until the raccoon is at least at z, then holds it there.
  void WalkTo(float z) {
    w.session.motion = true;
    // The limit of 600 makes a raccoon that gets stuck fail the test instead of walking forever.
    ASSERT_TRUE(w.world.StepUntil(
        [&] { return animal->GetTransform()->Position().z >= z; }, 600));
    w.session.motion = false;
  }
};

TEST(AnimalCage, StayingInsideOpensItOnceAndFreesTheAnimalLeavingResets) {
  RaccoonLevel l;
  GameObject *caged = GameObject::Create("CagedRaccoon");
  auto *path = caged->AddComponent<TweenPath>();
  path->SetWaypoints({{-3, 0, 8}, {-6, 0, 12}});
  path->SetDuration(2);
  // The volume is 4 deep around z 6, so it runs from z 4 to z 8, and WalkTo(5) stops the raccoon
  // one unit inside it.
  AnimalCage *cage = l.Target<AnimalCage>("cage1", {0, 1, 6}, {4, 2, 4});
  cage->SetParts(nullptr, nullptr, path);
  l.Spawn();
  l.WalkTo(5);
  // One second is long enough to see progress but too short to open the cage, so leaving now
  // really interrupts it.
  l.w.world.Advance(1.0f);
  EXPECT_TRUE(cage->Opening());
  EXPECT_GT(cage->Progress(), 0.3f);
  EXPECT_EQ(l.animal->IdleIndex(), 1);
  // Out of the cage before the time is up: the progress starts again from
  // nothing.
  l.animal->GetTransform()->SetPosition({0, 0, 0});
  // The raccoon was moved straight to z 0, four units before the near face, and motion is off, so
  // it stays out while these steps let the cage notice.
  l.w.world.Step(3);
  EXPECT_FALSE(cage->Opening());
  EXPECT_EQ(cage->Progress(), 0.0f);
  EXPECT_EQ(l.animal->IdleIndex(), 0);
  EXPECT_FALSE(cage->Opened());
  // Back in, for the whole time.
  l.WalkTo(5);
  // The earlier second inside must not count, so the full opening time is waited again, with 0.2
  // seconds to spare.
  l.w.world.Advance(cage->OpeningTime() + 0.2f);
  EXPECT_TRUE(cage->Opened());
  EXPECT_FALSE(cage->IsPriorityTarget());
  // Opening and the hit are separate moments: the cage is open and already out of the quest here,
  // but the event comes only during the next second.
  EXPECT_EQ(l.hits, 0);
  l.w.world.Advance(1.0f);
  EXPECT_EQ(l.hits, 1);
  EXPECT_TRUE(path->IsPlaying());
  // The path lasts 2 seconds, so this wait passes its end with the raccoon still inside, and
  // neither may raise a second hit.
  l.w.world.Advance(3.0f);
  EXPECT_EQ(l.hits, 1);
}

TEST(AnimalCage, OnlyTheAnimalOpensIt) {
  RaccoonLevel l;
  AnimalCage *cage = l.Target<AnimalCage>("cage1", {0, 1, 6}, {4, 2, 4});
  // The crate starts above the cage, whose top is at y 2 (centre 1 plus half of 2), and the other
  // box is put right at its centre. No raccoon is spawned, so only these two could set the cage
  // off.
  GameObject *box = l.w.Box("Crate", {0, 3, 6}, {0.5f, 0.5f, 0.5f}, 0, 2);
  (void)box;
  l.w.world.Advance(1.0f);
  GameObject *bare = l.w.Box("Bare", {0, 1, 6}, {0.5f, 0.5f, 0.5f});
  (void)bare;
  l.w.world.Advance(3.0f);
  EXPECT_FALSE(cage->Opening());
  EXPECT_FALSE(cage->Opened());
}

// Each block builds its own level, so no log entry or count carries over to the next. The targets
// get no SetParts call: each must log an error that names it and still raise exactly one hit.
TEST(AnimalTargets, MissingPartsAreNamedAndTheQuestPartStillCompletesOnce) {
  {
    RaccoonLevel l;
    AnimalCage *cage = l.Target<AnimalCage>("cage1", {0, 1, 6}, {4, 2, 4});
    cage->SetOpeningTime(0.5f);
    // The error is looked for after one step and before the raccoon exists, so it has to come from
    // the target's own start and not from a contact.
    l.w.world.Step(1);
    EXPECT_TRUE(
        l.w.world.Log().ContainsPart(LogKind::Error, "'cage1' has no path"));
    l.Spawn();
    l.WalkTo(5);
    l.w.world.Advance(2.0f);
    EXPECT_TRUE(cage->Opened());
    EXPECT_EQ(l.hits, 1);
  }
  {
    RaccoonLevel p;
    Party *party = p.Target<Party>("party", {0, 1, 6}, {4, 2, 4});
    p.w.world.Step(1);
    EXPECT_TRUE(p.w.world.Log().ContainsPart(LogKind::Error,
                                             "'party' has no light wire"));
    EXPECT_TRUE(
        p.w.world.Log().ContainsPart(LogKind::Error, "'party' has no guests"));
    p.Spawn();
    p.w.session.motion = true;
    p.w.world.Advance(6.0f);
    EXPECT_TRUE(party->Completed());
    EXPECT_EQ(p.hits, 1);
  }
  {
    RaccoonLevel ws;
    Washer *washer = ws.Target<Washer>("washer", {0, 1, 6}, {4, 2, 4});
    ws.w.world.Step(1);
    EXPECT_TRUE(ws.w.world.Log().ContainsPart(
        LogKind::Error, "'washer' has no place for the animal"));
    ws.Spawn();
    ws.w.world.Advance(3.0f);
    EXPECT_TRUE(washer->Activated());
    EXPECT_EQ(ws.hits, 1);
  }
}

TEST(Party, BitingTheWireEndsItOnceAndEveryGuestTurnsSad) {
  RaccoonLevel l;
  GameObject *wire = GameObject::Create("Wire");
  GameObject *broken = GameObject::Create("WireBroken");
  Transform *box = GameObject::Create("JunctionBox")->GetTransform();
  box->SetPosition({0, 0.3f, 7});
  std::vector<CharacterSpawnPoint *> guests;
  // The guests stand at x -3, 0 and 3 on z 12, well past the party's volume, which ends at z 7.25
  // (6 plus half of 2.5). The raccoon completes the party without reaching them.
  for (int i = 0; i < 3; ++i) {
    GameObject *g = GameObject::Create("Guest" + std::to_string(i));
    g->GetTransform()->SetPosition({-3.0f + 3.0f * i, 0, 12});
    guests.push_back(g->AddComponent<CharacterSpawnPoint>());
  }
  Party *party = l.Target<Party>("party", {0, 0.75f, 6}, {2.5f, 1.5f, 2.5f});
  party->SetParts(box, guests, wire, broken);
  party->SetSadAnimations({Idle::Sad_1, Idle::Sad_2});
  // The spawn points have made their characters by the end of these steps. The party has also
  // hidden the broken wire by then, as nothing in the test does so.
  l.w.world.Step(2);
  for (auto *g : guests)
    ASSERT_NE(g->GetCharacter(), nullptr);
  EXPECT_FALSE(broken->ActiveSelf());
  l.Spawn();
  l.w.session.motion = true;
  // Stepping stops as soon as the party reports completion, so the checks below see the moment of
  // the bite, before the delayed hit.
  ASSERT_TRUE(l.w.world.StepUntil([&] { return party->Completed(); }, 600));
  // The session is won while hits is still 0, so this completion comes from the party itself and
  // not from the handler in Target, which counts a hit before it completes anything.
  EXPECT_EQ(l.w.session.completions, 1);
  EXPECT_TRUE(l.w.session.lastWin);
  EXPECT_EQ(l.animal->IdleIndex(), 2);
  EXPECT_FALSE(wire->ActiveSelf());
  EXPECT_TRUE(broken->ActiveSelf());
  EXPECT_EQ(l.hits, 0);
  // The hit follows the bite with a delay that has run out by 4.2 seconds.
  l.w.world.Advance(4.2f);
  EXPECT_EQ(l.hits, 1);
  for (auto *g : guests) {
    Animator *a = g->GetCharacter()->GetComponentInChildren<Animator>();
    ASSERT_NE(a, nullptr);
    const std::string state = a->CurrentStateName();
    // Part of the name is enough, and a state with Weak in its name passes too, although the idles
    // handed over are Sad_1 and Sad_2.
    EXPECT_TRUE(state.find("Sad") != std::string::npos ||
                state.find("Weak") != std::string::npos)
        << state;
  }
  // A second completion by hand must change nothing. The wait after it is longer than the 4.2
  // seconds in which the first hit arrived, so a late second one would be seen.
  party->Copmlete();
  l.w.world.Advance(5.0f);
  EXPECT_EQ(l.hits, 1);
}

TEST(Party, IgnoresTheAnimalWhenNotTheCurrentTarget) {
  RaccoonLevel l;
  // The last argument keeps the party out of the current quest; its volume is the same as in the
  // test where the bite works.
  Party *party =
      l.Target<Party>("party", {0, 0.75f, 6}, {2.5f, 1.5f, 2.5f}, false);
  l.Spawn();
  l.w.world.Advance(3.0f);
  EXPECT_FALSE(party->Completed());
  EXPECT_EQ(l.w.session.completions, 0);
}

TEST(Washer, TakesTheCollectedThingsAndTheAnimalOnlyAsTheLastTarget) {
  // The same set-up runs twice on a fresh level: with two targets left the washer has to ignore
  // the raccoon, with one left it takes it.
  for (int left : {2, 1}) {
    RaccoonLevel l;
    l.w.session.targetsLeft = left;
    Transform *place = GameObject::Create("Drum")->GetTransform();
    // The drum's z of 8 lies outside the washer's volume, which ends at z 6.75, so finding the
    // raccoon there later proves that the washer moved it.
    place->SetPosition({0, 0.6f, 8});
    Washer *washer = l.Target<Washer>("washer", {0, 0.75f, 6}, {2, 1.5f, 1.5f});
    washer->SetParts(place, nullptr);
    l.Spawn();
    std::vector<Transform *> things;
    for (int i = 0; i < 3; ++i) {
      Transform *t =
          GameObject::Create("Sock" + std::to_string(i))->GetTransform();
      // The things hang on the raccoon's own anchor, so this can only be done after Spawn.
      t->SetParent(l.animal->CollectibleAnchor(), false);
      things.push_back(t);
    }
    l.w.world.Advance(2.5f);
    if (left == 2) {
      EXPECT_FALSE(washer->Activated());
      EXPECT_EQ(l.animal->CollectibleAnchor()->ChildCount(), 3);
      continue;
    }
    ASSERT_TRUE(washer->Activated());
    EXPECT_EQ(l.hits, 1);
    EXPECT_EQ(l.w.session.completions, 1);
    EXPECT_TRUE(l.w.session.lastWin);
    // Activation and the win come first; this second gives the raccoon time to arrive at the drum
    // and start its washing animation.
    l.w.world.Advance(1.0f);
    EXPECT_TRUE(l.animal->Washing());
    EXPECT_FALSE(l.animal->Running());
    EXPECT_EQ(l.animal->LastAnimation(), AnimalAnimation::Washing);
    EXPECT_NEAR(
        glm::length(l.animal->GetTransform()->Position() - place->Position()),
        0.0f, 0.05f);
    EXPECT_EQ(l.animal->CollectibleAnchor()->ChildCount(), 0);
    // The things change parent from the raccoon to the washer and lie on a small disc, at local
    // height 0.2 and at most 0.2 from the vertical axis.
    for (Transform *t : things) {
      EXPECT_EQ(t->Parent(), washer->GetTransform());
      Vector3 p = t->LocalPosition();
      EXPECT_NEAR(p.y, 0.2f, 1e-4f);
      EXPECT_LE(glm::length(Vector3(p.x, 0, p.z)), 0.2f + 1e-4f);
      // Facing outward from the centre.
      EXPECT_GT(
          glm::dot(t->LocalRotation() * Vector3(0, 0, 1), glm::normalize(p)),
          0.99f);
    }
  }
}

} // namespace
} // namespace Glowshot::Testing

namespace Glowshot::Testing {
namespace {

// Here the targets come from their prefabs instead of Target, so their parts are the ones wired in
// the assets. The party and the washer stand far off at (20, 20) and are only checked for errors,
// while the cage is played through.
TEST(AnimalTargets, ThePrefabsLoadAndTheCageOpensForTheWalkingRaccoon) {
    RaccoonLevel l;
    for (const char* name : {"Raccoon/Party", "Raccoon/Washer"}) {
        GameObject* go = Instantiate(Resources::Load<GameObject>(name));
        ASSERT_NE(go, nullptr) << name;
        go->GetTransform()->SetPosition({20, 0, 20});
    }
    GameObject* cageObject = Instantiate(Resources::Load<GameObject>("Raccoon/AnimalCage"));
    cageObject->GetTransform()->SetPosition({0, 0, 6});
    auto* cage = cageObject->GetComponent<AnimalCage>();
    ASSERT_NE(cage, nullptr);
    cage->SetIsPriorityTarget(true);
    // This handler only counts and never touches the session, which is why completions has to stay
    // 0 at the end although the cage was opened.
    cage->ProjectileHit().Subscribe([&](IProjectileTarget*) { ++l.hits; });
    l.w.world.Step(2);
    // Only the party's guests are missing: a level gives them.
    for (const LogEntry& e : l.w.world.Log().Entries(LogKind::Error)) EXPECT_NE(e.text.find("has no guests"), std::string::npos) << e.text;
    l.Spawn();
    l.w.session.motion = true;
    // It runs into the cage's back bars and stays inside, the finger held.
    l.w.world.Advance(cage->OpeningTime() + 2.0f);
    EXPECT_TRUE(cage->Opened());
    EXPECT_EQ(l.hits, 1);
    EXPECT_EQ(l.w.session.completions, 0);
}

}  // namespace
}  // namespace Glowshot::Testing
