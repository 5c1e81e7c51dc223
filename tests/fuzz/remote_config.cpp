// The remote configuration text the publisher SDK hands over at boot, merged into the shipped
// settings the way the game merges it, then the catalogue lookups the game makes afterwards.
#include <exception>

#include "FuzzSupport.h"
#include "SettingsChecks.h"
#include "engine/scene/ResourceFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    static const Engine::Json::OrderedJson shipped = [] {
        auto asset = Engine::Json::ParseOrdered(Engine::ResourceFile::ReadText(Engine::Resources::Root() + "/GameSettings.asset.json"));
        return asset["fields"];
    }();
    Glowshot::GameSettings settings;
    Engine::detail::ObjectFields fields(settings);
    Engine::Json::PopulateValue(shipped, fields, Engine::ResourceFile::Options("GameSettings.asset.json"));
    NimbusTools::RemoteConfig::RemoteConfigUtils::ApplyRemoteConfig(settings, input.Text());
    Fuzz::UseSettings(settings);
    return 0;
}
