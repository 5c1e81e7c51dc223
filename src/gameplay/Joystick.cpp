/*
 * Turns finger or controller input into a pull direction, a pull length and a sideways slow-down
 * factor. Both inputs move the same handle, whose offset UpdateDirection reads back and announces
 * through DirectionUpdated; a finger shuts the controller out until it lifts. OnPointerDown places
 * and shows the base, OnDrag moves the handle within the tilt limit, and ReleaseHandle centres it
 * and hides the base. Awake must run first, as it measures that limit.
 */
#include "gameplay/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/GameSettings.h"

namespace Glowshot {

using namespace Engine;

namespace {
Ref<Joystick>& Cached() {
    static Ref<Joystick> instance;
    static const bool registered = (ResetHooks::Register("Glowshot.Joystick", [] { instance = {}; }), true);
    (void)registered;
    return instance;
}
}  // namespace

// Both the angle away from vertical and the sideways pull must exceed their inactive limits; the
// two excesses, each relative to its limit, are then multiplied. With limits 30 and 0.5, a handle
// pulled straight sideways to v.x = 0.8 gives (90 - 30) / 30 = 2 times (0.8 - 0.5) / 0.5 = 0.6, so
// 1.2. The result isn't capped here.
float JoystickSpeedInverseFactor(Vector2 handle, Vector2 v, float inactiveAngle, float inactiveRadius) {
    float angle = 90;  // a handle at the centre counts as straight up
    if (glm::length(handle) > 0) angle = VectorMath::Angle(Vector3(1, 0, 0), Vector3(handle, 0));
    float a = std::fabs(90 - angle);
    if (inactiveAngle >= a) return 0;
    float x = std::fabs(v.x);
    if (inactiveRadius >= x) return 0;
    // Limits of zero or less switch the factor off, since both are divisors below.
    if (inactiveAngle <= 0 || inactiveRadius <= 0) return 0;
    return ((a - inactiveAngle) / inactiveAngle) * ((x - inactiveRadius) / inactiveRadius);
}

Joystick* Joystick::Instance() {
    auto& c = Cached();
    if (!c) c.Reset(FindFirstObjectOfType<Joystick>());
    return c.Get();
}

void Joystick::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_rectTransform", _rectTransform);
    v("_stick", _stick);
    v("_stickHandle", _stickHandle);
}

void Joystick::Awake() {
    if (!_rectTransform) _rectTransform.Reset(RectTransform::Of(GetGameObject()));
    if (RectTransform* s = _stick.Get()) {
        _stickDefaultPosition = s->LocalPosition();
        float handleWidth = _stickHandle ? _stickHandle->GetRect().width : 0;
        // A base 200 wide with a handle 100 wide allows a tilt of (200 - 100) * 0.7 = 70.
        _maxStickTilt = (s->GetRect().width - handleWidth) * 0.7f;
        s->GetGameObject()->SetActive(false);
    }
    // The tilt is a divisor later, so a missing stick or a handle as wide as the base must not
    // leave it at zero.
    if (_maxStickTilt <= 0) _maxStickTilt = 1;
}

float Joystick::DirectionLength() const {
    if (GameSettings::Instance()->UseQuadJoystickControl()) return Mathf::Clamp01(_directionLength * _directionLength);
    return _directionLength;
}

float Joystick::SpeedInverseFactor() const {
    if (!GameSettings::Instance()->UseQuadJoysticControlSpeed()) return 0;
    // Squared before clamping: a raw 0.5 gives 0.25, while a raw 1.2 gives 1.44 and is cut to 1.
    return Mathf::Clamp01(_speedInverseFactor * _speedInverseFactor);
}

bool Joystick::IsStickShown() const { return _stick && _stick->GetGameObject()->ActiveSelf(); }

void Joystick::SetActive(bool active) {
    if (RectTransform* s = _stick.Get()) s->GetGameObject()->SetActive(active);
}

Camera* Joystick::EventCamera(const PointerEventData& pointer) const { return pointer.PressEventCamera(); }

void Joystick::JoystickOnPointerDown(PointerEventData& pointer) {
    _initPointerEventData = &pointer;
    _isTouchHold = true;
}

void Joystick::JoystickOnPointerUp(PointerEventData& pointer) {
    _initPointerEventData = &pointer;
    _isTouchHold = false;
}

void Joystick::JoystickOnDrag(PointerEventData& pointer) {
    if (!_isTouchHold || glm::length(pointer.Delta()) <= MaxIgnoreDelta) return;
    RectTransform* area = _rectTransform.Get();
    RectTransform* base = _stick.Get();
    PointerEventData* press = _initPointerEventData ? _initPointerEventData : &pointer;
    Vector2 local;
    if (area && base && RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, press->Position(), EventCamera(*press), local))
        base->SetLocalPosition({local.x, local.y, base->LocalPosition().z});
    // Clearing the hold lets at most one drag per press move the base; later drags leave it in
    // place.
    _isTouchHold = false;
}

