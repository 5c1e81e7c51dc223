/*
 * Shows, tracks and closes alerts. The service finds or creates a controller, which copies its
 * template and calls Show on the copy with a context holding the options and a link to the
 * service's active list. Show enters the alert in that list and in the back-button chain, then
 * runs the view's entrance. A click, a back press, the duration timer or the service ends in
 * Close, which withdraws both entries before the exit animation, so an alert still fading out no
 * longer counts as active.
 */
#include "services/Alerts.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AlertsService.h"
#include "services/UserInputService.h"

ENGINE_COMPONENT(NimbusTools::CommonAlert)
ENGINE_COMPONENT(NimbusTools::AlertSpinner)
ENGINE_COMPONENT(NimbusTools::AlertsController)

namespace NimbusTools {

// ---- Alert ----
const std::string& Alert::Tag() const {
    // A static empty string lets the method return a reference even before Show has supplied a
    // context.
    static const std::string none;
    return _context ? _context->Options().Tag : none;
}

const AlertOptions& Alert::Options() const {
    static const AlertOptions defaults;
    return _context ? _context->Options() : defaults;
}

void Alert::Show(std::shared_ptr<IAlertImpressionContext> context) {
    // The context is stored first because Tag and Options read from it. The registered flag is set
    // before OnShow, so a Close made during the entrance already undoes both registrations.
    _context = std::move(context);
    _context->AddActiveAlert(this);
    UserInputServiceExtensions::AddBackButtonHandler(UserInputService::Instance(), this);
    _registered = true;
    OnShow();
}

void Alert::Unregister() {
    // Close and OnDestroy both end up here; the flag makes the second call do nothing. An alert
    // destroyed without Close, such as on a scene change, still leaves the list and the
    // back-button chain.
    if (!_registered) return;
    _registered = false;
    UserInputServiceExtensions::RemoveBackButtonHandler(UserInputService::Instance(), this);
    if (_context) _context->RemoveActiveAlert(this);
}

void Alert::Close() {
    if (_isClosed) return;
    // Set before OnClose, so further clicks during the exit animation do not start it again.
    _isClosed = true;
    Unregister();
    OnClose();
}

void Alert::OnPointerClick(Engine::PointerEventData&) {
    if (Options().AllowCloseByClick) Close();
}

void Alert::OnBackButtonPressed(IBackButtonPressedEventArgs& args) {
    if (Options().AllowCloseByClick)
        Close();  // sets nothing: the entry is removed after the walk anyway
    else
        BackButtonPressedEventArgsExtensions::Suppress(args);
}

void Alert::OnDestroy() { Unregister(); }

// ---- CommonAlert ----
void CommonAlert::Fields(Engine::FieldVisitor& v) {
    Alert::Fields(v);
    v("_content", _content);
    v("_contentCanvasGroup", _contentCanvasGroup);
    v("_shade", _shade);
    v("_textView", _textView);
    v("_loadingIndicator", _loadingIndicator);
    v("_visiblePosition", _visiblePosition);
    v("_invisiblePosition", _invisiblePosition);
    v("_shadeColor", _shadeColor);
}

void CommonAlert::OnShow() {
    const AlertOptions& o = Options();
    if (auto* text = _textView.Get()) {
        text->SetText(o.Message);
        // An empty message hides the text object. The spinner shift below adds to the copy's own
        // offset, so a left offset of 20 becomes 170; it does not build up, as each alert is a new
        // copy.
        text->GetGameObject()->SetActive(!o.Message.empty());
        // Beside a spinner the text starts right of it.
        if (o.ShowLoadingIndicator && _loadingIndicator)
            if (auto* rect = text->GetGameObject()->GetComponent<Engine::RectTransform>()) rect->SetOffsetMin({rect->OffsetMin().x + 150, rect->OffsetMin().y});
    }
    if (auto* spinner = _loadingIndicator.Get()) spinner->SetActive(o.ShowLoadingIndicator);

    if (auto* shade = _shade.Get()) {
        if (o.ShowShade) {
            // The shade's own colour is the fade target. Starting from the same colour with alpha
            // 0 means only the opacity changes.
            _shadeColor = shade->GetColor();
            Engine::Color clear = _shadeColor;
            clear.a = 0;
            shade->SetColor(clear);
            Engine::Tweens::To(shade, [shade] { return shade->GetColor(); }, [shade](Engine::Color c) { shade->SetColor(c); }, _shadeColor, 0.2f)
                .SetUpdate(true)
                .SetId(shade);
        } else {
            shade->SetColor({0, 0, 0, 0});
        }
    }

    Engine::Transform* content = _content ? static_cast<Engine::Transform*>(_content.Get()) : nullptr;
    if (auto* group = _contentCanvasGroup.Get()) {
        group->SetAlpha(0);
        // With a content panel the sequence takes the panel as its id, so killing the panel's
        // tweens in OnClose also cancels the pending automatic close.
        Engine::Sequence s = Engine::Tweens::CreateSequence().SetUpdate(true).SetId(content ? static_cast<Engine::Object*>(content) : group);
        s.Append(Engine::Tweens::To(group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, 1.0f, 0.3f).SetEase(Engine::Ease::OutCubic));
        // The wait is appended after the 0.3 s fade-in: a duration of 2 closes the alert 2.3 s
        // after it is shown. A duration of 0 or less adds no timer, and the alert stays until
        // something else closes it.
        if (o.Duration > 0) {
            Engine::Ref<CommonAlert> self(this);
            s.AppendInterval(o.Duration).AppendCallback([self] {
                if (auto* a = self.Get()) a->Close();
            });
        }
        s.SetLink(GetGameObject());
    } else if (o.Duration > 0) {
        // Without a group there is no fade to wait for, so a duration of 2 closes after 2 s. The
        // call is tied to the game object, which OnClose uses to cancel it.
        Engine::Ref<CommonAlert> self(this);
        Engine::Tweens::DelayedCall(GetGameObject(), o.Duration, [self] {
            if (auto* a = self.Get()) a->Close();
        }, true);
    }
    if (content) {
        // The position from the template is the resting place. The panel starts 200 units below it
        // and slides up, so a resting y of 50 starts at -150.
        _visiblePosition = content->LocalPosition();
        _invisiblePosition = _visiblePosition + Engine::Vector3{0, -200, 0};
        content->SetLocalPosition(_invisiblePosition);
        Engine::Tweens::LocalMove(content, _visiblePosition, 0.3f).SetEase(Engine::Ease::OutExpo).SetUpdate(true).SetId(content);
    }
}

void CommonAlert::OnClose() {
    const AlertOptions& o = Options();
    auto* shade = _shade.Get();
    Engine::Transform* content = _content ? static_cast<Engine::Transform*>(_content.Get()) : nullptr;
    auto* group = _contentCanvasGroup.Get();
    // The entrance tweens and the timer must stop first, or they would keep writing the same
    // colour, position and alpha as the exit tweens started below.
    if (shade) Engine::Tweens::Kill(shade);
    if (content) Engine::Tweens::Kill(content);
    if (group) Engine::Tweens::Kill(group);
    Engine::Tweens::Kill(GetGameObject());
    if (shade && o.ShowShade) {
        // The fade starts from the current colour, so closing during the entrance continues from
        // there without a jump.
        Engine::Color end = shade->GetColor();
        end.a = 0;
        Engine::Tweens::To(shade, [shade] { return shade->GetColor(); }, [shade](Engine::Color c) { shade->SetColor(c); }, end, 0.2f)
            .SetEase(Engine::Ease::InCubic)
            .SetUpdate(true);
    }
    if (content) Engine::Tweens::LocalMove(content, _invisiblePosition, 0.3f).SetEase(Engine::Ease::InExpo).SetUpdate(true);
    Engine::GameObject* go = GetGameObject();
    // The group's 0.35 s fade outlasts the 0.3 s slide and the 0.2 s shade fade, so its completion
    // is the point to destroy the object. Without a group nothing waits, and the object is
    // destroyed right away.
    if (group) {
        Engine::Tweens::To(group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, 0.0f, 0.35f)
            .SetEase(Engine::Ease::InCubic)
            .SetUpdate(true)
            .OnComplete([go] { Engine::Object::Destroy(go); });
    } else {
        Engine::Object::Destroy(go);
    }
}

// ---- AlertSpinner ----
void AlertSpinner::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_degreesPerSecond", _degreesPerSecond);
}

