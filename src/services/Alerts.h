#pragma once
// The alert views and the service that shows them.
//
// CommonAlertsService finds an AlertsController (the cached one, the first active one in the loaded
// scenes, or a copy of the "DefaultAlertsController" prefab), which copies its alert template under
// itself for each alert. An alert is in the service's active list and in the back-button chain from
// Show until Close; its animations run on real time, so alerts work while the game is paused.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "services/IAlertsService.h"
#include "services/IUserInputService.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class Image;
class Text;
class RectTransform;
}  // namespace Engine

namespace NimbusTools {

class CommonAlertsService;

/// One shown alert (abstract view).
class Alert : public Engine::Behaviour, public IAlert, public Engine::IPointerClickHandler, public IBackButtonHandler {
public:
    const std::string& Tag() const override;
    void Close() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnBackButtonPressed(IBackButtonPressedEventArgs& args) override;

    /// Called by the controller on a fresh copy.
    void Show(std::shared_ptr<IAlertImpressionContext> context);
    const AlertOptions& Options() const;
    IAlertImpressionContext* Context() const { return _context.get(); }
    bool IsClosed() const { return _isClosed; }

    void OnDestroy() override;

protected:
    virtual void OnShow() = 0;
    virtual void OnClose() = 0;

private:
    void Unregister();
    std::shared_ptr<IAlertImpressionContext> _context;
    bool _isClosed = false;
    bool _registered = false;
};

/// The default template's view: shade, content panel, text and a spinner.
class CommonAlert : public Alert {
public:
    void Fields(Engine::FieldVisitor& v) override;

protected:
    void OnShow() override;
    void OnClose() override;

private:
    Engine::Ref<Engine::RectTransform> _content;
    Engine::Ref<Engine::CanvasGroup> _contentCanvasGroup;
    Engine::Ref<Engine::Image> _shade;
    Engine::Ref<Engine::Text> _textView;
    Engine::Ref<Engine::GameObject> _loadingIndicator;
    Engine::Vector3 _visiblePosition{0, 0, 0};
    Engine::Vector3 _invisiblePosition{0, 0, 0};
    Engine::Color _shadeColor{0, 0, 0, 0.6f};
};

/// Turns a spinner on real time (the loading indicator).
class AlertSpinner : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    float _degreesPerSecond = -360.0f;
};

/// Holds the alert template and the canvas the alerts are drawn on.
class AlertsController : public Engine::Behaviour {
public:
    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    /// A copy of the template under this object, activated and shown; nullptr without a template.
    Alert* ShowAlert(std::shared_ptr<IAlertImpressionContext> context);

private:
    Engine::Ref<Alert> _alertTemplate;
    Engine::Ref<Engine::Canvas> _canvas;
};

class CommonAlertsService final : public IAlertsService {
public:
    static constexpr const char* DefaultResourcePath = "DefaultAlertsController";

    /// Throws MissingReferenceException "Failed to get or create alerts controller." when no
    /// controller can be found or made.
    Engine::Ref<IAlert> ShowAlert(const AlertOptions& options) override;
    void CloseAlert(IAlert* alert) override;
    void CloseAlert(const std::string& tag) override;
    /// Shown and not yet closed, in the order shown.
    const std::vector<IAlert*>& ActiveAlerts() const { return _activeAlerts; }

    /// Joins one alert's options to the service.
    class ImpressionContext final : public IAlertImpressionContext {
    public:
        ImpressionContext(std::weak_ptr<std::vector<IAlert*>> active, AlertOptions options) : _active(std::move(active)), _options(std::move(options)) {}
        const AlertOptions& Options() const override { return _options; }
        void AddActiveAlert(IAlert* alert) override;
        void RemoveActiveAlert(IAlert* alert) override;

    private:
        std::weak_ptr<std::vector<IAlert*>> _active;
        AlertOptions _options;
    };

    CommonAlertsService();

private:
    AlertsController* GetController();
    Engine::Ref<AlertsController> _alertsController;
    std::shared_ptr<std::vector<IAlert*>> _activeList;
    const std::vector<IAlert*>& _activeAlerts;
};

}  // namespace NimbusTools
