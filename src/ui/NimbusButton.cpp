/*
 * Adds sound, haptics and events to the engine button, and press animations in three subclasses.
 * Each subclass first drops the pointer event when the button is not interactable, then changes
 * its look, and last calls NimbusButton, so listeners of PressedDown and GoesUp run after the
 * visual change has been applied or started. The resting look is either measured once in Awake or
 * Start, or fixed in the code.
 */
#include "ui/NimbusButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "ui/UiServices.h"

namespace NimbusTools {

// ---- NimbusButton ----

void NimbusButton::Fields(Engine::FieldVisitor& v) {
    Engine::Button::Fields(v);
    v("_group", _group);
    v("_muteSfx", _muteSfx);
    v("_customSfx", _customSfx);
    v("_pressDownFeedback", _pressDownFeedback);
    v("_goesUpFeedback", _goesUpFeedback);
}

void NimbusButton::Awake() {
    Engine::Button::Awake();
    // A group assigned beforehand is kept; Reset, in contrast, always replaces it.
    if (!_group) _group = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
}

void NimbusButton::Reset() {
    _group = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
    SetTransition(Engine::Transition::None);
}

void NimbusButton::OnPointerDown(Engine::PointerEventData& eventData) {
    Engine::Button::OnPointerDown(eventData);
    PressedDown.Invoke(eventData);
    // The mute flag is read after the event, so a listener of PressedDown can still silence this
    // very press.
    if (!_muteSfx) UiServices::PlayButtonClick(_customSfx.Get());
    UiServices::Feedback(_pressDownFeedback);
}

void NimbusButton::OnPointerUp(Engine::PointerEventData& eventData) {
    Engine::Button::OnPointerUp(eventData);
    GoesUp.Invoke(eventData);
    UiServices::Feedback(_goesUpFeedback);
}

// ---- ClickableNimbusButton ----

void ClickableNimbusButton::Fields(Engine::FieldVisitor& v) {
    NimbusButton::Fields(v);
    v("_pressedHeight", _pressedHeight);
}

void ClickableNimbusButton::Awake() {
    NimbusButton::Awake();
    _transform = Engine::Ref<Engine::RectTransform>(Engine::RectTransform::Of(GetGameObject()));
    // Measured once: each release returns to this height, whatever size the rect was given later.
    _initHeight = _transform ? _transform->GetRect().height : 0.0f;
}

void ClickableNimbusButton::Reset() {
    NimbusButton::Reset();
    // The default press lowers the rect by 15 units: a height of 100 gives 85.
    if (auto* rt = Engine::RectTransform::Of(GetGameObject())) _pressedHeight = rt->GetRect().height - 15.0f;
}

void ClickableNimbusButton::OnPointerDown(Engine::PointerEventData& eventData) {
    if (!IsInteractable()) return;
    if (_transform) _transform->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, _pressedHeight);
    NimbusButton::OnPointerDown(eventData);
}

void ClickableNimbusButton::OnPointerUp(Engine::PointerEventData& eventData) {
    if (!IsInteractable()) return;
    if (_transform) _transform->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, _initHeight);
    NimbusButton::OnPointerUp(eventData);
}

// ---- ClickableNimbusButton2 ----

void ClickableNimbusButton2::Fields(Engine::FieldVisitor& v) {
    NimbusButton::Fields(v);
    v("_background", _background);
    v("_side", _side);
    v("_top", _top);
}

// Records the resting layout before any press. _delta is how far the top face's lower edge lies
// above the side's: 12 against 0 gives 12. Release puts the top back from the side's offsets, so
// at rest the two must share their left, right and upper edges.
void ClickableNimbusButton2::Start() {
    if (!_side || !_top) return;
    _offsetMax = _side->OffsetMax();
    _offsetMin = _side->OffsetMin();
    _delta = _top->OffsetMin().y - _side->OffsetMin().y;
}

void ClickableNimbusButton2::OnPointerDown(Engine::PointerEventData& eventData) {
    if (!IsInteractable()) return;
    if (_background) _background->SetOffsetMax({0, -_delta});
    // The side must be lowered before the top copies its upper corner below. With _delta 12 and a
    // resting upper offset of 0, the top goes from 12..0 to 0..-12 and keeps its height.
    if (_side) _side->SetOffsetMax({_offsetMax.x, _offsetMax.y - _delta});
    if (_top) {
        _top->SetOffsetMin(_offsetMin);
        if (_side) _top->SetOffsetMax(_side->OffsetMax());
    }
    NimbusButton::OnPointerDown(eventData);
}

void ClickableNimbusButton2::OnPointerUp(Engine::PointerEventData& eventData) {
    if (!IsInteractable()) return;
    // The background's upper corner is expected to rest at offset zero, as it is not measured in
    // Start.
    if (_background) _background->SetOffsetMax({0, 0});
    if (_side) _side->SetOffsetMax(_offsetMax);
    if (_top) {
        _top->SetOffsetMin({_offsetMin.x, _offsetMin.y + _delta});
        _top->SetOffsetMax(_offsetMax);
    }
    NimbusButton::OnPointerUp(eventData);
}

// ---- ScalableNimbusButton ----

void ScalableNimbusButton::Fields(Engine::FieldVisitor& v) {
    NimbusButton::Fields(v);
    v("_pressScale", _pressScale);
    v("_pressDuration", _pressDuration);
    v("_contentTransform", _contentTransform);
}

void ScalableNimbusButton::Awake() {
    NimbusButton::Awake();
    if (!_contentTransform) _contentTransform = Engine::Ref<Engine::Transform>(GetTransform());
}

void ScalableNimbusButton::OnDestroy() {
    // Stops the animation before teardown, so it does not go on scaling the content.
    _tween.Kill(false);
    NimbusButton::OnDestroy();
}

void ScalableNimbusButton::ScaleTo(float x, float y) {
    // A quick release would otherwise leave two tweens writing the same scale.
    _tween.Kill(false);
    if (Engine::Transform* t = _contentTransform.Get()) _tween = Engine::Tweens::Scale(t, Engine::Vector3{x, y, 1.0f}, _pressDuration).SetUpdate(true);
}

void ScalableNimbusButton::OnPointerDown(Engine::PointerEventData& eventData) {
    if (!IsInteractable()) return;
    ScaleTo(_pressScale.x, _pressScale.y);
    NimbusButton::OnPointerDown(eventData);
}

void ScalableNimbusButton::OnPointerUp(Engine::PointerEventData& eventData) {
    if (!IsInteractable()) return;
    // The resting scale is taken to be 1, so content with another scale belongs under a parent
    // that carries it.
    ScaleTo(1.0f, 1.0f);
    NimbusButton::OnPointerUp(eventData);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::NimbusButton)
ENGINE_COMPONENT(NimbusTools::ClickableNimbusButton)
ENGINE_COMPONENT(NimbusTools::ClickableNimbusButton2)
ENGINE_COMPONENT(NimbusTools::ScalableNimbusButton)
