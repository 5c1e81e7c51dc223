// Particle systems: emission, the stopped state and its notice, children, stop actions.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// Gives a system with known numbers: one second of emission at 20 particles a second, each living
// half a second, and a fixed seed so that runs repeat. It comes back stopped and empty, so a test
// can subscribe to Stopped() or change modules before it calls Play(). The HeadlessWorld has to
// exist first.
ParticleSystem* MakeSystem(const char* name = "Fx", Transform* parent = nullptr, bool loop = false) {
    auto* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // played on enable
    auto& m = ps->Main();
    m.loop = loop;
    m.duration = 1.0f;
    m.startLifetime = MinMaxFloat(0.5f);
    m.startSpeed = MinMaxFloat(1.0f);
    ps->Emission().rateOverTime = MinMaxFloat(20.0f);
    ps->SetRandomSeed(1);
    return ps;
}
}  // namespace

TEST(ParticleSystem, OneShotStopsOnceItsLastParticleDies) {
    Testing::HeadlessWorld world;
    ParticleSystem* ps = MakeSystem();
    int stops = 0;
    ps->Stopped() += [&] { ++stops; };
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    world.Advance(0.5f);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_GT(ps->ParticleCount(), 0);
    // The clock is now at 1.1 s. Particles born shortly before 1.0 s live until nearly 1.5 s, so
    // the system still plays and has not sent its notice.
    world.Advance(0.6f);  // past the duration: no more emission, particles still flying
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(stops, 0);
    // The clock reaches 1.7 s, beyond the 1.0 + 0.5 s at which the last particle can still be
    // alive.
    world.Advance(0.6f);  // past the last particle's lifetime
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_EQ(stops, 1);
    world.Advance(1.0f);
    EXPECT_EQ(stops, 1) << "the notice comes once per stop";
}

TEST(ParticleSystem, LoopingSystemStopsAfterStop) {
    Testing::HeadlessWorld world;
    ParticleSystem* ps = MakeSystem("Loop", nullptr, true);
    int stops = 0;
    ps->Stopped() += [&] { ++stops; };
    ps->Play();
    // Three times the duration, so emission can only still be on because of the loop flag.
    world.Advance(3.0f);
    EXPECT_TRUE(ps->IsEmitting()) << "a loop keeps going";
    EXPECT_GT(ps->ParticleCount(), 0);
    ps->Stop();
    // A plain Stop() lets flying particles finish; 0.6 s outlasts their lifetime of 0.5 s.
    world.Advance(0.6f);
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_EQ(stops, 1);

    // Clearing while stopping stops at once.
    ps->Play();
    // Shorter than one lifetime, so particles are still alive here and the zero count below comes
    // from clearing, not from age.
    world.Advance(0.3f);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_EQ(ps->ParticleCount(), 0);
    // No step lies between Stop() and this check: with clearing, the notice is sent during the
    // call itself.
    EXPECT_EQ(stops, 2);
}

TEST(ParticleSystem, BurstsEmitAndEmitAddsAtOnce) {
    Testing::HeadlessWorld world;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = MinMaxFloat(0.0f);
    // A burst reads as time, count, cycles, interval. The first gives 12 at the start; the second
    // gives 5 at 0.2 s and 5 again at 0.3 s, so 12 + 5 + 5 = 22.
    ps->Emission().bursts = {{0.0f, 12}, {0.2f, 5, 2, 0.1f}};
    // Long enough that no particle dies during the test, which keeps the counts exact.
    ps->Main().startLifetime = MinMaxFloat(5.0f);
    ps->Play();
    world.Step();
    EXPECT_EQ(ps->ParticleCount(), 12);
    world.Advance(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 22);
    ps->Emit(3);
    EXPECT_EQ(ps->ParticleCount(), 25);
    // From 25 there is room for one more, so of the five asked for below one is added.
    ps->Main().maxParticles = 26;
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 26) << "never above the maximum";
}

