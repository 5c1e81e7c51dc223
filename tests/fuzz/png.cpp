// A PNG image, decoded through the texture loader.
#include <exception>

#include "FuzzSupport.h"
#include "engine/core/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        auto texture = Engine::Texture2D::LoadFromFile(input.File(".png"));
        (void)texture->GetPixel(0, 0);
    } catch (const std::exception&) {
    }
    return 0;
}
