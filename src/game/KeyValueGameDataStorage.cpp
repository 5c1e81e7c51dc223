#include "game/KeyValueGameDataStorage.h"

#include "engine/core/Exceptions.h"
#include "engine/json/JsonSerializer.h"
#include "engine/store/KeyValueStore.h"

namespace NimbusTools {

std::optional<std::string> KeyValueGameDataStorage::ReadText(const std::string& identifier) {
    return Engine::KeyValueStore::Current().GetString(identifier);
}

std::string KeyValueGameDataStorage::ToText(IGameData& data) { return Engine::Json::Serialize(data); }

bool KeyValueGameDataStorage::Load(const std::string& identifier, IGameData& data) {
    auto text = ReadText(identifier);
    if (!text) {
        // A store that has the key but cannot hand its text over is failing, not empty: treating
        // it as a first launch would soon overwrite the progress with defaults.
        if (Engine::KeyValueStore::Current().HasKey(identifier))
            throw Engine::InvalidOperationException("The game data '" + identifier + "' is stored but could not be read from the store.");
        return false;
    }
    Engine::Json::PopulateObject(*text, data);
    return true;
}

void KeyValueGameDataStorage::Save(const std::string& identifier, IGameData& data) {
    const std::string text = ToText(data);
    if (!Engine::KeyValueStore::Current().SetString(identifier, text))
        throw Engine::InvalidOperationException("The game data '" + identifier + "' could not be written to the store (" +
                                                Engine::KeyValueStore::Current().Location() + ").");
}

}  // namespace NimbusTools

namespace NimbusTools {

std::string KeyValueGameDataStorage::KeepUnreadable(const std::string& identifier) {
    auto text = ReadText(identifier);
    if (!text) return {};
    const std::string key = UnreadableKey(identifier);
    return Engine::KeyValueStore::Current().SetString(key, *text) ? key : std::string();
}

}  // namespace NimbusTools
