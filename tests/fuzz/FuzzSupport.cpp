#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "engine/testing/HeadlessWorld.h"

namespace Fuzz {
namespace {

Engine::Testing::HeadlessWorld& World();

Engine::Testing::HeadlessWorld& World() {
    // Never destroyed: the run ends with the process, and leak checking sees it as reachable.
    static auto* world = [] {
        auto* made = new Engine::Testing::HeadlessWorld();
        // The runtime treats an exit while it runs as a crash; the fuzzer and the replayer end
        // with exit(), so the world quits first (exit handlers run last-registered first).
        std::atexit([] { World().Quit(); });
        return made;
    }();
    return *world;
}

std::string ScratchFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

}  // namespace

Input::Input(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) { World().Log().Clear(); }

std::string Input::File(const std::string& suffix) const {
    const std::string path = ScratchFolder() + "/glowshot-fuzz-" + std::to_string(getpid()) + suffix;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    out.close();
    if (!out) Fail("cannot write the scratch file " + path);
    return path;
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace Fuzz
