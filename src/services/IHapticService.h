#pragma once
// IHapticService: short tactile feedback for gameplay and the interface, switchable as a whole,
// with repeats at an interval. It forwards to a platform module (IHapticServiceModule), here the
// vibrations plugin.
//
//   HapticService::Instance()->DoFeedback(HapticFeedbackType::LightImpact);
//   HapticServiceExtensions::DoInfiniteFeedback(*HapticService::Instance(), HapticFeedbackType::Selection, 0.5f, "charge");
#include <cstdint>
#include <string>

#include "services/HapticFeedbackType.h"

namespace NimbusTools {

/// Options of continuous feedback; 0 or less in a field means "use the default".
struct HapticContinuousFeedbackOptions {
    float Duration = 0;
    float Intensity = 0;
    float Sharpness = 0;
    /// Each field from `overrides` where it is greater than 0, else from this record.
    HapticContinuousFeedbackOptions Merge(const HapticContinuousFeedbackOptions& overrides) const {
        return {overrides.Duration > 0 ? overrides.Duration : Duration, overrides.Intensity > 0 ? overrides.Intensity : Intensity,
                overrides.Sharpness > 0 ? overrides.Sharpness : Sharpness};
    }
};

/// A repeated feedback: `Count` -1 repeats until stopped; `Interval` 0 or less means 0.1 s.
struct HapticMultipleFeedbackOptions {
    HapticFeedbackType FeedbackType = HapticFeedbackType::None;
    std::int32_t Count = 0;
    float Interval = 0;
    std::string Tag;
};

struct HapticServiceConfig {
    float DefaultIntensity = 0.5f;
    float DefaultSharpness = 0.5f;
    float DefaultDuration = 1.0f;
};

class IHapticService {
public:
    virtual ~IHapticService() = default;
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    /// A platform module is present.
    virtual bool IsSupported() const = 0;
    virtual void DoFeedback(HapticFeedbackType type) = 0;
    virtual void DoMultipleFeedback(const HapticMultipleFeedbackOptions& options) = 0;
    /// An empty tag stops every repetition; otherwise those with exactly this tag.
    virtual void StopMultipleFeedback(const std::string& tag) = 0;
    virtual bool IsContinuousFeedbackSupported() const = 0;
    virtual void StartContinuousFeedback(const HapticContinuousFeedbackOptions& options) = 0;
    virtual void UpdateContinuousFeedback(const HapticContinuousFeedbackOptions& options) = 0;
    virtual void StopContinuousFeedback() = 0;
};

/// The platform side of haptics.
class IHapticServiceModule {
public:
    virtual ~IHapticServiceModule() = default;
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    virtual void DoFeedback(HapticFeedbackType type) = 0;
};

/// A platform module that can vibrate continuously (none exists in this game).
class IHapticServiceContinuousFeedbackModule {
public:
    virtual ~IHapticServiceContinuousFeedbackModule() = default;
    virtual void StartContinuousFeedback(const HapticContinuousFeedbackOptions& options) = 0;
    virtual void UpdateContinuousFeedback(const HapticContinuousFeedbackOptions& options) = 0;
    virtual void StopContinuousFeedback() = 0;
};

/// Conveniences over any IHapticService.
struct HapticServiceExtensions {
    static void DoFeedback(IHapticService& s) { s.DoFeedback(HapticFeedbackType::SoftImpact); }
    static void DoSoftImpact(IHapticService& s) { s.DoFeedback(HapticFeedbackType::SoftImpact); }
    static void DoLightImpact(IHapticService& s) { s.DoFeedback(HapticFeedbackType::LightImpact); }
    static void DoMediumImpact(IHapticService& s) { s.DoFeedback(HapticFeedbackType::MediumImpact); }
    static void DoHeavyImpact(IHapticService& s) { s.DoFeedback(HapticFeedbackType::HeavyImpact); }
    static void DoRigidImpact(IHapticService& s) { s.DoFeedback(HapticFeedbackType::RigidImpact); }
    static void DoSuccess(IHapticService& s) { s.DoFeedback(HapticFeedbackType::Success); }
    static void DoFailure(IHapticService& s) { s.DoFeedback(HapticFeedbackType::Failure); }
    static void DoSelection(IHapticService& s) { s.DoFeedback(HapticFeedbackType::Selection); }
    static void StartContinuousFeedback(IHapticService& s, float duration = 0, float intensity = 0, float sharpness = 0) {
        s.StartContinuousFeedback({duration, intensity, sharpness});
    }
    static void UpdateContinuousFeedback(IHapticService& s, float duration = 0, float intensity = 0, float sharpness = 0) {
        s.UpdateContinuousFeedback({duration, intensity, sharpness});
    }
    static void DoMultipleFeedback(IHapticService& s, HapticFeedbackType type, std::int32_t count, float interval, const std::string& tag = {}) {
        s.DoMultipleFeedback({type, count, interval, tag});
    }
    static void DoMultipleFeedback(IHapticService& s, HapticFeedbackType type, std::int32_t count, const std::string& tag = {}) {
        s.DoMultipleFeedback({type, count, 0, tag});
    }
    static void DoInfiniteFeedback(IHapticService& s, HapticFeedbackType type, float interval, const std::string& tag = {}) {
        s.DoMultipleFeedback({type, -1, interval, tag});
    }
    static void DoInfiniteFeedback(IHapticService& s, HapticFeedbackType type, const std::string& tag = {}) { s.DoMultipleFeedback({type, -1, 0, tag}); }
};

}  // namespace NimbusTools
