#pragma once
// QuilletAnalyticsHelper: the game's thin wrapper over the publisher SDK's analytics calls that
// carry game items.
#include <string>

namespace Glowshot {

/// Analytics reports about items.
struct QuilletAnalyticsHelper {
    /// Source kinds of the SDK's numbering that the game uses.
    static constexpr int SourceAd = 2;
    static constexpr int SourceSoftCurrency = 3;

    /// The custom event "item" with (totalAmount, source, itemId, itemCategory).
    static void TrackItem(const std::string& itemId, const std::string& itemCategory, int totalAmount, int source);
};

}  // namespace Glowshot
