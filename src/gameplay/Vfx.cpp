/*
 * Plays a particle system together with a sound and passes the system's stop notice on as
 * ParticleStopped. Awake connects the two, and Stop hangs its one-time callback on that same
 * event. The movement tween carries this component as its id so that OnDestroy can end it.
 */
#include "gameplay/Vfx.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "gameplay/EffectPlayback.h"

namespace NimbusTools {

using namespace Engine;

void Vfx::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_particleSystem", _particleSystem);
    v("_playWhenEnabled", _playWhenEnabled);
    v("_customClips", _customClips);
    v("_audioSource", _audioSource);
}

void Vfx::Awake() {
    if (!_particleSystem) _particleSystem.Reset(GetComponent<ParticleSystem>());
    if (ParticleSystem* ps = _particleSystem.Get()) {
        // Makes the system report its stop instead of ending silently; ParticleStopped and the
        // callbacks given to Stop depend on it.
        ps->Main().stopAction = ParticleSystemStopAction::Callback;
        _stoppedToken = ps->Stopped().Subscribe([self = Ref<Vfx>(this)] {
            if (Vfx* v = self.Get()) v->ParticleStopped.Invoke();
        });
    }
}

void Vfx::OnEnable() {
    if (_playWhenEnabled) Play();
}

void Vfx::OnDestroy() {
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Stopped().Unsubscribe(_stoppedToken);
    Tweens::Kill(this);
}

void Vfx::Play() { Glowshot::detail::PlayEffect(_particleSystem.Get(), _audioSource.Get(), _customClips); }

void Vfx::Stop(std::function<void()> callback) {
    ParticleSystem* ps = _particleSystem.Get();
    if (!ps) return;
    ps->Stop(true);
    if (!callback) return;
    // The handler needs its own token to unsubscribe, but the token exists only once Subscribe has
    // returned, so both sides share it through the heap.
    auto token = std::make_shared<EventToken>(0);
    *token = ParticleStopped.Subscribe([this, token, callback] {
        ParticleStopped.Unsubscribe(*token);
        callback();
    });
}

void Vfx::SetStartedColorRecurcively(const Color& color) {
    ParticleSystem* ps = _particleSystem.Get();
    if (!ps) return;
    for (ParticleSystem* s : ps->GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) s->Main().startColor = MinMaxColor(color);
}

void Vfx::ApplyVelocityFrom(Rigidbody* body) {
    ParticleSystem* ps = _particleSystem.Get();
    if (!body || !ps) return;
    float life = ps->Main().startLifetime.Constant();
    Transform* t = GetTransform();
    // The speed is sampled once: a velocity of 3 with a lifetime of 2 moves the effect 6 units in
    // 2 seconds.
    Tweens::Move(t, t->Position() + body->Velocity() * life, life).SetId(this);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::Vfx)
