#pragma once
// The boot splash: NimbusAppSplashController is the host's IAppSplash. It shows a splash view,
// keeps it up for at least MinDuration seconds of real time, then lets the view fade out by itself
// (the boot does not wait for the fade).
//
//   builder->SetApplicationSplash(...) through NimbusAppSplashExtensions::SetNimbusApplicationSplash(*builder, sprite);
//
// The view is, first found first used: the configured reference (a template is copied, a scene
// object used as it is), the template at the configured resource path, the first active splash
// in the loaded scenes, then the built-in "AppSplash/DefaultNimbusAppSplash" (with the configured
// picture) or "AppSplash/TemporaryNimbusAppSplash" (the product name on a plain card).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Texture.h"
#include "host/AppHost.h"

namespace Engine {
class CanvasGroup;
class Image;
class Text;
class AspectRatioFitter;
}  // namespace Engine

namespace NimbusTools {

class NimbusAppSplash;

struct NimbusAppSplashConfig {
    Engine::Ref<NimbusAppSplash> ReferenceToSplash;
    std::string PathToSplashResource;
    Engine::Ref<Engine::Sprite> Sprite;
    /// Seconds of real time the splash stays up at least.
    float MinDuration = 1.2f;
    bool CanUseDefaultSplash() const { return bool(Sprite); }
};

/// A splash view.
class NimbusAppSplash : public Engine::Behaviour {
public:
    virtual void Show(const NimbusAppSplashConfig& config) = 0;
    /// Starts the fade; the view destroys its object when the fade ends.
    virtual void HideAndDestroy(const NimbusAppSplashConfig& config) = 0;
};

/// A full-screen picture that envelopes the screen.
class DefaultAppSplash : public NimbusAppSplash {
public:
    void Show(const NimbusAppSplashConfig& config) override;
    void HideAndDestroy(const NimbusAppSplashConfig& config) override;
    void Fields(Engine::FieldVisitor& v) override;
    Engine::Sprite* GetSprite() const { return _sprite.Get(); }

private:
    void UpdateView();
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::AspectRatioFitter> _fitter;
    Engine::Ref<Engine::Sprite> _sprite;
};

/// A plain card with the product name, for a game that has no picture yet.
class TemporaryAppSplash : public NimbusAppSplash {
public:
    void Show(const NimbusAppSplashConfig& config) override;
    void HideAndDestroy(const NimbusAppSplashConfig& config) override;
    void Fields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::Text> _projectName;
};

class NimbusAppSplashController final : public Arbor::ApplicationHost::IAppSplash {
public:
    static constexpr const char* DefaultSplashResourcePath = "AppSplash/DefaultNimbusAppSplash";
    static constexpr const char* TemporarySplashResourcePath = "AppSplash/TemporaryNimbusAppSplash";

    explicit NimbusAppSplashController(NimbusAppSplashConfig config = {}) : _config(std::move(config)) {}
    Engine::Task<void> ShowAsync(Engine::CancellationToken cancellationToken) override;
    Engine::Task<void> HideAsync(Engine::CancellationToken cancellationToken) override;

    const NimbusAppSplashConfig& Config() const { return _config; }
    /// The view shown, until it is hidden (tests).
    NimbusAppSplash* Splash() const { return _splash.Get(); }

private:
    NimbusAppSplash* FindOrCreateSplash();
    NimbusAppSplashConfig _config;
    Engine::Ref<NimbusAppSplash> _splash;
    double _timestamp = 0;
};

struct NimbusAppSplashExtensions {
    using Builder = Arbor::ApplicationHost::IAppHostBuilder;
    static Builder& SetNimbusApplicationSplash(Builder& b) { return SetNimbusApplicationSplash(b, NimbusAppSplashConfig{}); }
    static Builder& SetNimbusApplicationSplash(Builder& b, NimbusAppSplashConfig config);
    static Builder& SetNimbusApplicationSplash(Builder& b, const std::function<void(NimbusAppSplashConfig&)>& configure);
    static Builder& SetNimbusApplicationSplash(Builder& b, NimbusAppSplash* referenceToSplash);
    static Builder& SetNimbusApplicationSplash(Builder& b, Engine::Sprite* sprite);
    static Builder& SetNimbusApplicationSplash(Builder& b, const std::string& pathToSplashResource);
};

}  // namespace NimbusTools
