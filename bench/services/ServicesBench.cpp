// Service costs: a frame of sound with both music sources cross-fading and eight effects playing
// (the silent device mixes the frame, as the sound card's thread would), a back press through ten
// handlers, and one haptic preset through the vibration bridge. Allocations are counted by
// replacing the global operator new; the sound frame reports them per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/platform/VibrationManager.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "host/ServiceContainer.h"
#include "services/BackButtonController.h"
#include "services/CommonHapticService.h"
#include "services/NimbusVibrations.h"
#include "services/SoundDirector.h"


using namespace NimbusTools;

namespace {
/// A long effect, so eight of them keep sounding through the measured frames.
Engine::AudioClip* LongEffect() {
    auto clip = Engine::AudioClip::Create("Bench/LongEffect", 22050 * 600, 1, 22050);
    std::vector<float> data(std::size_t(clip->Samples()));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = float((i % 200) / 100.0 - 1.0) * 0.2f;
    clip->SetData(data);
    auto* raw = clip.get();
    Engine::Resources::Register("Bench/LongEffect", std::move(clip));
    return raw;
}
}  // namespace

// One frame (1/60 s) with the two music loops cross-fading (a cross-fade of 1000 s, so it is under way
// in every measured frame) and eight effects playing on the three effect sources, mixing included.
static void BM_SoundFrameCrossFadingWithEightEffects(benchmark::State& state) {
    Engine::Testing::HeadlessWorld world;
    auto* director = Engine::GameObject::Create("Sound")->AddComponent<SoundDirector>();
    director->SetMuteMusic(false);
    director->LimitedSfxs().push_back("Bench/LongEffect");
    Engine::AudioClip* effect = LongEffect();
    director->PlayMusic(SoundDirector::GetClip("Audio/MusicLoop1"));
    world.Step(5);
    director->PlayMusic(SoundDirector::GetClip("Audio/MusicLoop2"), 1000.0f);
    const SoundDirector::DuckType ducks[] = {SoundDirector::DuckType::None, SoundDirector::DuckType::MusicOnly, SoundDirector::DuckType::AllSources};
    for (int i = 0; i < 8; ++i) director->PlaySfx(effect, ducks[i % 3]);
    world.Step(30);  // warm: voices and scratch buffers have their sizes
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = Engine::AllocationCounter::Count();
        world.Step();
        allocations += Engine::AllocationCounter::Count() - before;
        ++frames;
    }
    if (!director->Mixer()->IsTransitioning() || !director->MusicSource1()->IsPlaying() || !director->MusicSource2()->IsPlaying())
        state.SkipWithError("the cross-fade was not under way");
    state.counters["allocations/frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["effects"] = double(director->SfxSource()->ActiveOneShotCount() + director->DuckBgmSource()->ActiveOneShotCount() +
                                       director->DuckAllSource()->ActiveOneShotCount());
}
BENCHMARK(BM_SoundFrameCrossFadingWithEightEffects)->Unit(benchmark::kMicrosecond);

// The same frame in an empty world, for the part of the cost that is not sound.
static void BM_EmptyFrame(benchmark::State& state) {
    Engine::Testing::HeadlessWorld world;
    world.Step(5);
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

namespace {
struct PassThrough final : IBackButtonHandler {
    void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override { BackButtonPressedEventArgsExtensions::PassThrough(args); }
};
struct Suppress final : IBackButtonHandler {
    void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override { BackButtonPressedEventArgsExtensions::Suppress(args); }
};
}  // namespace

// A back press walking ten handlers: nine pass it on, the first registered consumes it.
static void BM_BackPressThroughTenHandlers(benchmark::State& state) {
    BackButtonController controller;
    Suppress bottom;
    std::vector<PassThrough> above(9);
    controller.Add(&bottom);
    for (auto& h : above) controller.Add(&h);
    std::size_t allocations = 0, presses = 0;
    for (auto _ : state) {
        const std::size_t before = Engine::AllocationCounter::Count();
        controller.PropagateBackButtonPressed();
        allocations += Engine::AllocationCounter::Count() - before;
        ++presses;
    }
    state.counters["allocations/press"] = double(allocations) / double(presses ? presses : 1);
}
BENCHMARK(BM_BackPressThroughTenHandlers);

// One haptic preset: the service, the vibrations module, the Java bridge by name and the
// desktop's record of the call (no controller attached).
static void BM_HapticPreset(benchmark::State& state) {
    Engine::Testing::HeadlessWorld world;
    Arbor::Ioc::ServiceContainer container;
    Arbor::Ioc::CreateService<NimbusVibrations::NimbusVibrationsService_Android>(container)
        .ExclusivelyBindTo<NimbusVibrations::NimbusVibrationsService>()
        .ExclusivelyBindTo<IHapticServiceModule>()
        .AsSingleton();
    CommonHapticService haptics;
    haptics.Run({}, &container);
    haptics.SetIsEnabled(true);
    Engine::VibrationManager::SetRumbleBackend({});
    for (auto _ : state) haptics.DoFeedback(HapticFeedbackType::MediumImpact);
    benchmark::DoNotOptimize(Engine::VibrationManager::Calls().size());
}
BENCHMARK(BM_HapticPreset);

BENCHMARK_MAIN();
