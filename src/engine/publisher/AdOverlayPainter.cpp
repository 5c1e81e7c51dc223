/*
 * Turns the current ad and banner into coloured quads for the overlay pass. CollectOverlayItems
 * opens a collection by pointing _out at the caller's list, then has QuilletAds::Paint call back
 * into PaintAd and PaintBanner, which add their shapes through AddRect. Outside that window _out
 * is null and the paint methods do nothing. Shapes of one ad share a sorting order, so the order
 * of the AddRect calls is what places later ones on top.
 */
#include "engine/publisher/AdOverlayPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/publisher/QuilletAds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace Engine {
namespace {
constexpr Color kPanel{0.05f, 0.05f, 0.07f, 0.94f};
constexpr Color kRewardedVideo{0.16f, 0.34f, 0.62f, 1};
constexpr Color kInterstitialVideo{0.42f, 0.22f, 0.55f, 1};
constexpr Color kBarTrack{0.25f, 0.25f, 0.28f, 1};
constexpr Color kBarRunning{1.0f, 0.62f, 0.1f, 1};
constexpr Color kBarEarned{0.25f, 0.85f, 0.35f, 1};
constexpr Color kCloseButton{0.9f, 0.9f, 0.9f, 1};
constexpr Color kCloseCross{0.1f, 0.1f, 0.12f, 1};
constexpr Color kBanner{0.96f, 0.8f, 0.26f, 1};
constexpr Color kBannerEdge{0.55f, 0.42f, 0.08f, 1};
}  // namespace

AdOverlayPainter::AdOverlayPainter() : _material(std::make_unique<Material>(Shader::Find("UI/Default"))) {
    _material->SetName("Ad Overlay");
}

AdOverlayPainter::~AdOverlayPainter() = default;

void AdOverlayPainter::CollectDrawItems(const Camera&, std::vector<DrawItem>&) {}

void AdOverlayPainter::CollectOverlayItems(std::vector<DrawItem>& out) {
    // A painter that is no longer installed must stay silent, because Paint would address the
    // installed one instead.
    if (QuilletAds::Painter() != this) return;
    _out = &out;
    _sequence = 0;
    QuilletAds::Paint();
    // The list belongs to the caller, so the pointer must not outlive this call.
    _out = nullptr;
}

void AdOverlayPainter::AddRect(const Rect& rect, const Color& color, int sortingOrder, float degrees) {
    // Written as negated comparisons so that NaN sizes are dropped along with zero and negative
    // ones.
    if (!_out || !(rect.width > 0) || !(rect.height > 0)) return;
    const Vector2 c = rect.Center();
    DrawItem item;
    item.mesh = Mesh::GetPrimitive(PrimitiveType::Quad);
    // Items carry a raw pointer to a material this painter owns, so the painter must outlive their
    // use.
    item.material = _material.get();
    // Read right to left: the quad is scaled, then turned, then moved. Scaling after the turn
    // would skew the bars of the cross.
    item.model = glm::translate(Matrix4x4(1.0f), Vector3(c, 0)) * glm::rotate(Matrix4x4(1.0f), glm::radians(degrees), Vector3(0, 0, 1)) *
                 glm::scale(Matrix4x4(1.0f), Vector3(rect.width, rect.height, 1));
    item.tint = color;
    item.sortingOrder = sortingOrder;
    // Numbers restart at 0 for each collection and rise with every quad, recording the order of
    // the calls.
    item.sequence = _sequence++;
    _out->push_back(item);
}

void AdOverlayPainter::PaintAd(const AdOverlayView& view) {
    if (!_out) return;
    const Rect& screen = view.screen;
    const Rect& close = view.closeButton;
    AddRect(screen, kPanel, AdSortingOrder);

    // The video: 16:9, as large as fits between the close button's row and the progress bar.
    const float shortSide = std::min(screen.width, screen.height);
    const float margin = shortSide * 0.08f;
    const float barHeight = std::max(6.0f, shortSide * 0.025f);
    const float top = std::min(close.y, screen.YMax()) - margin;
    const float bottom = screen.y + margin + barHeight * 2;
    // The tighter of width and height wins. For a 1080 by 1920 screen with the close button at y
    // 1785, the margin is 86.4 and the width is limited to 907.2, giving a height of 510.3. A
    // screen too small for the margins yields 0, and AddRect drops the quad.
    const float width = std::max(0.0f, std::min(screen.width - 2 * margin, (top - bottom) * 16.0f / 9.0f));
    const float height = width * 9.0f / 16.0f;
    const Rect video{screen.x + (screen.width - width) * 0.5f, bottom + (top - bottom - height) * 0.5f, width, height};
    AddRect(video, view.kind == AdKind::Rewarded ? kRewardedVideo : kInterstitialVideo, AdSortingOrder);

    // The countdown as a bar under the video that fills up to the ad's end.
    const Rect track{video.x, video.y - barHeight * 2, video.width, barHeight};
    AddRect(track, kBarTrack, AdSortingOrder);
    // std::clamp lets NaN through, so a value that is not finite is drawn as no progress.
    const float progress = std::isfinite(view.progress) ? std::clamp(view.progress, 0.0f, 1.0f) : 0.0f;
    AddRect({track.x, track.y, track.width * progress, track.height}, view.rewardEarned ? kBarEarned : kBarRunning, AdSortingOrder);

    // The close button with an X of two crossed bars.
    AddRect(close, kCloseButton, AdSortingOrder);
    const float side = std::min(close.width, close.height);
    const Vector2 c = close.Center();
    // The offsets are half the bar's size, which centres it on the button so that both turned
    // copies cross in the middle.
    const Rect bar{c.x - side * 0.3f, c.y - side * 0.055f, side * 0.6f, side * 0.11f};
    AddRect(bar, kCloseCross, AdSortingOrder, 45);
    AddRect(bar, kCloseCross, AdSortingOrder, -45);
}

void AdOverlayPainter::PaintBanner(const Rect& area) {
    if (!_out) return;
    AddRect(area, kBanner, BannerSortingOrder);
    // At least 2 pixels thick; a banner 50 high gets an edge of 3.
    const float edge = std::max(2.0f, area.height * 0.06f);
    AddRect({area.x, area.YMax() - edge, area.width, edge}, kBannerEdge, BannerSortingOrder);
}

}  // namespace Engine
