#pragma once
// Alerts: short overlay messages (a timed message over a shade, a hint without one, a loading
// indicator that stays until closed), all animated on real time so they work while the game pauses.
//
//   AlertsServiceExtensions::ShowMessage(*AlertsService::Instance(), "Sorry, you don't have enough money.", 2.0f);
//   auto loading = AlertsServiceExtensions::ShowLoadingIndicatorWithTag(*AlertsService::Instance(), "Wait", "load");
//   AlertsService::Instance()->CloseAlert("load");
#include <string>

#include "engine/core/Object.h"

namespace NimbusTools {

struct AlertOptions {
    static constexpr float DefaultDuration = 1.0f;
    /// Empty hides the text line.
    std::string Message;
    /// Carried with the options; no view reads it.
    std::string LocalizationKey;
    std::string Tag;
    /// Seconds until the alert closes itself; 0 or less keeps it open.
    float Duration = DefaultDuration;
    bool ShowShade = true;
    bool ShowLoadingIndicator = false;
    /// A click on the alert or the back key closes it.
    bool AllowCloseByClick = true;
};

class IAlert {
public:
    virtual ~IAlert() = default;
    virtual const std::string& Tag() const = 0;
    /// Runs once; later calls do nothing.
    virtual void Close() = 0;
};

class IAlertsService {
public:
    virtual ~IAlertsService() = default;
    /// The shown alert, or an empty reference when no alerts controller could be found or made
    /// (CommonAlertsService throws MissingReferenceException then).
    virtual Engine::Ref<IAlert> ShowAlert(const AlertOptions& options) = 0;
    virtual void CloseAlert(IAlert* alert) = 0;
    /// Closes the first active alert, in the order shown, whose tag equals `tag`.
    virtual void CloseAlert(const std::string& tag) = 0;
};

class IAlertImpressionContext {
public:
    virtual ~IAlertImpressionContext() = default;
    virtual const AlertOptions& Options() const = 0;
    virtual void AddActiveAlert(IAlert* alert) = 0;
    virtual void RemoveActiveAlert(IAlert* alert) = 0;
};

/// The three flavours, built from default options.
struct AlertsServiceExtensions {
    static Engine::Ref<IAlert> ShowMessage(IAlertsService& s, const std::string& message, const std::string& localizationKey, const std::string& tag,
                                           float duration = -1);
    static Engine::Ref<IAlert> ShowMessage(IAlertsService& s, const std::string& message, float duration = -1) { return ShowMessage(s, message, {}, {}, duration); }
    static Engine::Ref<IAlert> ShowMessage(IAlertsService& s, const std::string& message, const std::string& localizationKey, float duration = -1) {
        return ShowMessage(s, message, localizationKey, {}, duration);
    }
    static Engine::Ref<IAlert> ShowMessageWithTag(IAlertsService& s, const std::string& message, const std::string& tag, float duration = -1) {
        return ShowMessage(s, message, {}, tag, duration);
    }
    static Engine::Ref<IAlert> ShowMessageWithTag(IAlertsService& s, const std::string& message, const std::string& localizationKey, const std::string& tag,
                                                  float duration = -1) {
        return ShowMessage(s, message, localizationKey, tag, duration);
    }

    static Engine::Ref<IAlert> ShowLoadingIndicator(IAlertsService& s, const std::string& message, const std::string& localizationKey, const std::string& tag);
    static Engine::Ref<IAlert> ShowLoadingIndicator(IAlertsService& s, const std::string& message, const std::string& localizationKey) {
        return ShowLoadingIndicator(s, message, localizationKey, {});
    }
    static Engine::Ref<IAlert> ShowLoadingIndicator(IAlertsService& s, const std::string& message) { return ShowLoadingIndicator(s, message, {}, {}); }
    static Engine::Ref<IAlert> ShowLoadingIndicator(IAlertsService& s) { return ShowLoadingIndicator(s, {}, {}, {}); }
    static Engine::Ref<IAlert> ShowLoadingIndicatorWithTag(IAlertsService& s, const std::string& message, const std::string& localizationKey,
                                                           const std::string& tag) {
        return ShowLoadingIndicator(s, message, localizationKey, tag);
    }
    static Engine::Ref<IAlert> ShowLoadingIndicatorWithTag(IAlertsService& s, const std::string& message, const std::string& tag) {
        return ShowLoadingIndicator(s, message, {}, tag);
    }
    static Engine::Ref<IAlert> ShowLoadingIndicatorWithTag(IAlertsService& s, const std::string& tag) { return ShowLoadingIndicator(s, {}, {}, tag); }

    static Engine::Ref<IAlert> ShowHint(IAlertsService& s, const std::string& message, const std::string& localizationKey, const std::string& tag,
                                        float duration = 1);
    static Engine::Ref<IAlert> ShowHint(IAlertsService& s, const std::string& message, const std::string& localizationKey, float duration = 1) {
        return ShowHint(s, message, localizationKey, {}, duration);
    }
    static Engine::Ref<IAlert> ShowHint(IAlertsService& s, const std::string& message, float duration = 1) { return ShowHint(s, message, {}, {}, duration); }
    static Engine::Ref<IAlert> ShowHintWithTag(IAlertsService& s, const std::string& message, const std::string& localizationKey, const std::string& tag,
                                               float duration = 1) {
        return ShowHint(s, message, localizationKey, tag, duration);
    }
    static Engine::Ref<IAlert> ShowHintWithTag(IAlertsService& s, const std::string& message, const std::string& tag, float duration = 1) {
        return ShowHint(s, message, {}, tag, duration);
    }
};

}  // namespace NimbusTools
