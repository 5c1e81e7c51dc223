#pragma once
// The data the event system hands to handlers: BaseEventData (for selection events), RaycastResult
// (what a touch hit) and PointerEventData (one per finger, kept current for the whole press).
//
// A pointer's record lives as long as its event system and is reused for the next press of the
// same finger, so a handler may keep a pointer to it from OnPointerDown and read its position
// later (the joystick does).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera;
class EventSystem;
class GraphicRaycaster;

/// What the event is about beyond the pointer: the event system and its selection.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : _eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;

    /// The event system that sent the event.
    EventSystem* GetEventSystem() const { return _eventSystem; }
    /// The event system's selected object.
    GameObject* SelectedObject() const;
    /// Set by a handler that consumed the event.
    bool Used() const { return _used; }
    /// Marks the event consumed.
    void Use() { _used = true; }
    /// Clears the consumed mark (the event system does, before each frame's events).
    void Reset() { _used = false; }

private:
    EventSystem* _eventSystem;
    bool _used = false;
};

/// One hit of a touch: the graphic's object and where it sits in the drawing order.
struct RaycastResult {
    /// The object of the graphic hit.
    Ref<GameObject> gameObject;
    /// The raycaster that found it.
    GraphicRaycaster* module = nullptr;
    /// Distance from the event camera (0 for overlays).
    float distance = 0;
    /// Position in the sorted list of hits.
    int index = 0;
    /// The graphic's place in its canvas's drawing order (higher: drawn later, on top).
    int depth = 0;
    /// The sorting order its canvas draws at.
    int sortingOrder = 0;
    /// Order of its root canvas among the active canvases: when nothing else decides, a later
    /// canvas draws (and is hit) on top.
    int canvasIndex = 0;
    /// The point hit, in the world.
    Vector3 worldPosition{0, 0, 0};
    /// The screen point tested.
    Vector2 screenPosition{0, 0};

    /// The object hit, or nullptr.
    GameObject* GameObjectPtr() const { return gameObject.Get(); }
    /// Whether something (still existing) was hit.
    bool IsValid() const { return gameObject.Get() != nullptr; }
    /// Back to "nothing hit".
    void Clear() { *this = RaycastResult{}; }
};

/// The state of one finger (or the mouse, reported as finger 0).
class PointerEventData : public BaseEventData {
public:
    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    /// The finger (0 is also the mouse).
    int PointerId() const { return _pointerId; }
    void SetPointerId(int id) { _pointerId = id; }
    /// Screen position now, in pixels from the lower-left corner.
    const Vector2& Position() const { return _position; }
    void SetPosition(const Vector2& p) { _position = p; }
    /// Movement since the previous frame.
    const Vector2& Delta() const { return _delta; }
    void SetDelta(const Vector2& d) { _delta = d; }
    /// Where the press began.
    const Vector2& PressPosition() const { return _pressPosition; }
    void SetPressPosition(const Vector2& p) { _pressPosition = p; }

    /// The object the pointer is over (the top hit's object, or an ancestor that handles enter).
    GameObject* PointerEnter() const { return _pointerEnter.Get(); }
    void SetPointerEnter(GameObject* go) { _pointerEnter.Reset(go); }
    /// The object that received the press (the nearest ancestor of the hit that handles it).
    GameObject* PointerPress() const { return _pointerPress.Get(); }
    void SetPointerPress(GameObject* go);
    /// The object actually hit by the press, handler or not.
    GameObject* RawPointerPress() const { return _rawPointerPress.Get(); }
    void SetRawPointerPress(GameObject* go) { _rawPointerPress.Reset(go); }
    /// The object that receives drag events for this press.
    GameObject* PointerDrag() const { return _pointerDrag.Get(); }
    void SetPointerDrag(GameObject* go) { _pointerDrag.Reset(go); }
    /// The object that received the previous press.
    GameObject* LastPress() const { return _lastPress.Get(); }

    /// The top hit under the pointer this frame.
    const RaycastResult& PointerCurrentRaycast() const { return _currentRaycast; }
    void SetPointerCurrentRaycast(const RaycastResult& r) { _currentRaycast = r; }
    /// The top hit when the press began.
    const RaycastResult& PointerPressRaycast() const { return _pressRaycast; }
    void SetPointerPressRaycast(const RaycastResult& r) { _pressRaycast = r; }
    /// The camera of the canvas the press hit (nullptr for overlays or no hit): what to pass to
    /// RectTransformUtility for points of this press.
    Camera* PressEventCamera() const;
    /// The camera of the canvas the pointer is over now.
    Camera* EnterEventCamera() const;

    /// A release now would count as a click (cleared once a drag takes the press away).
    bool EligibleForClick() const { return _eligibleForClick; }
    void SetEligibleForClick(bool v) { _eligibleForClick = v; }
    /// A drag has begun and not ended.
    bool Dragging() const { return _dragging; }
    void SetDragging(bool v) { _dragging = v; }
    /// Off: dragging begins with the first movement instead of after the drag threshold.
    bool UseDragThreshold() const { return _useDragThreshold; }
    void SetUseDragThreshold(bool v) { _useDragThreshold = v; }
    /// Presses in quick succession (2 for a double tap).
    int ClickCount() const { return _clickCount; }
    void SetClickCount(int n) { _clickCount = n; }
    /// Unscaled time of the last press.
    float ClickTime() const { return _clickTime; }
    void SetClickTime(float t) { _clickTime = t; }
    /// Whether the finger is down now.
    bool IsPressed() const { return _pressed; }
    void SetPressed(bool v) { _pressed = v; }

    /// Whether it moved this frame.
    bool IsPointerMoving() const { return _delta.x * _delta.x + _delta.y * _delta.y > 0.0f; }

    /// Objects the pointer is inside, from the entered object up to the root.
    std::vector<Ref<GameObject>>& Hovered() { return _hovered; }

private:
    int _pointerId = 0;
    Vector2 _position{0, 0};
    Vector2 _delta{0, 0};
    Vector2 _pressPosition{0, 0};
    Ref<GameObject> _pointerEnter;
    Ref<GameObject> _pointerPress;
    Ref<GameObject> _rawPointerPress;
    Ref<GameObject> _pointerDrag;
    Ref<GameObject> _lastPress;
    RaycastResult _currentRaycast;
    RaycastResult _pressRaycast;
    bool _eligibleForClick = false;
    bool _dragging = false;
    bool _useDragThreshold = true;
    bool _pressed = false;
    int _clickCount = 0;
    float _clickTime = 0;
    std::vector<Ref<GameObject>> _hovered;
};

}  // namespace Engine
