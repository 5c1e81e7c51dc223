/*
 * Passes placement names to the publisher SDK and turns its ad results into plain callbacks. Both
 * show methods test availability first and answer on the spot when nothing is ready, so a caller
 * must cope with its callback running before the call returns.
 */
#include "game/QuilletAdsHelper.h"

#include "engine/publisher/QuilletAds.h"

namespace Glowshot {

bool QuilletAdsHelper::IsInterstitialAvailable(const std::string& placement) { return Engine::QuilletAds::IsInterstitialAvailable(placement); }

void QuilletAdsHelper::ShowInterstitial(const std::string& placement, std::function<void()> callback) {
    if (!IsInterstitialAvailable(placement)) {
        if (callback) callback();
        return;
    }
    // The result is dropped: this callback reports the end, not the outcome.
    Engine::QuilletAds::ShowInterstitial(placement, [callback = std::move(callback)](Engine::AdResult) {
        if (callback) callback();
    });
}

bool QuilletAdsHelper::IsRewardedVideoAvailable(const std::string& placement) { return Engine::QuilletAds::IsRewardedAvailable(placement); }

void QuilletAdsHelper::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> callback) {
    if (!IsRewardedVideoAvailable(placement)) {
        if (callback) callback(false);
        return;
    }
    Engine::QuilletAds::ShowRewarded(placement, [callback = std::move(callback)](Engine::AdResult result) {
        if (callback) callback(Engine::IsRewardEarned(result));
    });
}

}  // namespace Glowshot
