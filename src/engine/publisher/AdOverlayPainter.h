#pragma once
// AdOverlayPainter: draws the publisher SDK stand-in's ads with the render layer's overlay pass —
// for a full-screen ad a dark panel, the "video" with a progress bar that fills as the countdown
// runs, and the close button with an X; for the banner a strip along the bottom. Everything is
// flat quads in screen pixels; there is no text.
//
// It paints while the render pipeline collects overlay items: it asks the SDK to paint then, so
// the ad is drawn in the very frame it appears in and is gone in the frame it ends. Calls at any
// other time (the SDK module's own Render call) draw nothing. It paints only while it is the
// installed painter. The SDK module installs one when the run draws.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/publisher/AdOverlay.h"
#include "engine/render/RenderPipeline.h"

namespace Engine {

class Material;

/// The drawing layer's ad painter: an overlay draw-item source.
class AdOverlayPainter final : public IAdOverlayPainter, public IDrawItemSource {
public:
    /// Over every game canvas; the banner just under a full-screen ad.
    static constexpr int AdSortingOrder = 32767;
    static constexpr int BannerSortingOrder = 32766;

    AdOverlayPainter();
    ~AdOverlayPainter() override;

    /// Panel, video, progress bar and close button, as draw items of the collection under way.
    void PaintAd(const AdOverlayView& view) override;
    /// The banner strip, as draw items of the collection under way.
    void PaintBanner(const Rect& area) override;

    /// Nothing in the cameras' scenes.
    void CollectDrawItems(const Camera& camera, std::vector<DrawItem>& out) override;
    /// The visible ad and banner, when this is the SDK's painter.
    void CollectOverlayItems(std::vector<DrawItem>& out) override;

private:
    /// A filled rectangle turned by `degrees` about its centre.
    void AddRect(const Rect& rect, const Color& color, int sortingOrder, float degrees = 0);

    std::unique_ptr<Material> _material;
    std::vector<DrawItem>* _out = nullptr;
    std::uint64_t _sequence = 0;
};

}  // namespace Engine
