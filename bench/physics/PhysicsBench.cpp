// Cost of a physics step through our layer against raw Bullet stepping the same bodies, and the
// cost of a ragdoll. Each benchmark runs a fixed number of steps from the same start, so both
// sides simulate the same pile; the ratio of the two means is printed at the end.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
constexpr int kBodies = 500;

std::map<std::string, double>& MeanMicros() {
    static std::map<std::string, double> m;
    return m;
}

/// One body of the pile: kind 0 box, 1 sphere, 2 capsule; sizes vary a little, deterministically.
struct PileBody {
    int kind;
    Vector3 position;
    float size;
};

std::vector<PileBody> PileBodies() {
    std::vector<PileBody> out;
    for (int i = 0; i < kBodies; ++i) {
        int layer = i / 100, cell = i % 100;
        float x = (cell % 10 - 4.5f) * 1.3f + (layer % 2) * 0.3f;
        float z = (cell / 10 - 4.5f) * 1.3f;
        out.push_back({i % 3, {x, 2.0f + layer * 1.5f, z}, 0.35f + 0.1f * float((i * 7) % 5) / 4.0f});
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

void BuildPile(bool listeners) {
    auto* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    for (const PileBody& s : PileBodies()) {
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

void RunOurs(benchmark::State& state, bool listeners, const char* key) {
    Testing::HeadlessWorld world;
    BuildPile(listeners);
    Physics::SyncTransforms();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Physics::Simulate(kStep);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    MeanMicros()[key] = total / double(state.iterations());
}

void BM_Pile_OurLayer(benchmark::State& state) { RunOurs(state, false, "ours"); }
void BM_Pile_OurLayerWithContactListeners(benchmark::State& state) { RunOurs(state, true, "ours+listeners"); }

void BM_Pile_RawBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Same surfaces as the layer's defaults: friction 0.6 per contact, the same drag.
    const float friction = std::sqrt(0.6f);
    auto ground = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
    auto groundObject = std::make_unique<btCollisionObject>();
    groundObject->setCollisionShape(ground.get());
    groundObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    groundObject->setFriction(friction);
    world.addCollisionObject(groundObject.get());
    shapes.push_back(std::move(ground));
    objects.push_back(std::move(groundObject));
    for (const PileBody& s : PileBodies()) {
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
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(body));
    }
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.stepSimulation(kStep, 0, kStep);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    MeanMicros()["raw"] = total / double(state.iterations());
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (auto* rb = btRigidBody::upcast(it->get()))
            world.removeRigidBody(rb);
        else
            world.removeCollisionObject(it->get());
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
    MeanMicros()["ragdoll"] = total / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_Pile_RawBullet)->Iterations(kPileSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pile_OurLayer)->Iterations(kPileSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pile_OurLayerWithContactListeners)->Iterations(kPileSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ragdoll_11Bodies10Joints)->Iterations(3000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& m = MeanMicros();
    if (m.count("raw") && m.count("ours")) {
        std::printf("\nPile of %d bodies, %d steps: raw Bullet %.1f us/step, our layer %.1f us/step, ratio %.2f\n", kBodies, kPileSteps, m["raw"],
                    m["ours"], m["ours"] / m["raw"]);
        if (m.count("ours+listeners"))
            std::printf("With a contact listener on every body: %.1f us/step, ratio %.2f\n", m["ours+listeners"], m["ours+listeners"] / m["raw"]);
    }
    if (m.count("ragdoll")) std::printf("Ragdoll (11 bodies, 10 joints): %.1f us/step\n", m["ragdoll"]);
    return 0;
}
