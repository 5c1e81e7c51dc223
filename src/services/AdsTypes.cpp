/*
 * Formats an ad impression result as text and builds the three ad filter wrappers, which refuse an
 * empty predicate on construction.
 */
#include "engine/core/Exceptions.h"
#include "services/IAdsService.h"

namespace NimbusTools {

std::string IAdsImpressionResult::ToString() const {
    return std::string("AdsImpressionResult: ResultCode = ") + Engine::Enums::ToString(ResultCode()) + ", IsWatched = " + (IsWatched() ? "True" : "False");
}

InterstitialAdsFilterFunc::InterstitialAdsFilterFunc(std::function<bool(const std::string&)> predicate) : _predicate(std::move(predicate)) {
    // Tests the member because the parameter has already been moved from. An empty function fails
    // here, at construction, instead of throwing std::bad_function_call when the filter is first
    // used.
    if (!_predicate) throw Engine::ArgumentNullException("predicate");
}
RewardedVideoAdsFilterFunc::RewardedVideoAdsFilterFunc(std::function<bool(const std::string&)> predicate) : _predicate(std::move(predicate)) {
    if (!_predicate) throw Engine::ArgumentNullException("predicate");
}
BannerAdsFilterFunc::BannerAdsFilterFunc(std::function<bool()> predicate) : _predicate(std::move(predicate)) {
    if (!_predicate) throw Engine::ArgumentNullException("predicate");
}

}  // namespace NimbusTools
