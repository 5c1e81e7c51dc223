#pragma once
// TryScreen: offers one projectile to be taken for a rewarded video: its preview, a caption, the
// rewarded button and, two seconds later, a decline button. It answers whether the projectile was
// taken and leaves the consequences to its opener; closing asks for an interstitial first and
// darkens the display with the transit shadow.
//
//   TryScreen::Show({.Type = ProjectileType::Cake}, [](TryScreenResult r) { if (r.ProjectileWasTaken) ...; });
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "screens/UI3DProjectile.h"
#include "services/RewardedVideoButtonModule.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace Glowshot {

struct TryScreenParameters {
    ProjectileType Type = ProjectileType::None;
};
struct TryScreenResult {
    bool ProjectileWasTaken = false;
};

class TryScreen : public NimbusTools::UIScreen<TryScreen, TryScreenParameters, TryScreenResult> {
public:
    static constexpr const char* PlacementTry = "ad_rewarded_try";
    static constexpr const char* PlacementInterstitial = "ad_interstitial_try";

    NimbusTools::RewardedVideoButtonModule* GetButton() const { return _getButton.Get(); }
    NimbusTools::NimbusButton* NoButton() const { return _noButton.Get(); }
    bool IsLeaving() const { return _leaving; }
    /// The 3D model of the offered projectile (null when it cannot be loaded; the icon stands in).
    UI3DProjectile* PreviewModel() const { return _previewModel.Get(); }

    void Close(TryScreenResult result = {}) override;
    void OnBackButtonPressed(NimbusTools::IBackButtonPressedEventArgs& args) override;
    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

protected:
    void OnLoaded(const TryScreenParameters& parameters) override;

private:
    void GetProjectile(const NimbusTools::IAdsImpressionResult& result);
    void No();
    void StandartCloseScreen(float delay, bool isTaken);

    Engine::Ref<Engine::GameObject> _touchBlocker;
    Engine::Ref<Engine::Image> _shadow;
    Engine::Ref<NimbusTools::RewardedVideoButtonModule> _getButton;
    Engine::Ref<NimbusTools::NimbusButton> _noButton;
    Engine::Ref<Engine::Text> _noButtonText, _tryText, _projectileName;
    Engine::Ref<Engine::CanvasGroup> _shineGroup, _getButtonGroup;
    Engine::Ref<Engine::Transform> _projectileBase, _projectileAnchor;
    Engine::Ref<Engine::Image> _previewIcon;
    Engine::Ref<UI3DProjectile> _previewModel;
    Engine::Vector3 _projectileRotationAxis{0, 1, 0};
    float _projectileRotateSpeed = 50;
    TryScreenParameters _screenParameters;
    bool _noButtonAppearanceBlocked = false;
    bool _leaving = false;
    bool _closeRequested = false;
};

}  // namespace Glowshot
