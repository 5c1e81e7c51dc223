/*
 * Animates three decorations frame by frame on unscaled time, so they keep moving while game time
 * is slowed or stopped. Confetti::Show creates a batch of pieces and puts them in a list, which
 * Confetti::Update moves, flips and empties as pieces age. The rays and the shine need no start
 * call: their Update methods change their own transform, and the shine also sets the alpha of a
 * graphic on the same object.
 */
#include "screens/ScreenEffects.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Glowshot {

using namespace Engine;

namespace {
// Drawn from the engine's generator, so a recorded run and its replay draw the same.
float Uniform(float a, float b) { return Engine::Random::Range(a, b); }
const Color kPalette[] = {{1.0f, 0.80f, 0.20f, 1}, {0.98f, 0.36f, 0.45f, 1}, {0.30f, 0.78f, 1.0f, 1},
                          {0.45f, 0.90f, 0.45f, 1}, {0.78f, 0.50f, 1.0f, 1}, {1, 1, 1, 1}};
}  // namespace

void Confetti::Fields(FieldVisitor& v) {
    v("_count", _count);
    v("_lifetime", _lifetime);
    v("_gravity", _gravity);
}

// A further call adds to the pieces still in flight. In a centred area 1000 wide, pieces start
// between -450 and 450.
void Confetti::Show() {
    auto* self = dynamic_cast<RectTransform*>(GetTransform());
    if (!self) return;
    const Rect area = self->GetRect();
    for (int i = 0; i < _count; ++i) {
        GameObject* go = RectTransform::CreateUIObject("Confetti piece", self);
        auto* rect = RectTransform::Of(go);
        rect->SetSizeDelta({Uniform(18, 30), Uniform(30, 52)});
        rect->SetAnchoredPosition({Uniform(area.XMin(), area.XMax()) * 0.9f, area.YMax() * Uniform(0.2f, 0.6f)});
        rect->SetLocalRotation(Rotations::Euler(0, 0, Uniform(0, 360)));
        auto* image = go->AddComponent<Image>();
        // The 6 must match the number of palette entries.
        image->SetColor(kPalette[i % 6]);
        image->SetRaycastTarget(false);
        Piece p;
        p.rect = Ref<RectTransform>(rect);
        p.velocity = {Uniform(-500, 500), Uniform(300, 1100)};
        p.spin = Uniform(-400, 400);
        _pieces.push_back(p);
    }
}

void Confetti::Update() {
    const float dt = Time::UnscaledDeltaTime();
    for (size_t i = 0; i < _pieces.size();) {
        Piece& p = _pieces[i];
        RectTransform* r = p.rect.Get();
        p.age += dt;
        if (!r || p.age > _lifetime) {
            if (r) Object::Destroy(r->GetGameObject());
            // The last piece fills the gap, so the index stays put and that piece is handled next.
            _pieces[i] = _pieces.back();
            _pieces.pop_back();
            continue;
        }
        p.velocity.y -= _gravity * dt;
        p.velocity.x *= (1 - 0.8f * dt);
        if (p.velocity.y < -420) p.velocity.y = -420;  // paper floats
        r->SetAnchoredPosition(r->AnchoredPosition() + p.velocity * dt);
        r->SetLocalRotation(r->LocalRotation() * Rotations::Euler(0, 0, p.spin * dt));
        // The cosine swings the width between 1 and -1, which looks like paper turning over; the
        // index shifts neighbours out of step.
        const float flip = std::cos(p.age * 9 + i);
        r->SetLocalScale({flip, 1, 1});
        ++i;
    }
}

void RotatingRays::Fields(FieldVisitor& v) { v("_degreesPerSecond", _degreesPerSecond); }

void RotatingRays::Update() {
    Transform* t = GetTransform();
    t->SetLocalRotation(t->LocalRotation() * Rotations::Euler(0, 0, -_degreesPerSecond * Time::UnscaledDeltaTime()));
}

void Shine::Fields(FieldVisitor& v) {
    v("_period", _period);
    v("_minScale", _minScale);
    v("_maxScale", _maxScale);
    v("_minAlpha", _minAlpha);
    v("_maxAlpha", _maxAlpha);
}

void Shine::Update() {
    // Counts cycles, with a period of zero or less treated as one second.
    _phase += Time::UnscaledDeltaTime() / (_period > 0 ? _period : 1);
    // Runs smoothly from 0 at a whole cycle to 1 at half; a quarter gives 0.5.
    const float k = 0.5f - 0.5f * std::cos(_phase * 6.2831853f);
    const float s = _minScale + (_maxScale - _minScale) * k;
    GetTransform()->SetLocalScale({s, s, 1});
    if (auto* g = GetGameObject()->GetComponent<Graphic>()) {
        Color c = g->GetColor();
        c.a = _minAlpha + (_maxAlpha - _minAlpha) * k;
        g->SetColor(c);
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Confetti)
ENGINE_COMPONENT(Glowshot::RotatingRays)
ENGINE_COMPONENT(Glowshot::Shine)
