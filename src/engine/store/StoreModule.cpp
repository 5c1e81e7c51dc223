// The store's part of the run: opened before any other module starts (in memory when the options
// ask, else the SQLite file in the data folder, or memory with a warning when that cannot be used)
// and closed after every other module has shut down, so whatever saves on the way out is kept.
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"

namespace Engine {
namespace {

class StoreModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Store"; }
    int Order() const override { return -2000; }
    void Startup(const RuntimeOptions& options) override {
        if (options.memoryStore)
            KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
        else
            KeyValueStore::SetCurrent(KeyValueStore::OpenOrFallback(Application::PersistentDataPath() + "/store.db"));
    }
    void Close() override { KeyValueStore::CloseCurrent(); }
};

}  // namespace
}  // namespace Engine

ENGINE_MODULE(Engine::StoreModule)
