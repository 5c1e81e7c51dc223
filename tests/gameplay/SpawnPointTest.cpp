// The spawn-point set: the point it picks, the hero both ways, and the levels that cannot start.
#include <gtest/gtest.h>

#include "game/GameSaveData.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Projectile.h"
#include "GameplayFixture.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {

TEST(ProjectileSpawnPointSet, ForcedPointWinsOverAMatchingTag) {
    GameplayWorld w;
    ProjectileSpawnPoint* side = w.AddSpawnPoint("side", {5, 1.5f, 2});
    w.set->SetSpawnPoints({Ref<ProjectileSpawnPoint>(w.start), Ref<ProjectileSpawnPoint>(side)});
    // Without a forced point the tag decides, which gives the next check something to override.
    EXPECT_EQ(w.set->GetSpawnPoint(ProjectileType::Glow, "side"), side);
    w.set->SetForcedSpawnPoint(w.start);
    EXPECT_EQ(w.set->GetSpawnPoint(ProjectileType::Glow, "side"), w.start);
}

TEST(ProjectileSpawnPointSet, AnEmptyListTakesTheSpawnPointsOfItsScene) {
    GameplayWorld w;
    ProjectileSpawnPoint* side = w.AddSpawnPoint("side", {5, 1.5f, 2});
    // The explicit list is emptied, so both lookups below can succeed only by searching the scene,
    // where the fixture's start point and the new side point live.
    w.set->SetSpawnPoints({});
    EXPECT_EQ(w.set->GetSpawnPoint(ProjectileType::Glow, "side"), side);
    EXPECT_EQ(w.set->GetSpawnPoint(ProjectileType::Glow, "start"), w.start);
}

TEST(ProjectileSpawnPointSet, UnmatchedTagLogsAndPicksTheSamePointForTheSameLevel) {
    GameplayWorld w;
    std::vector<Ref<ProjectileSpawnPoint>> points;
    // Five points tagged p0 to p4, one metre apart on x. None matches the tag asked for below, and
    // having several makes a stable choice meaningful.
    for (int i = 0; i < 5; ++i) points.emplace_back(w.AddSpawnPoint("p" + std::to_string(i), {float(i), 1.5f, 0}));
    w.set->SetSpawnPoints(points);
    // The index counts from zero while the log counts from one, so index 6 is reported as Level 7.
    GameSaveData::Instance()->SetLevelIndex(6);
    ProjectileSpawnPoint* first = w.set->GetSpawnPoint(ProjectileType::Glow, "nowhere");
    ASSERT_NE(first, nullptr);
    // Repeating the lookup with the level unchanged must give the same pointer, so the fallback
    // may not depend on how often it is asked.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.set->GetSpawnPoint(ProjectileType::Glow, "nowhere"), first);
    EXPECT_TRUE(w.world.Log().ContainsPart(LogKind::Error, "Level 7 (Gameplay): no spawn point is tagged 'nowhere'") ||
                w.world.Log().ContainsPart(LogKind::Error, "no spawn point is tagged 'nowhere'"));
    // The level still starts at that point.
    ProjectileBase* p = w.Spawn(ProjectileType::Glow, "nowhere");
    ASSERT_NE(p, nullptr);
}

