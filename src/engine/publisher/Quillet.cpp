/*
 * Simulates the start-up of the publisher SDK and holds its remote configuration, consent answer
 * and call counters. StartUp loads the settings and the configuration file, then TickFrame counts
 * frames down until CompleteInitialization marks the SDK ready, creates the assets and raises the
 * event. Until then the configuration and consent getters return an empty string and Unknown,
 * whatever is stored. All of it lives in one process-wide state, which a reset hook replaces.
 */
#include "engine/publisher/Quillet.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/publisher/QuilletAds.h"
#include "engine/publisher/QuilletAssets.h"
#include "engine/publisher/QuilletDebugWrapper.h"

namespace Engine {
namespace {

struct SdkState {
    bool initialized = false;
    /// Frames left until initialised; negative: never.
    int framesLeft = 3;
    Event<> initializedEvent;
    std::string remoteConfig;
    ConsentApplicability consent = ConsentApplicability::No;
    int revocations = 0;
    int ratePrompts = 0;
};

// Never freed, so the references handed out by the getters refer to an object that lasts as long
// as the process.
SdkState& S() {
    static auto* s = new SdkState();
    return *s;
}

[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("Quillet", [] { Quillet::Reset(); });
    return true;
}();

const std::string& Empty() {
    static const std::string e;
    return e;
}

/// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
    // With an error code the check reports failure by returning false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail state on text, not on in, so it is returned as an empty string
    // and not treated as unreadable.
    if (in.bad()) return std::nullopt;
    return text.str();
}

void CompleteInitialization() {
    auto& s = S();
    // Set before any callback, so that listeners already see the SDK as ready and can read the
    // configuration and consent.
    s.initialized = true;
    s.framesLeft = -1;
    QuilletDebugWrapper::Log("[Quillet] initialised");
    // Assets are created before the event is raised, so listeners run after that step.
    SafeInvoke([] { QuilletAssets::AutoCreate(); });
    Event<>& e = s.initializedEvent;
    SafeInvoke([&] { e.Invoke(); });
}

}  // namespace

bool Quillet::IsInitialized() { return S().initialized; }
Event<>& Quillet::Initialized() { return S().initializedEvent; }

void Quillet::SetInitializationDelayFrames(int frames) {
    auto& s = S();
    // Once ready, the delay can no longer be changed. Before that, 0 completes inside this call
    // and a negative count holds initialisation off.
    if (s.initialized) return;
    s.framesLeft = frames;
    if (frames == 0) CompleteInitialization();
}

const std::string& Quillet::RemoteConfigJson() { return S().initialized ? S().remoteConfig : Empty(); }
void Quillet::SetRemoteConfigJson(std::string json) { S().remoteConfig = std::move(json); }

ConsentApplicability Quillet::GdprApplicability() { return S().initialized ? S().consent : ConsentApplicability::Unknown; }
void Quillet::SetGdprApplicability(ConsentApplicability answer) { S().consent = answer; }

void Quillet::RevokeGdprConsent() {
    auto& s = S();
    ++s.revocations;
    // Asks the public getter and not the stored answer, so a call before initialisation sees
    // Unknown and also warns. The revocation is counted either way.
    if (GdprApplicability() != ConsentApplicability::Yes)
        QuilletDebugWrapper::LogWarning("[Quillet] consent revoked although the consent rule does not apply");
    Debug::Log("[Quillet] privacy consent revoked");
}
int Quillet::GdprConsentRevocations() { return S().revocations; }

void Quillet::ShowRateAppPrompt() {
    ++S().ratePrompts;
    Debug::Log("[Quillet] rate-app prompt requested (a desktop has no store prompt)");
}
int Quillet::RateAppPrompts() { return S().ratePrompts; }

void Quillet::StartUp(const RuntimeOptions& options) {
    auto& s = S();
    const QuilletAdsSettings& settings = QuilletAds::Settings();
    s.consent = settings.consent;
    if (!options.remoteConfigPath.empty()) {
        if (auto text = ReadText(options.remoteConfigPath)) {
            s.remoteConfig = std::move(*text);
        } else {
            // Drops text left from an earlier set, so a failed read cannot leave old configuration
            // in force. With no path given, the stored text is kept.
            s.remoteConfig.clear();
            Debug::LogWarning("Remote configuration file '" + options.remoteConfigPath +
                              "' could not be read; the game starts without remote configuration.");
        }
    }
    s.initialized = false;
    s.framesLeft = settings.initializationFrames;
    // Must come last: a delay of 0 runs the listeners at once, and they need the consent and
    // configuration stored above.
    if (s.framesLeft == 0) CompleteInitialization();
}

void Quillet::TickFrame() {
    auto& s = S();
    if (s.initialized || s.framesLeft < 0) return;
    // A delay of 3 completes on the third tick, going 3, 2, 1, 0.
    if (s.framesLeft > 0) --s.framesLeft;
    if (s.framesLeft == 0) CompleteInitialization();
}

// Assigns into the same object, so references from S stay valid while the delay returns to 3
// frames and the counters to 0.
void Quillet::Reset() { S() = SdkState(); }

}  // namespace Engine
