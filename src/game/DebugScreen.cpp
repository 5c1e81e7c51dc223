/*
 * Fills a panel of text fields and toggles from the settings and the saved progress, and writes
 * them back when applied. Two tables, indexed by the field and toggle enums, tie each control to
 * its member name and label, so most work is done in loops over the ids. Typed text goes to the
 * key-value store as it stands and is parsed only when a value is needed. While the panel is open
 * game time is stopped, and a flag records this so that closing or destroying the screen starts it
 * again. Applying saves the progress first, then closes, then loads the level.
 */
#include "game/DebugScreen.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "game/GameState.h"
#include "screens/TryScreen.h"
#include "ui/HudManager.h"

namespace Glowshot {

using namespace Engine;

namespace {
// `member` is the name given to the field visitor; `label` is what Label returns, and for typed
// fields also the store key. Changing such a label loses the text remembered under the old one.
struct FieldInfo {
    const char* member;
    const char* label;
};
// The entries must stand in the order of FieldId. The assertion below compares only the counts, so
// two swapped rows would still compile but bind and remember the wrong fields.
constexpr FieldInfo kFields[] = {
    {"_glowSpeedInputField", "Glow speed"},
    {"_carMaxSpeedInputField", "Car max speed"},
    {"_characterThrowForceInputField", "Throw force"},
    {"_cameraZoomOutDistanceInputField", "Camera zoom out"},
    {"_projectileCameraSensitivityInputField", "Projectile camera sensitivity"},
    {"_carCameraSensitivityInputField", "Car camera sensitivity"},
    {"_raccoonCameraSensitivityInputField", "Raccoon camera sensitivity"},
    {"_projectileCameraRollFactorInputField", "Projectile camera roll"},
    {"_carCameraRollFactorInputField", "Car camera roll"},
    {"_raccoonCameraRollFactorInputField", "Raccoon camera roll"},
    {"_coinDistanceInputField", "Coin distance"},
    {"_joystickSensivityInputField", "Joystick sensitivity"},
    {"_joysticControlSpeedMinValueInputField", "Joystick min speed"},
    {"_moneyInputField", "Money"},
    {"_starsInputField", "Stars"},
    {"_levelInputField", "Level"},
};
static_assert(std::size(kFields) == static_cast<std::size_t>(DebugScreen::FieldId::Count));
constexpr FieldInfo kToggles[] = {
    {"_useJoystickInputField", "Use joystick"},
    {"_useQuadJoysticControlSpeedInputField", "Quad joystick speed"},
    {"_useQuadJoystickControlInputField", "Quad joystick control"},
};
static_assert(std::size(kToggles) == static_cast<std::size_t>(DebugScreen::ToggleId::Count));

using F = DebugScreen::FieldId;
int Index(F id) { return static_cast<int>(id); }
}  // namespace

const char* DebugScreen::Label(FieldId id) { return kFields[Index(id)].label; }
const char* DebugScreen::Label(ToggleId id) { return kToggles[static_cast<int>(id)].label; }

// The base screen's fields are visited first. The visitor sees the strings, not the C++ names, so
// _closeButton is bound under "_cancelButton".
void DebugScreen::Fields(FieldVisitor& v) {
    UIScreen::Fields(v);
    for (int i = 0; i < Index(F::Count); ++i) v(kFields[i].member, _fields[i]);
    for (int i = 0; i < static_cast<int>(ToggleId::Count); ++i) v(kToggles[i].member, _toggles[i]);
    v("_tryButton", _tryButton);
    v("_applyButton", _applyButton);
    v("_cancelButton", _closeButton);
    v("_nextLevelButton", _nextLevelButton);
}

// An empty result means the text did not read, which keeps a typed 0 apart from a mistake.
std::optional<float> DebugScreen::ParseFloat(const std::string& text) {
    float value = 0;
    if (NumberText::TryParse(text, value)) return value;
    Debug::LogError("String \"" + text + "\" for type float has wrong format.");
    return std::nullopt;
}

std::optional<int> DebugScreen::ParseInt(const std::string& text) {
    int value = 0;
    if (NumberText::TryParse(text, value)) return value;
    Debug::LogError("String \"" + text + "\" for type int has wrong format.");
    return std::nullopt;
}

// The raw text is stored without parsing, so even a text that is not a number comes back at the
// next opening.
void DebugScreen::Save(FieldId id) {
    if (InputField* f = Field(id)) KeyValueStore::Current().SetString(Label(id), f->GetText());
}

// A remembered text wins over the current value, so the field can show something other than what
// the game is using until it is applied.
void DebugScreen::Initialize(FieldId id, const std::string& value) {
    InputField* f = Field(id);
    if (!f) return;
    if (auto remembered = KeyValueStore::Current().GetString(Label(id)))
        f->SetTextWithoutNotify(*remembered);
    else
        f->SetTextWithoutNotify(value);
}

void DebugScreen::SetValue(FieldId id, const std::string& value) {
    if (InputField* f = Field(id)) {
        f->SetTextWithoutNotify(value);
        Save(id);
    }
}

// A missing field gives nothing and logs nothing; only a text that fails to parse logs an error.
std::optional<float> DebugScreen::FloatOf(FieldId id) const {
    InputField* f = Field(id);
    return f ? ParseFloat(f->GetText()) : std::nullopt;
}

std::optional<int> DebugScreen::IntOf(FieldId id) const {
    InputField* f = Field(id);
    return f ? ParseInt(f->GetText()) : std::nullopt;
}

// A missing toggle reads as off, and Apply then writes that off into the settings.
bool DebugScreen::ToggleValue(ToggleId id) const {
    Toggle* t = ToggleOf(id);
    return t && t->IsOn();
}

// 0 stands for an unreadable or missing level, since the numbers offered here are the saved index
// plus one.
int DebugScreen::ChosenLevel() const { return IntOf(F::Level).value_or(0); }

void DebugScreen::OnLoaded(const int& parameters) {
    GameSettings* s = GameSettings::Instance();
    GameSaveData* save = GameSaveData::Instance();
    if (s) {
        Initialize(F::GlowSpeed, NumberText::Format(s->GlowSpeed()));
        Initialize(F::CarMaxSpeed, NumberText::Format(s->CarMaxSpeed()));
        Initialize(F::CharacterThrowForce, NumberText::Format(s->CharacterThrowForce()));
        Initialize(F::CameraZoomOutDistance, NumberText::Format(s->CameraZoomOutDistance()));
        Initialize(F::ProjectileCameraSensitivity, NumberText::Format(s->ProjectileCameraSensitivity()));
        Initialize(F::CarCameraSensitivity, NumberText::Format(s->CarCameraSensitivity()));
        Initialize(F::RaccoonCameraSensitivity, NumberText::Format(s->RaccoonCameraSensitivity()));
        Initialize(F::ProjectileCameraRollFactor, NumberText::Format(s->ProjectileCameraRollFactor()));
        Initialize(F::CarCameraRollFactor, NumberText::Format(s->CarCameraRollFactor()));
        Initialize(F::RaccoonCameraRollFactor, NumberText::Format(s->RaccoonCameraRollFactor()));
        Initialize(F::CoinDistance, NumberText::Format(s->CoinDistance()));
    }
    if (save) {
        Initialize(F::Money, NumberText::Format(save->GetMoney()));
        Initialize(F::Stars, NumberText::Format(save->GetStars()));
        // The save counts levels from 0 and the field from 1: index 4 is shown as 5, and Apply
        // subtracts the one again.
        Initialize(F::Level, NumberText::Format(save->LevelIndex() + 1));
    }
    // Each field remembers its text when editing ends.
    for (int i = 0; i < Index(F::Count); ++i)
        if (InputField* f = _fields[i].Get()) {
            // This relies on Money, Stars and Level being the last ids before Count: 13, 14 and 15
            // take whole numbers, 0 to 12 decimals.
            f->SetContentType(i >= Index(F::Money) ? ContentType::IntegerNumber : ContentType::DecimalNumber);
            // The index is captured by value because the handler runs long after the loop has
            // ended.
            f->OnEndEdit().Subscribe([this, i](const std::string&) { Save(static_cast<FieldId>(i)); });
        }
    auto on = [](const Ref<NimbusTools::NimbusButton>& b, std::function<void()> f) {
        if (auto* x = b.Get()) x->OnClick().Subscribe(std::move(f));
    };
    on(_applyButton, [this] { Apply(); });
    on(_closeButton, [this] { Cancel(); });
    on(_nextLevelButton, [this] { NextLevel(); });
    on(_tryButton, [this] { OpenTryScreen(); });
    // The toggles and the joystick values always show the settings as they are.
    if (s) {
        if (Toggle* t = ToggleOf(ToggleId::UseJoystick)) t->SetIsOn(s->UseJoystick());
        if (Toggle* t = ToggleOf(ToggleId::UseQuadJoysticControlSpeed)) t->SetIsOn(s->UseQuadJoysticControlSpeed());
        if (Toggle* t = ToggleOf(ToggleId::UseQuadJoystickControl)) t->SetIsOn(s->UseQuadJoystickControl());
        // Unlike Initialize, SetValue also overwrites the remembered text, so a joystick value
        // typed but not applied is gone at the next opening.
        SetValue(F::JoystickSensivity, NumberText::Format(s->JoystickSensivity()));
        SetValue(F::JoysticControlSpeedMinValue, NumberText::Format(s->JoysticControlSpeedMinValue()));
    }
    Time::SetTimeScale(0);
    // Marks the stopped time as this screen's doing; Close and OnDestroy restore the scale only
    // while this is set.
    _paused = true;
    UIScreen::OnLoaded(parameters);
}

bool DebugScreen::OpenTryScreen() {
    const GameSettings* settings = GameSettings::Instance();
    const auto* next = settings ? settings->NearestLockedProjectile() : nullptr;
    if (!next) {
        Debug::Log("Every projectile is owned or available: nothing to try.");
        return false;
    }
    // The try screen animates in game time: the pause is lifted while it is up and comes back after.
    if (_paused) Time::SetTimeScale(1);
    // The callback may run after this screen is gone, so it holds a Ref and checks it instead of
    // using `this`.
    Ref<DebugScreen> self(this);
    TryScreen::Show({next->Type()}, [self](TryScreenResult r) {
        Debug::Log(std::string("Try screen closed: ") + (r.ProjectileWasTaken ? "taken." : "declined."));
        // The try screen leaves the transit shadow dark; nothing loads behind it here.
        if (NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance()) hud->HideTransitShadow();
        // If the panel was closed meanwhile, _paused is false and time keeps running.
        if (DebugScreen* debug = self.Get(); debug && debug->_paused) Time::SetTimeScale(0);
    });
    return true;
}

// Writes every readable value to the settings and the save, then closes the panel and reloads the
// level. Each block is skipped when its singleton is missing, and one bad text does not stop the
// others.
void DebugScreen::Apply() {
    // A field still being edited counts with its current text.
    for (int i = 0; i < Index(F::Count); ++i) Save(static_cast<FieldId>(i));
    // A text that does not read as a number leaves its value as it was (the error is in the log).
    auto put = [this](FieldId id, auto setter) {
        if (auto v = FloatOf(id)) setter(*v);
    };
    if (GameSettings* s = GameSettings::Instance()) {
        put(F::GlowSpeed, [s](float v) { s->SetGlowSpeed(v); });
        put(F::CarMaxSpeed, [s](float v) { s->SetCarMaxSpeed(v); });
        put(F::CharacterThrowForce, [s](float v) { s->SetCharacterThrowForce(v); });
        put(F::CameraZoomOutDistance, [s](float v) { s->SetCameraZoomOutDistance(v); });
        put(F::ProjectileCameraSensitivity, [s](float v) { s->SetProjectileCameraSensitivity(v); });
        put(F::CarCameraSensitivity, [s](float v) { s->SetCarCameraSensitivity(v); });
        put(F::RaccoonCameraSensitivity, [s](float v) { s->SetRaccoonCameraSensitivity(v); });
        put(F::ProjectileCameraRollFactor, [s](float v) { s->SetProjectileCameraRollFactor(v); });
        put(F::CarCameraRollFactor, [s](float v) { s->SetCarCameraRollFactor(v); });
        put(F::RaccoonCameraRollFactor, [s](float v) { s->SetRaccoonCameraRollFactor(v); });
        put(F::CoinDistance, [s](float v) { s->SetCoinDistance(v); });
        // Toggles have no unreadable state, so they are written every time.
        s->SetUseJoystick(ToggleValue(ToggleId::UseJoystick));
        s->SetUseQuadJoysticControlSpeed(ToggleValue(ToggleId::UseQuadJoysticControlSpeed));
        s->SetUseQuadJoystickControl(ToggleValue(ToggleId::UseQuadJoystickControl));
        put(F::JoystickSensivity, [s](float v) { s->SetJoystickSensivity(v); });
        put(F::JoysticControlSpeedMinValue, [s](float v) { s->SetJoysticControlSpeedMinValue(v); });
    }
    if (GameSaveData* save = GameSaveData::Instance()) {
        NimbusTools::HudManager* hud = NimbusTools::HudManager::Instance();
        if (auto money = IntOf(F::Money)) {
            save->SetMoney(*money, "DebugScreen");
            // The count check guards the index: control 0 shows money and control 1 stars, and a
            // HUD with fewer controls is left alone.
            if (hud && hud->CurrencyCount() > 0) hud->GetCurrencyControl(0)->SetValueTo(*money, 1);
        }
        if (auto stars = IntOf(F::Stars)) {
            save->SetStars(*stars, "DebugScreen");
            if (hud && hud->CurrencyCount() > 1) hud->GetCurrencyControl(1)->SetValueTo(*stars, 1);
        }
        if (auto level = IntOf(F::Level)) {
            // Widened before subtracting, since the lowest int minus one would overflow. A typed 5
            // becomes index 4; 0 or -3 is clamped to index 0.
            const long long index = static_cast<long long>(*level) - 1;
            save->SetLevelIndex(static_cast<int>(std::clamp<long long>(index, 0, std::numeric_limits<int>::max())));
        }
    }
    // Closing comes before loading so that the time scale is back at 1 when the level starts. The
    // code after it uses only GameState, not this screen.
    Close();
    if (GameState* state = GameState::Instance()) {
        state->UpdateCurrentLevel();
        state->LoadNextLevel();
    }
}

// Advances the save without loading anything or closing the panel. The Level field must follow, or
// a later Apply would write the old number back: index 4 becomes 5, the field shows 6, and Apply
// stores 5 again.
void DebugScreen::NextLevel() {
    GameSaveData* save = GameSaveData::Instance();
    if (!save) return;
    save->IncrementLevelIndex();
    SetValue(F::Level, NumberText::Format(save->LevelIndex() + 1));
}

bool DebugScreen::ShowOnce() {
    if (s_loaded) return false;
    // Set before Show, so a second call made while the screen is still opening is refused as well.
    s_loaded = true;
    Show(0, [](DebugScreenResult) { s_loaded = false; });
    return true;
}

// Settings stay untouched, but texts already remembered when editing ended remain in the store.
void DebugScreen::Cancel() { Close(); }

// Clearing _paused along with the restored scale lets OnDestroy run later without changing the
// time scale a second time.
void DebugScreen::Close(DebugScreenResult result) {
    s_loaded = false;
    if (_paused) {
        _paused = false;
        Time::SetTimeScale(1);
    }
    UIScreen::Close(result);
}

// Covers a screen destroyed without Close, which would otherwise leave the game stopped and
// ShowOnce refusing to open it again.
void DebugScreen::OnDestroy() {
    s_loaded = false;
    if (_paused) {
        _paused = false;
        Time::SetTimeScale(1);
    }
    UIScreen::OnDestroy();
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::DebugScreen)
