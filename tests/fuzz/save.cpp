// The saved progress as the store hands it over: read leniently into GameSaveData the way the
// persistence manager reads it (a refused text starts from the defaults), repaired by OnAfterLoad,
// used the way the level loop uses it, then written and read back: what the game saves after
// loading anything must itself be readable and hold the same progress.
#include <climits>
#include <exception>

#include "FuzzSupport.h"
#include "engine/json/JsonSerializer.h"
#include "game/GameSaveData.h"
#include "game/KeyValueGameDataStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    auto save = std::make_unique<Glowshot::GameSaveData>();
    try {
        Engine::Json::PopulateObject(input.Text(), *save);
    } catch (const std::exception&) {
        save = std::make_unique<Glowshot::GameSaveData>();
    }
    save->OnAfterLoad();
    try {
        (void)save->Level();
        (void)save->RegularLevel();
        (void)save->GetCurrentLevel();
        for (int slot : {-1, 0, 1, 2, 63, 64, INT_MAX}) (void)save->GetCurrency(slot);
    } catch (const std::exception&) {
    }
    const std::string written = NimbusTools::KeyValueGameDataStorage::ToText(*save);
    Glowshot::GameSaveData again;
    try {
        Engine::Json::PopulateObject(written, again);
    } catch (const std::exception& e) {
        Fuzz::Fail(std::string("the progress written after loading cannot be read back: ") + e.what());
    }
    if (NimbusTools::KeyValueGameDataStorage::ToText(again) != written) Fuzz::Fail("the progress changed between a save and its reading");
    return 0;
}
