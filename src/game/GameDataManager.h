#pragma once
// GameDataManager: loads, caches and saves the game's persisted objects (the saved progress) as
// JSON text in the key-value store, and saves them all when the application goes to the
// background or quits.
//
//   auto* save = GameDataManager::Instance().Load<GameSaveData>();   // key "GameSaveData"
//   GameDataManager::Instance().Save("GameSaveData");
//
// A stored text that cannot be read is logged as an exception entry, copied to
// "<identifier>.unreadable" for support, and replaced in memory by a fresh object with the
// defaults; the next save then overwrites the bad entry. Failed saves are logged and return false;
// the object in memory is unchanged and the next save tries again.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Event.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/IGameData.h"

namespace NimbusTools {

class GameDataManagerEventsHandler;

/// The process's persistence manager.
class GameDataManager {
public:
    /// The manager, made on first use (with its events handler, once a runtime runs).
    static GameDataManager& Instance();
    /// The manager if it was made, else null (never makes one).
    static GameDataManager* Existing();

    /// The identifier of a type: its registered short name ("GameSaveData").
    static std::string GetIdentifierFromType(const std::type_info& type);
    template <class T>
    static std::string GetIdentifierFromType() {
        return GetIdentifierFromType(typeid(T));
    }

    /// The object under `identifier` (T's identifier when blank): the one already loaded, else
    /// read from the storage, else a fresh T; OnAfterLoad runs once, when it is first recorded.
    /// Throws InvalidCastException when another type is loaded under the identifier.
    template <class T>
    T* Load(std::string identifier = {});

    /// The loaded object, or null.
    IGameData* GetData(const std::string& identifier) const;
    /// The loaded object as a T; null when nothing is loaded, InvalidCastException when it is not a T.
    template <class T>
    T* GetData(const std::string& identifier) const;

    /// Saves the object loaded under `identifier`; false when none is loaded or the save failed.
    bool Save(const std::string& identifier);
    /// OnBeforeSave, then stores `data` (under its type's identifier when `identifier` is blank).
    /// A failure is logged as an exception entry and gives false.
    bool Save(std::string identifier, IGameData& data);
    /// Saves every loaded object.
    void SaveAll();
    /// The application is quitting: OnApplicationClose on every object, then SaveAll.
    void OnApplicationClosing();

    /// Replaces the storage (tests that need a failing one).
    void SetStorage(std::unique_ptr<IGameDataStorage> storage) { _dataStorage = std::move(storage); }
    /// Makes the events handler if it is missing and a runtime is running.
    void EnsureEventsHandler();
    /// The events handler object, or null.
    GameDataManagerEventsHandler* EventsHandler() const;

    ~GameDataManager();

private:
    GameDataManager();
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    static bool IsBlank(const std::string& text);
    /// Logs the load failure and keeps the stored text aside.
    void ReportUnreadable(const std::string& identifier, const std::exception& error);
    [[noreturn]] static void ThrowCast(const std::string& identifier, const IGameData& data, const std::type_info& wanted);

    std::map<std::string, std::unique_ptr<IGameData>> _dataObjects;
    std::unique_ptr<IGameDataStorage> _dataStorage;
    Engine::Ref<GameDataManagerEventsHandler> _eventsHandler;
};

template <class T>
T* GameDataManager::Load(std::string identifier) {
    if (IsBlank(identifier)) identifier = GetIdentifierFromType<T>();
    if (IGameData* existing = GetData(identifier)) {
        if (T* typed = dynamic_cast<T*>(existing)) return typed;
        ThrowCast(identifier, *existing, typeid(T));
    }
    auto data = std::make_unique<T>();
    try {
        _dataStorage->Load(identifier, *data);
    } catch (const std::exception& e) {
        ReportUnreadable(identifier, e);
        data = std::make_unique<T>();  // the failed read may have filled part of it
    }
    T* raw = data.get();
    _dataObjects[identifier] = std::move(data);
    raw->OnAfterLoad();
    return raw;
}

template <class T>
T* GameDataManager::GetData(const std::string& identifier) const {
    IGameData* data = GetData(identifier);
    if (!data) return nullptr;
    if (T* typed = dynamic_cast<T*>(data)) return typed;
    ThrowCast(identifier, *data, typeid(T));
}

}  // namespace NimbusTools
