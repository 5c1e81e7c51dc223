#pragma once
// CommonHapticService: the framework's haptic service. It starts disabled and without a module;
// Run() finds the platform module in the container, and from then on the module's switch mirrors
// the service's. Repeated feedbacks are timed sequences of the tweening library on game time;
// each repetition goes through DoFeedback, so switching the service off silences a running one.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/tween/Tween.h"
#include "services/IHapticService.h"

namespace Arbor::Ioc {
class IServiceProvider;
}

namespace NimbusTools {

class CommonHapticService final : public IHapticService {
public:
    CommonHapticService() = default;
    ~CommonHapticService() override;

    bool IsEnabled() const override { return _isEnabled; }
    void SetIsEnabled(bool enabled) override;
    bool IsSupported() const override { return _commonModule != nullptr; }
    void DoFeedback(HapticFeedbackType type) override;
    void DoMultipleFeedback(const HapticMultipleFeedbackOptions& options) override;
    void StopMultipleFeedback(const std::string& tag) override;
    bool IsContinuousFeedbackSupported() const override { return _continuousFeedbackModule != nullptr; }
    void StartContinuousFeedback(const HapticContinuousFeedbackOptions& options) override;
    void UpdateContinuousFeedback(const HapticContinuousFeedbackOptions& options) override;
    void StopContinuousFeedback() override;

    /// Resolves the modules from `provider` (the attached host's container when null).
    void Run(const HapticServiceConfig& config, Arbor::Ioc::IServiceProvider* provider = nullptr);

    /// Repetitions still running, in start order (tests, tools).
    int ActiveMultipleFeedbackCount() const { return int(_activeMultipleFeedbacks.size()); }
    const std::optional<HapticContinuousFeedbackOptions>& CurrentContinuousFeedbackOptions() const { return _currentContinuousFeedbackOptions; }

private:
    bool _isEnabled = false;
    std::shared_ptr<IHapticServiceModule> _commonModule;
    std::shared_ptr<IHapticServiceContinuousFeedbackModule> _continuousFeedbackModule;
    HapticContinuousFeedbackOptions _defaultContinuousFeedbackOptions{1.0f, 0.5f, 0.5f};
    std::optional<HapticContinuousFeedbackOptions> _currentContinuousFeedbackOptions;
    std::vector<std::pair<Engine::Sequence, std::string>> _activeMultipleFeedbacks;
};

}  // namespace NimbusTools
