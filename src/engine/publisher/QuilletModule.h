#pragma once
// QuilletModule: plugs the publisher SDK stand-in into the frame loop. At start-up it reads the
// ads settings file (--ads-settings) and the remote configuration file (--remote-config); each
// frame it counts the SDK's initialisation down, reads touches for the ad's close button and lets
// real time pass for the ad on screen; in the Render phase it hands the overlay to the painter;
// on quit it answers the ad still on screen.
#include "engine/core/Runtime.h"

namespace Engine {

class QuilletModule : public EngineModule {
public:
    /// "Quillet".
    std::string_view Name() const override { return "Quillet"; }
    /// Late in every phase, so the overlay paints over the scene and its touches are read after
    /// the game's own update.
    int Order() const override { return 900; }
    /// Reads --ads-settings and --remote-config and starts the SDK's initialisation.
    void Startup(const RuntimeOptions& options) override;
    /// Initialisation count, close-button touches, the ad's real time.
    void AfterUpdate(float deltaTime, float unscaledDeltaTime) override;
    /// Hands the banner and the ad to the painter (not when headless).
    void Render() override;
    /// Answers the ad still on screen before the scenes go.
    void BeforeQuit() override;

private:
    bool _draws = false;
};

}  // namespace Engine
