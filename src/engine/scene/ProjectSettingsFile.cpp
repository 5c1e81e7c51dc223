// Reads assets/resources/ProjectSettings.json for ProjectSettings, through the same strict reader
// as every other file:
//   {"layers": {"Default": 0, "UI": 5}, "tags": ["Untagged", "Player"],
//    "ignoredCollisions": [["NoCollision", "*"], ["Stair", "IgnoreStair"]],
//    "fixedTimestep": 0.02, "maximumDeltaTime": 0.333, "gravity": [0, -9.81, 0]}
#include <map>
#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/scene/ResourceFile.h"

namespace Engine {
namespace {
namespace files {
// The shape of the JSON file, kept apart from the engine's own settings type of the same name by
// the inner namespace. The initial values stand for whatever the reader does not write.
struct ProjectSettings {
    std::map<std::string, int> layers;
    std::vector<std::string> tags{"Untagged"};
    std::vector<std::vector<std::string>> ignoredCollisions;
    float fixedTimestep = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    Vector3 gravity{0, -9.81f, 0};
    void Fields(FieldVisitor& v) {
        v("layers", layers);
        v("tags", tags);
        v("ignoredCollisions", ignoredCollisions);
        v("fixedTimestep", fixedTimestep);
        v("maximumDeltaTime", maximumDeltaTime);
        v("gravity", gravity);
    }
};
}  // namespace files

// Parses into the model, then checks and converts it into Values. A bad entry throws with its JSON
// path, so the caller gets complete settings or none.
ProjectSettings::Values Read(const std::string& path) {
    files::ProjectSettings model;
    ResourceFile::Read(path, model);
    const std::string file = ResourceFile::DisplayName(path);
    ProjectSettings::Values values;
    for (auto& [name, number] : model.layers) {
        // The number becomes an array index below, so it is checked first. If two names share a
        // number, the later one in alphabetical order stays, because the map is walked in that
        // order.
        if (number < 0 || number >= ProjectSettings::LayerCount)
            Json::ThrowReadError(file, Json::MemberPath("$.layers", name), "layer " + std::to_string(number) + " is outside 0..31");
        values.layerNames[static_cast<std::size_t>(number)] = name;
    }
    values.tags = std::move(model.tags);
    auto layerOf = [&](const std::string& name, const std::string& at) {
        for (int i = 0; i < ProjectSettings::LayerCount; ++i)
            if (values.layerNames[static_cast<std::size_t>(i)] == name) return i;
        Json::ThrowReadError(file, at, "unknown layer '" + name + "'");
    };
    for (std::size_t i = 0; i < model.ignoredCollisions.size(); ++i) {
        const std::string at = Json::IndexPath("$.ignoredCollisions", i);
        const auto& pair = model.ignoredCollisions[i];
        if (pair.size() != 2) Json::ThrowReadError(file, at, "expected two layer names (the second may be \"*\" for every layer)");
        const int la = layerOf(pair[0], Json::IndexPath(at, 0));
        // Called for its check alone: an unknown second name would match no layer in the loop
        // below and the pair would be ignored silently.
        if (pair[1] != "*") layerOf(pair[1], Json::IndexPath(at, 1));
        for (int lb = 0; lb < ProjectSettings::LayerCount; ++lb) {
            if (pair[1] != "*" && values.layerNames[static_cast<std::size_t>(lb)] != pair[1]) continue;
            // Clears the bit on both sides to keep the table symmetric. For layers 2 and 5, row 2
            // loses bit 5 and row 5 loses bit 2. With "*" the loop also reaches la itself, so that
            // layer stops colliding with itself.
            values.collides[static_cast<std::size_t>(la)] &= ~(1u << lb);
            values.collides[static_cast<std::size_t>(lb)] &= ~(1u << la);
        }
    }
    // Written as a negated comparison so that NaN fails along with zero and negative values.
    if (!(model.fixedTimestep > 0)) Json::ThrowReadError(file, "$.fixedTimestep", "expected a step above 0 seconds");
    if (!(model.maximumDeltaTime > 0)) Json::ThrowReadError(file, "$.maximumDeltaTime", "expected a time above 0 seconds");
    values.fixedStep = model.fixedTimestep;
    values.maxDelta = model.maximumDeltaTime;
    values.gravity = model.gravity;
    return values;
}

// Installs Read during static initialization; the comma expression just gives the constant a
// value.
[[maybe_unused]] const bool readerInstalled = (ProjectSettings::SetReader(Read), true);
}  // namespace
}  // namespace Engine