void Joystick::OnPointerDown(PointerEventData& pointer) {
    JoystickOnPointerDown(pointer);
    // Set before the area checks, so even a press that shows no stick keeps the controller out
    // until the finger lifts.
    _fingerDown = true;
    _stickFed = false;
    RectTransform* area = _rectTransform.Get();
    RectTransform* base = _stick.Get();
    if (!area || !base) return;
    Camera* cam = EventCamera(pointer);
    if (!RectTransformUtility::RectangleContainsScreenPoint(*area, pointer.Position(), cam)) return;
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, pointer.Position(), cam, local))
        base->SetLocalPosition({local.x, local.y, base->LocalPosition().z});
    base->GetGameObject()->SetActive(true);
}

void Joystick::OnDrag(PointerEventData& pointer) {
    // This may move the base, so it comes before the pointer is measured in the base's own
    // coordinates.
    JoystickOnDrag(pointer);
    RectTransform* base = _stick.Get();
    RectTransform* handle = _stickHandle.Get();
    if (!base || !handle) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*base, pointer.Position(), EventCamera(pointer), local)) return;
    // Beyond the limit only the direction counts: with a tilt of 70, an offset of (0, 140) becomes
    // (0, 70).
    if (glm::length(local) > _maxStickTilt) local = glm::normalize(local) * _maxStickTilt;
    handle->SetLocalPosition({local.x, local.y, handle->LocalPosition().z});
    UpdateDirection();
}

void Joystick::OnPointerUp(PointerEventData& pointer) {
    JoystickOnPointerUp(pointer);
    _fingerDown = false;
    ReleaseHandle();
}

void Joystick::ReleaseHandle() {
    if (RectTransform* handle = _stickHandle.Get()) handle->SetLocalPosition({0, 0, handle->LocalPosition().z});
    _direction = {0, 0, 0};
    _directionLength = 0;
    _speedInverseFactor = 0;
    // Reads the centred handle, so listeners are told that the direction is back to zero.
    UpdateDirection();
    if (RectTransform* base = _stick.Get()) base->GetGameObject()->SetActive(false);
}

void Joystick::FeedStick(Vector2 stick) {
    if (_fingerDown) return;
    bool deflected = glm::length(stick) > 0;
    if (!deflected) {
        // Only a controller that was feeding the stick releases the handle, and just once per
        // deflection; a stick at rest otherwise changes nothing.
        if (_stickFed) {
            _stickFed = false;
            ReleaseHandle();
        }
        return;
    }
    RectTransform* base = _stick.Get();
    RectTransform* handle = _stickHandle.Get();
    if (!_stickFed && base) {
        base->SetLocalPosition(_stickDefaultPosition);
        base->GetGameObject()->SetActive(true);
    }
    _stickFed = true;
    Vector2 local = stick * _maxStickTilt;
    // A diagonal (1, 1) has length 1.41, so its offset is cut back to the tilt limit.
    if (glm::length(local) > _maxStickTilt) local = glm::normalize(local) * _maxStickTilt;
    if (handle) {
        handle->SetLocalPosition({local.x, local.y, handle->LocalPosition().z});
        UpdateDirection();
    } else {
        // No handle to show: keep the direction from the stick itself.
        Vector2 v = local / _maxStickTilt;
        _directionLength = glm::length(v);
        const GameSettings* s = GameSettings::Instance();
        _speedInverseFactor = JoystickSpeedInverseFactor(local, v, s->JoysticControlSpeedInactiveAngle(), s->JoysticControlSpeedInactiveRadius());
        _direction = VectorMath::SafeNormalize(Vector3(v, 0));
        DirectionUpdated.Invoke({_direction.x, _direction.y});
    }
}

void Joystick::UpdateDirection() {
    Vector2 handle{0, 0};
    if (RectTransform* h = _stickHandle.Get()) handle = {h->LocalPosition().x, h->LocalPosition().y};
    Vector2 v = handle / _maxStickTilt;
    // A handle at 35 with a tilt of 70 gives a length of 0.5; the minimum absorbs rounding at the
    // rim.
    _directionLength = std::min(1.0f, glm::length(v));
    const GameSettings* s = GameSettings::Instance();
    _speedInverseFactor = JoystickSpeedInverseFactor(handle, v, s->JoysticControlSpeedInactiveAngle(), s->JoysticControlSpeedInactiveRadius());
    _direction = VectorMath::SafeNormalize(Vector3(v, 0));
    DirectionUpdated.Invoke({_direction.x, _direction.y});
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::Joystick)
