// A recording given to --replay (JSON lines), read and checked the way the game reads it. The build
// the recording names is taken as this build's, so that inputs get past the build check.
#include <exception>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    std::string build = "fuzz";
    const std::string_view text = input.Text();
    const auto header = nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
    if (header.is_object() && header.contains("build") && header["build"].is_string()) build = header["build"].get<std::string>();
    Glowshot::Recording recording;
    std::string error;
    try {
        (void)Glowshot::Replay::Load(input.File(".replay"), build, recording, error);
    } catch (const std::exception& e) {
        Fuzz::Fail(std::string("a broken recording escaped as an exception instead of a refusal: ") + e.what());
    }
    return 0;
}
