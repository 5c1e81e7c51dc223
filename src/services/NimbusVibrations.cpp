/*
 * Plays a feedback kind in two steps: the kind is mapped to a vibration type, and the type picks a
 * preset that goes to a static Java method. DoFeedback and PlayVibration check the enabled switch
 * before they call PlayVibrationImpl, which does not check it again. The plugin registers the
 * service while configuring and calls its Run later.
 */
#include "services/NimbusVibrations.h"

#include "engine/core/Log.h"
#include "engine/platform/VibrationManager.h"

namespace NimbusTools::NimbusVibrations {

// Heavy and rigid impacts share one vibration. Light, soft, None and unlisted kinds fall to
// ImpactLight, so the result is never VibrationType::None.
VibrationType NimbusVibrationsService::MapFeedback(HapticFeedbackType type) {
    switch (type) {
        case HapticFeedbackType::MediumImpact: return VibrationType::ImpactMedium;
        case HapticFeedbackType::HeavyImpact:
        case HapticFeedbackType::RigidImpact: return VibrationType::ImpactHeavy;
        case HapticFeedbackType::Success: return VibrationType::NotificationSuccess;
        case HapticFeedbackType::Failure: return VibrationType::NotificationError;
        case HapticFeedbackType::Selection: return VibrationType::Selection;
        default: return VibrationType::ImpactLight;
    }
}

void NimbusVibrationsService::DoFeedback(HapticFeedbackType type) {
    if (!IsEnabled()) return;
    PlayVibrationImpl(MapFeedback(type));
}

void NimbusVibrationsService::PlayVibration(VibrationType type) {
    if (type != VibrationType::None && IsEnabled()) PlayVibrationImpl(type);
}

NimbusVibrationsService_Android::NimbusVibrationsService_Android() : _javaClass(Engine::VibrationManager::ClassName) {
    // Each entry is duration, amplitude and the low-amplitude flag, which is true here for
    // amplitudes up to 25 and false from 50 up. Every VibrationType except None has an entry; a
    // new type needs one too, or PlayVibrationImpl logs an error and plays nothing.
    _presets = {
        {VibrationType::Pop, {15, 10, true}},
        {VibrationType::Peek, {15, 10, true}},
        {VibrationType::NotificationError, {15, 20, true}},
        {VibrationType::NotificationSuccess, {15, 20, true}},
        {VibrationType::NotificationWarning, {15, 20, true}},
        {VibrationType::ImpactLight, {10, 25, true}},
        {VibrationType::ImpactMedium, {15, 100, false}},
        {VibrationType::ImpactHeavy, {35, 200, false}},
        {VibrationType::Selection, {15, 15, true}},
        {VibrationType::Failed, {150, 70, false}},
        {VibrationType::Cancel, {50, 70, false}},
        {VibrationType::TryAgain, {150, 50, false}},
        {VibrationType::Standard, {150, 50, false}},
        {VibrationType::Alert, {150, 50, false}},
    };
}

void NimbusVibrationsService_Android::PlayVibrationImpl(VibrationType type) {
    auto it = _presets.find(type);
    if (it == _presets.end()) {
        Engine::Debug::LogError("Internal error. Vibration type '" + Engine::Enums::ToString(type) + "' is not implemented.");
        return;
    }
    const AndroidVibrationPreset& p = it->second;
    // The casts fix the argument types the Java method receives, whatever types the preset fields
    // have. RigidImpact, for example, becomes ImpactHeavy and arrives as 35, 200, false.
    _javaClass.CallStatic(Engine::VibrationManager::PlayVibrationMethod, std::int64_t(p.Duration), std::int32_t(p.Amplitude), bool(p.IsLowAmplitude));
}

Engine::Task<void> NimbusVibrationsPlugin::ConfigureAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer,
                                                          Engine::CancellationToken) {
    // One singleton under two types: Instance() asks for NimbusVibrationsService, while RunAsync
    // asks for IHapticServiceModule.
    Arbor::Ioc::CreateService<NimbusVibrationsService_Android>(appHost.ServiceContainer())
        .ExclusivelyBindTo<NimbusVibrationsService>()
        .ExclusivelyBindTo<IHapticServiceModule>()
        .AsSingleton();
    co_return;
}

Engine::Task<void> NimbusVibrationsPlugin::RunAsync(Arbor::ApplicationHost::IAppHost& appHost, Arbor::ApplicationHost::AppHostLayer,
                                                    Engine::CancellationToken) {
    auto module = Arbor::Ioc::GetService<IHapticServiceModule>(appHost.ServiceContainer());
    // Run is not part of IHapticServiceModule, hence the cast. It gives null for a missing module
    // or one of another kind, and nothing is run.
    if (auto* vibrations = dynamic_cast<NimbusVibrationsService*>(module.get())) vibrations->Run();
    co_return;
}

}  // namespace NimbusTools::NimbusVibrations
