#pragma once
// AdOverlay: the state of one advertisement on screen — its countdown, its close button and how
// it will end. It knows nothing about drawing: the render/UI layer implements IAdOverlayPainter
// and is handed an AdOverlayView each frame, so the same logic runs headless, offscreen and in
// the window.
//
//   AdOverlay ad(AdKind::Rewarded, "ad_rewarded_try", AdPlan{.duration = 3});
//   if (auto result = ad.Advance(dt)) ...;          // ended by time (watched / failed / ...)
//   if (ad.HitsClose(touch, screenSize)) result = ad.CloseResult();
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/publisher/AdResult.h"

namespace Engine {

/// When an ad on screen ends by itself. Times are real seconds since it appeared; a negative
/// time means "never".
struct AdPlan {
    /// Length of the ad; a rewarded video is earned once this much has run.
    float duration = 3.0f;
    /// The ad breaks off with Failed at this time.
    float failAt = -1.0f;
    /// The (simulated) viewer presses close at this time.
    float closeAt = -1.0f;
};

/// What a painter needs to draw the full-screen ad for one frame.
struct AdOverlayView {
    /// Which ad, asked for where.
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    /// Whole seconds left, rounded up (3, 2, 1, then 0 at the end).
    int countdownSeconds = 0;
    /// 0 when it appears, 1 at its end.
    float progress = 0;
    /// The whole screen, and the close button inside it (pixels from the lower-left corner).
    Rect screen;
    Rect closeButton;
    /// A rewarded video has run long enough to pay its reward.
    bool rewardEarned = false;
};

/// Implemented by the drawing layer; the SDK stand-in calls it during the frame's Render phase
/// while an ad or a banner is visible.
class IAdOverlayPainter {
public:
    virtual ~IAdOverlayPainter() = default;
    /// Draws the full-screen ad over everything else.
    virtual void PaintAd(const AdOverlayView& view) = 0;
    /// Draws the banner strip.
    virtual void PaintBanner(const Rect& area) = 0;
};

/// One interstitial or rewarded video on screen.
class AdOverlay {
public:
    /// An ad that has just appeared (nothing elapsed yet).
    AdOverlay(AdKind kind, std::string placement, AdPlan plan);

    AdKind Kind() const { return _kind; }
    /// Where in the game it was asked for.
    const std::string& Placement() const { return _placement; }
    /// How it will end by itself.
    const AdPlan& Plan() const { return _plan; }
    /// Real seconds on screen so far.
    float Elapsed() const { return _elapsed; }
    /// Whole seconds left, rounded up.
    int CountdownSeconds() const;
    /// 0 to 1 over its duration.
    float Progress() const;
    /// A rewarded video that has run to its end.
    bool RewardEarned() const { return _kind == AdKind::Rewarded && _elapsed >= _plan.duration; }

    /// Lets real time pass; returns the result if the ad ended by itself in that time. A failure
    /// scheduled at the same moment as the end wins: the ad did not finish.
    std::optional<AdResult> Advance(float unscaledSeconds);
    /// The result of the viewer closing it now: an interstitial counts as shown, a rewarded video
    /// as watched only once it has run to its end.
    AdResult CloseResult() const;

    /// The close button: a square in the top-right corner, clear of the screen's edge.
    static Rect CloseButtonRect(Vector2 screenSize);
    /// The banner strip along the bottom of the screen.
    static Rect BannerRect(Vector2 screenSize);
    /// Whether a touch at `position` lands on the close button.
    bool HitsClose(Vector2 position, Vector2 screenSize) const { return CloseButtonRect(screenSize).Contains(position); }

    /// The state a painter draws for this frame.
    AdOverlayView View(Vector2 screenSize) const;

private:
    AdKind _kind;
    std::string _placement;
    AdPlan _plan;
    float _elapsed = 0;
};

}  // namespace Engine
