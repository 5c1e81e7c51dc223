#pragma once
// KeyValueGameDataStorage: game data as JSON text in the engine's key-value store (SQLite in the
// data folder; each write is durable when it returns).
#include <optional>
#include <string>

#include "game/IGameData.h"

namespace NimbusTools {

/// Stores each object as the serializer's JSON text under its identifier.
class KeyValueGameDataStorage final : public IGameDataStorage {
public:
    /// Reads the text under `identifier` into `data` (lenient: unknown members are ignored, missing
    /// ones keep their defaults). Throws FormatException when the text cannot be read, and
    /// InvalidOperationException when the store holds an entry it fails to return.
    bool Load(const std::string& identifier, IGameData& data) override;
    /// Writes the text; throws InvalidOperationException when the store refused it.
    void Save(const std::string& identifier, IGameData& data) override;
    /// Copies the stored text to "<identifier>.unreadable" (the latest unreadable text wins), so
    /// support can still recover progress that the game could not read.
    std::string KeepUnreadable(const std::string& identifier) override;

    /// The key an unreadable text of `identifier` is kept under.
    static std::string UnreadableKey(const std::string& identifier) { return identifier + ".unreadable"; }

    /// The text stored under `identifier`, if any.
    static std::optional<std::string> ReadText(const std::string& identifier);
    /// The JSON text `data` is stored as.
    static std::string ToText(IGameData& data);
};

}  // namespace NimbusTools
