/*
 * Holds one process-wide cache of data objects by identifier and moves them to and from a
 * replaceable storage object. Instance() makes the manager and, while a runtime is running, a
 * scene object whose closing event leads back here; Existing() only looks. An object has to be
 * loaded before it can be saved by identifier alone. Standard exceptions are caught per object
 * while saving and closing, so one bad object does not hold up the rest.
 */
#include "game/GameDataManager.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/GameDataManagerEventsHandler.h"
#include "game/KeyValueGameDataStorage.h"

namespace NimbusTools {
namespace {
std::unique_ptr<GameDataManager>& Holder() {
    static std::unique_ptr<GameDataManager> holder;
    // The static initialiser runs once, so the reset hook is registered a single time however
    // often the holder is fetched.
    static const bool registered = (Engine::ResetHooks::Register("NimbusTools.GameDataManager", [] { holder.reset(); }), true);
    (void)registered;
    return holder;
}
}  // namespace

GameDataManager::GameDataManager() : _dataStorage(std::make_unique<KeyValueGameDataStorage>()) {}

GameDataManager::~GameDataManager() {
    // The handler may outlive the manager (a test reset while a world runs): it must not call back.
    if (GameDataManagerEventsHandler* handler = _eventsHandler.Get()) handler->ApplicationClosing.Clear();
}

GameDataManager& GameDataManager::Instance() {
    auto& holder = Holder();
    // The constructor is private, so std::make_unique could not call it.
    if (!holder) holder.reset(new GameDataManager());
    holder->EnsureEventsHandler();
    return *holder;
}

GameDataManager* GameDataManager::Existing() { return Holder().get(); }

// Runs on each Instance() call, so a manager made before the runtime existed gets its handler on a
// later call.
void GameDataManager::EnsureEventsHandler() {
    if (_eventsHandler) return;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime || runtime->HasQuit()) return;
    auto* go = Engine::GameObject::Create("GameDataManagerEventsHandler");
    Engine::SceneManager::DontDestroyOnLoad(go);
    auto* handler = go->AddComponent<GameDataManagerEventsHandler>();
    // The lambda captures no pointer and looks the manager up when the event fires, so a manager
    // reset meanwhile is skipped.
    handler->ApplicationClosing.Subscribe([] {
        if (GameDataManager* manager = Existing()) manager->OnApplicationClosing();
    });
    _eventsHandler = handler;
}

GameDataManagerEventsHandler* GameDataManager::EventsHandler() const { return _eventsHandler.Get(); }

std::string GameDataManager::GetIdentifierFromType(const std::type_info& type) { return Engine::TypeRegistry::ShortName(type); }

// Empty text counts as blank. The cast is needed because std::isspace is undefined for most
// negative char values.
bool GameDataManager::IsBlank(const std::string& text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

IGameData* GameDataManager::GetData(const std::string& identifier) const {
    auto it = _dataObjects.find(identifier);
    return it == _dataObjects.end() ? nullptr : it->second.get();
}

void GameDataManager::ThrowCast(const std::string& identifier, const IGameData& data, const std::type_info& wanted) {
    throw Engine::InvalidCastException("Unable to cast object of type '" + Engine::TypeRegistry::ShortName(typeid(data)) + "' to type '" +
                                       Engine::TypeRegistry::ShortName(wanted) + "' (game data '" + identifier + "').");
}

void GameDataManager::ReportUnreadable(const std::string& identifier, const std::exception& error) {
    Engine::Debug::LogException(error);
    std::string kept;
    // Keeping the copy has its own try, so a failure here still lets Load go on to a fresh object.
    try {
        kept = _dataStorage->KeepUnreadable(identifier);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (!kept.empty())
        Engine::Debug::LogWarning("The unreadable game data '" + identifier + "' was kept under '" + kept + "'; starting from the defaults.");
    else
        Engine::Debug::LogWarning("The unreadable game data '" + identifier + "' could not be kept; starting from the defaults.");
}

bool GameDataManager::Save(const std::string& identifier) {
    IGameData* data = GetData(identifier);
    if (!data) return false;
    return Save(identifier, *data);
}

// typeid on the reference gives the runtime type, so a blank identifier with a GameSaveData object
// becomes "GameSaveData". An exception from OnBeforeSave skips the store.
bool GameDataManager::Save(std::string identifier, IGameData& data) {
    try {
        data.OnBeforeSave();
        if (IsBlank(identifier)) identifier = GetIdentifierFromType(typeid(data));
        _dataStorage->Save(identifier, data);
        return true;
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return false;
    }
}

void GameDataManager::SaveAll() {
    for (auto& [identifier, data] : _dataObjects) Save(identifier, *data);
}

void GameDataManager::OnApplicationClosing() {
    // The closing calls all come before the first save, so whatever they change is still stored.
    for (auto& [identifier, data] : _dataObjects) {
        try {
            data->OnApplicationClose();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    SaveAll();
}

}  // namespace NimbusTools
