/*
 * Plays single, repeated and continuous haptic feedback through modules taken from the service
 * container. TryConfigureDefaultService has to bind the service before TryRunDefaultService can
 * find it and call Run, which resolves the modules; until then DoFeedback does nothing.
 * Repetitions are tween sequences listed with their tag until they complete or are stopped. The
 * stored continuous options double as the sign that a continuous feedback is running.
 */
#include "services/CommonHapticService.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "host/AppHost.h"
#include "services/HapticService.h"

namespace NimbusTools {

// The sequence callbacks hold a bare this pointer, so the listed sequences must not outlive the
// object.
CommonHapticService::~CommonHapticService() {
    for (auto& [sequence, tag] : _activeMultipleFeedbacks) sequence.Kill();
}

void CommonHapticService::SetIsEnabled(bool enabled) {
    _isEnabled = enabled;
    if (_commonModule) _commonModule->SetIsEnabled(enabled);
}

void CommonHapticService::Run(const HapticServiceConfig& config, Arbor::Ioc::IServiceProvider* provider) {
    // A setting of zero or below falls back: duration 0, intensity 0.8 and sharpness 0 give 1.0,
    // 0.8 and 0.5.
    _defaultContinuousFeedbackOptions = {config.DefaultDuration > 0 ? config.DefaultDuration : 1.0f,
                                         config.DefaultIntensity > 0 ? config.DefaultIntensity : 0.5f,
                                         config.DefaultSharpness > 0 ? config.DefaultSharpness : 0.5f};
    if (!provider) provider = &Arbor::AppHost::ServiceContainer();
    _commonModule = Arbor::Ioc::GetService<IHapticServiceModule>(*provider);
    if (_commonModule) {
        // The switch may have been set before there was a module to receive it.
        _commonModule->SetIsEnabled(_isEnabled);
        _continuousFeedbackModule = Arbor::Ioc::GetService<IHapticServiceContinuousFeedbackModule>(*provider);
    }
}

void CommonHapticService::DoFeedback(HapticFeedbackType type) {
    if (_isEnabled && _commonModule) _commonModule->DoFeedback(type);
}

void CommonHapticService::DoMultipleFeedback(const HapticMultipleFeedbackOptions& options) {
    if (options.FeedbackType == HapticFeedbackType::None || options.Count == 0) return;
    const float interval = options.Interval > 0 ? options.Interval : 0.1f;
    const HapticFeedbackType type = options.FeedbackType;
    Engine::Sequence sequence = Engine::Tweens::CreateSequence();
    // The wait follows the callback, so a loop opens with its feedback: Count 3 with Interval 0
    // fires at 0, 0.1 and 0.2 seconds and completes at 0.3. A negative Count is passed on as -1.
    sequence.AppendCallback([this, type] { DoFeedback(type); }).AppendInterval(interval).SetLoops(options.Count < 0 ? -1 : options.Count);
    const std::uint32_t index = sequence.HandleIndex(), generation = sequence.HandleGeneration();
    sequence.OnComplete([this, index, generation] {
        // Index and generation must both match; finding no entry is fine, as a stop may have
        // removed it.
        auto it = std::find_if(_activeMultipleFeedbacks.begin(), _activeMultipleFeedbacks.end(),
                               [&](const auto& p) { return p.first.HandleIndex() == index && p.first.HandleGeneration() == generation; });
        if (it != _activeMultipleFeedbacks.end()) _activeMultipleFeedbacks.erase(it);
    });
    _activeMultipleFeedbacks.emplace_back(sequence, options.Tag);
}

void CommonHapticService::StopMultipleFeedback(const std::string& tag) {
    if (tag.empty()) {
        // Emptying the member before killing keeps this loop valid even if a callback changes the
        // list.
        auto all = std::move(_activeMultipleFeedbacks);
        _activeMultipleFeedbacks.clear();
        for (auto& [sequence, t] : all) sequence.Kill();
        return;
    }
    std::vector<Engine::Sequence> stopped;
    std::erase_if(_activeMultipleFeedbacks, [&](const auto& p) {
        if (p.second != tag) return false;
        stopped.push_back(p.first);
        return true;
    });
    // Killed only after erase_if is done, so that no callback can touch the vector during the
    // scan.
    for (auto& s : stopped) s.Kill();
}

void CommonHapticService::StartContinuousFeedback(const HapticContinuousFeedbackOptions& options) {
    if (!_isEnabled || !_continuousFeedbackModule) return;
    // One continuous feedback at a time: a new start ends the current one.
    if (_currentContinuousFeedbackOptions) StopContinuousFeedback();
    _currentContinuousFeedbackOptions = _defaultContinuousFeedbackOptions.Merge(options);
    _continuousFeedbackModule->StartContinuousFeedback(options);
}

void CommonHapticService::UpdateContinuousFeedback(const HapticContinuousFeedbackOptions& options) {
    if (!_currentContinuousFeedbackOptions) return;
    // Merges onto the current options, not the defaults, so successive updates build on each
    // other.
    _currentContinuousFeedbackOptions = _currentContinuousFeedbackOptions->Merge(options);
    if (_continuousFeedbackModule) _continuousFeedbackModule->UpdateContinuousFeedback(options);
}

void CommonHapticService::StopContinuousFeedback() {
    _currentContinuousFeedbackOptions.reset();
    if (_continuousFeedbackModule) _continuousFeedbackModule->StopContinuousFeedback();
}

bool HapticService::TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost) {
    auto& container = appHost.ServiceContainer();
    if (container.ContainsAbstraction(Arbor::Ioc::TypeOf<IHapticService>())) return false;
    Arbor::Ioc::CreateService<CommonHapticService>(container).ExclusivelyBindTo<IHapticService>().AsSingleton();
    return true;
}

void HapticService::TryRunDefaultService(Arbor::ApplicationHost::IAppHost& appHost, const HapticServiceConfig& config) {
    auto service = Arbor::Ioc::GetService<IHapticService>(appHost.ServiceContainer());
    // The cast gives null for a missing service or another implementation, and config is then
    // ignored.
    if (auto* common = dynamic_cast<CommonHapticService*>(service.get())) common->Run(config, &appHost.ServiceContainer());
}

}  // namespace NimbusTools