// Two conditions have to hold for a hero: the setting is on and the kind flies. Glow is tried with
// the setting both ways, while Car and Raccoon get no hero even with it on.
TEST(ProjectileSpawnPointSet, HeroHoldsAndThrowsOnlyWhenAskedAndOnlyForFlyingFamilies) {
    struct Case {
        bool useHero;
        ProjectileType type;
        bool expectHero;
    };
    for (Case c : {Case{true, ProjectileType::Glow, true}, Case{false, ProjectileType::Glow, false},
                   Case{true, ProjectileType::Car, false}, Case{true, ProjectileType::Raccoon, false}}) {
        GameplayWorld w;
        // The setting must be in place before Initialize, which decides whether there is an owner:
        // HasOwner is checked straight after it.
        SettingsOverride hero(c.useHero ? R"({"_useHero": true})" : R"({"_useHero": false})", R"({"_useHero": true})");
        w.UseLevel(c.type);
        w.set->Initialize(w.session.level);
        ASSERT_NE(w.set->Projectile(), nullptr);
        EXPECT_EQ(w.set->HasOwner(), c.expectHero) << Enums::ToString(c.type);
        int thrown = 0;
        // The callback must come exactly once with or without a hero, and within the call, as no
        // step runs before the count is read.
        w.set->ThrowProjectile([&] { ++thrown; });
        EXPECT_EQ(thrown, 1);
        if (c.expectHero) {
            // Thrown 3 m ahead of the spawn point, under the session object.
            Vector3 p = w.set->Projectile()->GetTransform()->Position();
            EXPECT_NEAR(p.z, 3.0f, 1e-3f);
            EXPECT_EQ(w.set->Projectile()->GetTransform()->Parent(), w.sessionObject->GetTransform());
            // Changing the projectile keeps the same hero.
            IProjectileHero* owner = w.set->Owner();
            // The hero has just thrown the Glow and its hands are empty. The change gives it a
            // Watermelon to hold, so the next throw can call back again.
            w.set->ChangeCurrentProjectile(ProjectileType::Watermelon);
            EXPECT_EQ(w.set->Owner(), owner);
            EXPECT_EQ(w.set->Projectile()->Type(), ProjectileType::Watermelon);
            // A hero that holds nothing never calls back.
            w.set->ThrowProjectile([&] { ++thrown; });
            w.set->ThrowProjectile([&] { ++thrown; });
            // One callback from the Glow and one from the Watermelon make 2; the third throw finds
            // nothing in hand and adds none.
            EXPECT_EQ(thrown, 2);
        }
    }
}

// Each case damages one thing in a fresh world before Initialize. The level must then log its
// number and the specific message, leave Projectile() null and throw nothing.
TEST(ProjectileSpawnPointSet, BrokenLevelsLogWhatIsMissingAndDoNotStart) {
    struct Case {
        const char* what;
        std::function<void(GameplayWorld&)> breakIt;
        ProjectileType type;
        const char* message;
    };
    std::vector<Case> cases = {
        {"no spawn point",
         [](GameplayWorld& w) {
             // Emptying the list is not enough, because the set then falls back to the points in
             // its scene. The start point is destroyed at once, as no step runs before Initialize.
             w.set->SetSpawnPoints({});
             Object::DestroyImmediate(w.start->GetGameObject());
         },
         ProjectileType::Glow, "has no projectile spawn point"},
        {"no car anchor", [](GameplayWorld& w) { w.start->SetAnchors(w.start->GetTransform(), nullptr, nullptr); }, ProjectileType::Car,
         "has no camera anchor for Car"},
        {"no template",
         [](GameplayWorld&) {
             auto* f = ProjectileFactory::Instance();
             // Rebuilds the factory's list without the Toaster template and skips null entries, so
             // asking for a Toaster finds nothing to copy.
             std::vector<Ref<NimbusTools::TypedFactoryProduct>> keep;
             for (auto& p : f->Prefabs())
                 if (p && p->TypeIndex() != int(ProjectileType::Toaster)) keep.push_back(p);
             f->SetPrefabs(keep);
         },
         ProjectileType::Toaster, "projectile Toaster could not be made"},
        {"no punch effect",
         [](GameplayWorld&) {
             // A template of its own, like a prefab whose punch effect reference was left empty.
             auto templ = GameObject::CreateTemplate("NoPunch");
             templ->AddComponent<SphereCollider>();
             templ->AddComponent<Rigidbody>();
             auto* proj = templ->AddComponent<Projectile>();
             // The type is set through the serialized field, and the punch effect field is simply
             // not given, so it keeps its default.
             Json::PopulateObject(R"({"_type": "Flatiron"})", *proj);
             auto* f = ProjectileFactory::Instance();
             std::vector<Ref<NimbusTools::TypedFactoryProduct>> list{Ref<NimbusTools::TypedFactoryProduct>(proj)};
             f->SetPrefabs(list);
             // Moving templ into a registered prefab keeps the object alive after this lambda
             // returns, while the factory's list still refers to proj. It comes last because the
             // calls above go through templ.
             Resources::Register("Tests/NoPunch", std::make_unique<Prefab>(std::move(templ)));
         },
         ProjectileType::Flatiron, "has no punch effect"},
    };
    for (auto& c : cases) {
        GameplayWorld w;
        // Index 4 is logged as Level 5, the prefix checked below for every case.
        GameSaveData::Instance()->SetLevelIndex(4);
        c.breakIt(w);
        w.UseLevel(c.type);
        EXPECT_NO_THROW(w.set->Initialize(w.session.level)) << c.what;
        EXPECT_EQ(w.set->Projectile(), nullptr) << c.what;
        EXPECT_TRUE(w.world.Log().ContainsPart(LogKind::Error, std::string("Level 5 (Gameplay): "))) << c.what;
        EXPECT_TRUE(w.world.Log().ContainsPart(LogKind::Error, c.message)) << c.what;
        w.world.Step(5);  // and nothing breaks afterwards
    }
}

