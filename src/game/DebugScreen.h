#pragma once
// DebugScreen: the development build's panel (opened with D or three fingers). It pauses the game
// and offers typed values for the gameplay tunables, the two balances and the level number; Apply
// writes them into the settings and the saved progress and reloads the level. Next level advances
// the saved level at once; the try-screen button opens the try screen for the nearest locked
// projectile. Every typed text is remembered in the key-value store under its field's label, so a
// value typed once is offered again at the next opening. Numbers read with a point or a comma.
#include <optional>
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace Glowshot {

struct DebugScreenResult {};

class DebugScreen : public NimbusTools::UIScreen<DebugScreen, int, DebugScreenResult> {
public:
    /// The typed fields, in the screen's order.
    enum class FieldId {
        GlowSpeed, CarMaxSpeed, CharacterThrowForce, CameraZoomOutDistance,
        ProjectileCameraSensitivity, CarCameraSensitivity, RaccoonCameraSensitivity,
        ProjectileCameraRollFactor, CarCameraRollFactor, RaccoonCameraRollFactor, CoinDistance,
        JoystickSensivity, JoysticControlSpeedMinValue, Money, Stars, Level, Count
    };
    enum class ToggleId { UseJoystick, UseQuadJoysticControlSpeed, UseQuadJoystickControl, Count };

    /// The label of a field, which is also the key its text is remembered under.
    static const char* Label(FieldId id);
    static const char* Label(ToggleId id);

    Engine::InputField* Field(FieldId id) const { return _fields[static_cast<int>(id)].Get(); }
    Engine::Toggle* ToggleOf(ToggleId id) const { return _toggles[static_cast<int>(id)].Get(); }
    int ChosenLevel() const;
    NimbusTools::NimbusButton* TryButton() const { return _tryButton.Get(); }
    NimbusTools::NimbusButton* ApplyButton() const { return _applyButton.Get(); }
    NimbusTools::NimbusButton* CloseButton() const { return _closeButton.Get(); }
    NimbusTools::NimbusButton* NextLevelButton() const { return _nextLevelButton.Get(); }

    /// Opens the screen unless it is open or opening; false when it already was.
    static bool ShowOnce();
    static bool IsLoaded() { return s_loaded; }

    /// Reads a field's text (a point or a comma as the decimal mark); a text that does not read
    /// gives nothing and an error in the log.
    static std::optional<float> ParseFloat(const std::string& text);
    static std::optional<int> ParseInt(const std::string& text);

    /// Opens the try screen for the nearest locked projectile; false when none is left.
    bool OpenTryScreen();
    void Apply();
    void Cancel();
    void NextLevel();

    void Close(DebugScreenResult result = {}) override;
    void Fields(Engine::FieldVisitor& v) override;

protected:
    void OnLoaded(const int& parameters) override;
    void OnDestroy() override;

private:
    /// Puts the remembered text in, or `value` when nothing is remembered under the label.
    void Initialize(FieldId id, const std::string& value);
    /// Puts `value` in and remembers it.
    void SetValue(FieldId id, const std::string& value);
    void Save(FieldId id);
    std::optional<float> FloatOf(FieldId id) const;
    std::optional<int> IntOf(FieldId id) const;
    bool ToggleValue(ToggleId id) const;

    Engine::Ref<Engine::InputField> _fields[static_cast<int>(FieldId::Count)];
    Engine::Ref<Engine::Toggle> _toggles[static_cast<int>(ToggleId::Count)];
    Engine::Ref<NimbusTools::NimbusButton> _tryButton, _applyButton, _closeButton, _nextLevelButton;
    bool _paused = false;
    static inline bool s_loaded = false;
};

}  // namespace Glowshot
