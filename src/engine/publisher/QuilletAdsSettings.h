#pragma once
// QuilletAdsSettings: how the SDK stand-in behaves, so that every branch of the game can be played
// on purpose. Set in code (tests) or read from a JSON file (--ads-settings FILE):
//
//   {
//     "interstitial": "available",            // available | unavailable | failing | slow | skipping
//     "rewarded": "skipping",
//     "banner": "unavailable",                // skipping has no meaning for a banner
//     "placements": {"ad_rewarded_try": "failing"},   // overrides the kind's mode
//     "durationSeconds": 3, "slowDurationSeconds": 12,
//     "failAfterSeconds": 1, "skipAfterSeconds": 1,
//     "consent": "yes",                       // yes | no | unknown: does the consent rule apply
//     "initializationFrames": 3               // frames until the SDK reports initialised; -1 never
//   }
//
// Every member is optional. An unknown member or value is rejected with a message naming it.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Enum.h"
#include "engine/publisher/AdResult.h"

namespace Engine {

/// Whether the privacy-consent rule applies to this player, as the SDK answers it.
enum class ConsentApplicability { Unknown, Yes, No };
ENGINE_ENUM(ConsentApplicability, Unknown, Yes, No)

/// The stand-in's behaviour for ads, consent and start-up.
struct QuilletAdsSettings {
    /// The mode of each kind of ad.
    AdMode interstitial = AdMode::Available;
    AdMode rewarded = AdMode::Available;
    AdMode banner = AdMode::Available;
    /// Per-placement modes; they win over the kind's mode.
    std::map<std::string, AdMode, std::less<>> placements;
    /// Real seconds an ad runs in the normal and the slow modes.
    float durationSeconds = 3.0f;
    float slowDurationSeconds = 12.0f;
    /// When a failing ad breaks off and when a skipping viewer closes, in real seconds after it appears.
    float failAfterSeconds = 1.0f;
    float skipAfterSeconds = 1.0f;
    /// The consent answer once the SDK is initialised (Unknown before). Read at start-up; later,
    /// Quillet::SetGdprApplicability changes it.
    ConsentApplicability consent = ConsentApplicability::No;
    /// Frames after start-up until the SDK reports initialised; negative: never. Read at start-up;
    /// later, Quillet::SetInitializationDelayFrames changes it.
    int initializationFrames = 3;

    /// The mode for a show or availability query: the placement's own, else the kind's.
    AdMode ModeFor(AdKind kind, std::string_view placement) const;

    /// Reads settings from JSON text. Throws FormatException naming `source` and the offending
    /// member or value.
    static QuilletAdsSettings Parse(std::string_view json, std::string_view source = "ads settings");
    /// Reads a settings file. Throws FormatException when it cannot be read or parsed.
    static QuilletAdsSettings LoadFile(const std::string& path);
    /// "available" → AdMode::Available (any letter case). Throws ArgumentException naming the value.
    static AdMode ParseMode(std::string_view text);
    /// "yes" / "no" / "unknown" (any letter case). Throws ArgumentException naming the value.
    static ConsentApplicability ParseConsent(std::string_view text);
};

}  // namespace Engine
