#pragma once
// RateAppScreen: asks the player, once, to rate the game in the store. ShowIfRequired opens it only
// while the saved progress says it was never shown (and marks it shown as it opens); the close
// button can be used only after CloseButtonDelay seconds.
//
//   RateAppScreen::ShowIfRequired([] { carryOn(); });
#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace Glowshot {

struct RateAppScreenResult {};

class RateAppScreen : public NimbusTools::UIScreen<RateAppScreen, int, RateAppScreenResult> {
public:
    static constexpr float CloseButtonDelay = 3.0f;
    static bool IsAvailable();
    static void ShowIfRequired(std::function<void()> callback = {});
    /// The store page the rate button opens.
    static std::string StoreUrl();

    NimbusTools::NimbusButton* RateButton() const { return _rateButton.Get(); }
    NimbusTools::NimbusButton* CloseButton() const { return _closeButton.Get(); }
    /// Its exit has started.
    bool IsLeaving() const { return _closing; }

    void Close(RateAppScreenResult result = {}) override;
    void OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) override;
    void Fields(Engine::FieldVisitor& v) override;

protected:
    void OnLoaded(const int& parameters) override;

private:
    void Rate();
    Engine::Ref<Engine::CanvasGroup> _shade, _rootGroup;
    Engine::Ref<Engine::Image> _logo;
    Engine::Ref<Engine::Text> _text;
    Engine::Ref<NimbusTools::NimbusButton> _rateButton, _closeButton;
    bool _closing = false;
};

}  // namespace Glowshot
