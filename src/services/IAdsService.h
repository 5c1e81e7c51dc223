#pragma once
// IAdsService: the one door to advertisements. Callers name a placement; every show request is
// answered exactly once through its callback (denied, not available, or the ad's result).
//
//   if (auto* ads = AdsService::Instance())
//       ads->ShowRewardedVideo("ad_rewarded_try", [](const IAdsImpressionResult& r) { if (r.IsWatched()) Pay(); });
//
// The module interfaces are what the publisher SDK's module implements; the filters are the game's.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Enum.h"

namespace NimbusTools {

enum class AdsImpressionResultCode : int {
    None = 0,
    Ok = 1,
    Failed = 2,
    NotSupported = 3,
    /// The filter refused the placement or no ad is ready.
    AdsNotAvailable = 4,
    /// Another ad is still playing.
    ConcurentOperationDenied = 5,
};
ENGINE_ENUM(AdsImpressionResultCode, None, Ok, Failed, NotSupported, AdsNotAvailable, ConcurentOperationDenied)

class IAdsImpressionResult {
public:
    virtual ~IAdsImpressionResult() = default;
    virtual AdsImpressionResultCode ResultCode() const = 0;
    virtual bool IsWatched() const = 0;
    /// "AdsImpressionResult: ResultCode = {0}, IsWatched = {1}".
    std::string ToString() const;
};

class AdsImpressionResult final : public IAdsImpressionResult {
public:
    /// Not watched.
    explicit AdsImpressionResult(AdsImpressionResultCode code) : _code(code) {}
    /// Code Ok.
    explicit AdsImpressionResult(bool isWatched) : _code(AdsImpressionResultCode::Ok), _watched(isWatched) {}
    AdsImpressionResultCode ResultCode() const override { return _code; }
    bool IsWatched() const override { return _watched; }

private:
    AdsImpressionResultCode _code;
    bool _watched = false;
};

/// May be empty. The result is valid for the call only.
using AdsImpressionCallback = std::function<void(const IAdsImpressionResult&)>;

class IAdsService {
public:
    virtual ~IAdsService() = default;
    virtual bool IsInterstitialAvailable(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement, AdsImpressionCallback callback = {}) = 0;
    virtual bool IsRewardedVideoAvailable(const std::string& placement) = 0;
    virtual void ShowRewardedVideo(const std::string& placement, AdsImpressionCallback callback = {}) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

class IInterstitialAdsServiceModule {
public:
    virtual ~IInterstitialAdsServiceModule() = default;
    virtual bool IsInterstitialAvailable(const std::string& placement) = 0;
    virtual void ShowInterstitial(const std::string& placement, AdsImpressionCallback callback) = 0;
};
class IRewardedVideoAdsServiceModule {
public:
    virtual ~IRewardedVideoAdsServiceModule() = default;
    virtual bool IsRewardedVideoAvailable(const std::string& placement) = 0;
    virtual void ShowRewardedVideo(const std::string& placement, AdsImpressionCallback callback) = 0;
};
class IBannerAdsServiceModule {
public:
    virtual ~IBannerAdsServiceModule() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

class IInterstitialAdsFilter {
public:
    virtual ~IInterstitialAdsFilter() = default;
    virtual bool IsInterstitialAllowed(const std::string& placement) = 0;
};
class IRewardedVideoAdsFilter {
public:
    virtual ~IRewardedVideoAdsFilter() = default;
    virtual bool IsRewardedVideoAllowed(const std::string& placement) = 0;
};
class IBannerAdsFilter {
public:
    virtual ~IBannerAdsFilter() = default;
    virtual bool IsBannerAllowed() = 0;
};

/// Filter wrappers around a predicate; each throws ArgumentNullException "predicate" without one.
class InterstitialAdsFilterFunc final : public IInterstitialAdsFilter {
public:
    explicit InterstitialAdsFilterFunc(std::function<bool(const std::string&)> predicate);
    bool IsInterstitialAllowed(const std::string& placement) override { return _predicate(placement); }

private:
    std::function<bool(const std::string&)> _predicate;
};
class RewardedVideoAdsFilterFunc final : public IRewardedVideoAdsFilter {
public:
    explicit RewardedVideoAdsFilterFunc(std::function<bool(const std::string&)> predicate);
    bool IsRewardedVideoAllowed(const std::string& placement) override { return _predicate(placement); }

private:
    std::function<bool(const std::string&)> _predicate;
};
class BannerAdsFilterFunc final : public IBannerAdsFilter {
public:
    explicit BannerAdsFilterFunc(std::function<bool()> predicate);
    bool IsBannerAllowed() override { return _predicate(); }

private:
    std::function<bool()> _predicate;
};

/// The ads part of the framework configuration; no filter means: interstitials and rewarded
/// videos allowed everywhere, banners never.
struct AdsServiceConfig {
    std::shared_ptr<IInterstitialAdsFilter> InterstitialFilter;
    std::shared_ptr<IRewardedVideoAdsFilter> RewardedVideoFilter;
    std::shared_ptr<IBannerAdsFilter> BannerFilter;
};

/// The placements the game offers ads at.
namespace AdsPlacements {
inline constexpr const char* RewardedResultXMoney = "ad_rewarded_result_xmoney";
inline constexpr const char* RewardedResultUnlock = "ad_rewarded_result_unlock";
inline constexpr const char* RewardedSkip = "ad_rewarded_skip";
inline constexpr const char* RewardedPremiumLevel = "ad_rewarded_premium_level";
inline constexpr const char* RewardedShopUnlock = "ad_rewarded_shop_unlock";
inline constexpr const char* RewardedSpeedUpgrade = "ad_rewarded_speed_upgrade";
inline constexpr const char* RewardedPowerUpgrade = "ad_rewarded_power_upgrade";
inline constexpr const char* RewardedTry = "ad_rewarded_try";
inline constexpr const char* InterstitialResult = "ad_interstitial_result";
inline constexpr const char* InterstitialTry = "ad_interstitial_try";
}  // namespace AdsPlacements

}  // namespace NimbusTools
