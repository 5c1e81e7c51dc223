// The settings asset file ({"type": "GameSettings", "fields": {...}}), read strictly into the
// settings the way the asset loader reads it, then the catalogue lookups the game makes.
#include <exception>

#include "FuzzSupport.h"
#include "SettingsChecks.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::string file = "GameSettings.asset.json";
    try {
        auto json = Engine::Json::ParseOrdered(input.Text(), file);
        if (!json.is_object() || !json.contains("fields") || !json["fields"].is_object()) return 0;
        Glowshot::GameSettings settings;
        Engine::detail::ObjectFields fields(settings);
        Engine::Json::PopulateValue(json["fields"], fields, Engine::ResourceFile::Options(file), "$.fields");
        Fuzz::UseSettings(settings);
    } catch (const std::exception&) {
    }
    return 0;
}
