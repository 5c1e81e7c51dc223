#pragma once
// KeyValueStore: texts under keys, kept across runs. The game's store is SQLite in the data
// folder, each write its own committed transaction, so a killed process loses nothing that was
// written; tests use the in-memory store.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    std::string GetString(std::string_view key, std::string_view fallback) const {
        auto v = GetString(key);
        return v ? *v : std::string(fallback);
    }
    /// Stores the text; on return it is committed (it survives a killed process). Returns false (and logs an error) when it failed.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    virtual std::vector<std::string> Keys() const = 0;
    /// Where the data lives ("memory" for the in-memory store).
    virtual std::string Location() const = 0;

    int GetInt(std::string_view key, int fallback = 0) const;
    bool SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float fallback = 0) const;
    bool SetFloat(std::string_view key, float value);

    /// The process's store (an in-memory one until the runtime opens the real one).
    static KeyValueStore& Current();
    static void SetCurrent(std::unique_ptr<KeyValueStore> store);
    /// Closes the current store, leaving an empty in-memory one.
    static void CloseCurrent();
    /// Opens the SQLite store at `path`; on failure logs a warning and returns an in-memory store.
    static std::unique_ptr<KeyValueStore> OpenOrFallback(const std::string& path);
};

/// Keeps everything in memory; for tests and as the fallback when the file cannot be used.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::optional<std::string> GetString(std::string_view key) const override;
    using KeyValueStore::GetString;
    bool SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<std::string> Keys() const override;
    std::string Location() const override { return "memory"; }

private:
    std::vector<std::pair<std::string, std::string>> _entries;
};

}  // namespace Engine
