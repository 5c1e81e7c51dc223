// The ads-settings file given with --ads-settings.
#include <exception>

#include "FuzzSupport.h"
#include "engine/publisher/QuilletAdsSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    // ModeFor runs inside the try as well, so a std::exception from the parse or from the lookup
    // ends the input normally with 0.
    try {
        auto settings = Engine::QuilletAdsSettings::Parse(input.Text(), "Fuzz.json");
        (void)settings.ModeFor(Engine::AdKind::Rewarded, "ad_rewarded_try");
    } catch (const std::exception&) {
    }
    return 0;
}
