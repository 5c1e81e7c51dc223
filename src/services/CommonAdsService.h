#pragma once
// CommonAdsService: the ads service the framework registers. It checks the game's filter and the
// variant's availability, refuses a second ad while one plays, and answers every show request
// exactly once. While an ad plays, touches and the back key are off and the music is muted; both
// switches go back to what they were when the ad ends.
//
// Variants: _Runtime asks the publisher SDK's modules found in the container when it runs;
// _DevBuild answers "watched" at once while the development settings simulate ads; _Dummy is silent.
#include <memory>
#include <string>

#include "services/IAdsService.h"

namespace Arbor::Ioc {
class IServiceProvider;
}

namespace NimbusTools {

class CommonAdsService : public IAdsService {
public:
    explicit CommonAdsService(const AdsServiceConfig* config = nullptr);
    ~CommonAdsService() override;

    bool IsInterstitialAvailable(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement, AdsImpressionCallback callback = {}) override;
    bool IsRewardedVideoAvailable(const std::string& placement) override;
    void ShowRewardedVideo(const std::string& placement, AdsImpressionCallback callback = {}) override;
    void ShowBanner() override;
    void HideBanner() override;
    /// Only with a banner filter that allows it: without one no banner is ever shown.
    bool IsBannerAvailable();

    /// The user input service's switch (true without a service).
    bool IsInputEnabled() const;
    void SetIsInputEnabled(bool enabled);
    /// Not the audio service's music mute (true without a service).
    bool IsMusicEnabled() const;
    void SetIsMusicEnabled(bool enabled);
    /// An accepted show request has not been answered yet.
    bool IsPlayingAds() const { return _isPlayingAds; }

    /// Finds the modules (variants that use them); `provider` defaults to the attached host's container.
    virtual void Run(Arbor::Ioc::IServiceProvider* provider = nullptr) { (void)provider; }

    std::shared_ptr<IInterstitialAdsFilter> InterstitialFilter;
    std::shared_ptr<IRewardedVideoAdsFilter> RewardedVideoFilter;
    std::shared_ptr<IBannerAdsFilter> BannerFilter;

protected:
    virtual bool IsInterstitialAvailableImpl(const std::string& placement) = 0;
    virtual void ShowInterstitialImpl(const std::string& placement, AdsImpressionCallback callback) = 0;
    virtual bool IsRewardedVideoAvailableImpl(const std::string& placement) = 0;
    virtual void ShowRewardedVideoImpl(const std::string& placement, AdsImpressionCallback callback) = 0;
    virtual void ShowBannerImpl() = 0;
    virtual void HideBannerImpl() = 0;

private:
    void Show(bool rewarded, const std::string& placement, AdsImpressionCallback callback);

    bool _isPlayingAds = false;
    /// Lets a late answer find out that the service has gone.
    std::shared_ptr<CommonAdsService*> _alive;
};

class CommonAdsService_Runtime : public CommonAdsService {
public:
    using CommonAdsService::CommonAdsService;
    void Run(Arbor::Ioc::IServiceProvider* provider = nullptr) override;

protected:
    bool IsInterstitialAvailableImpl(const std::string& placement) override;
    void ShowInterstitialImpl(const std::string& placement, AdsImpressionCallback callback) override;
    bool IsRewardedVideoAvailableImpl(const std::string& placement) override;
    void ShowRewardedVideoImpl(const std::string& placement, AdsImpressionCallback callback) override;
    void ShowBannerImpl() override;
    void HideBannerImpl() override;

    std::shared_ptr<IInterstitialAdsServiceModule> _interstitialService;
    std::shared_ptr<IRewardedVideoAdsServiceModule> _rewardedVideoService;
    std::shared_ptr<IBannerAdsServiceModule> _bannerService;
};

class CommonAdsService_DevBuild final : public CommonAdsService_Runtime {
public:
    using CommonAdsService_Runtime::CommonAdsService_Runtime;

protected:
    bool IsInterstitialAvailableImpl(const std::string& placement) override;
    void ShowInterstitialImpl(const std::string& placement, AdsImpressionCallback callback) override;
    bool IsRewardedVideoAvailableImpl(const std::string& placement) override;
    void ShowRewardedVideoImpl(const std::string& placement, AdsImpressionCallback callback) override;
    void ShowBannerImpl() override {}
    void HideBannerImpl() override {}

private:
    static bool IsSimulating();
};

class CommonAdsService_Dummy final : public CommonAdsService {
public:
    using CommonAdsService::CommonAdsService;

protected:
    bool IsInterstitialAvailableImpl(const std::string&) override { return false; }
    void ShowInterstitialImpl(const std::string&, AdsImpressionCallback) override {}
    bool IsRewardedVideoAvailableImpl(const std::string&) override { return false; }
    void ShowRewardedVideoImpl(const std::string&, AdsImpressionCallback) override {}
    void ShowBannerImpl() override {}
    void HideBannerImpl() override {}
};

/// The publisher SDK's module: every kind of ad, straight to the SDK.
class QuilletAdsServiceModule final : public IInterstitialAdsServiceModule, public IRewardedVideoAdsServiceModule, public IBannerAdsServiceModule {
public:
    /// An empty placement never has an ad.
    bool IsInterstitialAvailable(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement, AdsImpressionCallback callback) override;
    bool IsRewardedVideoAvailable(const std::string& placement) override;
    void ShowRewardedVideo(const std::string& placement, AdsImpressionCallback callback) override;
    void ShowBanner() override;
    void HideBanner() override;
};

/// The module's own result class: code and watched flag given together.
class QuilletAdsImpressionResult final : public IAdsImpressionResult {
public:
    QuilletAdsImpressionResult(AdsImpressionResultCode code, bool watched) : _code(code), _watched(watched) {}
    AdsImpressionResultCode ResultCode() const override { return _code; }
    bool IsWatched() const override { return _watched; }

private:
    AdsImpressionResultCode _code;
    bool _watched;
};

}  // namespace NimbusTools
