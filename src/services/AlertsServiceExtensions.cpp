/*
 * Turns plain arguments into a fresh AlertOptions for three kinds of alert and returns whatever
 * the given service's ShowAlert answers, so fields not set here keep that type's defaults and no
 * state carries over between calls.
 */
#include "services/IAlertsService.h"

namespace NimbusTools {

Engine::Ref<IAlert> AlertsServiceExtensions::ShowMessage(IAlertsService& s, const std::string& message, const std::string& localizationKey,
                                                         const std::string& tag, float duration) {
    AlertOptions o;
    o.Message = message;
    o.LocalizationKey = localizationKey;
    o.Tag = tag;
    o.Duration = duration;
    return s.ShowAlert(o);
}

Engine::Ref<IAlert> AlertsServiceExtensions::ShowLoadingIndicator(IAlertsService& s, const std::string& message, const std::string& localizationKey,
                                                                  const std::string& tag) {
    AlertOptions o;
    o.Message = message;
    o.LocalizationKey = localizationKey;
    o.Tag = tag;
    // The caller cannot choose a duration here, and click closing is switched off below, which
    // neither of the other helpers does.
    o.Duration = -1;
    o.ShowLoadingIndicator = true;
    o.AllowCloseByClick = false;
    return s.ShowAlert(o);
}

Engine::Ref<IAlert> AlertsServiceExtensions::ShowHint(IAlertsService& s, const std::string& message, const std::string& localizationKey, const std::string& tag,
                                                      float duration) {
    AlertOptions o;
    o.Message = message;
    o.LocalizationKey = localizationKey;
    o.Tag = tag;
    o.Duration = duration;
    // Apart from the shade, this matches ShowMessage field for field.
    o.ShowShade = false;
    return s.ShowAlert(o);
}

}  // namespace NimbusTools
