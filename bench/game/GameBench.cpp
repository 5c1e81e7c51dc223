// The two costs the game pays most often outside drawing: writing the saved progress (after every
// currency change, durable in SQLite) and taking a pooled product from a warmed-up factory (every
// effect, pick-up and radar marker). Allocation counts come from a counting operator new.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameDataManager.h"
#include "game/GameSaveData.h"
#include "game/KeyValueGameDataStorage.h"
#include "util/TypedFactory.h"


using namespace Engine;
using namespace Glowshot;

namespace {
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char name[] = "/tmp/glowshot-game-bench-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Progress of a player some way into the game: both balances, several owned projectiles.
GameSaveData* PlayedSave() {
    GameSaveData* save = GameSaveData::Instance();
    save->SetCurrency(GameSaveData::MoneySlot, 1250, "");
    save->SetCurrency(GameSaveData::StarsSlot, 430, "");
    for (ProjectileType t : {ProjectileType::Watermelon, ProjectileType::Toaster, ProjectileType::Cake}) {
        save->MakeAvailableProjectile(t);
        save->UnlockProjectile(t, "result", 2);
        save->SetCurrentProjectile(t);
    }
    save->SetLevelIndex(37);
    return save;
}
}  // namespace

// One save as IncStars makes it: serialize, then one durable SQLite transaction.
static void BM_SaveProgressDurable(benchmark::State& state) {
    TempDir dir;
    RuntimeOptions options = Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir.path.string();
    options.memoryStore = false;
    Testing::HeadlessWorld world(options);
    GameSaveData* save = PlayedSave();
    auto& manager = NimbusTools::GameDataManager::Instance();
    int level = 0;
    for (auto _ : state) {
        save->SetLevelIndex(++level);  // a new text each time, so the store really writes
        benchmark::DoNotOptimize(manager.Save("GameSaveData"));
    }
    state.counters["bytes"] = static_cast<double>(NimbusTools::KeyValueGameDataStorage::ToText(*save).size());
}
BENCHMARK(BM_SaveProgressDurable)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same save into the in-memory store: the serializer's share of the cost.
static void BM_SaveProgressInMemory(benchmark::State& state) {
    Testing::HeadlessWorld world;
    GameSaveData* save = PlayedSave();
    auto& manager = NimbusTools::GameDataManager::Instance();
    int level = 0;
    for (auto _ : state) {
        save->SetLevelIndex(++level);
        benchmark::DoNotOptimize(manager.Save("GameSaveData"));
    }
}
BENCHMARK(BM_SaveProgressInMemory)->Unit(benchmark::kMicrosecond);

namespace {
class BenchProduct : public NimbusTools::TypedFactoryProduct {};
class BenchFactory : public NimbusTools::TypedFactory<BenchFactory, BenchProduct> {};
}  // namespace
ENGINE_COMPONENT(BenchProduct)
ENGINE_COMPONENT(BenchFactory)

// A warmed-up factory hands out a pooled product and takes it back.
static void BM_CreatePooledProduct(benchmark::State& state) {
    Testing::HeadlessWorld world;
    std::vector<std::unique_ptr<GameObject>> templates;
    std::vector<Ref<NimbusTools::TypedFactoryProduct>> prefabs;
    for (int type = 0; type < 8; ++type) {
        templates.push_back(GameObject::CreateTemplate("Product"));
        auto* product = templates.back()->AddComponent<BenchProduct>();
        product->SetTypeIndex(type);
        prefabs.emplace_back(product);
    }
    auto* factory = GameObject::Create("Factory")->AddComponent<BenchFactory>();
    factory->SetPrefabs(prefabs);
    // Warm up: a few products of every type are pooled.
    std::vector<BenchProduct*> warm;
    for (int i = 0; i < 32; ++i) warm.push_back(factory->Create(i % 8));
    for (auto* p : warm) p->Destroy();

    std::size_t createAllocations = 0, returnAllocations = 0;
    for (auto _ : state) {
        const std::size_t a0 = Engine::AllocationCounter::Count();
        BenchProduct* p = factory->Create(5);
        const std::size_t a1 = Engine::AllocationCounter::Count();
        p->Destroy();
        const std::size_t a2 = Engine::AllocationCounter::Count();
        createAllocations += a1 - a0;
        returnAllocations += a2 - a1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_create"] = static_cast<double>(createAllocations) / n;
    state.counters["allocs_per_return"] = static_cast<double>(returnAllocations) / n;
}
BENCHMARK(BM_CreatePooledProduct)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
