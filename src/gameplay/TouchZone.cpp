/*
 * Turns pointer drags and controller input into rotation of the gameplay camera. Drags are applied
 * in OnDrag as they arrive, while the joystick and the controller stick are read once per Update.
 * With UseJoystick on, pointer events only move the joystick's handle and Update does the turning.
 * Initialize replaces the serialized sensitivity, which scales each of these paths.
 */
#include "gameplay/TouchZone.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/GameSettings.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GamepadInput.h"
#include "gameplay/Joystick.h"

namespace Glowshot {

using namespace Engine;

void TouchZone::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_sensivity", _sensivity);
    v("_gameplayCamera", _gameplayCamera);
}

void TouchZone::Awake() {
    if (!_gameplayCamera) _gameplayCamera.Reset(GameplayCamera::Instance());
    RefreshScreenSize();
}

void TouchZone::RefreshScreenSize() {
    // The minimum of 1 keeps a zero-sized screen from dividing by zero.
    _invScreenSize = {1.0f / float(std::max(1, Screen::Width())), 1.0f / float(std::max(1, Screen::Height()))};
}

GameplayCamera* TouchZone::Camera() {
    // Looked up again while still unset, since the camera may not have existed at Awake.
    if (!_gameplayCamera) _gameplayCamera.Reset(GameplayCamera::Instance());
    return _gameplayCamera.Get();
}

void TouchZone::Initialize(ProjectileBaseType projectileType) {
    const GameSettings* s = GameSettings::Instance();
    switch (projectileType) {
        case ProjectileBaseType::Car: _sensivity = s->CarCameraSensitivity(); break;
        case ProjectileBaseType::Animal: _sensivity = s->RaccoonCameraSensitivity(); break;
        default: _sensivity = s->ProjectileCameraSensitivity(); break;
    }
}

void TouchZone::OnPointerDown(PointerEventData& eventData) {
    PointerDown.Invoke();
    _motionAllowed = true;
    if (GameSettings::Instance()->UseJoystick())
        if (Joystick* j = Joystick::Instance()) j->OnPointerDown(eventData);
}

void TouchZone::OnPointerUp(PointerEventData& eventData) {
    _motionAllowed = false;
    if (GameSettings::Instance()->UseJoystick())
        if (Joystick* j = Joystick::Instance()) j->OnPointerUp(eventData);
}

void TouchZone::OnDrag(PointerEventData& eventData) {
    GameplayCamera* cam = Camera();
    if (!cam) return;
    if (GameSettings::Instance()->UseJoystick()) {
        if (Joystick* j = Joystick::Instance()) j->OnDrag(eventData);
        // Update turns the camera from the handle, so rotating here too would count the drag
        // twice.
        return;
    }
    RefreshScreenSize();
    // Pixels become a fraction of the screen: 100 pixels on a 1000-pixel width at sensitivity 100
    // give 100 * 0.001 * 100 = 10.
    Vector2 d = eventData.Delta() * _invScreenSize * _sensivity;
    cam->Rotate(d);
}

void TouchZone::Update() {
    RefreshScreenSize();
    const GameSettings* s = GameSettings::Instance();
    GameplayCamera* cam = Camera();

    // The controller: A counts as a finger, the stick as the joystick or a steady drag.
    bool held = GamepadInput::ButtonA();
    if (GamepadInput::ButtonADown()) PointerDown.Invoke();
    _gamepadHeld = held;
    Vector2 stick = GamepadInput::LeftStick();
    if (s->UseJoystick()) {
        // Fed on every frame, zero included, so the joystick also learns that the stick was let
        // go.
        if (Joystick* j = Joystick::Instance()) j->FeedStick(stick);
    } else if (cam && glm::length(stick) > 0) {
        // A full stick at sensitivity 100 gives 0.5 * 100 = 50 per second, in real time whatever
        // the time scale.
        cam->Rotate(stick * (GamepadDragScreensPerSecond * _sensivity * Time::UnscaledDeltaTime()));
    }

    if (!s->UseJoystick() || !cam) return;
    Joystick* j = Joystick::Instance();
    if (!j) return;
    Vector3 dir = j->Direction() * j->DirectionLength() * s->JoystickSensivity();
    Vector2 d = Vector2(dir.x, dir.y) * _invScreenSize * _sensivity;
    cam->Rotate(d);
}

void TouchZone::OnDisable() {
    // A disabled zone may miss the pointer-up, which would leave MotionAllowed stuck on true.
    _motionAllowed = false;
    _gamepadHeld = false;
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::TouchZone)
