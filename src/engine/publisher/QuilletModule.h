#pragma once
// QuilletModule: plugs the publisher SDK stand-in into the frame loop. At start-up it reads the
// ads settings file (--ads-settings) and the remote configuration file (--remote-config); each
// frame it counts the SDK's initialisation down, reads touches for the ad's close button and lets
// real time pass for the ad on screen; in the Render phase it hands the overlay to the painter
// (when the run draws, it installs the drawing layer's AdOverlayPainter at start-up); on quit it
// answers the ad still on screen.
#include <memory>

#include "engine/core/Runtime.h"

namespace Engine {

class AdOverlayPainter;

class QuilletModule : public EngineModule {
public:
    QuilletModule();
    ~QuilletModule() override;

    /// "Quillet".
    std::string_view Name() const override { return "Quillet"; }
    /// Late in every phase, so the overlay paints over the scene and its touches are read after
    /// the game's own update.
    int Order() const override { return 900; }
    /// Reads --ads-settings and --remote-config, starts the SDK's initialisation and, unless
    /// headless, installs the ad painter.
    void Startup(const RuntimeOptions& options) override;
    /// Initialisation count, close-button touches, the ad's real time.
    void AfterUpdate(float deltaTime, float unscaledDeltaTime) override;
    /// Hands the banner and the ad to the painter (not when headless).
    void Render() override;
    /// Answers the ad still on screen before the scenes go.
    void BeforeQuit() override;
    /// Takes the ad painter out of the SDK and the render pipeline.
    void Shutdown() override;

private:
    bool _draws = false;
    std::unique_ptr<AdOverlayPainter> _painter;
};

}  // namespace Engine
