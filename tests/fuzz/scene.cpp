// A scene file, read strictly into root templates (every component type the game registers).
#include <exception>

#include "FuzzSupport.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        auto roots = Engine::SceneFile::ReadScene(input.Text(), "Fuzz.scene.json");
        if (!roots.empty()) (void)Engine::SceneFile::WriteScene({roots.front().get()});
    } catch (const std::exception&) {
    }
    return 0;
}
