#pragma once
// TouchZone: the full-screen UI element the player steers with. A drag turns the camera rig by
// the drag distance (swipe control); with the settings' UseJoystick the pointer events go to the
// joystick instead and the rig keeps turning while its handle is pulled. MotionAllowed follows
// the finger: move-on-hold families travel only while it is down.
//
// A game controller steers as well: its left stick feeds the joystick when the level uses one and
// otherwise acts as a steady drag; holding its A button counts as a finger on the zone.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "game/GameTypes.h"
#include "game/ILevelParts.h"

namespace Glowshot {

class GameplayCamera;

class TouchZone : public Engine::Behaviour,
                  public Engine::IPointerDownHandler,
                  public Engine::IDragHandler,
                  public Engine::IPointerUpHandler,
                  public ITouchZone {
public:
    /// Degrees of yaw per second for a controller stick held fully sideways, as a fraction of the
    /// zone's sensitivity (0.5: like dragging half the screen width every second).
    static constexpr float GamepadDragScreensPerSecond = 0.5f;

    /// Takes the family's sensitivity from the settings (the session calls it at the start).
    void Initialize(ProjectileBaseType projectileType) override;
    bool AllowMotion() const override { return MotionAllowed(); }
    /// A finger (or the controller's A button) is down on the zone.
    bool MotionAllowed() const { return _motionAllowed || _gamepadHeld; }
    float Sensivity() const { return _sensivity; }
    void SetSensivity(float sensivity) { _sensivity = sensivity; }
    Engine::Vector2 InvScreenSize() const { return _invScreenSize; }

    /// Raised on every pointer down (and when the controller's A button goes down).
    Engine::Event<> PointerDown;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    GameplayCamera* Camera();
    void RefreshScreenSize();

    float _sensivity = 100;
    Engine::Ref<GameplayCamera> _gameplayCamera;
    Engine::Vector2 _invScreenSize{1, 1};
    bool _motionAllowed = false;
    bool _gamepadHeld = false;
};

}  // namespace Glowshot
