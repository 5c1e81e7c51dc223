#pragma once
// ProgressBar: a value in [0, 1] shown as a fill amount and a "{n}%" label; each part optional.
#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/INimbusUi.h"

namespace NimbusTools {

class ProgressBar : public Engine::Behaviour, public INimbusUi {
public:
    /// The group's alpha; 1 (and writes ignored) without a group.
    float Alpha() const override { return _group ? _group->Alpha() : 1.0f; }
    void SetAlpha(float alpha) override {
        if (_group) _group->SetAlpha(alpha);
    }
    Engine::Transform* UiTransform() const override { return GetTransform(); }

    /// The optional parts (normally set in the scene).
    void SetParts(Engine::CanvasGroup* group, Engine::Image* fill, Engine::Text* text) {
        _group = Engine::Ref<Engine::CanvasGroup>(group);
        _fill = Engine::Ref<Engine::Image>(fill);
        _text = Engine::Ref<Engine::Text>(text);
    }
    virtual float Value() const { return _value; }
    /// Clamped to [0, 1]; updates the fill and the label.
    virtual void SetValue(float value);

    void Fields(Engine::FieldVisitor& v) override;

protected:
    /// The label shows the value in whole percent (truncated: 0.999 is 99%), the fill the value.
    virtual void UpdateComponents();

    Engine::Ref<Engine::CanvasGroup> _group;
    Engine::Ref<Engine::Image> _fill;
    Engine::Ref<Engine::Text> _text;
    float _value = 0;
};

}  // namespace NimbusTools
