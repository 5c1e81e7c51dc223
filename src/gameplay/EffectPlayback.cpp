/*
 * Starts and stops one effect's particles and sound, with either part optional, since a null
 * particle system or source is skipped.
 */
#include "gameplay/EffectPlayback.h"

#include "engine/core/Random.h"

namespace Glowshot::detail {

using namespace Engine;

void PlayEffect(ParticleSystem* particles, AudioSource* source, const std::vector<Ref<AudioClip>>& clips) {
    if (particles) {
        particles->Clear(true);
        particles->Play(true);
    }
    if (source) {
        if (!clips.empty()) {
            // Every draw of game code goes through the engine's seeded generator.
            int index = Engine::Random::Range(0, int(clips.size()));
            // An empty slot in the list leaves the source's current clip in place for the Play
            // below.
            if (AudioClip* clip = clips[std::size_t(index)].Get()) source->SetClip(clip);
        }
        source->Play();
    }
}

void StopEffect(ParticleSystem* particles) {
    if (particles) particles->Stop(true);
}

}  // namespace Glowshot::detail
