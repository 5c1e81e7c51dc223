#pragma once
// NimbusToggle: the engine toggle drawn as a switch: a knob (`_switch`) that slides between two
// positions and a back (`_back`) that turns from the off colour to the on colour, both over 0.4 s
// of real time (ease out-expo). A change by the player plays the toggle sound and a selection
// haptic; InitWith shows a value at once and silently.
//
//   soundToggle->InitWith(!save->MuteSfx());
//   soundToggle->OnValueChanged().Subscribe([](bool on) { ... });
#include "engine/audio/AudioClip.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "ui/INimbusUi.h"

namespace NimbusTools {

class NimbusToggle : public Engine::Toggle, public INimbusUi {
public:
    /// Seconds of the slide and colour change.
    static constexpr float SwitchingTime = 0.4f;

    /// The group's alpha; 0 (and writes ignored) without a group.
    float Alpha() const override { return _canvasGroup ? _canvasGroup->Alpha() : 0.0f; }
    void SetAlpha(float alpha) override {
        if (_canvasGroup) _canvasGroup->SetAlpha(alpha);
    }
    Engine::Transform* UiTransform() const override { return GetTransform(); }

    /// Sets the value (raising a change when it differs) and shows it at once, without a sound.
    void InitWith(bool value);

    /// The knob that slides and the back that changes colour (normally set in the scene).
    void SetGraphics(Engine::Graphic* knob, Engine::Graphic* back) {
        _switch = Engine::Ref<Engine::Graphic>(knob);
        _back = Engine::Ref<Engine::Graphic>(back);
    }
    /// The knob's local positions when on and off.
    void SetPositions(const Engine::Vector3& on, const Engine::Vector3& off) { _onPosition = on, _offPosition = off; }
    void SetColors(const Engine::Color& on, const Engine::Color& off) { _onColor = on, _offColor = off; }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    virtual void Reset();

protected:
    virtual void OnValueChangedHandler(bool value);

private:
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::Graphic> _switch;
    Engine::Ref<Engine::Graphic> _back;
    Engine::Ref<Engine::AudioClip> _customSfx;
    Engine::Color _onColor{0, 1, 0, 1};
    Engine::Vector3 _onPosition{0, 0, 0};
    Engine::Color _offColor{1, 0, 0, 1};
    Engine::Vector3 _offPosition{0, 0, 0};
    bool _isInited = false;
    Engine::Tween _switchTweener;
    Engine::Tween _colorTweener;
    Engine::EventToken _changedToken = 0;
};

}  // namespace NimbusTools
