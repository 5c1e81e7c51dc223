/*
 * Opens a panel screen with a dialog stacked over it and keeps the scene behind them moving. The
 * driver's Start brings up the services first and then shows the panel; the dialog is requested
 * from the panel's shown callback, so its load starts only once the panel is there. Each screen's
 * OnLoaded wires up the controls of its own scene. From then on Update refits the camera every
 * frame and runs down a timer that swings the HUD counters between zero and their targets.
 */
#include "ui/SandboxScreens.h"

#include "engine/core/GameObject.h"
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "services/AdsService.h"
#include "services/AudioService.h"
#include "services/CommonAdsService.h"
#include "services/HapticService.h"
#include "services/UserInputService.h"
#include "ui/CurrencyButtonModule.h"
#include "ui/HudManager.h"
#include "ui/NimbusToggle.h"
#include "ui/Tabs.h"

namespace NimbusTools {

// The base call runs the shown callback before it returns, so a dialog opened from that callback
// is requested before the controls below are set up.
void SandboxPanelScreen::OnLoaded(const std::any& parameters) {
    UIScreen::OnLoaded(parameters);
    for (auto* module : GetGameObject()->GetComponentsInChildren<CurrencyButtonModule>()) module->Init(module->BoundCurrency(), module->Cost());
    auto toggles = GetGameObject()->GetComponentsInChildren<NimbusToggle>();
    // Only the first toggle found is given true, the others get false.
    for (std::size_t i = 0; i < toggles.size(); ++i) toggles[i]->InitWith(i == 0);
    for (auto* tabs : GetGameObject()->GetComponentsInChildren<TabsControl>()) {
        // The selected tab stands out in the accent colour.
        tabs->SelectionChanged.Subscribe([tabs](int selected) {
            // Repaints the whole row rather than the two tabs that changed, so the first
            // selection, which has no previous tab, also gives the unselected ones their colours.
            for (int i = 0; i < tabs->TabCount(); ++i)
                if (TabButton* tab = tabs->Tab(i))
                {
                    if (Engine::Graphic* g = tab->TargetGraphic())
                        g->SetColor(i == selected ? Engine::Color{0.23f, 0.49f, 0.98f, 1} : Engine::Color{0.86f, 0.88f, 0.93f, 1});
                    if (auto* label = tab->GetGameObject()->GetComponentInChildren<Engine::Text>())
                        label->SetColor(i == selected ? Engine::Color::White() : Engine::Color{0.2f, 0.22f, 0.3f, 1});
                }
        });
        // Must follow the subscription, or the first selection would go by without colouring the
        // tabs. A control that is still at -1 takes 1 as a change and raises the event.
        tabs->SetSelectedIdx(1);
    }
}

void SandboxDialogScreen::Fields(Engine::FieldVisitor& v) {
    UIScreen::Fields(v);
    v("_title", _title);
    v("_lines", _lines);
    v("_closeButton", _closeButton);
}

void SandboxDialogScreen::OnLoaded(const SandboxDialogParameters& parameters) {
    UIScreen::OnLoaded(parameters);
    if (_title) _title->SetText(parameters.title);
    // With no lines the list is not initialised at all and stays as the scene has it.
    if (_lines && !parameters.lines.empty())
        _lines->Init(static_cast<int>(parameters.lines.size()), [&](Engine::Text* text, int i) { text->SetText(parameters.lines[i]); });
    // The answer reaches the opener only after the dialog's scene has been unloaded.
    if (_closeButton) _closeButton->OnClick().Subscribe([this] { Close(true); });
}

void SandboxDialogScreen::OnBackButtonPressed(IBackButtonPressedEventArgs& args) {
    (void)args;  // left untouched: the press stops here
    // False is also the default result of a bool screen, so the opener cannot tell a back press
    // from a dialog that failed to open.
    Close(false);
}

void UIFrameworkSandboxDriver::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("_money", _money);
    v("_stars", _stars);
    v("_countSeconds", _countSeconds);
    v("_camera", _camera);
    v("_referenceFieldOfView", _referenceFieldOfView);
    v("_cameraDistance", _cameraDistance);
}

