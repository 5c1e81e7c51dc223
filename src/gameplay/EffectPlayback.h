#pragma once
// The play and stop steps the effect components share: clear and replay the particle system with
// its children, and play the audio source with one clip picked at random from the alternatives
// (the source's own clip when there are none).
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

namespace Glowshot::detail {

void PlayEffect(Engine::ParticleSystem* particles, Engine::AudioSource* source, const std::vector<Engine::Ref<Engine::AudioClip>>& clips);
void StopEffect(Engine::ParticleSystem* particles);

}  // namespace Glowshot::detail
