#include "engine/store/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {
namespace {

/// A short cause for a failed open, in words a player's bug report can carry.
std::string DescribeFailure(sqlite3* db, int code) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    switch (code & 0xff) {
        case SQLITE_NOTADB: return "the file is not a database";
        case SQLITE_CORRUPT: return "the file is corrupt (" + message + ")";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the file is locked by another process";
        case SQLITE_READONLY: return "the file is read-only";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR: {
            int err = db ? sqlite3_system_errno(db) : 0;
            std::string cause = err ? std::string(std::strerror(err)) : message;
            return "the file cannot be opened (" + cause + ")";
        }
        default: return message;
    }
}

/// Runs SQL that needs no parameters; collects the first column of each row.
int Exec(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    auto collect = [](void* out, int columns, char** values, char**) -> int {
        if (out && columns > 0) static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
        return 0;
    };
    return sqlite3_exec(db, sql, collect, rows, nullptr);
}

/// Binds a text without copying it; the statement is reset before the text goes away.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    int size = sqlite3_column_bytes(s, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

/// Leaves a statement ready for its next use however the current one ended.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

std::unique_ptr<KeyValueStore> SqliteKeyValueStore::Open(const std::string& path, std::string* error) {
    return Open(path, error, DefaultBusyTimeoutMs);
}

std::unique_ptr<KeyValueStore> SqliteKeyValueStore::Open(const std::string& path, std::string* error, int busyTimeoutMs) {
    std::string ignored;
    std::string& err = error ? *error : ignored;
    err.clear();
    if (path.empty()) {
        err = "no file name was given";
        return nullptr;
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        err = DescribeFailure(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so every early return closes it.
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, db));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        err = "the file is read-only";
        return nullptr;
    }

    // Everything is checked before anything is written, so a file we refuse stays as it was.
    // Exclusive first: the lock taken by the first read is then kept until the store closes,
    // and the WAL index lives in this process's memory (no -shm file beside the store).
    std::vector<std::string> rows;
    if ((rc = Exec(db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK ||
        (rc = Exec(db, "PRAGMA quick_check", &rows)) != SQLITE_OK) {
        err = DescribeFailure(db, rc);
        return nullptr;
    }
    if (rows.empty() || rows.front() != "ok") {
        err = "the file is corrupt (" + (rows.empty() ? std::string("integrity check gave no answer") : rows.front()) + ")";
        return nullptr;
    }
    std::vector<std::string> tables;
    Exec(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", &tables);
    if (!tables.empty() && Exec(db, "SELECT key, value FROM entries WHERE 0") != SQLITE_OK) {
        err = std::string("the file holds a table 'entries' of another layout (") + sqlite3_errmsg(db) + ")";
        return nullptr;
    }

    // Write-ahead log with NORMAL sync: a commit is in the log (in the OS's hands) when the call
    // returns, so a killed process keeps it; only the checkpoints sync. A power cut may lose the
    // last commits but never corrupts the file. FULL would add an fsync to every save on the
    // main thread (0.3-0.5 ms, several ms when the disk is busy).
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK || (rc = Exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK ||
        (rc = Exec(db, "BEGIN EXCLUSIVE")) != SQLITE_OK) {
        err = DescribeFailure(db, rc);
        return nullptr;
    }
    rc = Exec(db,
              "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID");
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        err = DescribeFailure(db, rc);
        Exec(db, "ROLLBACK");
        return nullptr;
    }
    if (!store->Prepare(&err)) return nullptr;
    store->StartCheckpoints();
    return store;
}

void SqliteKeyValueStore::StartCheckpoints() {
    // Our commit hook replaces SQLite's automatic checkpoint, which would run in the committing
    // (game) thread and wait for the disk there.
    sqlite3_wal_hook(_db, &SqliteKeyValueStore::OnCommit, this);
    _checkpointer = std::thread([this] { RunCheckpoints(); });
}

int SqliteKeyValueStore::OnCommit(void* self, sqlite3*, const char*, int pages) {
    // Called inside a commit, with _mutex held by the writer.
    auto* store = static_cast<SqliteKeyValueStore*>(self);
    if (pages >= CheckpointPages && !store->_checkpointWanted) {
        store->_checkpointWanted = true;
        store->_checkpointWake.notify_one();
    }
    return SQLITE_OK;
}

void SqliteKeyValueStore::RunCheckpoints() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _checkpointWake.wait(lock, [this] { return _checkpointWanted || _stopping; });
        if (_stopping) return;
        _checkpointWanted = false;
        // Passive: copies what it can and never waits for the writer; the log is reused from the
        // start once it has been copied whole. The connection is used under _mutex like any call.
        int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc == SQLITE_OK)
            ++_checkpoints;
        else
            LogFailure("folding the write-ahead log into the file", {}, rc);
    }
}

int SqliteKeyValueStore::CheckpointCount() const {
    std::lock_guard lock(_mutex);
    return _checkpoints;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::string path, sqlite3* db) : _path(std::move(path)), _db(db) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (_checkpointer.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _checkpointWake.notify_one();
        _checkpointer.join();
    }
    for (Statement* s : {&_get, &_set, &_has, &_delete, &_deleteAll, &_keys}) sqlite3_finalize(s->handle);
    sqlite3_close_v2(_db);
}

bool SqliteKeyValueStore::Prepare(std::string* error) {
    struct Item {
        Statement* statement;
        const char* sql;
    };
    const Item items[] = {
        {&_get, "SELECT value FROM entries WHERE key = ?1"},
        {&_set, "INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&_has, "SELECT 1 FROM entries WHERE key = ?1"},
        {&_delete, "DELETE FROM entries WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM entries"},
        {&_keys, "SELECT key FROM entries ORDER BY key"},
    };
    for (const Item& item : items) {
        if (sqlite3_prepare_v3(_db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, &item.statement->handle, nullptr) != SQLITE_OK) {
            *error = std::string("the file's table 'entries' does not fit (") + sqlite3_errmsg(_db) + ")";
            return false;
        }
    }
    return true;
}

void SqliteKeyValueStore::LogFailure(std::string_view what, std::string_view key, int code) const {
    std::string text = "Store " + _path + ": " + std::string(what);
    if (!key.empty()) text += " '" + std::string(key) + "'";
    text += " failed: " + std::string(sqlite3_errstr(code)) + " (" + sqlite3_errmsg(_db) + ")";
    Debug::LogError(text);
}

std::optional<std::string> SqliteKeyValueStore::GetString(std::string_view key) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* s = _get.handle;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return ColumnText(s, 0);
    if (rc != SQLITE_DONE) LogFailure("reading", key, rc);
    return std::nullopt;
}

bool SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* s = _set.handle;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    BindText(s, 2, value);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    LogFailure("writing", key, rc);
    return false;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* s = _has.handle;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) LogFailure("looking up", key, rc);
    return false;
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* s = _delete.handle;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return sqlite3_changes(_db) > 0;
    LogFailure("deleting", key, rc);
    return false;
}

bool SqliteKeyValueStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* s = _deleteAll.handle;
    ResetOnExit reset{s};
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    LogFailure("deleting every key", {}, rc);
    return false;
}

std::vector<std::string> SqliteKeyValueStore::Keys() const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* s = _keys.handle;
    ResetOnExit reset{s};
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) keys.push_back(ColumnText(s, 0));
    if (rc != SQLITE_DONE) LogFailure("listing keys", {}, rc);
    return keys;
}

}  // namespace Engine