void UIFrameworkSandboxDriver::BootServices() {
    // With a host already attached nothing is built here and _host stays empty. Otherwise the
    // driver shares ownership of the host it builds, and attaches it before any service is
    // configured.
    if (Arbor::AppHost::Attached()) return;
    _host = Arbor::AppHost::CreateDefault()->Build();
    Arbor::AppHost::AttachAppHost(_host);
    AudioService::TryConfigureDefaultService(*_host);
    HapticService::TryConfigureDefaultService(*_host);
    HapticService::TryRunDefaultService(*_host, {});
    UserInputService::TryConfigureDefaultService(*_host);
    UserInputService::TryRunDefaultService(*_host, {});
    // The publisher SDK's ad module, as its plugin registers it when the game boots.
    Arbor::Ioc::CreateService<QuilletAdsServiceModule>(_host->ServiceContainer(), std::make_shared<QuilletAdsServiceModule>())
        .ExclusivelyBindTo<IInterstitialAdsServiceModule>()
        .ExclusivelyBindTo<IRewardedVideoAdsServiceModule>()
        .ExclusivelyBindTo<IBannerAdsServiceModule>()
        .AsSingleton();
    // Comes after the module above is bound to its three ad interfaces, so the bindings are in the
    // container when the ads service is configured and run.
    AdsService::TryConfigureDefaultService(*_host, {});
    AdsService::TryRunDefaultService(*_host);
}

void UIFrameworkSandboxDriver::Start() {
    BootServices();
    SandboxPanelScreen::Show({}, {}, false, {}, [](SandboxPanelScreen*) {
        SandboxDialogParameters p;
        p.title = "Stacked screen";
        p.lines = {"Order 2 over the panel", "Plane distance 890", "Back key closes it"};
        SandboxDialogScreen::Show(p, [](bool closed) { Engine::Debug::Log(closed ? "Sandbox dialog closed" : "Sandbox dialog gave no answer"); });
    });
    CountAgain();
}

// Sends each counter to its target when it is below it and back to 0 otherwise: with a target of
// 1250 the money goes 0, 1250, 0 and so on.
void UIFrameworkSandboxDriver::CountAgain() {
    HudManager* hud = HudManager::Instance();
    // The timer is not restarted here, so once it has run out Update calls again every frame until
    // a HUD exists.
    if (!hud) return;
    const int n = hud->CurrencyCount();
    if (n > 0) {
        auto* money = hud->GetCurrencyControl(0);
        if (money) money->SetValueTo(money->Value() < _money ? _money : 0, _countSeconds);
    }
    if (n > 1) {
        auto* stars = hud->GetCurrencyControl(1);
        if (stars) stars->SetValueTo(stars->Value() < _stars ? _stars : 0, _countSeconds);
    }
    // One second of rest after the count: with 3 seconds of counting a new swing starts about
    // every 4 seconds.
    _untilNextCount = _countSeconds + 1.0f;
}

// Worked example with a 60 degree reference, distance 10 and a 1080x2400 screen: the aspect is
// 0.45 against 0.5625, so the half-angle tangent grows from 0.577 to 0.722 and the field of view
// to about 71.6 degrees. Half the view height becomes 7.22 instead of 5.77, and the camera drops
// to y = -1.44 to keep the top edge at 5.77.
void UIFrameworkSandboxDriver::FitCamera() {
    Engine::Camera* cam = _camera.Get();
    // A height of zero would make the aspect division below meaningless.
    if (!cam || Engine::Screen::Height() <= 0) return;
    const float aspect = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    const float referenceAspect = 1080.0f / 1920.0f;
    const float halfTan = std::tan(_referenceFieldOfView * 0.5f * Engine::Mathf::Deg2Rad);
    float fov = _referenceFieldOfView;
    // Screens as wide as the reference or wider keep the reference angle, which leaves the camera
    // at a height of about 0.
    if (aspect < referenceAspect) fov = 2.0f * std::atan(halfTan * referenceAspect / aspect) * Engine::Mathf::Rad2Deg;
    cam->SetFieldOfView(fov);
    const float top = _cameraDistance * halfTan;
    const float halfHeight = _cameraDistance * std::tan(fov * 0.5f * Engine::Mathf::Deg2Rad);
    Engine::Vector3 p = cam->GetTransform()->Position();
    // Only y is replaced; x and z stay as they were. The sum holds for a camera that looks level,
    // at the plane _cameraDistance away.
    p.y = top - halfHeight;
    cam->GetTransform()->SetPosition(p);
}

void UIFrameworkSandboxDriver::Update() {
    FitCamera();
    // Unscaled time keeps the counters swinging when the game's time scale is changed or zero.
    _untilNextCount -= Engine::Time::UnscaledDeltaTime();
    if (_untilNextCount <= 0) CountAgain();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::RectTransformDuplicatesList)
ENGINE_COMPONENT(NimbusTools::TextDuplicatesList)
ENGINE_COMPONENT(NimbusTools::SandboxPanelScreen)
ENGINE_COMPONENT(NimbusTools::SandboxDialogScreen)
ENGINE_COMPONENT(NimbusTools::UIFrameworkSandboxDriver)
