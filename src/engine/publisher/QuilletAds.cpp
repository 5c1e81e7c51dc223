/*
 * Runs at most one full-screen ad at a time, plus an independent banner, out of one process-wide
 * state. A show request is either answered on the spot or becomes the current overlay. From then
 * on the per-frame calls move it along: HandleInput watches for a press on the close button, Tick
 * lets time pass and Paint hands the view to the painter. An ad that ends by time, button or
 * quitting goes through Finish, which empties the state and passes the result to Answer for the
 * history and the handler. Reset is the exception and drops a running ad unanswered.
 */
#include "engine/publisher/QuilletAds.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/publisher/QuilletDebugWrapper.h"

namespace Engine {
namespace {

struct AdsState {
    QuilletAdsSettings settings;
    std::optional<AdOverlay> current;
    // Belongs to `current`: Show sets the two together and Finish takes both out together.
    AdClosedHandler handler;
    /// The frame the ad appeared in: it gets no time and no touches in that frame, since both
    /// belong to whatever asked for it.
    std::int64_t startFrame = -1;
    /// The finger that went down on the close button, until it goes up.
    int pressFinger = -1;
    // What the game asked for, kept apart from `bannerVisible`, which says what came of it.
    // Requested but not visible means still loading while `bannerDelay` is above 0, and otherwise
    // failed or unavailable.
    bool bannerRequested = false;
    bool bannerVisible = false;
    float bannerDelay = 0;
    IAdOverlayPainter* painter = nullptr;
    std::vector<AdRecord> history;
};

// Created on first use, so static initialisers in other translation units can reach it in any
// order, and never deleted, so it outlives static destruction.
AdsState& S() {
    static auto* s = new AdsState();
    return *s;
}

// The variable exists only for its initialiser, which registers the reset hook during static
// initialisation.
[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("QuilletAds", [] { QuilletAds::Reset(); });
    return true;
}();

// Hit tests and painting both take the size from here at the moment of use, so the button is
// pressed where it is drawn even after the window is resized.
Vector2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

std::string Describe(AdKind kind, std::string_view placement) {
    return std::string(kind == AdKind::Rewarded ? "rewarded video" : "interstitial") + " '" + std::string(placement) + "'";
}

void Answer(AdKind kind, std::string_view placement, AdResult result, const AdClosedHandler& handler) {
    auto& history = S().history;
    // Makes room for exactly one record: with 1000 kept, 1000 - 1000 + 1 = 1 is erased from the
    // front and the push brings the count back to 1000.
    if (history.size() >= QuilletAds::HistoryLimit) history.erase(history.begin(), history.begin() + (history.size() - QuilletAds::HistoryLimit + 1));
    // Recorded before the handler runs, so a handler that reads History finds its own answer
    // there, and answers to requests it makes itself come after it.
    history.push_back({kind, std::string(placement), result});
    if (handler) SafeInvoke([&] { handler(result); });
}

/// Ends the ad on screen. The state is cleared before the handler runs, so a handler that
/// shows the next ad starts it cleanly, and nothing can answer this request a second time.
void Finish(AdResult result) {
    auto& s = S();
    if (!s.current) return;
    AdClosedHandler handler = std::move(s.handler);
    s.handler = {};
    // Kind and placement are copied out first, because the reset below destroys the overlay they
    // are read from and they are still needed for the log and the answer.
    const AdKind kind = s.current->Kind();
    const std::string placement = s.current->Placement();
    s.current.reset();
    s.pressFinger = -1;
    QuilletDebugWrapper::Log("[Quillet] " + Describe(kind, placement) + " closed: " + Enums::ToString(result));
    Answer(kind, placement, result, handler);
}

// Failing, slow and skipping placements count as available: the game is told yes, and the outcome
// shows only once the ad has run.
bool Available(AdKind kind, std::string_view placement) {
    if (placement.empty()) return false;
    return S().settings.ModeFor(kind, placement) != AdMode::Unavailable;
}

void Show(AdKind kind, std::string_view placement, AdClosedHandler onClosed) {
    auto& s = S();
    // Checked before availability, so a request made while an ad is up gets Failed even for an
    // empty placement. The running ad and its handler are left untouched, and the refused handler
    // runs before Show returns.
    if (s.current) {
        QuilletDebugWrapper::LogWarning("[Quillet] " + Describe(kind, placement) + " refused: " +
                                        Describe(s.current->Kind(), s.current->Placement()) + " is on screen");
        Answer(kind, placement, AdResult::Failed, onClosed);
        return;
    }
    if (!Available(kind, placement)) {
        QuilletDebugWrapper::LogWarning("[Quillet] no " + Describe(kind, placement) + " is available");
        Answer(kind, placement, AdResult::NotAvailable, onClosed);
        return;
    }
    const AdMode mode = s.settings.ModeFor(kind, placement);
    // Only the fields that the mode needs are set. With the default settings a failing ad breaks
    // off at min(1, 3) = 1 second and a skipping viewer closes at min(1, 1.5) = 1 second. With a
    // duration of 0.8 those become 0.8 and 0.4.
    AdPlan plan;
    plan.duration = mode == AdMode::Slow ? s.settings.slowDurationSeconds : s.settings.durationSeconds;
    if (mode == AdMode::Failing) plan.failAt = std::min(s.settings.failAfterSeconds, plan.duration);
    // A viewer who skips closes before the end, whatever the settings' numbers say.
    if (mode == AdMode::Skipping) plan.closeAt = std::min(s.settings.skipAfterSeconds, plan.duration * 0.5f);
    s.current.emplace(kind, std::string(placement), plan);
    s.handler = std::move(onClosed);
    s.startFrame = Time::FrameCount();
    s.pressFinger = -1;
    QuilletDebugWrapper::Log("[Quillet] showing " + Describe(kind, placement));
}

}  // namespace

bool QuilletAds::IsInterstitialAvailable(std::string_view placement) { return Available(AdKind::Interstitial, placement); }
bool QuilletAds::IsRewardedAvailable(std::string_view placement) { return Available(AdKind::Rewarded, placement); }
void QuilletAds::ShowInterstitial(std::string_view placement, AdClosedHandler onClosed) { Show(AdKind::Interstitial, placement, std::move(onClosed)); }
void QuilletAds::ShowRewarded(std::string_view placement, AdClosedHandler onClosed) { Show(AdKind::Rewarded, placement, std::move(onClosed)); }

bool QuilletAds::IsShowing() { return S().current.has_value(); }
const AdOverlay* QuilletAds::Current() { return S().current ? &*S().current : nullptr; }
std::optional<AdOverlayView> QuilletAds::CurrentView() {
    if (!S().current) return std::nullopt;
    return S().current->View(ScreenSize());
}
void QuilletAds::CloseCurrent() {
    if (S().current) Finish(S().current->CloseResult());
}

void QuilletAds::ShowBanner() {
    auto& s = S();
    s.bannerRequested = true;
    // Already up or on its way; a banner that failed to appear is asked for again.
    if (s.bannerVisible || s.bannerDelay > 0) return;
    // Failing and unavailable leave both the visible flag and the delay unset, which is what lets
    // a later ShowBanner get past the check above and try again. A skipping banner, which SetMode
    // can still produce, simply appears.
    switch (s.settings.banner) {
        case AdMode::Available:
        case AdMode::Skipping: s.bannerVisible = true; break;
        case AdMode::Unavailable: QuilletDebugWrapper::LogWarning("[Quillet] no banner is available"); break;
        case AdMode::Failing: QuilletDebugWrapper::LogWarning("[Quillet] the banner failed to load"); break;
        case AdMode::Slow: s.bannerDelay = s.settings.slowDurationSeconds; break;
    }
}
void QuilletAds::HideBanner() {
    auto& s = S();
    s.bannerRequested = false;
    s.bannerVisible = false;
    s.bannerDelay = 0;
}
bool QuilletAds::IsBannerRequested() { return S().bannerRequested; }
bool QuilletAds::IsBannerVisible() { return S().bannerVisible; }
Rect QuilletAds::BannerArea() { return AdOverlay::BannerRect(ScreenSize()); }

const QuilletAdsSettings& QuilletAds::Settings() { return S().settings; }
void QuilletAds::SetSettings(QuilletAdsSettings settings) { S().settings = std::move(settings); }
void QuilletAds::SetMode(AdKind kind, AdMode mode) {
    auto& s = S().settings;
    switch (kind) {
        case AdKind::Interstitial: s.interstitial = mode; break;
        case AdKind::Rewarded: s.rewarded = mode; break;
        case AdKind::Banner: s.banner = mode; break;
    }
}
// The entry is keyed by placement alone, so it governs interstitials and rewarded videos of that
// name alike. ShowBanner reads the banner mode directly and ignores these entries.
void QuilletAds::SetPlacementMode(std::string placement, AdMode mode) { S().settings.placements[std::move(placement)] = mode; }
void QuilletAds::SetPainter(IAdOverlayPainter* painter) { S().painter = painter; }
IAdOverlayPainter* QuilletAds::Painter() { return S().painter; }
// The reference is to the live list: the next answer may move or erase its elements, so copy what
// must be kept.
const std::vector<AdRecord>& QuilletAds::History() { return S().history; }

void QuilletAds::HandleInput() {
    auto& s = S();
    if (!s.current || Time::FrameCount() == s.startFrame) return;
    const Vector2 size = ScreenSize();
    for (const Touch& t : Input::Touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                // The latest finger to land on the button takes over the press; one landing
                // elsewhere leaves it alone.
                if (s.current->HitsClose(t.position, size)) s.pressFinger = t.fingerId;
                break;
            case TouchPhase::Ended:
                // A button press: down and up on the button, as the UI's own buttons behave.
                if (t.fingerId == s.pressFinger) {
                    s.pressFinger = -1;
                    if (s.current->HitsClose(t.position, size)) {
                        CloseCurrent();
                        // The loop must stop here: the ad is gone, or the handler has already
                        // started another, and the remaining touches must not be tested against
                        // either.
                        return;
                    }
                }
                break;
            case TouchPhase::Canceled:
                if (t.fingerId == s.pressFinger) s.pressFinger = -1;
                break;
            default: break;
        }
    }
}

