#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/store/SqliteKeyValueStore.h"

namespace Engine {
namespace {
std::unique_ptr<KeyValueStore>& CurrentStore() {
    // Never destroyed: the runtime closes the store on every way out, and a static destructor
    // must not find it gone while something still saves.
    static auto* store = new std::unique_ptr<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    return *store;
}
}  // namespace

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    auto v = GetString(key);
    if (!v) return fallback;
    return NumberText::ParseOr(*v, fallback);
}
bool KeyValueStore::SetInt(std::string_view key, int value) { return SetString(key, std::to_string(value)); }
float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    auto v = GetString(key);
    if (!v) return fallback;
    return NumberText::ParseOr(*v, fallback);
}
bool KeyValueStore::SetFloat(std::string_view key, float value) {
    return SetString(key, NumberText::Format(value));
}

KeyValueStore& KeyValueStore::Current() { return *CurrentStore(); }
void KeyValueStore::SetCurrent(std::unique_ptr<KeyValueStore> store) {
    CurrentStore() = store ? std::move(store) : std::make_unique<MemoryKeyValueStore>();
}
void KeyValueStore::CloseCurrent() { CurrentStore() = std::make_unique<MemoryKeyValueStore>(); }

namespace {
// One running copy of the game per store: a second copy on the same data folder would save over
// the first one's newer progress. The lock is held until the process ends (a killed copy lets go
// at once); the same process may reopen its own store.
bool LockForThisProcess(const std::string& path) {
    static std::map<std::string, int> held;
    if (held.count(path)) return true;
    const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // no lock file (read-only folder): the store's own open reports it
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    held[path] = fd;
    return true;
}
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::OpenOrFallback(const std::string& path) {
    if (!LockForThisProcess(path)) {
        Debug::LogWarning("The store " + path + " is in use by another running copy of the game; this copy keeps its progress in memory and saves nothing there.");
        return std::make_unique<MemoryKeyValueStore>();
    }
    std::string error;
    auto store = SqliteKeyValueStore::Open(path, &error);
    if (store) return store;
    Debug::LogWarning("The store " + path + " cannot be used (" + error + "); progress is kept in memory for this run.");
    return std::make_unique<MemoryKeyValueStore>();
}

std::optional<std::string> MemoryKeyValueStore::GetString(std::string_view key) const {
    for (auto& [k, v] : _entries)
        if (k == key) return v;
    return std::nullopt;
}
bool MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    for (auto& [k, v] : _entries)
        if (k == key) {
            v = value;
            return true;
        }
    _entries.emplace_back(std::string(key), std::string(value));
    return true;
}
bool MemoryKeyValueStore::HasKey(std::string_view key) const { return GetString(key).has_value(); }
bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    return std::erase_if(_entries, [&](auto& e) { return e.first == key; }) > 0;
}
bool MemoryKeyValueStore::DeleteAll() {
    _entries.clear();
    return true;
}
std::vector<std::string> MemoryKeyValueStore::Keys() const {
    std::vector<std::string> out;
    for (auto& e : _entries) out.push_back(e.first);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Engine
