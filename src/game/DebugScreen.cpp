#include "game/DebugScreen.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "screens/TryScreen.h"
#include "ui/HudManager.h"

namespace Glowshot {

using namespace Engine;

void DebugScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_levelText", _levelText);
    v("_starsText", _starsText);
    v("_moneyText", _moneyText);
    v("_levelDown", _levelDown);
    v("_levelUp", _levelUp);
    v("_starsUp", _starsUp);
    v("_moneyUp", _moneyUp);
    v("_tryButton", _tryButton);
    v("_applyButton", _applyButton);
    v("_closeButton", _closeButton);
}

void DebugScreen::OnLoaded(const int& parameters) {
    GameSaveData* save = GameSaveData::Instance();
    _level = s_rememberedLevel > 0 ? s_rememberedLevel : save->Level();
    auto on = [](const Ref<NimbusTools::NimbusButton>& b, std::function<void()> f) {
        if (auto* x = b.Get()) x->OnClick().Subscribe(std::move(f));
    };
    on(_levelDown, [this] {
        if (_level > 1) --_level;
        Refresh();
    });
    on(_levelUp, [this] {
        ++_level;
        Refresh();
    });
    on(_starsUp, [this] {
        GameSaveData::Instance()->IncStars(100, "debug");
        Refresh();
    });
    on(_moneyUp, [this] {
        GameSaveData::Instance()->IncMoney(1000, "debug");
        Refresh();
    });
    on(_tryButton, [this] { OpenTryScreen(); });
    on(_applyButton, [this] { Apply(); });
    on(_closeButton, [this] { Close(); });
    Refresh();
    UIScreen::OnLoaded(parameters);
}

void DebugScreen::Refresh() {
    GameSaveData* save = GameSaveData::Instance();
    s_rememberedLevel = _level;
    if (Text* t = _levelText.Get()) t->SetText("LEVEL " + std::to_string(_level));
    if (Text* t = _starsText.Get()) t->SetText(std::to_string(save->GetStars()));
    if (Text* t = _moneyText.Get()) t->SetText(std::to_string(save->GetMoney()));
    if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance())
        for (int i = 0; i < hud->CurrencyCount(); ++i) hud->GetCurrencyControl(i)->SetValueTo(i == 0 ? save->GetMoney() : save->GetStars(), 0);
}

bool DebugScreen::OpenTryScreen() {
    const GameSettings* settings = GameSettings::Instance();
    const auto* next = settings ? settings->NearestLockedProjectile() : nullptr;
    if (!next) {
        Debug::Log("Every projectile is owned or available: nothing to try.");
        return false;
    }
    TryScreen::Show({next->Type()}, [](TryScreenResult r) {
        Debug::Log(std::string("Try screen closed: ") + (r.ProjectileWasTaken ? "taken." : "declined."));
        // The try screen leaves the transit shadow dark; nothing loads behind it here.
        if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance()) hud->HideTransitShadow();
    });
    return true;
}

void DebugScreen::Apply() {
    GameSaveData::Instance()->SetLevelIndex(_level - 1);
    Close();
    if (GameState* state = GameState::Instance()) {
        state->UpdateCurrentLevel();
        state->LoadNextLevel();
    }
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::DebugScreen)
