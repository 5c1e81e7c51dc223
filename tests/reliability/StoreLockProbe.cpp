// Opens the store at PATH the way the game does and says which store it got ("file" or "memory"),
// then holds it for SECONDS: two of these show what a second running copy of the game gets.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_lock_probe PATH [SECONDS]\n");
        return 2;
    }
    auto store = Engine::KeyValueStore::OpenOrFallback(argv[1]);
    const bool file = dynamic_cast<Engine::SqliteKeyValueStore*>(store.get()) != nullptr;
    std::printf("%s\n", file ? "file" : "memory");
    std::fflush(stdout);
    if (argc > 2) std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
    return 0;
}
