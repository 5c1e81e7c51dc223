#pragma once
// Joystick: the on-screen stick of the in-game screen. Touching the placement area puts the stick
// base under the finger; while the handle is pulled the touch zone turns the rig at a rate
// proportional to the pull, and a steep sideways pull can slow the projectile (SpeedInverseFactor).
// A game controller's left stick drives the same handle (FeedStick) while no finger is on it.
//
// The touch zone forwards its pointer events here when the settings' UseJoystick is on.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/ILevelParts.h"

namespace Glowshot {

class Joystick : public Engine::Behaviour, public IJoystick {
public:
    /// The scene's joystick (first active one, cached), or nullptr.
    static Joystick* Instance();

    /// Pointer movement (pixels per event) above which a press becomes a drag.
    static constexpr float MaxIgnoreDelta = 1;

    /// Normalised handle direction (x right, y up); zero at rest.
    Engine::Vector3 Direction() const { return _direction; }
    /// The pull in [0, 1] (squared when the settings' UseQuadJoystickControl is on).
    float DirectionLength() const;
    /// How much a sideways pull slows the projectile, in [0, 1]; 0 unless UseQuadJoysticControlSpeed.
    float SpeedInverseFactor() const;
    /// The raw factor before the settings' switch and the square.
    float RawSpeedInverseFactor() const { return _speedInverseFactor; }
    float MaxStickTilt() const { return _maxStickTilt; }
    bool IsTouchHold() const { return _isTouchHold; }
    /// Whether the stick base is shown.
    bool IsStickShown() const;

    /// Shows or hides the stick base.
    void SetActive(bool active);
    /// The session hides the stick when it completes.
    void Hide() override { SetActive(false); }

    // ---- pointer handlers (forwarded by the touch zone) ----
    void OnPointerDown(Engine::PointerEventData& pointer);
    void OnDrag(Engine::PointerEventData& pointer);
    void OnPointerUp(Engine::PointerEventData& pointer);
    /// Record the pointer and the hold state only.
    void JoystickOnPointerDown(Engine::PointerEventData& pointer);
    void JoystickOnPointerUp(Engine::PointerEventData& pointer);
    /// Lands the base under a press that turned into a drag.
    void JoystickOnDrag(Engine::PointerEventData& pointer);

    /// A controller's stick (each axis in [-1, 1]); ignored while a finger holds the joystick.
    void FeedStick(Engine::Vector2 stick);

    /// Raised with the new direction after each handle update.
    Engine::Event<Engine::Vector2> DirectionUpdated;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    void UpdateDirection();
    Engine::Camera* EventCamera(const Engine::PointerEventData& pointer) const;
    void ReleaseHandle();

    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::RectTransform> _stick;
    Engine::Ref<Engine::RectTransform> _stickHandle;
    float _maxStickTilt = 1;
    Engine::Vector3 _direction{0, 0, 0};
    float _directionLength = 0;
    float _speedInverseFactor = 0;
    bool _isTouchHold = false;
    Engine::PointerEventData* _initPointerEventData = nullptr;
    bool _fingerDown = false;
    bool _stickFed = false;
    Engine::Vector3 _stickDefaultPosition{0, 0, 0};
};

/// The slow-down factor of a handle at `handle` (local position) and `v` (handle over max tilt),
/// with the settings' inactive angle and radius.
float JoystickSpeedInverseFactor(Engine::Vector2 handle, Engine::Vector2 v, float inactiveAngle, float inactiveRadius);

}  // namespace Glowshot
