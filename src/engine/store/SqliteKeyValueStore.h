#pragma once
// SqliteKeyValueStore: the game's persistent store, one SQLite file in the data folder.
//
//   std::string error;
//   auto store = SqliteKeyValueStore::Open(dataDir + "/store.db", &error);
//   if (!store) Debug::LogWarning(error);   // KeyValueStore::OpenOrFallback does this for the game
//
// Every SetString / DeleteKey / DeleteAll is its own transaction, committed to the write-ahead log
// when the call returns (synchronous NORMAL), so a killed process keeps everything it was told was
// written; a power cut can lose the last commits, never the file. Moving the log's pages into the
// file (a checkpoint, which syncs the disk) happens on a thread of the store's own once the log
// holds CheckpointPages pages, so no save on the game thread waits for the disk.
// The process holds the file exclusively while the store is open: a second process (another
// game instance on the same data folder) gets "locked" from Open instead of interleaving its
// writes with ours. Thread-safe: one lock around the connection.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// Texts under keys in an SQLite file (table `entries`: key TEXT PRIMARY KEY, value TEXT).
class SqliteKeyValueStore final : public KeyValueStore {
public:
    /// How long Open waits for a file another connection holds before reporting it locked.
    static constexpr int DefaultBusyTimeoutMs = 1000;
    /// Pages in the write-ahead log (4 KB each) after which the checkpoint thread folds it into the file.
    static constexpr int CheckpointPages = 1000;

    /// Opens (creating if missing) the store at `path` and checks its integrity. On failure
    /// returns nullptr and sets *error (when given) to the cause in a few words ("the file is
    /// not a database", "... is corrupt (...)", "... is locked by another process", "... is
    /// read-only", "... cannot be opened (...)"); the caller names the file.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path, std::string* error);
    /// As Open, with the wait for a locked file in milliseconds.
    static std::unique_ptr<KeyValueStore> Open(const std::string& path, std::string* error, int busyTimeoutMs);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    std::optional<std::string> GetString(std::string_view key) const override;
    using KeyValueStore::GetString;
    bool SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    /// Every key, in byte order (as the memory store lists them).
    std::vector<std::string> Keys() const override;
    std::string Location() const override { return _path; }

private:
    /// A prepared statement, reset and unbound after every use.
    struct Statement {
        sqlite3_stmt* handle = nullptr;
    };

    SqliteKeyValueStore(std::string path, sqlite3* db);
    /// Prepares every statement; false with *error set when the file's table does not fit.
    bool Prepare(std::string* error);
    /// Logs a failed operation with SQLite's message.
    void LogFailure(std::string_view what, std::string_view key, int code) const;
    /// Starts the checkpoint thread (after a successful open).
    void StartCheckpoints();
    void RunCheckpoints();
    static int OnCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string _path;
    sqlite3* _db = nullptr;
    mutable std::mutex _mutex;
    Statement _get, _set, _has, _delete, _deleteAll, _keys;
    // The checkpoint thread: woken by a commit that leaves the log long, stopped by the destructor.
    std::thread _checkpointer;
    std::condition_variable _checkpointWake;
    bool _checkpointWanted = false, _stopping = false;
    int _checkpoints = 0;

public:
    /// Checkpoints done by the checkpoint thread so far (for tests and benchmarks).
    int CheckpointCount() const;
};

}  // namespace Engine
