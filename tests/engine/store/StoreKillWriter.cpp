// Writes increasing values into a store until killed, reporting each one on stdout only after
// SetString has returned. Used by StoreKillTest; payload and counter must stay consistent.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/store/SqliteKeyValueStore.h"
#include "StoreKillPayload.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_kill_writer STORE_FILE\n");
        return 2;
    }
    std::string error;
    auto store = Engine::SqliteKeyValueStore::Open(argv[1], &error);
    if (!store) {
        std::fprintf(stderr, "store_kill_writer: %s\n", error.c_str());
        return 3;
    }
    long long i = std::stoll(store->GetString("counter", "0"));
    for (;;) {
        ++i;
        if (!store->SetString("payload", KillTestPayload(i))) return 4;
        if (!store->SetString("counter", std::to_string(i))) return 4;
        std::string line = std::to_string(i) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
    }
}
