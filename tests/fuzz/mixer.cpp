// An audio mixer file (groups, snapshots, exposed parameters).
#include <exception>

#include "FuzzSupport.h"
#include "engine/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        // The two lookups below run on a loaded mixer; a std::exception thrown by the load skips
        // them and lands in the catch.
        auto mixer = Engine::AudioMixer::LoadFromJson(input.Text(), "Fuzz.mixer.json");
        (void)mixer->Master();
        (void)mixer->FindGroup("Sfx");
    } catch (const std::exception&) {
    }
    return 0;
}
