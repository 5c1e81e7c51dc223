#pragma once
// SettingsScreen: the settings panel, which is also the pause screen: the game's time stands still
// while it is open. Music, sound and haptics switches take effect and are saved at once; the
// privacy button appears only where the consent rule applies.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/NimbusButton.h"
#include "ui/NimbusToggle.h"
#include "ui/UIScreen.h"

namespace Glowshot {

struct SettingsScreenResult {};

class SettingsScreen : public NimbusTools::UIScreen<SettingsScreen, int, SettingsScreenResult> {
public:
    NimbusTools::NimbusToggle* MusicToggle() const { return _bgmToggle.Get(); }
    NimbusTools::NimbusToggle* SoundToggle() const { return _sfxToggle.Get(); }
    NimbusTools::NimbusToggle* HapticToggle() const { return _hapticToggle.Get(); }
    NimbusTools::NimbusButton* CloseButton() const { return _closeButton.Get(); }
    NimbusTools::NimbusButton* GdprButton() const { return _gdprButton.Get(); }
    Engine::CanvasGroup* PanelGroup() const { return _canvasGroup.Get(); }
    /// Its exit has started.
    bool IsLeaving() const { return _closing; }

    void Close(SettingsScreenResult result = {}) override;
    void OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) override;
    void Fields(Engine::FieldVisitor& v) override;
    void OnDestroy() override;

protected:
    void OnLoaded(const int& parameters) override;

private:
    Engine::Ref<Engine::Image> _shade, _back;
    Engine::Ref<NimbusTools::NimbusButton> _closeButton, _gdprButton;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<NimbusTools::NimbusToggle> _bgmToggle, _sfxToggle, _hapticToggle;
    Engine::Ref<Engine::Text> _version;
    bool _closing = false;
};

}  // namespace Glowshot
