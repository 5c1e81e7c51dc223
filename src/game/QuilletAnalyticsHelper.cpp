/*
 * Reports an item amount to the publisher SDK as one custom event.
 */
#include "game/QuilletAnalyticsHelper.h"

#include "engine/publisher/QuilletAnalytics.h"

namespace Glowshot {

void QuilletAnalyticsHelper::TrackItem(const std::string& itemId, const std::string& itemCategory, int totalAmount, int source) {
    // Values go by position, numbers first, unlike the parameter order.
    Engine::QuilletAnalytics::TrackCustomEvent("item", {totalAmount, source, itemId, itemCategory});
}

}  // namespace Glowshot
