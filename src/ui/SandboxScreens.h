#pragma once
// The UI framework's sandbox: two screens that stack (a panel of controls and a dialog over it)
// and a driver that opens them and keeps the sandbox moving, so the whole framework can be seen
// at once with `--scene UIFrameworkSandbox`. Also the duplicates lists the scenes can use.
#include <memory>

#include "engine/render/Camera.h"
#include "host/AppHost.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/DuplicatesList.h"
#include "ui/NimbusButton.h"
#include "ui/UIScreen.h"

namespace NimbusTools {

/// A list of rects cloned from its first item.
class RectTransformDuplicatesList : public DuplicatesList<Engine::RectTransform> {};
/// A list of texts cloned from its first item.
class TextDuplicatesList : public DuplicatesList<Engine::Text> {};

/// The lower sandbox screen: buttons with their modules, toggles, tabs and generated images.
class SandboxPanelScreen : public UIScreen<SandboxPanelScreen> {
protected:
    void OnLoaded(const std::any& parameters) override;
};

/// What the dialog is opened with and what it answers.
struct SandboxDialogParameters {
    std::string title = "Stacked screen";
    std::vector<std::string> lines;
};

/// The upper sandbox screen, opened over the panel; its close button answers true.
class SandboxDialogScreen : public UIScreen<SandboxDialogScreen, SandboxDialogParameters, bool> {
public:
    void Fields(Engine::FieldVisitor& v) override;
    /// The back key closes the dialog with false.
    void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override;

protected:
    void OnLoaded(const SandboxDialogParameters& parameters) override;

private:
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<TextDuplicatesList> _lines;
    Engine::Ref<NimbusButton> _closeButton;
};

/// Opens the two screens, sets the counters counting and selects a tab, so a screenshot after a
/// second and a half shows everything in motion.
class UIFrameworkSandboxDriver : public Engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& v) override;

private:
    void CountAgain();
    /// Started on its own (no game state booted the framework), the sandbox brings up the
    /// framework's default services itself, so its buttons click and buzz, its rewarded button
    /// follows the ads, and the back key reaches the screens.
    void BootServices();
    /// Keeps the 3D view as wide as on the 1080x1920 reference and its top edge where it is there,
    /// so a taller phone shows more below instead of cropping the sides.
    void FitCamera();

    Engine::Ref<Engine::Camera> _camera;
    float _referenceFieldOfView = 60.0f;
    float _cameraDistance = 10.0f;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> _host;
    int _money = 1250;
    int _stars = 48;
    float _countSeconds = 3.0f;
    float _untilNextCount = 0;
};

}  // namespace NimbusTools
