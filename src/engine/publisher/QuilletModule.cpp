#include "engine/publisher/QuilletModule.h"

#include "engine/core/Log.h"
#include "engine/publisher/AdOverlayPainter.h"
#include "engine/publisher/Quillet.h"
#include "engine/publisher/QuilletAds.h"
#include "engine/render/RenderPipeline.h"

ENGINE_MODULE(Engine::QuilletModule)

namespace Engine {

QuilletModule::QuilletModule() = default;

QuilletModule::~QuilletModule() { Shutdown(); }

void QuilletModule::Startup(const RuntimeOptions& options) {
    _draws = options.display != RuntimeOptions::Display::Headless;
    if (_draws) {
        if (!_painter) _painter = std::make_unique<AdOverlayPainter>();
        RenderPipeline::AddSource(_painter.get());
        QuilletAds::SetPainter(_painter.get());
    }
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

void QuilletModule::Shutdown() {
    if (!_painter) return;
    if (QuilletAds::Painter() == _painter.get()) QuilletAds::SetPainter(nullptr);
    RenderPipeline::RemoveSource(_painter.get());
    _painter.reset();
}

}  // namespace Engine
