/*
 * Animates a toggle's knob and background whenever its value changes, and adds a click and
 * haptics. Awake subscribes the handler that does this, and OnDestroy takes it off again. InitWith
 * shows a value without animation, and _isInited decides whether a change is heard.
 */
#include "ui/NimbusToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "ui/UiServices.h"

namespace NimbusTools {

void NimbusToggle::Fields(Engine::FieldVisitor& v) {
    Engine::Toggle::Fields(v);
    v("_canvasGroup", _canvasGroup);
    v("_switch", _switch);
    v("_back", _back);
    v("_customSfx", _customSfx);
    v("_onColor", _onColor);
    v("_onPosition", _onPosition);
    v("_offColor", _offColor);
    v("_offPosition", _offPosition);
}

void NimbusToggle::Awake() {
    Engine::Toggle::Awake();
    if (!_canvasGroup) _canvasGroup = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
    // The engine's own transitions are switched off because this class moves and tints the
    // graphics itself.
    SetTransition(Engine::Transition::None);
    SetToggleTransition(Engine::ToggleTransition::None);
    _changedToken = OnValueChanged().Subscribe([this](bool value) { OnValueChangedHandler(value); });
}

void NimbusToggle::OnDestroy() {
    // The subscribed lambda holds this, and the colour tween holds a raw pointer to the
    // background, so both must end before the toggle goes.
    OnValueChanged().Unsubscribe(_changedToken);
    _switchTweener.Kill(false);
    _colorTweener.Kill(false);
    Engine::Toggle::OnDestroy();
}

void NimbusToggle::Reset() {
    _canvasGroup = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
}

void NimbusToggle::InitWith(bool value) {
    SetIsOn(value);
    // If SetIsOn raised a change, the handler has just started both tweens; they are stopped here
    // so they cannot override the values set next.
    _switchTweener.Kill(false);
    _colorTweener.Kill(false);
    if (_switch) _switch->GetTransform()->SetLocalPosition(value ? _onPosition : _offPosition);
    if (_back) _back->SetColor(value ? _onColor : _offColor);
    // Showing a value is not a change by the player: later changes are heard even when this one
    // changed nothing.
    _isInited = true;
}

void NimbusToggle::OnValueChangedHandler(bool value) {
    // Fast switching replaces the running tween, so two never pull the knob in opposite
    // directions.
    _switchTweener.Kill(false);
    if (Engine::Graphic* knob = _switch.Get())
        _switchTweener = Engine::Tweens::LocalMove(knob->GetTransform(), value ? _onPosition : _offPosition, SwitchingTime)
                             .SetEase(Engine::Ease::OutExpo)
                             .SetUpdate(true);
    _colorTweener.Kill(false);
    if (Engine::Graphic* back = _back.Get())
        _colorTweener = Engine::Tweens::To(
                            back, [back] { return back->GetColor(); }, [back](Engine::Color c) { back->SetColor(c); }, value ? _onColor : _offColor,
                            SwitchingTime)
                            .SetEase(Engine::Ease::OutExpo)
                            .SetUpdate(true);
    // The flag is tested before it is set, so a change that arrives while it is still unset stays
    // silent and only later ones are heard.
    if (_isInited) {
        UiServices::PlayToggleClick(_customSfx.Get());
        UiServices::Feedback(HapticFeedbackType::Selection);
    }
    _isInited = true;
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::NimbusToggle)
