#pragma once
// NimbusButton: the engine button with what every button of the game shares: a click sound and
// haptic feedback on press, feedback on release, a canvas group for fading, and the PressedDown /
// GoesUp events. The subclasses add small press animations:
//   ClickableNimbusButton    the rect gets lower while pressed
//   ClickableNimbusButton2   the top face sinks onto its side face
//   ScalableNimbusButton     the content shrinks while pressed (real time)
// Modules on the same object (NimbusButtonModule) give a button its job.
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "services/HapticFeedbackType.h"
#include "ui/INimbusUi.h"

namespace NimbusTools {

class NimbusButton : public Engine::Button, public INimbusUi {
public:
    /// The group's alpha; 0 (and writes ignored) without a group.
    float Alpha() const override { return _group ? _group->Alpha() : 0.0f; }
    void SetAlpha(float alpha) override {
        if (_group) _group->SetAlpha(alpha);
    }
    Engine::Transform* UiTransform() const override { return GetTransform(); }

    HapticFeedbackType PressDownFeedback() const { return _pressDownFeedback; }
    void SetPressDownFeedback(HapticFeedbackType t) { _pressDownFeedback = t; }
    HapticFeedbackType GoesUpFeedback() const { return _goesUpFeedback; }
    void SetGoesUpFeedback(HapticFeedbackType t) { _goesUpFeedback = t; }
    bool MuteSfx() const { return _muteSfx; }
    void SetMuteSfx(bool mute) { _muteSfx = mute; }
    Engine::AudioClip* CustomSfx() const { return _customSfx.Get(); }
    void SetCustomSfx(Engine::AudioClip* clip) { _customSfx = Engine::Ref<Engine::AudioClip>(clip); }
    Engine::CanvasGroup* Group() const { return _group.Get(); }

    /// Raised on press, after the engine button's own handling.
    Engine::Event<Engine::PointerEventData&> PressedDown;
    /// Raised on release, after the engine button's own handling.
    Engine::Event<Engine::PointerEventData&> GoesUp;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    /// The editor's reset step: takes the canvas group and switches the engine's transition off.
    virtual void Reset();

protected:
    Engine::Ref<Engine::CanvasGroup> _group;
    bool _muteSfx = false;
    Engine::Ref<Engine::AudioClip> _customSfx;
    HapticFeedbackType _pressDownFeedback = HapticFeedbackType::LightImpact;
    HapticFeedbackType _goesUpFeedback = HapticFeedbackType::SoftImpact;
};

/// Gets `_pressedHeight` units high while pressed.
class ClickableNimbusButton : public NimbusButton {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Reset() override;

private:
    float _pressedHeight = 0;
    Engine::Ref<Engine::RectTransform> _transform;
    float _initHeight = 0;
};

/// A button of three faces (background, side, top) whose top sinks by `_delta` while pressed.
class ClickableNimbusButton2 : public NimbusButton {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void Fields(Engine::FieldVisitor& v) override;
    void Start() override;

private:
    Engine::Ref<Engine::RectTransform> _background;
    Engine::Ref<Engine::RectTransform> _side;
    Engine::Ref<Engine::RectTransform> _top;
    float _delta = 0;
    Engine::Vector2 _offsetMax{0, 0};
    Engine::Vector2 _offsetMin{0, 0};
};

/// Shrinks its content to `_pressScale` while pressed, over `_pressDuration` seconds of real time.
class ScalableNimbusButton : public NimbusButton {
public:
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void ScaleTo(float x, float y);

    Engine::Vector2 _pressScale{0.9f, 0.9f};
    float _pressDuration = 0.1f;
    Engine::Ref<Engine::Transform> _contentTransform;
    Engine::Tween _tween;
};

}  // namespace NimbusTools
