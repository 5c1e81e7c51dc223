#pragma once
// HudManager: the one overlay of the game's UI that outlives the screens. It owns the HUD canvas,
// the currency counters (index 0 money, 1 stars, the same slots as the saved currencies) and the
// transit shadow. The game's in-game HUD derives from it; HudManager::Instance() answers for it.
//
//   HudManager::Instance()->GetCurrencyControl(1)->SetValueTo(stars);
//   HudManager::Instance()->ShowTransitShadow([] { LoadNextLevel(); });
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/CurrencyControl.h"
#include "ui/CurrencyDefinition.h"
#include "ui/UIShadow.h"

namespace NimbusTools {

class HudManager : public Engine::Behaviour {
public:
    /// The first HudManager (or derived HUD) in the loaded scenes, kept once found; looked up
    /// again after it is destroyed.
    static HudManager* Instance();

    Engine::Canvas* Canvas() const { return _canvas.Get(); }
    Engine::CanvasScaler* CanvasScaler() const { return _canvasScaler.Get(); }
    Engine::RectTransform* RootTransform() const { return _rootTransform.Get(); }
    Engine::RectTransform* OverlayRootTransform() const { return _overlayRootTransform.Get(); }
    UIShadow* Shadow() const { return _shadow.Get(); }

    /// Definition `idx`; throws IndexOutOfRangeException outside the list.
    CurrencyDefinition* GetCurrencyDefinition(int idx) const;
    /// Counter `idx`; throws IndexOutOfRangeException outside the list.
    CurrencyControl* GetCurrencyControl(int idx) const;
    int CurrencyCount() const { return static_cast<int>(_currencyControls.size()); }
    /// The currencies and their counters, paired by index (normally set in the scene).
    void SetCurrencies(std::vector<Engine::Ref<CurrencyDefinition>> definitions, std::vector<Engine::Ref<CurrencyControl>> controls) {
        _currencyDefinitions = std::move(definitions);
        _currencyControls = std::move(controls);
    }
    void SetShadow(UIShadow* shadow) { _shadow = Engine::Ref<UIShadow>(shadow); }

    /// Fades the transit shadow in after `delay`; `callback` runs 0.2 s after it is dark.
    void ShowTransitShadow(std::function<void()> callback = {}, float delay = 0);
    /// Makes the shadow dark at once and fades it out after `delay`.
    void HideTransitShadow(std::function<void()> callback = {}, float delay = 0);

    void Fields(Engine::FieldVisitor& v) override;
    /// Pairs each counter with its currency; derived HUDs call this first.
    void Awake() override;

protected:
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::CanvasScaler> _canvasScaler;
    Engine::Ref<Engine::RectTransform> _rootTransform;
    Engine::Ref<Engine::RectTransform> _overlayRootTransform;
    std::vector<Engine::Ref<CurrencyDefinition>> _currencyDefinitions;
    std::vector<Engine::Ref<CurrencyControl>> _currencyControls;
    Engine::Ref<UIShadow> _shadow;
};

}  // namespace NimbusTools
