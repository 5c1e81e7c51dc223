#pragma once
// CurrencyControl: one currency counter of the HUD: an icon and a number that can count to a new
// value, on a nested canvas that can lift it above an open screen.
//
//   hud->GetCurrencyControl(1)->SetValueTo(stars, 0.5f);   // counts; duration 0 sets at once
//   hud->GetCurrencyControl(0)->SetOnTop(true);            // above the result screen
#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/CurrencyDefinition.h"
#include "ui/UiTextValue.h"

namespace NimbusTools {

class CurrencyControl : public Engine::Behaviour {
public:
    Engine::Image* Image() const { return _icon.Get(); }
    UiIntTextValue* ValueText() const { return _value.Get(); }
    Engine::RectTransform* Root() const { return _root.Get(); }
    Engine::RectTransform* GetRectTransform() const { return _rectTransform.Get(); }
    /// The number shown now.
    int Value() const { return _value ? _value->Value() : 0; }

    /// The icon and the number (normally set in the scene).
    void SetParts(Engine::Image* icon, UiIntTextValue* value) {
        _icon = Engine::Ref<Engine::Image>(icon);
        _value = Engine::Ref<UiIntTextValue>(value);
    }
    /// Shows the currency's icon and `value` at once.
    void Init(const ICurrency& currency, int value);
    /// `duration` not above zero sets the value at once (a running count goes on); otherwise
    /// counts to it over `duration` seconds from the value shown now.
    void SetValueTo(int value, float duration = 0.5f);
    /// Lifts the counter above screens (its nested canvas's sorting order), or puts it back.
    void SetOnTop(bool onTop);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<UiIntTextValue> _value;
    Engine::Ref<Engine::RectTransform> _root;
    Engine::Ref<Engine::Canvas> _childCanvas;
    int _defaultSorting = 50;
    int _onTopSorting = 100;
    Engine::Ref<Engine::RectTransform> _rectTransform;
};

}  // namespace NimbusTools