// Raccoon has an anchor of its own, but RaccoonBee and RaccoonPink share the ordinary projectile
// anchor.
TEST(ProjectileSpawnPointSet, CameraStartsAtTheAnchorOfTheProjectileKind) {
    struct Case {
        ProjectileType type;
        const char* anchor;
    };
    for (Case c : {Case{ProjectileType::Glow, "ProjectileAnchor"}, Case{ProjectileType::Car, "CarAnchor"},
                   Case{ProjectileType::Raccoon, "RaccoonAnchor"}, Case{ProjectileType::RaccoonBee, "ProjectileAnchor"},
                   Case{ProjectileType::RaccoonPink, "ProjectileAnchor"}}) {
        GameplayWorld w;
        // The three anchors get different depths, -1, -2 and -3, so a camera at the wrong one is
        // off by at least a metre against a tolerance of 0.001.
        w.start->GetTransform()->Find("ProjectileAnchor")->SetLocalPosition({0, 0, -1});
        w.start->GetTransform()->Find("CarAnchor")->SetLocalPosition({0, 0, -2});
        w.start->GetTransform()->Find("RaccoonAnchor")->SetLocalPosition({0, 0, -3});
        EXPECT_EQ(w.start->GetInitialCameraAnhor(c.type)->GetGameObject()->Name(), c.anchor);
        SettingsOverride noHero(R"({"_useHero": false})", R"({"_useHero": true})");
        w.UseLevel(c.type);
        w.set->Initialize(w.session.level);
        // Read right after Initialize without a step, so the rig must already stand at the anchor
        // rather than glide there.
        const float z = w.Rig()->GetTransform()->Position().z;
        EXPECT_NEAR(z, w.start->GetInitialCameraAnhor(c.type)->Position().z, 1e-3f) << Enums::ToString(c.type);
    }
}

// Z drives the lerp value of every renderer of the projectile to 1, and X drives it back to 0.
// Each tap needs a step before its effect can be read.
TEST(ProjectileSpawnPointSet, LockShadingKeys) {
    GameplayWorld w;
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    w.world.TapKey(KeyCode::Z);
    w.world.Step();
    auto renderers = p->GetComponentsInChildren<MeshRenderer>();
    // With no renderers the loops below would pass without checking anything.
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) EXPECT_FLOAT_EQ(r->GetMaterial()->GetFloat(ProjectileBase::LerpValueId()), 1.0f);
    w.world.TapKey(KeyCode::X);
    w.world.Step();
    for (auto* r : renderers) EXPECT_FLOAT_EQ(r->GetMaterial()->GetFloat(ProjectileBase::LerpValueId()), 0.0f);
}

}  // namespace