void AlertSpinner::Update() {
    auto* t = GetTransform();
    // Multiplying on the right turns the spinner about its own z axis. At -360 degrees per second,
    // a 0.02 s frame turns it by -7.2 degrees.
    t->SetLocalRotation(t->LocalRotation() * Engine::Rotations::Euler(0, 0, _degreesPerSecond * Engine::Time::UnscaledDeltaTime()));
}

// ---- AlertsController ----
void AlertsController::Fields(Engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_alertTemplate", _alertTemplate);
    v("_canvas", _canvas);
}

void AlertsController::Awake() {
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(true);
}

Alert* AlertsController::ShowAlert(std::shared_ptr<IAlertImpressionContext> context) {
    const Alert* templ = _alertTemplate.Get();
    if (!templ) {
        Engine::Debug::LogError("The alerts controller '" + GetGameObject()->Name() + "' has no alert template.");
        return nullptr;
    }
    Engine::GameObject* copy = Engine::Instantiate(templ->GetGameObject(), GetTransform(), false);
    // Activating the copy lets the template itself be kept inactive in the prefab.
    copy->SetActive(true);
    auto* alert = copy->GetComponent<Alert>();
    alert->Show(std::move(context));
    return alert;
}

// ---- CommonAlertsService ----
void CommonAlertsService::ImpressionContext::AddActiveAlert(IAlert* alert) {
    // The list is held weakly, so an alert that outlives the service finds it gone and does
    // nothing.
    if (auto list = _active.lock()) list->push_back(alert);
}
void CommonAlertsService::ImpressionContext::RemoveActiveAlert(IAlert* alert) {
    if (auto list = _active.lock()) std::erase(*list, alert);
}

