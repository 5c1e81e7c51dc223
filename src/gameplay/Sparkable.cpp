/*
 * Awake moves the element to the stored start x, and Sparkle tweens it from wherever it then
 * stands to the end x. Each tween carries this component as its id, so one Kill on destroy or
 * replay ends it.
 */
#include "gameplay/Sparkable.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace NimbusTools {

using namespace Engine;

void Sparkable::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_from", _from);
    v("_to", _to);
    v("_duration", _duration);
    v("_ease", _ease);
}

void Sparkable::SetX(float x) {
    Vector3 p = GetTransform()->LocalPosition();
    p.x = x;
    GetTransform()->SetLocalPosition(p);
}

void Sparkable::Awake() { SetX(_from); }
void Sparkable::OnDestroy() { Tweens::Kill(this); }

void Sparkable::Sparkle(std::function<void()> callback) {
    Tweens::LocalMoveX(GetTransform(), _to, _duration).SetEase(_ease).SetId(this).OnComplete([callback] {
        if (callback) callback();
    });
}

void Sparkable::SaveFromPosition() { _from = GetTransform()->LocalPosition().x; }
void Sparkable::SaveToPosition() { _to = GetTransform()->LocalPosition().x; }

void Sparkable::SimulatePlay() {
    // Killed before the reset, or a slide still running would overwrite the start position.
    Tweens::Kill(this);
    SetX(_from);
    Sparkle();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::Sparkable)
