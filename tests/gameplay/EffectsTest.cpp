// Effects made by type through the real effect factory, their sounds, and the grey material switch.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/DesaturatedRender.h"
#include "gameplay/JoystickTutorial.h"
#include "gameplay/Vfx.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "GameplayFixture.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {

TEST(CustomVfx, EveryTypePlaysParticlesAndASoundWhereItIsMade) {
    GameplayWorld w;
    for (CustomVfxType type : {CustomVfxType::FxDeath, CustomVfxType::FxPunch, CustomVfxType::FxExplosion, CustomVfxType::FxFire,
                               CustomVfxType::FxElectricityInWater, CustomVfxType::FxWaterImpact, CustomVfxType::FxCoinPickup}) {
        const Vector3 at{2, 1, 5};
        CustomVfx* vfx = CustomVfx::Create(type, at);
        ASSERT_NE(vfx, nullptr) << Enums::ToString(type);
        EXPECT_EQ(vfx->Type(), type);
        EXPECT_NEAR(glm::length(vfx->GetTransform()->Position() - at), 0.0f, 1e-4f);
        ASSERT_NE(vfx->MainSystem(), nullptr);
        ASSERT_NE(vfx->Source(), nullptr);
        EXPECT_NE(vfx->Source()->Clip(), nullptr) << Enums::ToString(type);
        // Six steps are about a tenth of a second: enough for the emitters to start, and short
        // enough that the sound has to be still playing.
        w.world.Step(6);
        int particles = 0;
        for (auto* ps : vfx->GetComponentsInChildren<ParticleSystem>()) particles += ps->ParticleCount();
        EXPECT_GT(particles, 0) << Enums::ToString(type);
        EXPECT_TRUE(vfx->Source()->IsPlaying()) << Enums::ToString(type);
        // Played effects stay in the level: the next one is a fresh copy.
        CustomVfx* second = CustomVfx::Create(type, at);
        EXPECT_NE(second, vfx);
    }
}

TEST(CustomVfx, NoneMakesNothingAndAMissingFactoryIsAnError) {
    {
        // The block ends this world, and its factory with it, before the bare one starts;
        // otherwise the second half could still find a factory.
        GameplayWorld w;
        const auto before = CustomVfxFactory::Instance()->ActiveProducts().size();
        EXPECT_EQ(CustomVfx::Create(CustomVfxType::None, {0, 0, 0}), nullptr);
        EXPECT_EQ(CustomVfxFactory::Instance()->ActiveProducts().size(), before);
    }
    Engine::Testing::HeadlessWorld bare;
    EXPECT_EQ(CustomVfx::Create(CustomVfxType::FxDeath, {0, 0, 0}), nullptr);
    // A missing factory returns null as None does, but also leaves an error in the log.
    EXPECT_TRUE(bare.Log().ContainsPart(LogKind::Error, "No effect factory"));
}

TEST(CustomVfx, EffectsSlowDownWithTheGameplayClock) {
    GameplayWorld w;
    CustomVfx* vfx = CustomVfx::Create(CustomVfxType::FxFire, {0, 1, 4});
    ASSERT_NE(vfx, nullptr);
    vfx->Clock()->SetLocalTimeScale(0.2f);
    // The effect hands its clock's scale to the particle system during a step, so both changes
    // need one before the speed is read.
    w.world.Step();
    EXPECT_NEAR(vfx->MainSystem()->Main().simulationSpeed, 0.2f, 1e-4f);
    vfx->Clock()->SetLocalTimeScale(1);
    w.world.Step();
    EXPECT_NEAR(vfx->MainSystem()->Main().simulationSpeed, 1.0f, 1e-4f);
}

