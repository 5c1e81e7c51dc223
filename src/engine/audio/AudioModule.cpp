// The audio module: opens the device at start-up and, once per frame, advances the mixers, retunes
// the voices and lets the silent device mix.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
// Enabled listeners in the order they were enabled. When the front one is disabled, the next
// becomes current.
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
float listenerVolume = 1.0f;
bool listenerPaused = false;
}  // namespace

float AudioListener::Volume() { return listenerVolume; }
// A non-finite volume becomes full volume, because NaN would spread into the gain of every source.
void AudioListener::SetVolume(float volume) { listenerVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f; }
bool AudioListener::Pause() { return listenerPaused; }
void AudioListener::SetPause(bool paused) { listenerPaused = paused; }
AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().front(); }
void AudioListener::OnEnable() {
    auto& l = Listeners();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void AudioListener::OnDisable() {
    auto& l = Listeners();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
// Leaves the list of enabled listeners alone; the reset hook clears that separately.
void AudioListener::ResetStatics() {
    listenerVolume = 1.0f;
    listenerPaused = false;
}
ENGINE_COMPONENT(AudioListener)

class AudioModule final : public EngineModule {
public:
    std::string_view Name() const override { return "Audio"; }
    int Order() const override { return 40; }

    void Startup(const RuntimeOptions& options) override {
        AudioEngine::Instance().Open(options.display == RuntimeOptions::Display::Headless);
    }

    void EndFrame() override { Tick(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

    void Shutdown() override {
        AudioEngine::Instance().Reset();
        AudioEngine::Instance().Close();
    }

    // Mixers advance first, so that SyncVoices reads group levels already updated for this frame,
    // and the engine updates last with those parameters. The ducking test therefore sees the
    // sources as they were before this frame's sync.
    static void Tick(float deltaTime, float unscaledDeltaTime) {
        const auto& sources = AudioSource::ActiveSources();
        // A source counts for its own group and for those above it. One that is paused, or has
        // nothing but a delayed clip waiting, does not trigger ducking.
        auto isGroupPlaying = [&](const AudioMixerGroup* group) {
            for (AudioSource* s : sources) {
                AudioMixerGroup* g = s->OutputAudioMixerGroup();
                if (g && g->IsWithin(group) && s->IsSounding()) return true;
            }
            return false;
        };
        // Working copies kept across frames, so a frame of playing sound allocates nothing.
        static std::vector<AudioMixer*> mixers;
        AudioMixer::LiveMixers(mixers);
        // A Normal mixer gets the scaled step, so its fades and ducking hold still while that step
        // is zero.
        for (AudioMixer* mixer : mixers)
            mixer->Advance(mixer->UpdateMode() == AudioMixerUpdateMode::Normal ? deltaTime : unscaledDeltaTime, isGroupPlaying);
        // A source may stop or destroy others from nowhere here, but copy anyway: SyncVoices can log.
        static std::vector<AudioSource*> copy;
        copy.assign(sources.begin(), sources.end());
        for (AudioSource* s : copy) s->SyncVoices();
        AudioEngine::Instance().Update(unscaledDeltaTime);
    }
};

ENGINE_MODULE(AudioModule)

namespace {
// Registers the reset hook at static initialisation. Clearing the list means a listener that is
// still enabled stays unlisted until its OnEnable runs again.
[[maybe_unused]] const bool audioResetRegistered = [] {
    ResetHooks::Register("audio", [] {
        AudioEngine::Instance().Reset();
        AudioListener::ResetStatics();
        Listeners().clear();
    });
    return true;
}();
}  // namespace

}  // namespace Engine
