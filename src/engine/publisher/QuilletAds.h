#pragma once
// QuilletAds: the SDK's advertisements — interstitials, rewarded videos and a banner.
//
//   if (QuilletAds::IsRewardedAvailable("ad_rewarded_try"))
//       QuilletAds::ShowRewarded("ad_rewarded_try", [](AdResult r) { if (IsRewardEarned(r)) ...; });
//
// Every show request is answered exactly once through its handler: at once when nothing can be
// shown (NotAvailable) or another ad is on screen (Failed), otherwise when the ad ends — by its
// own time (Shown / Watched), by the viewer's close button (Shown / Skipped), by breaking off
// (Failed) or by the run quitting under it (Failed). The ad lives outside every scene, so scene
// changes neither end it nor lose its answer. A handler may start the next ad at once.
//
// Time on screen is real time: ads run on while the game's time scale is 0. Headless, an ad ends
// after its simulated duration; in the window the same overlay is drawn through the painter the
// drawing layer installs, and its close button is pressed with engine Input touches, read
// directly, so it works while the game's own event system is switched off.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/publisher/AdOverlay.h"
#include "engine/publisher/AdResult.h"
#include "engine/publisher/QuilletAdsSettings.h"

namespace Engine {

/// One answered show request, kept for tests and development tools.
struct AdRecord {
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    AdResult result = AdResult::Failed;
};

/// The SDK's advertisements (see the top of this file); static, main thread only.
class QuilletAds {
public:
    // ---- interstitials and rewarded videos ----
    /// Whether an interstitial is ready for the placement.
    static bool IsInterstitialAvailable(std::string_view placement);
    /// Whether a rewarded video is ready for the placement. An empty placement never has an ad.
    static bool IsRewardedAvailable(std::string_view placement);
    /// Shows an interstitial; `onClosed` (may be empty) gets Shown, Failed or NotAvailable.
    static void ShowInterstitial(std::string_view placement, AdClosedHandler onClosed = {});
    /// Shows a rewarded video; `onClosed` gets Watched, Skipped, Failed or NotAvailable.
    static void ShowRewarded(std::string_view placement, AdClosedHandler onClosed = {});

    /// An interstitial or rewarded video is on screen.
    static bool IsShowing();
    /// The ad on screen, or nullptr.
    static const AdOverlay* Current();
    /// What a painter draws this frame, if an ad is on screen.
    static std::optional<AdOverlayView> CurrentView();
    /// The viewer presses the close button (also what a touch on the button does).
    static void CloseCurrent();

    // ---- banner ----
    /// Asks for the banner; asking again retries one that failed or was unavailable.
    static void ShowBanner();
    /// Takes the banner down (also one still loading).
    static void HideBanner();
    /// The game asked for the banner and has not hidden it.
    static bool IsBannerRequested();
    /// The banner is on screen (it may never appear when unavailable or failing, or appear late when slow).
    static bool IsBannerVisible();
    /// Where the banner is drawn: a strip along the bottom of the screen.
    static Rect BannerArea();

    // ---- behaviour ----
    /// The settings in effect (from --ads-settings, or set in code).
    static const QuilletAdsSettings& Settings();
    /// Replaces the settings; an ad already on screen keeps the plan it started with.
    static void SetSettings(QuilletAdsSettings settings);
    /// Changes one kind's mode for the requests that follow.
    static void SetMode(AdKind kind, AdMode mode);
    /// Gives one placement its own mode, over its kind's.
    static void SetPlacementMode(std::string placement, AdMode mode);

    /// The drawing layer's painter (not owned; nullptr removes it). Resets between tests clear
    /// it, so install it from a module's Startup.
    static void SetPainter(IAdOverlayPainter* painter);
    /// The painter installed, or nullptr.
    static IAdOverlayPainter* Painter();

    /// The most answered requests History keeps (a long session would otherwise keep them all).
    static constexpr std::size_t HistoryLimit = 1000;
    /// The answered requests, in answer order: the latest HistoryLimit.
    static const std::vector<AdRecord>& History();

    // ---- engine internals (the SDK's module drives these each frame) ----
    /// Reads this frame's touches for the close button.
    static void HandleInput();
    /// Lets real time pass for the ad on screen and a slow banner.
    static void Tick(float unscaledDeltaTime);
    /// Calls the painter for what is visible.
    static void Paint();
    /// The run is ending: the ad on screen is answered Failed.
    static void AbortForQuit();
    /// Forgets everything without calling any handler (between tests).
    static void Reset();
};

}  // namespace Engine
