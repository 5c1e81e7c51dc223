/*
 * Tracks one ad from its appearance to its end, using only elapsed time and the plan. Advance adds
 * time and reports an outcome once a planned moment has passed, while CloseResult answers for a
 * viewer who closes the ad by hand. View gathers the derived state and layout for a painter
 * without changing anything.
 */
#include "engine/publisher/AdOverlay.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AdOverlay::AdOverlay(AdKind kind, std::string placement, AdPlan plan)
    : _kind(kind), _placement(std::move(placement)), _plan(plan) {
    // A negative length becomes 0: progress then reads 1 at once, and the first Advance finds the
    // ad at its end.
    _plan.duration = std::max(0.0f, _plan.duration);
}

int AdOverlay::CountdownSeconds() const {
    // A hair of tolerance so that 3.0 - 1.0000001 still reads as 2, not 3.
    float left = std::max(0.0f, _plan.duration - _elapsed);
    return static_cast<int>(std::ceil(left - 1e-4f));
}

float AdOverlay::Progress() const {
    if (_plan.duration <= 0) return 1.0f;
    return std::clamp(_elapsed / _plan.duration, 0.0f, 1.0f);
}

std::optional<AdResult> AdOverlay::Advance(float unscaledSeconds) {
    _elapsed += std::max(0.0f, unscaledSeconds);
    constexpr float eps = 1e-5f;
    // Of the moments passed in this step, the earliest decides; on a tie a failure wins.
    const bool failed = _plan.failAt >= 0 && _elapsed + eps >= _plan.failAt;
    // A close planned at or after the end is ignored, so the ad counts as having run through.
    const bool closed = _plan.closeAt >= 0 && _plan.closeAt < _plan.duration && _elapsed + eps >= _plan.closeAt;
    const bool ended = _elapsed + eps >= _plan.duration;
    // With failAt 2, closeAt 1 and one step of 3 seconds, all three moments may have passed, but
    // the close came first and decides.
    if (failed && (!closed || _plan.failAt <= _plan.closeAt) && (!ended || _plan.failAt <= _plan.duration))
        return AdResult::Failed;
    if (closed) return _kind == AdKind::Rewarded ? AdResult::Skipped : AdResult::Shown;
    if (ended) {
        // The tolerance can end the ad just short of its duration; lifting the time makes
        // RewardEarned agree with the Watched result.
        _elapsed = std::max(_elapsed, _plan.duration);
        return _kind == AdKind::Rewarded ? AdResult::Watched : AdResult::Shown;
    }
    return std::nullopt;
}

AdResult AdOverlay::CloseResult() const {
    if (_kind != AdKind::Rewarded) return AdResult::Shown;
    return RewardEarned() ? AdResult::Watched : AdResult::Skipped;
}

// On a 1080 by 1920 screen the side is 108 and the margin 27, which puts the lower-left corner at
// (945, 1785).
Rect AdOverlay::CloseButtonRect(Vector2 screenSize) {
    float shortSide = std::max(1.0f, std::min(screenSize.x, screenSize.y));
    float size = std::max(48.0f, shortSide * 0.1f);
    float margin = size * 0.25f;
    return {screenSize.x - margin - size, screenSize.y - margin - size, size, size};
}

Rect AdOverlay::BannerRect(Vector2 screenSize) {
    float height = std::max(50.0f, std::min(screenSize.x, screenSize.y) * 0.08f);
    return {0, 0, screenSize.x, std::min(height, screenSize.y)};
}

AdOverlayView AdOverlay::View(Vector2 screenSize) const {
    AdOverlayView v;
    v.kind = _kind;
    v.placement = _placement;
    v.countdownSeconds = CountdownSeconds();
    v.progress = Progress();
    v.screen = {0, 0, screenSize.x, screenSize.y};
    v.closeButton = CloseButtonRect(screenSize);
    v.rewardEarned = RewardEarned();
    return v;
}

}  // namespace Engine
