// An animator controller file (states, transitions, parameters, clips).
#include <exception>

#include "FuzzSupport.h"
#include "engine/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    try {
        auto controller = Engine::AnimatorController::LoadFromJson(input.Text(), "Fuzz.controller.json");
        (void)controller->Parameters().size();
    } catch (const std::exception&) {
    }
    // Both a refused and an accepted controller return 0, which to libFuzzer means the input may
    // be kept in the corpus for further mutation.
    return 0;
}
