// Cost of a physics step through our layer against raw Bullet stepping the same bodies, the cost of
// a ragdoll, and the worst frame of a pile after a stall.
//
// The layer and raw Bullet are stepped alternately, one step each, in the same run from the same
// start, so both see the same phase of the pile and the same machine noise; the printed ratio is
// the ratio of the medians of their step times. Two piles: one falling and settling (a 12 s fall),
// and one resting on the ground that falls asleep (so the cost of sleeping bodies is measured too).
// Allocations per step of the layer come from a counting operator new in this program.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/HeadlessWorld.h"


using namespace Engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kPileSteps = 600;  // 12 s: the fall and the settling pile
constexpr int kRestingSteps = 600;  // the resting pile: asleep after about 2 s, then sleeping
constexpr int kBodies = 500;

std::map<std::string, double>& Figures() {
    static std::map<std::string, double> m;
    return m;
}

/// One body of a pile: kind 0 box, 1 sphere, 2 capsule; sizes vary a little, deterministically.
struct PileBody {
    int kind;
    Vector3 position;
    float size;
};

/// Five layers of a 10 x 10 grid dropped onto the ground.
std::vector<PileBody> FallingPile() {
    std::vector<PileBody> out;
    for (int i = 0; i < kBodies; ++i) {
        int layer = i / 100, cell = i % 100;
        float x = (cell % 10 - 4.5f) * 1.3f + (layer % 2) * 0.3f;
        float z = (cell / 10 - 4.5f) * 1.3f;
        out.push_back({i % 3, {x, 2.0f + layer * 1.5f, z}, 0.35f + 0.1f * float((i * 7) % 5) / 4.0f});
    }
    return out;
}

/// Boxes and spheres side by side just above the ground: they land, settle and go to sleep.
std::vector<PileBody> RestingPile() {
    std::vector<PileBody> out;
    for (int i = 0; i < kBodies; ++i) {
        float size = 0.35f + 0.1f * float((i * 7) % 5) / 4.0f;
        float x = (i % 25 - 12) * 1.2f, z = (i / 25 - 10) * 1.2f;
        out.push_back({(i % 2), {x, size + 0.01f, z}, size});
    }
    return out;
}

/// Counts contacts, so the event path is exercised too.
class ContactCounter : public Behaviour {
public:
    int contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
    void OnCollisionStay(const Collision&) override { ++contacts; }
};

void BuildPile(const std::vector<PileBody>& pile, bool listeners) {
    auto* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    for (const PileBody& s : pile) {
        auto* go = GameObject::Create("Body");
        go->GetTransform()->SetPosition(s.position);
        go->AddComponent<Rigidbody>()->SetMass(s.size * 4);
        if (s.kind == 0) {
            go->AddComponent<BoxCollider>()->SetSize(Vector3(s.size * 2));
        } else if (s.kind == 1) {
            go->AddComponent<SphereCollider>()->SetRadius(s.size);
        } else {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(s.size * 0.6f);
            c->SetHeight(s.size * 3);
        }
        if (listeners) go->AddComponent<ContactCounter>();
    }
}

/// The same pile in a bare Bullet world with the layer's default surfaces.
class RawPile {
public:
    explicit RawPile(const std::vector<PileBody>& pile)
        : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
        _world.setGravity(btVector3(0, -9.81f, 0));
        // Same surfaces as the layer's defaults: friction 0.6 per contact, the same drag.
        const float friction = std::sqrt(0.6f);
        auto ground = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
        auto groundObject = std::make_unique<btCollisionObject>();
        groundObject->setCollisionShape(ground.get());
        groundObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        groundObject->setFriction(friction);
        _world.addCollisionObject(groundObject.get());
        _shapes.push_back(std::move(ground));
        _objects.push_back(std::move(groundObject));
        for (const PileBody& s : pile) {
            std::unique_ptr<btCollisionShape> shape;
            if (s.kind == 0) {
                auto box = std::make_unique<btBoxShape>(btVector3(s.size, s.size, s.size));
                box->setMargin(std::min(0.04f, s.size * 0.2f));
                shape = std::move(box);
            } else if (s.kind == 1) {
                shape = std::make_unique<btSphereShape>(s.size);
            } else {
                float r = s.size * 0.6f;
                shape = std::make_unique<btCapsuleShape>(r, std::max(s.size * 3 - 2 * r, 0.0f));
            }
            float mass = s.size * 4;
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(s.position.x, s.position.y, s.position.z));
            info.m_friction = friction;
            info.m_angularDamping = 1.0f - std::exp(-0.05f);
            auto body = std::make_unique<btRigidBody>(info);
            _world.addRigidBody(body.get());
            _shapes.push_back(std::move(shape));
            _objects.push_back(std::move(body));
        }
    }
    ~RawPile() {
        for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) {
            if (auto* rb = btRigidBody::upcast(it->get()))
                _world.removeRigidBody(rb);
            else
                _world.removeCollisionObject(it->get());
        }
    }
    void Step() { _world.stepSimulation(kStep, 0, kStep); }
    int Sleeping() const {
        int n = 0;
        for (auto& o : _objects) n += o->getActivationState() == ISLAND_SLEEPING;
        return n;
    }

