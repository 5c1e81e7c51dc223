#pragma once
// EventSystem: turns the touches of the input layer (the mouse's left button is finger 0) into
// pointer events on UI objects, once a frame (the UI module runs it after Update).
//
// Per finger: press sends pointer-down to the nearest handler above the top hit (the top hit is
// the graphic drawn last at the point: higher canvas sorting order first, then hierarchy order);
// movement beyond the drag threshold sends begin-drag, then drag on every movement, to the nearest
// drag handler; release sends pointer-up to the pressed object, a click when the release is over
// the same click handler and no drag took the press away, and end-drag when dragging. Enter and
// exit follow the finger while it is down.
//
// Switching the component off stops all of it (the user-input switch uses that while an
// advertisement is on screen); fingers that are down at that moment are released at once
// (pointer-up and end-drag, no click), so nothing stays pressed.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class EventSystem : public UIBehaviour {
public:
    EventSystem();
    ~EventSystem() override;

    /// The event system that processes input: the last one enabled that still is.
    static EventSystem* Current();

    /// Pixels a finger must move from its press before a drag begins.
    int PixelDragThreshold() const { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    /// The selected object (a focused text field), or nullptr.
    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    /// Deselects the old object (IDeselectHandler) and selects the new one (ISelectHandler).
    void SetSelectedGameObject(GameObject* go);
    /// True while a select or deselect is being delivered.
    bool AlreadySelecting() const { return _selecting; }

    /// Every hit of the pointer over the active raycasters, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    /// Whether the finger (any finger when -1) is down over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// The record of a finger seen so far, or nullptr.
    PointerEventData* GetPointerData(int pointerId) const;

    /// Processes this frame's touches (the UI module calls it once a frame).
    void Process();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    PointerEventData& Pointer(int id);
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void ReleasePointer(PointerEventData& data, bool sendClick);
    void ReleaseAllPointers();
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOver);

    int _pixelDragThreshold = 10;
    Ref<GameObject> _firstSelected;
    Ref<GameObject> _selected;
    bool _selecting = false;
    std::map<int, std::unique_ptr<PointerEventData>> _pointers;
    // Storage of Process, kept between frames.
    std::vector<Touch> _touchesScratch;
    std::vector<int> _seenScratch;
    std::vector<RaycastResult> _hitsScratch;
};

}  // namespace Engine
