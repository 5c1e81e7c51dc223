// A material file ("X.mat.json"), read through the material loader (textures by "res:" or bare path).
#include <exception>

#include "FuzzSupport.h"
#include "engine/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        auto material = Engine::Material::LoadFromFile(input.File(".mat.json"));
    } catch (const std::exception&) {
    }
    return 0;
}
