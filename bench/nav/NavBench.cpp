// Navigation costs of a typical level: baking a 50 x 50 m floor with 40 obstacles, and one path
// query across it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/nav/NavMesh.h"

using namespace Engine;

namespace {

// Builds a floor with box obstacles and times baking it, finding a path across it and sampling a
// position on it. The generator starts from a fixed seed, so the benchmarks share one layout. The
// two query benchmarks bake before their loop, register the data with NavMesh and remove it before
// its owner goes out of scope.
std::vector<NavMeshBuildSource> Level() {
    std::vector<NavMeshBuildSource> sources;
    // Centred at y = -0.5 and 1 m thick, so the walkable top lies at y = 0.
    sources.push_back(NavMeshBuildSource::Box(Matrix4x4(1.0f), {0, -0.5f, 0}, {50, 1, 50}));
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 fit a float exactly, so the result is at least 0 and
        // always below 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 40; ++i) {
        // Obstacles 1-4 m wide, 1-3 m tall, spread over the floor away from the two corners.
        Vector3 size(1 + 3 * next(), 1 + 2 * next(), 1 + 3 * next());
        // Centres stay within 20 m and half widths within 2 m, so no box reaches past 22 m and the
        // path's ends at 23 m stay clear. Half the height as y stands the box on the floor.
        Vector3 at(-20 + 40 * next(), size.y * 0.5f, -20 + 40 * next());
        sources.push_back(NavMeshBuildSource::Box(Matrix4x4(1.0f), at, size));
    }
    return sources;
}

void BM_BakeLevel50x50With40Obstacles(benchmark::State& state) {
    auto sources = Level();
    NavMeshBuildSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        auto data = NavMeshData::Bake(sources, settings);
        polygons = data->PolygonCount();
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeLevel50x50With40Obstacles)->Unit(benchmark::kMillisecond);

void BM_PathAcrossLevel(benchmark::State& state) {
    auto data = NavMeshData::Bake(Level(), NavMeshBuildSettings{});
    NavMesh::AddData(data.get());
    NavMeshPath path;
    for (auto _ : state) {
        bool ok = NavMesh::CalculatePath({-23, 0, -23}, {23, 0, 23}, NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["corners"] = double(path.Corners().size());
    // Holds the last query's path. The straight line between the ends is about 65 m (46 times the
    // root of 2), so a greater length shows the detour.
    state.counters["length_m"] = path.Length();
    NavMesh::RemoveData(data.get());
}
BENCHMARK(BM_PathAcrossLevel)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
    auto data = NavMeshData::Bake(Level(), NavMeshBuildSettings{});
    NavMesh::AddData(data.get());
    NavMeshHit hit;
    // The point is 1 m above the floor's top, within the 2 m given.
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::SamplePosition({3, 1, 7}, hit, 2.0f, NavMesh::AllAreas));
    NavMesh::RemoveData(data.get());
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
