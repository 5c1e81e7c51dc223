/*
 * Switches HUD parts on and off by flag and runs the praise label, the check boxes and the stars
 * counter. Awake wires the buttons and enters the objects that exist into _simpleHUDElements;
 * ShowUI and HideUI then walk that map and _hudElements, and keep _activeElements in step. Pausing
 * uses the same path: it hides the pause button, opens the settings and shows the button again
 * when they close. Parts missing from the scene are skipped, so each call also works on a partial
 * HUD.
 */
#include "screens/GameHUDManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/GameSaveData.h"
#include "screens/GameScreens.h"
#include "util/TweenExtensions.h"

namespace Glowshot {

const std::vector<std::string> GameHUDManager::prefects{"good!",     "amazing!", "nice!",  "well done!",  "nice job!",
                                                        "fantastic!", "great!",  "youre good!", "nice work!", "fine!"};

namespace {
/// Whether `flag` lies within `elements` (no bit of it outside).
bool Within(HUDElementType flag, HUDElementType elements) { return flag != HUDElementType::None && HasFlags(elements, flag); }
}  // namespace

GameHUDManager* GameHUDManager::Instance() { return dynamic_cast<GameHUDManager*>(NimbusTools::HudManager::Instance()); }

void GameHUDManager::Fields(Engine::FieldVisitor& v) {
    HudManager::Fields(v);
    v("_rootUI", _rootUI);
    v("_pauseButton", _pauseButton);
    v("_settingsButton", _settingsButton);
    v("_perfect", _perfect);
    v("_checkBoxHandler", _checkBoxHandler);
}

// The base class wakes first, since the currency controls read further down belong to it. A
// missing button or check box handler gets no map entry, and showing or hiding its flag then
// touches no object.
void GameHUDManager::Awake() {
    HudManager::Awake();
    if (Engine::Button* pause = _pauseButton.Get()) {
        pause->OnClick().Subscribe([this] { ShowPause(); });
        _simpleHUDElements[HUDElementType::PauseButton] = Engine::Ref<Engine::GameObject>(pause->GetGameObject());
    }
    if (Engine::Button* settings = _settingsButton.Get()) {
        settings->OnClick().Subscribe([this] { ShowSettings(); });
        _simpleHUDElements[HUDElementType::SettingsButton] = Engine::Ref<Engine::GameObject>(settings->GetGameObject());
    }
    if (CheckBoxHandler* boxes = _checkBoxHandler.Get())
        _simpleHUDElements[HUDElementType::ProgressBase] = Engine::Ref<Engine::GameObject>(boxes->GetGameObject());
    // StarsSlot is an index, so the count has to be greater than it: slot 1 needs two controls.
    if (CurrencyCount() > GameSaveData::StarsSlot)
        if (GameSaveData* save = GameSaveData::Instance()) GetCurrencyControl(GameSaveData::StarsSlot)->SetValueTo(save->GetStars(), 0);
    // Scale zero hides the praise until ShowPerfect grows it.
    if (Engine::Text* perfect = _perfect.Get()) perfect->GetTransform()->SetLocalScale(Engine::Vectors::Zero);
}

// The flags are recorded first, so UpdateContent receives the new set, and content is refreshed
// before anything becomes visible. An element is switched on only if its whole flag lies in
// `elements`.
void GameHUDManager::ShowUI(HUDElementType elements, bool updateElementsContent) {
    _activeElements = _activeElements | elements;
    if (updateElementsContent) UpdateUIElementsContent(HUDElementType::All);
    for (auto& [flag, element] : _simpleHUDElements)
        if (Within(flag, elements) && element) element->SetActive(true);
    for (auto& [flag, element] : _hudElements)
        if (Within(flag, elements) && element) element->SetActive(true);
}

void GameHUDManager::HideUI(HUDElementType elements) {
    // Clears just the given bits; other active elements keep theirs.
    _activeElements = _activeElements & ~elements;
    for (auto& [flag, element] : _simpleHUDElements)
        if (Within(flag, elements) && element) element->SetActive(false);
    for (auto& [flag, element] : _hudElements)
        if (Within(flag, elements) && element) element->SetActive(false);
}

void GameHUDManager::UpdateUIElementsContent(HUDElementType elements) {
    // `elements` chooses who is refreshed, but each one is handed the full active set.
    for (auto& [flag, element] : _hudElements)
        if (Within(flag, elements) && element) element->UpdateContent(_activeElements);
}

void GameHUDManager::SetActiveCounters(bool active) {
    if (CurrencyCount() <= GameSaveData::StarsSlot) return;
    if (auto* control = GetCurrencyControl(GameSaveData::StarsSlot)) control->GetGameObject()->SetActive(active);
}

void GameHUDManager::ShowProgressBar() {
    CheckBoxHandler* boxes = _checkBoxHandler.Get();
    if (!boxes) return;
    // Stays 0 without save data or when the level lookup throws; the boxes are then still
    // initialized, with none to show.
    int count = 0;
    if (GameSaveData* save = GameSaveData::Instance()) {
        try {
            count = static_cast<int>(save->GetCurrentLevel().GetTargets().size());
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    boxes->Initialize(count);
    boxes->ShowBoxes();
}

void GameHUDManager::HideProgressBar() {
    if (CheckBoxHandler* boxes = _checkBoxHandler.Get()) boxes->HideBoxes();
}

void GameHUDManager::ProgressBarBoxComplete() {
    if (CheckBoxHandler* boxes = _checkBoxHandler.Get()) boxes->CheckBoxComplete();
}

void GameHUDManager::ShowPerfect() {
    // Both overloads set this flag, so a praise with its own text also holds back a default one.
    if (_isPerfectActive) return;
    ShowPerfect(prefects[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(prefects.size())))]);
}

void GameHUDManager::ShowPerfect(const std::string& text) {
    _isPerfectActive = true;
    Engine::Text* label = _perfect.Get();
    if (!label) {
        // No sequence will run to clear the flag, and leaving it set would block every later
        // default praise.
        _isPerfectActive = false;
        return;
    }
    label->SetText(text);
    Engine::Transform* t = label->GetTransform();
    t->SetLocalScale(Engine::Vectors::Zero);
    // A running sequence is left to finish: its end clears the flag, as the newest one would.
    _perfectAnimationScale = Engine::Tweens::CreateSequence();
    // Grow 0.2 s, hold 1.25 s, shrink 0.2 s: the flag drops after 1.65 s.
    _perfectAnimationScale.Append(Engine::Tweens::Scale(t, 1.0f, PerfectScaleTime).SetEase(Engine::Ease::OutBack))
        .AppendInterval(PerfectHoldTime)
        .Append(Engine::Tweens::Scale(t, 0.0f, PerfectScaleTime).SetEase(Engine::Ease::InBack))
        .AppendCallback([this] { _isPerfectActive = false; });
    // The link ties the sequence to this HUD, whose pointer the callback holds.
    _perfectAnimationScale.SetUpdate(true).SetTarget(label).SetLink(this);
}

void GameHUDManager::ShowSettings() {
    // Calling an empty std::function throws, hence the test before each use of a route.
    if (GameScreens::ShowSettings)
        GameScreens::ShowSettings({});
    else
        Engine::Debug::LogWarning("The settings screen is not part of this build.");
}

void GameHUDManager::ShowPause() {
    // Hidden before the screen opens, so the closing callback, whenever it runs, has the last
    // word.
    HideUI(HUDElementType::PauseButton);
    if (GameScreens::ShowSettings) {
        GameScreens::ShowSettings([this] { ShowUI(HUDElementType::PauseButton, true); });
    } else {
        Engine::Debug::LogWarning("The settings screen is not part of this build.");
        ShowUI(HUDElementType::PauseButton, true);
    }
}

void GameHUDManager::ShowPauseIfAllowed() {
    // ShowPause clears this flag, so a second request while paused does nothing.
    if (HasFlags(_activeElements, HUDElementType::PauseButton)) ShowPause();
}

void GameHUDManager::ShowAndHideTransitShadow(float delay, std::function<void()> callback) {
    ShowTransitShadow([this, delay, callback = std::move(callback)] {
        if (callback) callback();
        // The wait starts after the callback has returned. The cast picks the interface's version
        // without arguments, apart from the base overloads brought in by the using declaration.
        Engine::Tweens::DelayedCall(this, delay, [this] { static_cast<IGameHUD*>(this)->HideTransitShadow(); });
    });
}

void GameHUDManager::OnCheatMenuUI(bool isUI) {
    if (Engine::GameObject* root = _rootUI.Get()) root->SetActive(isUI);
}

void GameHUDManager::AnimateStarsCounter(int balance) {
    if (CurrencyCount() <= GameSaveData::StarsSlot) return;
    NimbusTools::CurrencyControl* control = GetCurrencyControl(GameSaveData::StarsSlot);
    if (!control) return;
    Engine::Transform* t = control->GetTransform();
    // Without the kill and the reset to full size, a pick-up during a bounce would start the next
    // bounce from a half-scaled counter.
    Engine::Tweens::Kill(t);
    t->SetLocalScale(Engine::Vectors::One);
    NimbusTools::TweenExtensions::TweenBounceSimple(t, 0.9f, 0.2f);
    control->SetValueTo(balance, 1.0f);
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::GameHUDManager)
