// What the target kinds cost: 20 ragdolls falling at once (one physics step), a chain of ten
// explodables set off by one hit, the radar's frame with ten markers (time and allocations), and
// baking the star trail's navigation mesh for the largest location (Forest).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "targets/Breakable.h"
#include "targets/Character.h"
#include "targets/Radar.h"

using namespace Engine;
using namespace Glowshot;

namespace {

GameObject* Ground(Vector3 size) {
    auto* g = GameObject::Create("Ground");
    // With the height of 1 that both callers pass, this centre puts the top of the floor at y = 0.
    g->GetTransform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
}

// Answers with constants, so no marker changes its state between timed frames, and hits and
// priority updates do nothing.
class MarkerTarget : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>&) override {}
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile*, Collider*) override {}
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Breakable; }
    bool Inactive() const override { return false; }
};

void BM_TwentyRagdollsFallingPhysicsStep(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Ground({60, 1, 60});
    auto* factory = GameObject::Create("People")->AddComponent<CharacterFactory>();
    std::vector<Ref<NimbusTools::TypedFactoryProduct>> prefabs;
    for (const char* kind : {"Characters/Boy", "Characters/Girl", "Characters/Man", "Characters/Woman"})
        prefabs.emplace_back(Resources::Load<Character>(kind));
    factory->SetPrefabs(prefabs);
    std::vector<Character*> people;
    for (int i = 0; i < 20; ++i) {
        auto* pose = GameObject::Create("Pose");
        // Five columns and four rows, 2 units apart: i = 7 is column 2, row 1, so x = 0 and z = 2.
        pose->GetTransform()->SetPosition({float(i % 5) * 2.0f - 4.0f, 0, float(i / 5) * 2.0f});
        people.push_back(Character::Create(static_cast<CharacterType>(i % 4), pose->GetTransform(), "p"));
    }
    world.Step();
    // One step runs before the hit and one after it, which keeps first-frame work out of the timed
    // loop.
    for (Character* c : people) c->OnProjectileEnter(nullptr, nullptr);
    world.Step();
    const float dt = Time::FixedDeltaTime();
    for (auto _ : state) Physics::Simulate(dt);  // the first 1.5 s of the fall: every body awake
    // Uses the first character's part count for all 20, so the total relies on the four kinds
    // having equally many parts.
    state.counters["bodies"] = double(people.size() * people.front()->Parts().size());
}
// The count is fixed because each iteration carries the same fall further; a count chosen by the
// library could run on past the landing.
BENCHMARK(BM_TwentyRagdollsFallingPhysicsStep)->Unit(benchmark::kMillisecond)->Iterations(90);

void BM_ChainOfTenExplodables(benchmark::State& state) {
    Testing::HeadlessWorld world;
    Ground({80, 1, 20});
    int exploded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Explodable*> chain;
        for (int i = 0; i < 10; ++i) {
            auto* go = GameObject::Create("Drum");
            go->GetTransform()->SetPosition({float(i) * 2.5f - 12.0f, 0.6f, 0});
            auto* body = GameObject::Create("Body", go->GetTransform());
            body->AddComponent<BoxCollider>();
            std::vector<Ref<Rigidbody>> shards;
            for (int s = 0; s < 4; ++s) {
                auto* shard = GameObject::Create("Shard", go->GetTransform());
                // The two bits of s pick the corner: s = 1 gives (0.2, -0.3), s = 2 gives (-0.2,
                // 0.3). With the size below, that leaves gaps of 0.05 across and 0.1 up between
                // shards.
                shard->GetTransform()->SetLocalPosition({s % 2 ? 0.2f : -0.2f, s / 2 ? 0.3f : -0.3f, 0});
                shard->AddComponent<BoxCollider>()->SetSize({0.35f, 0.5f, 0.7f});
                shards.emplace_back(shard->AddComponent<Rigidbody>());
            }
            auto* e = go->AddComponent<Explodable>();
            e->SetParts(body, shards);
            e->SetExplosion(3.0f, 8.0f);
            chain.push_back(e);
        }
        // No world step runs in this benchmark, so physics is given the poses set above here,
        // before the hit.
        Physics::SyncTransforms();
        Collider* first = chain.front()->Body()->GetComponent<Collider>();
        state.ResumeTiming();
        // The count below follows with no step in between, so it reaches 10 only if the whole
        // chain goes off inside this call.
        chain.front()->OnProjectileEnter(nullptr, first);
        state.PauseTiming();
        exploded = 0;
        for (Explodable* e : chain) exploded += e->Used() ? 1 : 0;
        // Body and shards are children of the drum and go with it, so the next chain starts on
        // empty ground.
        for (Explodable* e : chain) Object::DestroyImmediate(e->GetGameObject());
        state.ResumeTiming();
    }
    state.counters["exploded"] = exploded;
}
BENCHMARK(BM_ChainOfTenExplodables)->Unit(benchmark::kMicrosecond);

void BM_RadarFrameWithTenMarkers(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* area = GameObject::Create("RadarArea", canvas->GetTransform());
    auto* rect = area->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    auto* radar = area->AddComponent<Radar>();
    GameObject::Create("Markers")->AddComponent<RadarTargetFactory>()->SetPrefabs(
        {Ref<NimbusTools::TypedFactoryProduct>(Resources::Load<RadarTarget>("Targets/RadarTarget"))});
    world.Step();
    for (int i = 0; i < 10; ++i) {
        auto* go = GameObject::Create("T");
        go->GetTransform()->SetPosition({float(i) - 5.0f, 0, 10.0f + float(i)});
        go->AddComponent<BoxCollider>();
        radar->AddTarget(go->AddComponent<MarkerTarget>());
    }
    world.Step(2);
    const std::uint64_t before = AllocationCounter::ThreadCount();
    // Called directly, so the rest of the engine's frame is left out of both the time and the
    // allocation count.
    for (auto _ : state) radar->LateUpdate();
    state.counters["allocs_per_frame"] = double(AllocationCounter::ThreadCount() - before) / double(state.iterations());
}
BENCHMARK(BM_RadarFrameWithTenMarkers)->Unit(benchmark::kMicrosecond);

void BM_TrailBakeOfTheLargestLocation(benchmark::State& state) {
    Testing::HeadlessWorld world;
    world.LoadScene("Forest");
    world.Step();
    auto* surfaceGo = GameObject::Create("GroundSurface");
    auto* surface = surfaceGo->AddComponent<NavMeshSurface>();
    surface->SetCollectObjects(CollectObjects::All);
    surface->SetUseGeometry(NavMeshCollectGeometry::PhysicsColliders);
    for (auto _ : state) surface->BuildNavMesh();
    // Stays 0 when the build left no mesh data, which tells an empty bake from a fast one.
    state.counters["polygons"] = surface->GetNavMeshData() ? surface->GetNavMeshData()->PolygonCount() : 0;
}
BENCHMARK(BM_TrailBakeOfTheLargestLocation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
