// A prefab file, read strictly into a template and written back out as the tools write it.
#include <exception>

#include "FuzzSupport.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        auto root = Engine::SceneFile::ReadPrefab(input.Text(), "Fuzz.prefab.json", "Fuzz");
        if (root) (void)Engine::SceneFile::WritePrefab(*root);
    } catch (const std::exception&) {
    }
    return 0;
}