// The reference binds to the vector owned by the shared pointer, so the pointer must stay declared
// before it in the class.
CommonAlertsService::CommonAlertsService() : _activeList(std::make_shared<std::vector<IAlert*>>()), _activeAlerts(*_activeList) {}

AlertsController* CommonAlertsService::GetController() {
    // The Ref gives null once the controller is gone, and the search then runs again.
    if (auto* c = _alertsController.Get()) return c;
    AlertsController* found = Engine::FindFirstObjectOfType<AlertsController>();
    if (!found) {
        try {
            if (auto* templ = Engine::Resources::Load<Engine::GameObject>(DefaultResourcePath)) {
                Engine::GameObject* copy = Engine::Instantiate(templ);
                copy->SetName(DefaultResourcePath);
                // Keeps the created controller across scene loads, so the cached reference stays
                // usable.
                Engine::SceneManager::DontDestroyOnLoad(copy);
                found = copy->GetComponentInChildren<AlertsController>(true);
            }
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("The alerts prefab \"") + DefaultResourcePath + "\" cannot be read: " + e.what());
        }
    }
    // A failed search stores null, so the next alert tries again.
    _alertsController = found;
    return found;
}

Engine::Ref<IAlert> CommonAlertsService::ShowAlert(const AlertOptions& options) {
    AlertsController* controller = GetController();
    if (!controller) throw Engine::MissingReferenceException("Failed to get or create alerts controller.");
    // The controller may have been found inactive in the prefab copy, and alerts under an inactive
    // parent would not appear.
    controller->GetGameObject()->SetActive(true);
    auto context = std::make_shared<ImpressionContext>(_activeList, options);
    Alert* alert = controller->ShowAlert(context);
    return Engine::Ref<IAlert>(static_cast<IAlert*>(alert));
}

void CommonAlertsService::CloseAlert(IAlert* alert) {
    if (alert) alert->Close();
}

void CommonAlertsService::CloseAlert(const std::string& tag) {
    // Close removes the alert from the list being walked, so the loop must return at once. With
    // two alerts of the same tag, only the one shown first closes.
    for (IAlert* a : _activeAlerts)
        if (a->Tag() == tag) {
            a->Close();
            return;
        }
}

bool AlertsService::TryConfigureDefaultService(Arbor::ApplicationHost::IAppHost& appHost) {
    auto& container = appHost.ServiceContainer();
    // An existing binding wins, so a custom alerts service has to be bound before this call.
    if (container.ContainsAbstraction(Arbor::Ioc::TypeOf<IAlertsService>())) return false;
    Arbor::Ioc::CreateService<CommonAlertsService>(container).ExclusivelyBindTo<IAlertsService>().AsSingleton();
    return true;
}

}  // namespace NimbusTools
