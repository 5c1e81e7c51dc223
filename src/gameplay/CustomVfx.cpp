/*
 * Makes effects by type through the scene's factory and plays their particles and sound, with
 * particle speed tied to the clock. Awake records the speed each particle system starts with, and
 * Update scales from those records. Create can return nullptr, so callers must check its result.
 */
#include "gameplay/CustomVfx.h"

#include "engine/core/Log.h"
#include "gameplay/EffectPlayback.h"

namespace Glowshot {

using namespace Engine;

void CustomVfx::Fields(FieldVisitor& v) {
    TypedFactoryProduct::Fields(v);
    v("_type", _type);
    v("_particleSystem", _particleSystem);
    v("_playWhenEnabled", _playWhenEnabled);
    v("_customClips", _customClips);
    v("_audioSource", _audioSource);
}

CustomVfx* CustomVfx::Create(CustomVfxType type, const Vector3& position) {
    if (type == CustomVfxType::None) return nullptr;
    CustomVfxFactory* factory = CustomVfxFactory::Instance();
    if (!factory) {
        Debug::LogError("No effect factory in the loaded scenes: effect " + Enums::ToString(type) + " was not made.");
        return nullptr;
    }
    // An exception from the factory ends here as a log entry and nullptr, so the caller carries on
    // without the effect.
    try {
        CustomVfx* vfx = factory->Create(int(type), nullptr);
        if (vfx) vfx->GetTransform()->SetPosition(position);
        return vfx;
    } catch (const std::exception& e) {
        Debug::LogError("Effect " + Enums::ToString(type) + " was not made: " + e.what());
        return nullptr;
    }
}

void CustomVfx::Awake() {
    if (!_particleSystem) _particleSystem.Reset(GetComponent<ParticleSystem>());
    if (!_audioSource) _audioSource.Reset(GetComponent<AudioSource>());
    // Update overwrites simulationSpeed, so the starting value is kept here. Scaling the live
    // value would compound: 1 would become 0.5, then 0.25 after two changes to half speed or less.
    if (ParticleSystem* ps = _particleSystem.Get())
        for (ParticleSystem* s : ps->GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) _systems.push_back({Ref<ParticleSystem>(s), s->Main().simulationSpeed});
}

void CustomVfx::OnEnable() {
    if (_playWhenEnabled) Play();
}

void CustomVfx::Play() {
    // Brings the speeds up to date before the start, so an effect begun in slow motion doesn't
    // open at an outdated speed.
    Update();
    detail::PlayEffect(_particleSystem.Get(), _audioSource.Get(), _customClips);
}

void CustomVfx::Stop() { detail::StopEffect(_particleSystem.Get()); }

void CustomVfx::Update() {
    // Slow motion of the "Gameplay" clock slows the particles too.
    float scale = Clock()->TimeScale();
    if (scale == _appliedScale) return;
    _appliedScale = scale;
    for (auto& s : _systems)
        if (ParticleSystem* ps = s.system.Get()) ps->Main().simulationSpeed = s.speed * scale;
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::CustomVfx)
ENGINE_COMPONENT(Glowshot::CustomVfxFactory)
