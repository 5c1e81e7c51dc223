/*
 * Gives the game one access point to the HUD: Instance finds the object and caches it, Awake
 * starts the currency counters at 0 with their definitions, and the transit calls are passed on to
 * the shadow. Definitions and controls are parallel lists, so one index must mean the same
 * currency in both.
 */
#include "ui/HudManager.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "host/Singletons.h"

namespace NimbusTools {

namespace {
Engine::Ref<HudManager>& Cached() {
    static Engine::Ref<HudManager> instance;
    // A static initialiser runs once, so the reset that empties the cached reference is registered
    // a single time, on first use.
    static const bool registered = (detail::RegisterSingletonReset(typeid(HudManager), [] { instance = {}; }), true);
    (void)registered;
    return instance;
}

[[noreturn]] void OutOfRange(const char* what, int idx, std::size_t count) {
    // The count becomes an int before 1 is taken off, so an empty list reads 0..-1 instead of a
    // wrapped huge number.
    throw Engine::IndexOutOfRangeException(std::string("HUD Manager: ") + what + " index " + std::to_string(idx) + " is outside 0.." +
                                           std::to_string(static_cast<int>(count) - 1) + ".");
}
}  // namespace

HudManager* HudManager::Instance() {
    auto& cached = Cached();
    if (!cached) cached = Engine::Ref<HudManager>(Engine::FindFirstObjectOfType<HudManager>());
    return cached.Get();
}

void HudManager::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_canvas", _canvas);
    v("_canvasScaler", _canvasScaler);
    v("_rootTransform", _rootTransform);
    v("_overlayRootTransform", _overlayRootTransform);
    v("_currencyDefinitions", _currencyDefinitions);
    v("_currencyControls", _currencyControls);
    v("_shadow", _shadow);
}

void HudManager::Awake() {
    // The loop below indexes both lists with one counter, so unequal lengths stop here before any
    // control is initialised.
    if (_currencyDefinitions.size() != _currencyControls.size()) {
        Engine::Debug::LogError("HUD Manager: Wrong currencies setup. Each definition should be paired with a control!");
        return;
    }
    for (std::size_t k = 0; k < _currencyControls.size(); ++k)
        if (_currencyControls[k] && _currencyDefinitions[k]) _currencyControls[k]->Init(*_currencyDefinitions[k], 0);
}

CurrencyDefinition* HudManager::GetCurrencyDefinition(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(_currencyDefinitions.size())) OutOfRange("currency definition", idx, _currencyDefinitions.size());
    return _currencyDefinitions[idx].Get();
}

CurrencyControl* HudManager::GetCurrencyControl(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(_currencyControls.size())) OutOfRange("currency control", idx, _currencyControls.size());
    return _currencyControls[idx].Get();
}

void HudManager::ShowTransitShadow(std::function<void()> callback, float delay) {
    // Without a shadow the callback runs at once, inside this call and ignoring the delay, so
    // whatever waits for the fade still goes on.
    if (_shadow)
        _shadow->Show(std::move(callback), delay, 0.2f);
    else if (callback)
        callback();
}

void HudManager::HideTransitShadow(std::function<void()> callback, float delay) {
    if (_shadow)
        _shadow->Hide(std::move(callback), delay, 0.0f);
    else if (callback)
        callback();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::HudManager)
ENGINE_ASSET(NimbusTools::CurrencyDefinition)
