#pragma once
// The vibrations plugin: the haptic module that turns the abstract feedback kinds into vibration
// presets (duration, amplitude) and plays them through the Android class
// "com.custom.tools.VibrationManager" ("playVibration"). On the desktop the engine's stand-in of
// that class records each call and rumbles a connected game controller.
//
//   builder.AddPlugin(...) via NimbusVibrationsPluginExtensions::AddNimbusVibrations(builder);
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Enum.h"
#include "engine/platform/AndroidJavaClass.h"
#include "host/AppHost.h"
#include "host/ServiceSingleton.h"
#include "services/IHapticService.h"

namespace NimbusTools::NimbusVibrations {

enum class VibrationType : std::int32_t {
    None = 0,
    Standard = 1,
    Alert = 2,
    Peek = 10,
    Pop = 11,
    Cancel = 12,
    TryAgain = 13,
    Failed = 14,
    NotificationSuccess = 100,
    NotificationWarning = 101,
    NotificationError = 102,
    ImpactLight = 103,
    ImpactMedium = 104,
    ImpactHeavy = 105,
    Selection = 106,
};
ENGINE_ENUM(VibrationType, None, Standard, Alert, Peek, Pop, Cancel, TryAgain, Failed, NotificationSuccess, NotificationWarning, NotificationError,
            ImpactLight, ImpactMedium, ImpactHeavy, Selection)

struct AndroidVibrationPreset {
    std::int64_t Duration = 0;  ///< milliseconds
    std::int32_t Amplitude = 0; ///< 1..255
    bool IsLowAmplitude = false;
};

/// The vibrations module; the container holds the one instance.
class NimbusVibrationsService : public IHapticServiceModule {
public:
    ~NimbusVibrationsService() override = default;
    /// The registered instance (required).
    static NimbusVibrationsService* Instance() { return Arbor::Ioc::ServiceSingleton<NimbusVibrationsService>::Instance(); }

    bool IsEnabled() const override { return _isEnabled; }
    void SetIsEnabled(bool enabled) override { _isEnabled = enabled; }
    /// Plays the vibration mapped from `type` when enabled.
    void DoFeedback(HapticFeedbackType type) override;
    virtual bool IsAnyVibrationAvailable() const = 0;
    virtual bool IsVibrationAvailable(VibrationType type) const = 0;
    virtual void Run() {}
    /// Plays `type` unless it is None or the module is off.
    void PlayVibration(VibrationType type);

    /// The vibration a feedback kind plays.
    static VibrationType MapFeedback(HapticFeedbackType type);

protected:
    virtual void PlayVibrationImpl(VibrationType type) = 0;

private:
    bool _isEnabled = true;
};

class NimbusVibrationsService_Android final : public NimbusVibrationsService {
public:
    NimbusVibrationsService_Android();
    bool IsAnyVibrationAvailable() const override { return true; }
    bool IsVibrationAvailable(VibrationType) const override { return true; }
    const std::map<VibrationType, AndroidVibrationPreset>& Presets() const { return _presets; }

protected:
    void PlayVibrationImpl(VibrationType type) override;

private:
    Engine::AndroidJavaClass _javaClass;
    std::map<VibrationType, AndroidVibrationPreset> _presets;
};

/// Vibrates nothing; nothing registers it in this game.
class NimbusVibrationsService_Dummy final : public NimbusVibrationsService {
public:
    bool IsAnyVibrationAvailable() const override { return false; }
    bool IsVibrationAvailable(VibrationType) const override { return false; }

protected:
    void PlayVibrationImpl(VibrationType) override {}
};

class NimbusVibrationsPlugin final : public Arbor::ApplicationHost::IAppHostPlugin {
public:
    std::vector<Arbor::ApplicationHost::AppHostLayer> Layers() const override { return {Arbor::ApplicationHost::AppHostLayer::CommonServiceModules}; }
    Engine::Task<void> ConfigureAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer layer,
                                      Engine::CancellationToken cancellationToken) override;
    Engine::Task<void> RunAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer layer,
                                Engine::CancellationToken cancellationToken) override;
};

struct NimbusVibrationsPluginExtensions {
    static Arbor::ApplicationHost::IAppHostBuilder& AddNimbusVibrations(Arbor::ApplicationHost::IAppHostBuilder& builder) {
        return builder.AddPlugin(std::make_shared<NimbusVibrationsPlugin>());
    }
};

}  // namespace NimbusTools::NimbusVibrations
