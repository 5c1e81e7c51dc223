#pragma once
// Quillet: the publisher SDK's start-up and its player-facing services other than ads and
// analytics — the initialised flag, the remote configuration text it fetched, the privacy-consent
// answer and its revocation, and its own rate-the-app prompt.
//
// The SDK starts with the run and reports initialised a few frames later (settable). Until then
// it has fetched nothing: the remote configuration text is empty and the consent answer unknown.
// The fetched text comes from --remote-config FILE (a file that is missing or unreadable is
// reported once and counts as empty) or from SetRemoteConfigJson.
#include <string>

#include "engine/core/Event.h"
#include "engine/publisher/QuilletAdsSettings.h"

namespace Engine {

struct RuntimeOptions;

/// The SDK's start-up, remote configuration, consent and rating; static, main thread only.
class Quillet {
public:
    // ---- initialisation ----
    /// Whether the SDK has reported initialised.
    static bool IsInitialized();
    /// Raised once, the frame the SDK reports initialised.
    static Event<>& Initialized();
    /// Frames from now until it reports initialised: 0 at once, negative never. Ignored once
    /// initialised.
    static void SetInitializationDelayFrames(int frames);

    // ---- remote configuration ----
    /// The JSON text fetched at start-up; empty until initialised, and when nothing was fetched.
    static const std::string& RemoteConfigJson();
    /// Replaces what was fetched (tests, tools); still visible only once initialised.
    static void SetRemoteConfigJson(std::string json);

    // ---- privacy consent ----
    /// Whether the consent rule applies to this player; Unknown until initialised.
    static ConsentApplicability GdprApplicability();
    /// The answer the SDK gives once initialised (from the settings file, or set by tests).
    static void SetGdprApplicability(ConsentApplicability answer);
    /// Withdraws the player's consent.
    static void RevokeGdprConsent();
    /// How many times consent was revoked.
    static int GdprConsentRevocations();

    // ---- rating ----
    /// Asks the SDK to show its own rate-the-app prompt (a desktop has none: logged and counted).
    static void ShowRateAppPrompt();
    /// How many times the rating prompt was asked for.
    static int RateAppPrompts();

    // ---- engine internals (the SDK's module) ----
    /// Start of a run: reads the remote configuration file and starts the initialisation count.
    static void StartUp(const RuntimeOptions& options);
    /// One frame has passed.
    static void TickFrame();
    /// Back to "not started" (between tests).
    static void Reset();
};

}  // namespace Engine