TEST(DesaturatedRender, GreysOutOnlyWithTheSettingsSwitch) {
    for (bool use : {false, true}) {
        Engine::Testing::HeadlessWorld world;
        SettingsOverride grey(use ? R"({"_useDesaturatedMaterials": true})" : R"({"_useDesaturatedMaterials": false})",
                              R"({"_useDesaturatedMaterials": false})");
        Material* colour = Material::Create(Shader::Find("Glowshot/Lit"));
        Material* greyMat = Resources::Load<Material>("Materials/Effects/Desaturated");
        ASSERT_NE(greyMat, nullptr);
        GameObject* go = Primitives::Create(PrimitiveType::Cube, "Statue", nullptr, colour);
        // Kept inactive while the component is added and its fields are filled, so that it starts
        // up with _isDeferred already set. After activation the cube still wears its own material.
        go->SetActive(false);
        auto* d = go->AddComponent<DesaturatedRender>();
        Json::PopulateObject(R"({"_isDeferred": true, "_withChildren": true})", *d);
        go->SetActive(true);
        auto* r = go->GetComponent<MeshRenderer>();
        EXPECT_EQ(r->SharedMaterial(), colour);
        Json::PopulateObject(R"({"_desaturatedMaterial": null})", *d);
        // Records the material the renderer holds now, so it must come before ApplyMaterial;
        // afterwards the grey one would be taken as the base and HighlightTarget could not bring
        // the colour back.
        d->DefineBaseMaterial();
        EXPECT_EQ(d->BaseMaterial(), colour);
        d->ApplyMaterial(greyMat);
        // ApplyMaterial respects the switch: when it is off, the call leaves the renderer alone
        // even though a material is passed in.
        EXPECT_EQ(r->SharedMaterial(), use ? greyMat : colour);
        d->HighlightTarget();
        EXPECT_EQ(r->SharedMaterial(), colour);
    }
}

}  // namespace

namespace {

TEST(Vfx, StopCallbackRunsOnceAtTheNextStopNotice) {
    Engine::Testing::HeadlessWorld world;
    GameObject* go = GameObject::Create("Vfx");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Main().loop = false;
    ps->Main().duration = 0.2f;
    ps->Main().startLifetime = MinMaxFloat(0.2f);
    ps->Main().playOnAwake = false;
    // Five particles at time 0 living 0.2 seconds are gone well within the one second advanced
    // below, so a replay stops by itself.
    ps->Emission().bursts.push_back({0.0f, 5});
    auto* vfx = go->AddComponent<NimbusTools::Vfx>();
    go->SetActive(true);
    int stopped = 0, raised = 0;
    vfx->ParticleStopped.Subscribe([&] { ++raised; });
    vfx->Play();
    world.Step(2);
    vfx->Stop([&] { ++stopped; });
    world.Advance(1);
    EXPECT_EQ(stopped, 1);
    vfx->Play();
    world.Advance(1);
    EXPECT_EQ(stopped, 1);  // only once
    // The first notice follows Stop and runs its callback; the second comes when the replay runs
    // out and finds no callback left. The event fires for both.
    EXPECT_EQ(raised, 2);
}

TEST(JoystickTutorial, ShowsAndHidesAtOnceOrAnimatedOnRealTime) {
    Engine::Testing::HeadlessWorld world;
    GameObject* go = RectTransform::CreateUIObject("Hint");
    auto* hint = go->AddComponent<JoystickTutorial>();
    hint->SetActive(false, false);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, 0.0f);
    int shown = 0;
    hint->SetActive(true, false, [&] { ++shown; });
    // Without animation the callback runs before SetActive returns, with no step in between.
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, 1.0f);
    int hidden = 0;
    Time::SetTimeScale(0);  // real time: a paused game still animates the hint
    hint->SetActive(false, true, [&] { ++hidden; });
    EXPECT_EQ(hidden, 0);
    // 0.3 seconds has to outlast the hide animation, which ends by calling back and switching the
    // object off.
    world.Advance(0.3f);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(go->ActiveSelf());
    // The time scale is global, so it is put back for the tests that follow; the checks above are
    // EXPECTs and do not return early.
    Time::SetTimeScale(1);
}

}  // namespace
