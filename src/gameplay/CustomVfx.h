#pragma once
// CustomVfx: a gameplay effect (death puff, punch spark, explosion, fire, electricity in water,
// water splash, coin sparkle) made by type at a position through the effect factory:
//
//   CustomVfx::Create(CustomVfxType::FxExplosion, position);
//
// It plays a particle system and one of its sounds. Effects run on game time: their particles slow
// down with the "Gameplay" clock. Played effects stay where they are and go with the level scene;
// nobody hands them back to the factory, so each creation makes a fresh copy.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameTypes.h"
#include "util/FactoryProduct.h"
#include "util/TypedFactory.h"

namespace Glowshot {

class CustomVfx : public NimbusTools::TypedFactoryProduct {
public:
    /// An effect of `type` at `position` (it plays at once if the effect plays when enabled);
    /// nullptr for None, and (with an error in the log) when the factory or its template is missing.
    static CustomVfx* Create(CustomVfxType type, const Engine::Vector3& position);

    std::int32_t TypeIndex() const override { return std::int32_t(_type); }
    CustomVfxType Type() const { return _type; }
    Engine::ParticleSystem* MainSystem() const { return _particleSystem.Get(); }
    Engine::AudioSource* Source() const { return _audioSource.Get(); }
    bool PlayWhenEnabled() const { return _playWhenEnabled; }

    /// Replays the particles (with children) and the sound.
    void Play();
    /// Stops emitting (with children).
    void Stop();

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    CustomVfxType _type = CustomVfxType::None;
    Engine::Ref<Engine::ParticleSystem> _particleSystem;
    bool _playWhenEnabled = false;
    std::vector<Engine::Ref<Engine::AudioClip>> _customClips;
    Engine::Ref<Engine::AudioSource> _audioSource;

    // Every particle system of the effect with its authored speed, so the clock can scale it.
    struct ScaledSystem {
        Engine::Ref<Engine::ParticleSystem> system;
        float speed = 1;
    };
    std::vector<ScaledSystem> _systems;
    float _appliedScale = -1;
};

/// The effect factory, keyed by CustomVfxType.
class CustomVfxFactory : public NimbusTools::TypedFactory<CustomVfxFactory, CustomVfx> {};

}  // namespace Glowshot
