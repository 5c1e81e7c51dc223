/*
 * Turns button clicks into purchases against the saved currency. OnEnable routes the click to
 * Purchase, which compares the saved amount with the cost and reports through one of two events;
 * OnDisable ends the subscription.
 */
#include "ui/CurrencyButtonModule.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/NimbusGameSaveData.h"
#include "ui/HudManager.h"

namespace NimbusTools {

void CurrencyButtonModule::Fields(Engine::FieldVisitor& v) {
    NimbusButtonModule::Fields(v);
    v("_isAutoCharge", _isAutoCharge);
    v("_isOneTimePurchase", _isOneTimePurchase);
    v("_icon", _icon);
    v("_costText", _costText);
    v("_placement", _placement);
    v("_boundCurrency", _boundCurrency);
    v("_cost", _cost);
    v("_bought", _bought);
}

void CurrencyButtonModule::Init(int currencyIdx, int cost) {
    _boundCurrency = currencyIdx;
    _cost = cost;
    // A sprite already set in the scene is kept.
    if (_icon && !_icon->GetSprite()) {
        HudManager* hud = HudManager::Instance();
        if (hud && currencyIdx >= 0 && currencyIdx < hud->CurrencyCount())
            if (CurrencyDefinition* definition = hud->GetCurrencyDefinition(currencyIdx)) _icon->SetSprite(definition->Icon());
    }
    if (_costText) _costText->SetText(std::to_string(cost));
}

void CurrencyButtonModule::OnEnable() {
    NimbusButtonModule::OnEnable();
    if (NimbusButton* b = button.Get()) {
        // Remembers the button actually subscribed to, so OnDisable unsubscribes from that one
        // even if `button` has changed since.
        _listened = button;
        _clickToken = b->OnClick().Subscribe([this] { Purchase(); });
    }
}

void CurrencyButtonModule::OnDisable() {
    if (NimbusButton* b = _listened.Get()) b->OnClick().Unsubscribe(_clickToken);
    _listened = {};
    _clickToken = 0;
}

void CurrencyButtonModule::Purchase() {
    if (_isOneTimePurchase && _bought) return;
    NimbusGameSaveData<>* save = NimbusGameSaveData<>::Instance();
    // Without save data the amount counts as 0, so only a price of 0 or less goes through.
    const int amount = save ? save->GetCurrency(_boundCurrency) : 0;
    if (amount < _cost) {
        // With 30 saved and a cost of 50, listeners receive 20.
        NotEnough.Invoke(_cost - amount);
        return;
    }
    if (_isAutoCharge && save) {
        save->SetCurrency(_boundCurrency, amount - _cost, _placement);
        save->Save();
    }
    // Set before the event, so a listener calling Purchase again cannot buy a one-time item twice.
    _bought = true;
    SuccessPurchase.Invoke();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::CurrencyButtonModule)
