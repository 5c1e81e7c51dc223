/*
 * Fades a shadow image by tweening one float on a material copy made in Awake and destroyed in
 * OnDestroy. Show and Hide each finish the running sequence, build a new one of waits, fade and
 * callback, and keep it in _sequence so the next call or OnDestroy can stop it.
 */
#include "ui/UIShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

namespace NimbusTools {

int UIShadow::Fade() {
    static const int id = Engine::Shader::PropertyToID("_Fade");
    return id;
}

void UIShadow::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_shadow", _shadow);
}

void UIShadow::Awake() {
    Engine::Image* image = _shadow.Get();
    if (!image) return;
    // A private copy, so fading this shadow never darkens others that share the material.
    Engine::Material* copy = Engine::Material::Create(*image->GetMaterial());
    _material = Engine::Ref<Engine::Material>(copy);
    image->SetMaterial(copy);
}

void UIShadow::OnDestroy() {
    // The tween lambdas use this object and the raw material pointer, so the sequence must stop
    // before the material is destroyed.
    _sequence.Kill(false);
    if (Engine::Material* m = _material.Get()) {
        // The image lets go of the copy first, so it is not left pointing at a destroyed material.
        if (_shadow) _shadow->SetMaterial(nullptr);
        Engine::Object::Destroy(m);
    }
}

float UIShadow::CurrentFade() const { return _material ? _material->GetFloat(Fade()) : 0.0f; }

void UIShadow::SetFade(float value) {
    if (Engine::Material* m = _material.Get()) {
        m->SetFloat(Fade(), value);
    }
}

void UIShadow::FinishRunning() {
    if (_sequence.IsActive()) {
        Engine::Sequence running = _sequence;
        // The member is cleared before the kill, so a callback that starts another fade does not
        // find the old sequence here and finish it again.
        _sequence.Reset();
        running.Kill(true);
    }
}

void UIShadow::Show(std::function<void()> callback, float preDelay, float postDelay) {
    FinishRunning();
    Engine::Material* m = _material.Get();
    auto s = Engine::Tweens::CreateSequence().SetUpdate(true).SetLink(this);
    s.AppendInterval(preDelay);
    // Runs only after the pre-delay, so the image keeps its present look until then; the fade is
    // zeroed before enabling to avoid a dark flash.
    s.AppendCallback([this] {
        SetFade(0);
        if (_shadow) _shadow->SetEnabled(true);
    });
    // Without a material a plain wait of the same length keeps the timing: by default the callback
    // still comes after 0.5 + 0.2 = 0.7 s.
    if (m)
        s.Append(Engine::Tweens::To(
                     m, [m] { return m->GetFloat(Fade()); }, [this](float v) { SetFade(v); }, 1.0f, 0.5f)
                     .SetEase(Engine::Ease::OutSine));
    else
        s.AppendInterval(0.5f);
    s.AppendInterval(postDelay);
    s.AppendCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
    _sequence = s;
}

void UIShadow::Hide(std::function<void()> callback, float preDelay, float postDelay) {
    FinishRunning();
    SetFade(1);
    if (_shadow) _shadow->SetEnabled(true);
    Engine::Material* m = _material.Get();
    auto s = Engine::Tweens::CreateSequence().SetUpdate(true).SetLink(this);
    s.AppendInterval(preDelay);
    if (m)
        s.Append(Engine::Tweens::To(
                     m, [m] { return m->GetFloat(Fade()); }, [this](float v) { SetFade(v); }, 0.0f, 0.55f)
                     .SetEase(Engine::Ease::InSine));
    else
        s.AppendInterval(0.55f);
    s.AppendInterval(postDelay);
    // The image goes off before the callback runs, so a callback that switches it back on is not
    // overruled.
    s.AppendCallback([this, callback = std::move(callback)] {
        if (_shadow) _shadow->SetEnabled(false);
        if (callback) callback();
    });
    _sequence = s;
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::UIShadow)
ENGINE_COMPONENT(NimbusTools::UiShadow)
