#include "engine/publisher/QuilletModule.h"

#include "engine/core/Log.h"
#include "engine/publisher/Quillet.h"
#include "engine/publisher/QuilletAds.h"

ENGINE_MODULE(Engine::QuilletModule)

namespace Engine {

void QuilletModule::Startup(const RuntimeOptions& options) {
    _draws = options.display != RuntimeOptions::Display::Headless;
    if (!options.adsSettingsPath.empty()) {
        // A run asked for particular ad behaviour; a broken file must not silently play as if
        // everything were normal, so the error is loud, and the defaults stand in for it.
        try {
            QuilletAds::SetSettings(QuilletAdsSettings::LoadFile(options.adsSettingsPath));
        } catch (const std::exception& e) {
            Debug::LogError(std::string(e.what()) + "; the default ads settings are used.");
        }
    }
    Quillet::StartUp(options);
}

void QuilletModule::AfterUpdate(float, float unscaledDeltaTime) {
    Quillet::TickFrame();
    QuilletAds::HandleInput();
    QuilletAds::Tick(unscaledDeltaTime);
}

void QuilletModule::Render() {
    if (_draws) QuilletAds::Paint();
}

void QuilletModule::BeforeQuit() { QuilletAds::AbortForQuit(); }

}  // namespace Engine