TEST(ParticleSystem, ChildrenFollowPlayStopAndClear) {
    Testing::HeadlessWorld world;
    ParticleSystem* parent = MakeSystem("Parent");
    ParticleSystem* child = MakeSystem("Child", parent->GetTransform());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    world.Advance(0.3f);
    EXPECT_GT(child->ParticleCount(), 0);
    parent->Clear();
    EXPECT_EQ(child->ParticleCount(), 0);
    parent->Stop(false);
    EXPECT_TRUE(child->IsEmitting()) << "without children only the parent stops";
    // The parent was already stopped by the call above, yet a second Stop() must still reach the
    // child.
    parent->Stop();
    EXPECT_FALSE(child->IsEmitting());
}

TEST(ParticleSystem, StopActionsAct) {
    Testing::HeadlessWorld world;
    ParticleSystem* disable = MakeSystem("Disable");
    disable->Main().stopAction = ParticleSystemStopAction::Disable;
    ParticleSystem* destroy = MakeSystem("Destroy");
    destroy->Main().stopAction = ParticleSystemStopAction::Destroy;
    GameObject* disabledGo = disable->GetGameObject();
    // A Ref can be asked about an object that is gone; a raw pointer to the destroyed object could
    // not be used after the advance.
    Ref<GameObject> destroyed(destroy->GetGameObject());
    disable->Play();
    destroy->Play();
    // Longer than the 1.5 s both systems need to run out, since a stop action waits for the full
    // stop.
    world.Advance(2.0f);
    EXPECT_FALSE(disabledGo->ActiveSelf());
    EXPECT_TRUE(destroyed.IsMissing());
}

TEST(ParticleSystem, StartValuesAndGravityShapeTheMotion) {
    Testing::HeadlessWorld world;
    ParticleSystem* ps = MakeSystem();
    ps->Emission().rateOverTime = MinMaxFloat(0.0f);
    ps->Shape().shapeType = ParticleShapeType::Cone;
    // With no angle and no radius the cone shrinks to a single line, so direction and start point
    // do not depend on random numbers.
    ps->Shape().angle = 0;
    ps->Shape().radius = 0;
    ps->Shape().rotation = {-90, 0, 0};  // the cone opens upwards
    ps->Main().startSpeed = MinMaxFloat(4.0f);
    ps->Main().gravityModifier = 1.0f;
    ps->Main().startLifetime = MinMaxFloat(10.0f);
    // Emit works on a system that is not playing. With the rate at zero this stays the one
    // particle, so index 0 is safe to read throughout.
    ps->Emit(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 4.0f, 1e-4f);
    ps->Play();
    ps->Simulate(0.5f, false);
    // v = 4 - 9.81 t; the step is explicit Euler, so allow for its error.
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 4.0f - 9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(ps->Particles()[0].position.x, 0.0f, 1e-4f);
    // The exact height is 4 * 0.5 - 9.81 * 0.25 / 2 = 0.77; the lower bound leaves room for the
    // step error.
    EXPECT_GT(ps->Particles()[0].position.y, 0.5f);
}

TEST(ParticleSystem, ColourAndSizeOverLifetime) {
    Testing::HeadlessWorld world;
    ParticleSystem* ps = MakeSystem();
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color.keys = {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}};
    ps->SizeOverLifetime().enabled = true;
    ps->SizeOverLifetime().size.keys = {{0, 1}, {1, 3}};
    // A particle filled in by hand is enough, because ColorOf and SizeOf work from its fields and
    // the curves without the system playing.
    ParticleSystem::Particle p;
    p.lifetime = 2;
    p.age = 1;
    p.startSize = 2;
    p.startColor = Color{1, 1, 1, 1};
    // Age 1 of lifetime 2 is halfway along the keys, so green, blue and alpha have dropped from 1
    // to 0.5.
    EXPECT_EQ(ps->ColorOf(p), (Color{1, 0.5f, 0.5f, 0.5f}));
    // The curve gives 2 halfway between 1 and 3, and it multiplies the start size of 2.
    EXPECT_FLOAT_EQ(ps->SizeOf(p), 4.0f);
}
