/*
 * Spawns a burst of icon copies that scatter from a source point and then fly one after another to
 * a target. One function turns an amount into a particle count. The Show overload that takes a
 * target transform resolves it to a parent and a position, then hands over to the other, which
 * builds separate move, fade and scale tweens per particle. These share no state and stay aligned
 * only through the same i * Delay term, so a timing change in one must be matched in the others.
 */
#include "screens/ResourcesPuff.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "util/TweenExtensions.h"

namespace Glowshot {

using namespace Engine;

namespace {
// Drawn from the engine's generator, so a recorded run and its replay draw the same.
float Uniform(float a, float b) { return Engine::Random::Range(a, b); }

GameObject* MakeParticle(ResourceType type, Transform* parent) {
    const GameObject* templ = nullptr;
    try {
        templ = Resources::Load<GameObject>(ResourcesPuff::Names(type));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("The flying icon '") + ResourcesPuff::Names(type) + "' cannot be read: " + e.what());
        return nullptr;
    }
    if (!templ) return nullptr;
    return Instantiate(templ, parent, false);
}
}  // namespace

int ResourcesPuff::GetParticlesCountFor(int value, ResourceType type) {
    // Small amounts map one to one; zero or a negative passes through, and Show treats it as
    // nothing to fly.
    if (value < 15) return value;
    const int n = type == ResourceType::Bucks ? value / 100 : value / 10;
    // For example, 2000 Bucks give 20 particles, while 250 Bucks give 2, raised to 15; 250 of
    // another type gives 25.
    return std::clamp(n, 15, 30);
}

void ResourcesPuff::Show(int count, Transform* source, Transform* target, ResourceType type, std::function<void()> firstHitCallback,
                         std::function<void()> flyEndRepeatFx, std::function<void()> callback, std::optional<float> startingScale) {
    if (!target) {
        if (callback) callback();
        return;
    }
    // The position is read once here, so particles don't follow a target that moves later.
    Show(count, source, target->Parent(), target->Position(), type, std::move(firstHitCallback), std::move(flyEndRepeatFx),
         std::move(callback), startingScale);
}

void ResourcesPuff::Show(int count, Transform* source, Transform* parent, const Vector3& targetPosition, ResourceType type,
                         std::function<void()> firstHitCallback, std::function<void()> flyEndRepeatFx, std::function<void()> callback,
                         std::optional<float> startingScale) {
    if (count <= 0 || !source) {
        if (callback) callback();
        return;
    }
    const Vector3 from = source->Position();
    for (int i = 0; i < count; ++i) {
        GameObject* particle = MakeParticle(type, parent);
        if (!particle) {
            // Particles already launched keep flying, but none of them is the last, so callback
            // still runs just once.
            if (callback) callback();
            return;
        }
        Transform* t = particle->GetTransform();
        t->SetPosition(from);
        const float radius = Uniform(30, 150);
        const float angle = Uniform(0, 6.2831853f);
        const Vector3 offset{radius * std::sin(angle), radius * std::cos(angle), 0};
        const float side = offset.x > 0 ? -1.0f : 1.0f;
        const bool first = i == 0, last = i == count - 1;
        Ref<GameObject> ref(particle);

        Sequence move = Tweens::CreateSequence().SetId(t);
        move.Append(Tweens::Move(t, from + offset, 0.2f).SetEase(Ease::OutExpo));
        move.AppendInterval(i * Delay);
        move.Append(NimbusTools::TweenExtensions::TweenFlyTo(t, targetPosition, 0.7f, side, 0).SetEase(Ease::InOutQuad));
        // Runs after Show has returned, hence the copies. With a count of 1, the same particle
        // triggers all three callbacks.
        move.AppendCallback([=] {
            if (first && firstHitCallback) firstHitCallback();
            if (GameObject* go = ref.Get()) Object::Destroy(go);
            if (flyEndRepeatFx) flyEndRepeatFx();
            if (last && callback) callback();
        });

        if (Graphic* g = particle->GetComponentInChildren<Graphic>(true)) {
            g->SetColor({1, 1, 1, 0});
            Ref<Graphic> gr(g);
            auto alpha = [gr](float a) {
                if (Graphic* x = gr.Get()) x->SetColor({1, 1, 1, a});
            };
            auto get = [gr] { return gr.Get() ? gr->GetColor().a : 0.0f; };
            Sequence fade = Tweens::CreateSequence().SetId(g);
            fade.Append(Tweens::To(g, get, alpha, 1.0f, 0.1f));
            // Fading out starts at 0.85 s plus the stagger, just before the landing at 0.9 s. It
            // would end at 0.95 s, after the particle's destruction, so the accessors check the
            // Ref.
            fade.AppendInterval(i * Delay + 0.75f);
            fade.Append(Tweens::To(g, get, alpha, 0.0f, 0.1f));
        }

        const float scale = startingScale ? *startingScale : Uniform(0.6f, 1.0f);
        if (std::abs(scale - 1) > 0.01f) {
            t->SetLocalScale({scale, scale, scale});
            // Starts after the 0.2 s scatter and the stagger, so full size is reached on landing.
            Tweens::Scale(t, 1.0f, 0.7f).SetEase(Ease::InSine).SetDelay(i * Delay + 0.2f).SetId(t);
        }
    }
}

}  // namespace Glowshot