void QuilletAds::Tick(float unscaledDeltaTime) {
    auto& s = S();
    if (s.current && Time::FrameCount() != s.startFrame)
        if (auto result = s.current->Advance(unscaledDeltaTime)) Finish(*result);
    if (s.bannerRequested && !s.bannerVisible && s.bannerDelay > 0) {
        s.bannerDelay -= unscaledDeltaTime;
        // Repeated float subtraction can leave a tiny remainder where 0 is meant; the tolerance
        // keeps the banner from coming a frame late. The leftover does no harm, since a visible
        // banner is no longer counted down.
        if (s.bannerDelay <= 1e-5f) s.bannerVisible = true;
    }
}

void QuilletAds::Paint() {
    auto& s = S();
    if (!s.painter) return;
    // The banner goes to the painter before the ad, so that a full-screen ad can be drawn over it.
    if (s.bannerVisible) SafeInvoke([&] { s.painter->PaintBanner(BannerArea()); });
    if (s.current) {
        AdOverlayView view = s.current->View(ScreenSize());
        SafeInvoke([&] { s.painter->PaintAd(view); });
    }
}

void QuilletAds::AbortForQuit() { Finish(AdResult::Failed); }

// The settings return to their defaults as well, so a test that needs particular modes must set
// them again afterwards.
void QuilletAds::Reset() { S() = AdsState(); }

}  // namespace Engine
