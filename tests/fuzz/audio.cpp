// A WAV or OGG Vorbis file, decoded through the audio clip loader.
#include <exception>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        auto clip = Engine::AudioClip::LoadFromMemory(input.Bytes(), "Fuzz.wav");
        (void)clip->Length();
    } catch (const std::exception&) {
    }
    return 0;
}