private:
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Fn>
double Micros(Fn&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

/// Steps the layer and raw Bullet alternately over the same pile and records the medians.
void Alternate(benchmark::State& state, const std::vector<PileBody>& pile, int steps, bool listeners, const std::string& key) {
    for (auto _ : state) {
        Testing::HeadlessWorld world;
        BuildPile(pile, listeners);
        Physics::SyncTransforms();
        RawPile raw(pile);
        std::vector<double> ours, bare;
        ours.reserve(steps);
        bare.reserve(steps);
        std::uint64_t allocations = 0;
        for (int i = 0; i < steps; ++i) {
            // Alternate which goes first too, so neither always runs on a warm cache.
            if (i % 2 == 0) bare.push_back(Micros([&] { raw.Step(); }));
            std::uint64_t before = Engine::AllocationCounter::Count();
            ours.push_back(Micros([&] { Physics::Simulate(kStep); }));
            if (i >= steps / 2) allocations += Engine::AllocationCounter::Count() - before;
            if (i % 2 == 1) bare.push_back(Micros([&] { raw.Step(); }));
        }
        double o = Median(ours), r = Median(bare);
        auto& f = Figures();
        f[key + ".ours"] = o;
        f[key + ".raw"] = r;
        f[key + ".allocs"] = double(allocations) / double(steps - steps / 2);
        f[key + ".rawAsleep"] = raw.Sleeping();
        state.counters["ours_us"] = o;
        state.counters["raw_us"] = r;
        state.counters["ratio"] = o / r;
        state.counters["allocs_per_step"] = f[key + ".allocs"];
    }
}

void BM_FallingPile(benchmark::State& state) { Alternate(state, FallingPile(), kPileSteps, false, "falling"); }
void BM_FallingPileWithContactListeners(benchmark::State& state) { Alternate(state, FallingPile(), kPileSteps, true, "listeners"); }
void BM_RestingPileFallsAsleep(benchmark::State& state) { Alternate(state, RestingPile(), kRestingSteps, false, "resting"); }

/// Frames of the game loop over the falling pile, one of them after a 0.5 s stall (a hitch):
/// how long that frame takes depends on how many fixed steps it is allowed to catch up.
void BM_PileFrameAfterStall(benchmark::State& state) {
    for (auto _ : state) {
        Testing::HeadlessWorld world;
        BuildPile(FallingPile(), false);
        world.Step(30);
        std::vector<double> frames;
        for (int i = 0; i < 60; ++i) frames.push_back(Micros([&] { world.GetRuntime().RunFrame(1.0f / 60.0f); }));
        double stalled = Micros([&] { world.GetRuntime().RunFrame(0.5f); });
        double next = Micros([&] { world.GetRuntime().RunFrame(1.0f / 60.0f); });
        Figures()["stall.frame"] = Median(frames);
        Figures()["stall.worst"] = std::max(stalled, next);
        state.counters["median_frame_us"] = Median(frames);
        state.counters["stalled_frame_us"] = stalled;
    }
}

GameObject* Part(const std::string& name, Transform* parent, const Vector3& position, float radius, float length, int axis, float mass) {
    auto* go = GameObject::Create(name, parent);
    go->GetTransform()->SetPosition(position);
    go->AddComponent<Rigidbody>()->SetMass(mass);
    auto* c = go->AddComponent<CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(length);
    c->SetDirection(axis);
    return go;
}

template <class J>
J* Connect(GameObject* child, GameObject* parent, const Vector3& anchor, const Vector3& axis) {
    auto* j = child->AddComponent<J>();
    j->SetConnectedBody(parent->GetComponent<Rigidbody>());
    j->SetAnchor(anchor);
    j->SetAxis(axis);
    return j;
}

/// 11 bodies, 10 joints (cone-twist at hips, shoulders, neck and spine; hinges at elbows and knees).
void BM_Ragdoll_11Bodies10Joints(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    auto* hips = Part("Hips", nullptr, {0, 1.5f, 0}, 0.12f, 0.3f, 0, 3);
    auto* spine = Part("Spine", hips->GetTransform(), {0, 1.82f, 0}, 0.14f, 0.45f, 1, 3);
    auto* head = Part("Head", spine->GetTransform(), {0, 2.16f, 0}, 0.12f, 0.24f, 1, 1);
    Connect<CharacterJoint>(spine, hips, {0, -0.2f, 0}, {0, 1, 0});
    Connect<CharacterJoint>(head, spine, {0, -0.14f, 0}, {0, 1, 0});
    int joints = 2, bodies = 3;
    for (float side : {-1.0f, 1.0f}) {
        auto* arm = Part("Arm", spine->GetTransform(), {side * 0.33f, 1.95f, 0}, 0.06f, 0.3f, 0, 1);
        auto* forearm = Part("Forearm", arm->GetTransform(), {side * 0.63f, 1.95f, 0}, 0.05f, 0.3f, 0, 0.8f);
        auto* thigh = Part("Thigh", hips->GetTransform(), {side * 0.1f, 1.15f, 0}, 0.08f, 0.45f, 1, 2);
        auto* calf = Part("Calf", thigh->GetTransform(), {side * 0.1f, 0.72f, 0}, 0.06f, 0.42f, 1, 1.5f);
        Connect<CharacterJoint>(arm, spine, {-side * 0.16f, 0, 0}, {side, 0, 0});
        auto* elbow = Connect<HingeJoint>(forearm, arm, {-side * 0.15f, 0, 0}, {0, 1, 0});
        elbow->SetUseLimits(true);
        elbow->SetLimits({-100, 0, 0});
        Connect<CharacterJoint>(thigh, hips, {0, 0.23f, 0}, {0, -1, 0});
        auto* knee = Connect<HingeJoint>(calf, thigh, {0, 0.21f, 0}, {1, 0, 0});
        knee->SetUseLimits(true);
        knee->SetLimits({0, 120, 0});
        joints += 4;
        bodies += 4;
    }
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
    Physics::SyncTransforms();
    hips->GetComponent<Rigidbody>()->SetVelocity({0, 2, 4});
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Physics::Simulate(kStep);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    Figures()["ragdoll"] = total / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_FallingPile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FallingPileWithContactListeners)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestingPileFallsAsleep)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PileFrameAfterStall)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ragdoll_11Bodies10Joints)->Iterations(3000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& f = Figures();
    auto pile = [&](const char* key, const char* what) {
        std::string k = key;
        if (!f.count(k + ".ours")) return;
        std::printf("%s: raw Bullet %.1f us/step, our layer %.1f us/step (medians), ratio %.2f, %.1f allocations per step\n", what,
                    f[k + ".raw"], f[k + ".ours"], f[k + ".ours"] / f[k + ".raw"], f[k + ".allocs"]);
    };
    std::printf("\n");
    pile("falling", "Falling pile of 500 bodies, 600 steps");
    pile("listeners", "The same with a contact listener on every body");
    pile("resting", "Resting pile of 500 bodies falling asleep, 600 steps");
    if (f.count("resting.rawAsleep")) std::printf("  (%d of %d raw bodies asleep at the end)\n", int(f["resting.rawAsleep"]), kBodies);
    if (f.count("stall.worst"))
        std::printf("Falling pile in the game loop: median frame %.2f ms, worst frame after a 0.5 s stall %.2f ms\n", f["stall.frame"] / 1000,
                    f["stall.worst"] / 1000);
    if (f.count("ragdoll")) std::printf("Ragdoll (11 bodies, 10 joints): %.1f us/step\n", f["ragdoll"]);
    return 0;
}
