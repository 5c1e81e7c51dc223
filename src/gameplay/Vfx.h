#pragma once
// Vfx: the framework's general effect component: a particle system and a sound, with a notice
// when the particles have stopped (ParticleStopped), for scene bindings.
#include <functional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace NimbusTools {

class Vfx : public Engine::Behaviour {
public:
    void Play();
    /// Stops emitting; `callback` (if given) runs once, at the next stop notice.
    void Stop(std::function<void()> callback = {});
    /// The start colour of the main system and of every system below it.
    void SetStartedColorRecurcively(const Engine::Color& color);
    /// Moves the effect along the body's velocity for one particle lifetime.
    void ApplyVelocityFrom(Engine::Rigidbody* sourceRigidbody);

    Engine::ParticleSystem* MainSystem() const { return _particleSystem.Get(); }
    Engine::Event<> ParticleStopped;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::ParticleSystem> _particleSystem;
    bool _playWhenEnabled = false;
    std::vector<Engine::Ref<Engine::AudioClip>> _customClips;
    Engine::Ref<Engine::AudioSource> _audioSource;
    Engine::EventToken _stoppedToken = 0;
};

}  // namespace NimbusTools
