// The stand-in main menu and result screen, and the routes that open them.
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "screens/GameHUDManager.h"
#include "screens/MainMenuScreen.h"
#include "screens/ResultScreen.h"

namespace Glowshot {

void MainMenuScreen::Fields(Engine::FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_playButton", _playButton);
}

void MainMenuScreen::Awake() {
    if (Engine::Button* play = _playButton.Get()) play->OnClick().Subscribe([this] { Play(); });
}

void ResultScreen::Fields(Engine::FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_title", _title);
    v("_stars", _stars);
    v("_getButton", _getButton);
    v("_getLabel", _getLabel);
    v("_restartButton", _restartButton);
}

// The click handlers read _parameters when clicked, not when attached, so they can be set up here
// before OnLoaded fills it.
void ResultScreen::Awake() {
    if (Engine::Button* get = _getButton.Get())
        get->OnClick().Subscribe([this] { Leave(_parameters.IsWin ? ResultScreenOutType::Get : ResultScreenOutType::Skip); });
    if (Engine::Button* restart = _restartButton.Get()) restart->OnClick().Subscribe([this] { Leave(ResultScreenOutType::Restart); });
}

// Keeps a copy of the parameters, because Leave needs them long after this call. A win with 3
// stars shows "+3 stars" and GET; a loss clears the star text and shows SKIP.
void ResultScreen::OnLoaded(const Parameters& parameters) {
    _parameters = parameters;
    if (Engine::Text* title = _title.Get()) title->SetText(parameters.IsWin ? "LEVEL COMPLETE" : "LEVEL FAILED");
    if (Engine::Text* stars = _stars.Get()) stars->SetText(parameters.IsWin ? "+" + std::to_string(parameters.CollectedStars) + " stars" : "");
    if (Engine::Text* label = _getLabel.Get()) label->SetText(parameters.IsWin ? "GET" : "SKIP");
    UIScreen::OnLoaded(parameters);
}

void ResultScreen::Leave(ResultScreenOutType outType) {
    // Only the first choice counts, so quick double clicks cannot pay the reward twice.
    if (_leaving) return;
    _leaving = true;
    // Skip and Restart pay nothing. Amounts of zero or less are not booked, and money also needs
    // the economy settings to be present.
    if (outType == ResultScreenOutType::Get || outType == ResultScreenOutType::GetX3) {
        GameSaveData* save = GameSaveData::Instance();
        const auto* economy = GameSettings::Instance()->EconomySettings();
        if (_parameters.CollectedStars > 0) save->IncStars(_parameters.CollectedStars, "result_stars");
        if (economy && economy->ResultMoney() > 0) save->IncMoney(economy->ResultMoney(), "result_money");
    }
    // Set whatever the choice was; from then on RateAppScreen::IsAvailable() returns false.
    if (_parameters.ShowRateApp) GameSaveData::Instance()->SetIsRateAppShown(true);
    ResultScreenResult result{outType};
    Engine::Ref<ResultScreen> self(this);
    // The HUD receives this as a callback, so the screen is held through a Ref and checked again
    // when it runs. Without a HUD it runs at once.
    auto close = [self, result] {
        if (ResultScreen* s = self.Get()) s->Close(result);
    };
    if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance())
        hud->ShowTransitShadow(close);
    else
        close();
}

namespace {
/// Puts the stand-ins on the routes when the library loads.
const bool g_routes = [] {
    // The opener may pass an empty function, and calling one throws, hence the test inside. The
    // menu's result is dropped.
    GameScreens::ShowMainMenu = [](std::function<void()> closed) {
        MainMenuScreen::Show(0, [closed](MainMenuScreenResult) {
            if (closed) closed();
        });
    };
    GameScreens::ShowResult = [](const ResultScreenParameters& parameters, std::function<void(ResultScreenResult)> closed) {
        ResultScreen::Show(parameters, closed);
    };
    GameScreens::ShowDebug = [] { Engine::Debug::Log("Debug screen opened (a stand-in: it only logs)."); };
    return true;
}();
}  // namespace

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::MainMenuScreen)
ENGINE_COMPONENT(Glowshot::ResultScreen)
