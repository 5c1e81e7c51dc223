/*
 * Passes a currency's icon, number and sorting order on to the widgets of one counter. The scene
 * references are each checked before use, so a counter lacking one still handles the rest.
 */
#include "ui/CurrencyControl.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

void CurrencyControl::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_icon", _icon);
    v("_value", _value);
    v("_root", _root);
    v("_childCanvas", _childCanvas);
    v("_defaultSorting", _defaultSorting);
    v("_onTopSorting", _onTopSorting);
}

void CurrencyControl::Awake() { _rectTransform = Engine::Ref<Engine::RectTransform>(Engine::RectTransform::Of(GetGameObject())); }

void CurrencyControl::Init(const ICurrency& currency, int value) {
    if (_icon) _icon->SetSprite(currency.Icon());
    if (_value) _value->SetValue(value);
}

void CurrencyControl::SetValueTo(int value, float duration) {
    if (!_value) return;
    // The limit is the smallest positive float, so zero and negative durations set the value
    // directly, while 0.5 starts a count.
    if (duration < std::numeric_limits<float>::denorm_min())
        _value->SetValue(value);
    else
        _value->AnimateTo(value, duration);
}

void CurrencyControl::SetOnTop(bool onTop) {
    if (_childCanvas) _childCanvas->SetSortingOrder(onTop ? _onTopSorting : _defaultSorting);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::CurrencyControl)
