#pragma once
// RewardedVideoButtonModule: keeps a button in step with rewarded-video availability and runs the
// rewarded flow when it is pressed. While enabled it polls the ads service every 0.5 s of real
// time (first at once): the button is interactable, and the "ready" view shown, exactly while an
// ad is available. A press stops the poll, asks for the video, and when the answer comes starts
// the poll again and raises AdImpressionCompleted, then AdImpressionComplete.
//
//   module->AdImpressionComplete.Subscribe([](RewardedVideoButtonModule*, bool watched) { if (watched) Pay(); });
#include <string>

#include "engine/core/Event.h"
#include "host/Singletons.h"
#include "services/IAdsService.h"
#include "ui/NimbusButton.h"

namespace NimbusTools {

class RewardedVideoButtonModule : public ComponentModule<NimbusButton> {
public:
    static constexpr float StatusUpdaterInterval = 0.5f;

    NimbusButton* Button() const { return MainComponent(); }
    const std::string& AdsPlacement() const { return _adsPlacement; }
    /// A new placement restarts a running poll, so it is checked at once.
    void SetAdsPlacement(const std::string& placement);
    bool IsAdsAvailable() const { return _isAdsAvailable; }

    Engine::Event<RewardedVideoButtonModule*> AdsImpressionStarting;
    Engine::Event<RewardedVideoButtonModule*, const IAdsImpressionResult&> AdImpressionCompleted;
    Engine::Event<RewardedVideoButtonModule*, bool> AdImpressionComplete;

    void RestartAdsStatusUpdater();
    void StartAdsStatusUpdater();
    void StopAdsStatusUpdater();
    bool IsAdsStatusUpdaterRunning() const { return _pollRunning; }
    virtual void UpdateView();

    void Fields(Engine::FieldVisitor& v) override;
    void Reset() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    virtual void OnButtonClicked();
    virtual void OnAdsImpressionStarting();
    virtual void OnAdImpressionComplete(const IAdsImpressionResult& result);

private:
    void Poll();

    Engine::Ref<Engine::GameObject> _adsLoadingView;
    Engine::Ref<Engine::GameObject> _adsReadyView;
    bool _isAdsAvailable = false;
    std::string _adsPlacement;
    bool _pollRunning = false;
    double _nextPoll = 0;
    std::optional<Engine::EventToken> _clickToken;
    Engine::Ref<NimbusButton> _clickButton;
};

/// The same module under the framework's other name.
class RewardedVideoNimbusButtonModule : public RewardedVideoButtonModule {};

}  // namespace NimbusTools
