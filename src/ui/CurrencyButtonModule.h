#pragma once
// CurrencyButtonModule: makes its button sell something for a saved currency (slot 0 money,
// slot 1 stars). A click with enough currency charges the price (with the analytics placement) and
// raises SuccessPurchase; a click without raises NotEnough with the amount missing.
//
//   module->Init(GameSaveData::StarsSlot, 50);
//   module->SuccessPurchase.Subscribe([] { Unlock(); });
//   module->NotEnough.Subscribe([](int missing) { ShowHint(missing); });
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/NimbusButtonModule.h"

namespace NimbusTools {

class CurrencyButtonModule : public NimbusButtonModule {
public:
    /// Sells for `cost` of currency `currencyIdx`; shows the price and, when the icon has no sprite
    /// yet, the HUD's icon of that currency.
    void Init(int currencyIdx, int cost);

    int BoundCurrency() const { return _boundCurrency; }
    int Cost() const { return _cost; }
    bool Bought() const { return _bought; }
    bool IsAutoCharge() const { return _isAutoCharge; }
    void SetIsAutoCharge(bool v) { _isAutoCharge = v; }
    bool IsOneTimePurchase() const { return _isOneTimePurchase; }
    void SetIsOneTimePurchase(bool v) { _isOneTimePurchase = v; }
    const std::string& Placement() const { return _placement; }
    void SetPlacement(std::string placement) { _placement = std::move(placement); }

    /// A purchase went through.
    Engine::Event<> SuccessPurchase;
    /// The currency was short by this amount; nothing was charged.
    Engine::Event<int> NotEnough;

    /// What a click does (also callable from code).
    void Purchase();

    void Fields(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _isAutoCharge = true;
    bool _isOneTimePurchase = true;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _costText;
    std::string _placement;
    int _boundCurrency = 0;
    int _cost = 0;
    bool _bought = false;
    Engine::EventToken _clickToken = 0;
    Engine::Ref<NimbusButton> _listened;
};

}  // namespace NimbusTools
