#pragma once
// IGameData and IGameDataStorage: the contracts of persisted game-data objects and of where they
// are kept.
#include <string>

#include "engine/core/Reflection.h"

namespace NimbusTools {

/// An object the persistence manager loads and saves. Its reflected fields are what is stored.
class IGameData {
public:
    virtual ~IGameData() = default;
    /// The stored fields (the JSON members).
    virtual void Fields(Engine::FieldVisitor& v) = 0;
    /// After the object was read (or made fresh because nothing was stored).
    virtual void OnAfterLoad() = 0;
    /// Just before the object is written.
    virtual void OnBeforeSave() = 0;
    /// The application is quitting; a save follows.
    virtual void OnApplicationClose() = 0;
};

/// Where game-data objects are kept.
class IGameDataStorage {
public:
    virtual ~IGameDataStorage() = default;
    /// Fills `data` from what is stored under `identifier`; false (data untouched) when nothing
    /// is stored. Throws when the stored entry cannot be read; `data` may then be half filled.
    virtual bool Load(const std::string& identifier, IGameData& data) = 0;
    /// Stores `data` under `identifier`; throws when it could not be stored.
    virtual void Save(const std::string& identifier, IGameData& data) = 0;
    /// Copies what is stored under `identifier` aside, after it failed to load and before anything
    /// overwrites it. Returns where it went ("" when nothing could be kept).
    virtual std::string KeepUnreadable(const std::string& identifier) {
        (void)identifier;
        return {};
    }
};

}  // namespace NimbusTools
