/*
 * Sets up a complete UI scene in one object, so that a test can place controls, send them input
 * and then read which sounds and haptics they asked for. The recorders are bound to the service
 * interfaces in the attached host, where controls look them up, and the rig keeps pointers to the
 * same objects for the test to inspect. The constructor builds and attaches the host first,
 * because the bindings go into its container, and creates the canvas last. Controls are added
 * afterwards, so they find the services and the save data in place.
 */
#pragma once
// A small rig for the framework's control tests: a headless world with an overlay canvas, an
// event system, recording audio and haptic services in an attached host, and saved currencies.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/UI.h"
#include "game/NimbusGameSaveData.h"
#include "host/AppHost.h"
#include "services/IAudioService.h"
#include "services/IHapticService.h"

namespace UIFrameworkTest {

// Keeps the clips in the order they were played, as plain pointers it does not own. Sound effects
// report as not muted, so a caller that checks first still plays its clip; music is dropped.
struct RecordingAudio : NimbusTools::IAudioService {
    std::vector<Engine::AudioClip*> sfx;
    bool MuteMusic() const override { return false; }
    void SetMuteMusic(bool) override {}
    bool MuteSfx() const override { return false; }
    void SetMuteSfx(bool) override {}
    void PlayMusic(Engine::AudioClip*) override {}
    void PlaySfx(Engine::AudioClip* clip) override { sfx.push_back(clip); }
};

// Reports haptics as enabled and supported so that callers do not skip DoFeedback, the one call
// recorded. Multiple and continuous feedback leave no trace.
struct RecordingHaptics : NimbusTools::IHapticService {
    std::vector<NimbusTools::HapticFeedbackType> feedback;
    bool IsEnabled() const override { return true; }
    void SetIsEnabled(bool) override {}
    bool IsSupported() const override { return true; }
    void DoFeedback(NimbusTools::HapticFeedbackType t) override { feedback.push_back(t); }
    void DoMultipleFeedback(const NimbusTools::HapticMultipleFeedbackOptions&) override {}
    void StopMultipleFeedback(const std::string&) override {}
    bool IsContinuousFeedbackSupported() const override { return false; }
    void StartContinuousFeedback(const NimbusTools::HapticContinuousFeedbackOptions&) override {}
    void UpdateContinuousFeedback(const NimbusTools::HapticContinuousFeedbackOptions&) override {}
    void StopContinuousFeedback() override {}
};

// The world is the first member: it exists before the constructor creates objects and is destroyed
// after the other members.
struct Rig {
    Engine::Testing::HeadlessWorld world;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::unique_ptr<NimbusTools::NimbusGameSaveData<>> save = std::make_unique<NimbusTools::NimbusGameSaveData<>>();
    Engine::Canvas* canvas = nullptr;

    Rig() {
        host = Arbor::AppHost::CreateDefault()->Build();
        Arbor::AppHost::AttachAppHost(host);
        Arbor::Ioc::CreateService<RecordingAudio>(host->ServiceContainer(), audio).ExclusivelyBindTo<NimbusTools::IAudioService>().AsSingleton();
        Arbor::Ioc::CreateService<RecordingHaptics>(host->ServiceContainer(), haptics).ExclusivelyBindTo<NimbusTools::IHapticService>().AsSingleton();
        // Only a raw pointer is handed over; the rig stays the owner, so the instance is valid
        // only as long as the rig lives.
        NimbusTools::NimbusGameSaveData<>::SetInstance(save.get(), "");
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        auto* go = Engine::RectTransform::CreateUIObject("Canvas");
        canvas = go->AddComponent<Engine::Canvas>();
        go->AddComponent<Engine::GraphicRaycaster>();
        canvas->UpdatePlacement();
    }

    /// A control of type T on an image of `size` centred at `at` (screen pixels).
    template <class T>
    T* Control(const std::string& name, Engine::Vector2 at, Engine::Vector2 size = {200, 80}) {
        auto* go = Engine::RectTransform::CreateUIObject(name, canvas->GetTransform());
        auto* rt = Engine::RectTransform::Of(go);
        // With both anchors in the bottom left corner the size delta is the full size and the
        // position counts from that corner. The canvas has no scaler, so at {300, 200} the default
        // 200x80 control covers x 200 to 400 and y 160 to 240.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        // The image gives the raycaster a graphic to hit, and is there before the control is
        // added.
        go->AddComponent<Engine::Image>();
        return go->AddComponent<T>();
    }
};

}  // namespace UIFrameworkTest
