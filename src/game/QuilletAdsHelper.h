#pragma once
// QuilletAdsHelper: thin wrappers over the publisher SDK's advertisements. The game shows its ads
// through the ads service (its filters, one answer per request); these stay for tools and tests
// that talk to the SDK directly.
#include <functional>
#include <string>

namespace Glowshot {

struct QuilletAdsHelper {
    static bool IsInterstitialAvailable(const std::string& placement);
    /// Shows an interstitial when one is ready; `callback` runs when it closes, or at once when none was.
    static void ShowInterstitial(const std::string& placement, std::function<void()> callback);
    static bool IsRewardedVideoAvailable(const std::string& placement);
    /// Shows a rewarded video when one is ready; `callback` gets whether it was watched to its end
    /// (false at once when none was ready).
    static void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> callback);
};

}  // namespace Glowshot
