#pragma once
// DebugScreen: the development build's panel (opened with D): the level number and the balances,
// with steps to change them, a button that opens the try screen for the nearest locked projectile,
// and Apply, which reloads the level at the chosen number. The chosen level number is remembered
// between openings.
#include "engine/ui/Text.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace Glowshot {

struct DebugScreenResult {};

class DebugScreen : public NimbusTools::UIScreen<DebugScreen, int, DebugScreenResult> {
public:
    int ChosenLevel() const { return _level; }
    NimbusTools::NimbusButton* TryButton() const { return _tryButton.Get(); }
    NimbusTools::NimbusButton* ApplyButton() const { return _applyButton.Get(); }
    NimbusTools::NimbusButton* CloseButton() const { return _closeButton.Get(); }

    /// Opens the try screen for the nearest locked projectile; false when none is left.
    bool OpenTryScreen();

    void Fields(Engine::FieldVisitor& v) override;

protected:
    void OnLoaded(const int& parameters) override;

private:
    void Refresh();
    void Apply();
    Engine::Ref<Engine::Text> _levelText, _starsText, _moneyText;
    Engine::Ref<NimbusTools::NimbusButton> _levelDown, _levelUp, _starsUp, _moneyUp, _tryButton, _applyButton, _closeButton;
    int _level = 1;
    static inline int s_rememberedLevel = 0;
};

}  // namespace Glowshot
