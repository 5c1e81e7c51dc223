// Cost of copying a 50-object prefab (each object with a behaviour holding values and references
// inside the hierarchy) into the scene, as pools and spawners do.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
class BenchPart : public Behaviour {
public:
    float _speed = 1;
    int _hits = 0;
    std::string _label;
    Vector3 _offset{0, 0, 0};
    Ref<GameObject> _root;
    Ref<BenchPart> _next;
    std::vector<Ref<Transform>> _points;
    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("_speed", _speed);
        v("_hits", _hits);
        v("_label", _label);
        v("_offset", _offset);
        v("_root", _root);
        v("_next", _next);
        v("_points", _points);
    }
};

// 1 root, 7 children, 6 grandchildren each: 50 objects, all with a BenchPart pointing at the root,
// at the next part and at two transforms of the hierarchy.
std::string FiftyObjectPrefab() {
    auto part = [](std::string& out, const std::string& id, const std::string& next) {
        out += R"({"type": "BenchPart", "id": ")";
        out += id;
        out += R"(", "fields": {"_speed": 2.5, "_hits": 3, "_label": ")";
        out += id;
        out += R"(", "_offset": [1, 2, 3], "_root": "@root", "_next": "@)";
        out += next;
        out += R"(", "_points": ["@root", "@c0"]}})";
    };
    std::string text = R"({"root": {"name": "Prop", "id": "root", "components": [)";
    part(text, "rootp", "c0p");
    text += R"(], "children": [)";
    int n = 0;
    for (int c = 0; c < 7; ++c) {
        std::string id = "c";
        id += std::to_string(c);
        if (c) text += ",";
        text += R"({"name": ")";
        text += id;
        text += R"(", "id": ")";
        text += id;
        text += R"(", "components": [)";
        part(text, id + "p", "rootp");
        text += R"(], "children": [)";
        for (int g = 0; g < 6; ++g) {
            std::string gid = "g";
            gid += std::to_string(n++);
            if (g) text += ",";
            text += R"({"name": ")";
            text += gid;
            text += R"(", "transform": {"_localPosition": [0, 1, 0]}, "components": [)";
            part(text, gid + "p", "rootp");
            text += "]}";
        }
        text += "]}";
    }
    text += "]}}";
    return text;
}

void InstantiatePrefab50(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto root = SceneFile::ReadPrefab(FiftyObjectPrefab(), "bench.prefab.json");
    auto prefab = std::make_unique<Prefab>(std::move(root));
    Prefab* raw = prefab.get();
    Resources::Register("Bench/Prop", std::move(prefab));
    for (auto _ : state) {
        GameObject* copy = Instantiate(raw);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        world.Step();  // lets the runner drop what it queued for Start
        state.ResumeTiming();
    }
    state.counters["objects"] = 50;
}
BENCHMARK(InstantiatePrefab50)->Unit(benchmark::kMicrosecond);

// A copy and its destruction, one per frame as a spawner would; the frame itself is not timed.
void InstantiateAndDestroyPrefab50(benchmark::State& state) {
    Testing::HeadlessWorld world;
    auto prefab = std::make_unique<Prefab>(SceneFile::ReadPrefab(FiftyObjectPrefab(), "bench.prefab.json"));
    for (auto _ : state) {
        Object::DestroyImmediate(Instantiate(prefab.get()));
        state.PauseTiming();
        world.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(InstantiateAndDestroyPrefab50)->Unit(benchmark::kMicrosecond);
}  // namespace

ENGINE_COMPONENT(BenchPart)
