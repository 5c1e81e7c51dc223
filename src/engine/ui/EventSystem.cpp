/*
 * Tracks one record per finger and turns each touch into handler calls on scene objects. Process
 * is the per-frame entry: for a touch it moves the record, raycasts, then runs ProcessPress, which
 * ends in ReleasePointer on lift, or ProcessMove and ProcessDrag while the finger stays down. The
 * record carries the pressed, dragged and hovered objects between those steps, so the order in
 * which its fields are set and cleared decides which events follow. Enabled systems sit in a
 * shared registry whose last entry does the processing.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

namespace Engine {
namespace {
// Allocated once and not freed, so event systems destroyed during program exit can still erase
// themselves from it.
std::vector<EventSystem*>& Registry() {
    static auto* r = new std::vector<EventSystem*>();
    return *r;
}
[[maybe_unused]] const bool resetRegistered = (ResetHooks::Register("UI.EventSystem", [] { Registry().clear(); }), true);

/// Presses closer together than this count as one multi-click.
constexpr float MultiClickSeconds = 0.3f;

// Walks up from `a` and, for each ancestor, scans the whole chain of `b`, so the first match is
// the nearest shared one. An object counts as its own ancestor: for a parent and its child the
// result is the parent. Separate trees give nullptr.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (GameObject* x = a; x; x = x->ParentObject())
        for (GameObject* y = b; y; y = y->ParentObject())
            if (x == y) return x;
    return nullptr;
}

bool Contains(const std::vector<Ref<GameObject>>& list, GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.Get() == go; });
}

/// The order hits are reported in: what is drawn on top comes first.
bool HitAbove(const RaycastResult& a, const RaycastResult& b) {
    // Cameras matter only between hits of different raycasters. With two cameras the greater depth
    // wins; equal depths fall through to the sorting order.
    if (a.module != b.module && a.module && b.module) {
        Camera* ca = a.module->EventCamera();
        Camera* cb = b.module->EventCamera();
        // Overlays are drawn over every camera.
        if (!ca && cb) return true;
        if (ca && !cb) return false;
        if (ca && cb && ca != cb && ca->Depth() != cb->Depth()) return ca->Depth() > cb->Depth();
    }
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depth is compared only within one canvas. Across canvases the nearer hit wins, then the
    // higher canvas index.
    if (a.canvasIndex == b.canvasIndex) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.canvasIndex > b.canvasIndex;
}
}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() { std::erase(Registry(), this); }

EventSystem* EventSystem::Current() { return Registry().empty() ? nullptr : Registry().back(); }

GameObject* BaseEventData::SelectedObject() const { return _eventSystem ? _eventSystem->CurrentSelectedGameObject() : nullptr; }

// Uses the raycast stored at press time, so the answer does not follow the finger as it moves to
// another canvas; EnterEventCamera uses the current raycast and does.
Camera* PointerEventData::PressEventCamera() const { return _pressRaycast.module && _pressRaycast.IsValid() ? _pressRaycast.module->EventCamera() : nullptr; }
Camera* PointerEventData::EnterEventCamera() const {
    return _currentRaycast.module && _currentRaycast.IsValid() ? _currentRaycast.module->EventCamera() : nullptr;
}

// The previous object moves to _lastPress. Clearing the press on release therefore leaves the
// released object there, which is what ProcessPress compares for multi-clicks. Setting the same
// object again returns early and keeps _lastPress.
void PointerEventData::SetPointerPress(GameObject* go) {
    if (_pointerPress.Get() == go) return;
    _lastPress = _pointerPress;
    _pointerPress.Reset(go);
}

// Not re-entrant: a select or deselect handler that calls this gets an error and the selection
// stays as it was going to be. During OnDeselect the old object is still the selected one; during
// OnSelect the new one already is.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (_selecting) {
        Debug::LogError("Attempting to select " + (go ? go->Name() : std::string("nothing")) + " while already selecting an object.");
        return;
    }
    if (_selected.Get() == go) return;
    _selecting = true;
    BaseEventData data(this);
    ExecuteEvents::Execute<IDeselectHandler>(_selected.Get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
    _selected.Reset(go);
    ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    _selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // By index: a raycaster never adds or removes raycasters while it tests a point.
    const auto& raycasters = GraphicRaycaster::ActiveRaycasters();
    for (std::size_t i = 0; i < raycasters.size(); ++i)
        if (GraphicRaycaster* r = raycasters[i]; r->IsActive()) r->Raycast(eventData, results);
    // Insertion sort: stable like std::stable_sort, without its scratch buffer (a touch is tested
    // every frame it is down; the hits are a handful).
    for (std::size_t i = 1; i < results.size(); ++i)
        for (std::size_t j = i; j > 0 && HitAbove(results[j], results[j - 1]); --j) std::swap(results[j], results[j - 1]);
    // Written after the sort, so index 0 is the topmost hit.
    for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& [id, d] : _pointers)
        if ((pointerId < 0 || id == pointerId) && d->PointerCurrentRaycast().IsValid()) return true;
    return false;
}

PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : it->second.get();
}

// Creates the record on first use. Records stay in the map after the finger lifts, because the
// click time, click count and last press must survive until the next press. Map nodes do not move,
// so the reference holds while other fingers are added.
PointerEventData& EventSystem::Pointer(int id) {
    auto& slot = _pointers[id];
    if (!slot) {
        slot = std::make_unique<PointerEventData>(this);
        slot->SetPointerId(id);
    }
    return *slot;
}

void EventSystem::Process() {
    if (!IsActiveAndEnabled() || Current() != this) return;
    // Runs ahead of the raycasts below, so the touches are tested after this frame's layout
    // update.
    Canvas::UpdateCanvasLayout();

    if (GameObject* selected = _selected.Get()) {
        BaseEventData data(this);
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }

    // Kept between frames (a held finger is processed every frame). A copy of the touches: a
    // handler may feed input.
    std::vector<int>& seen = _seenScratch;
    std::vector<RaycastResult>& hits = _hitsScratch;
    std::vector<Touch>& touches = _touchesScratch;
    seen.clear();
    touches.assign(Input::Touches().begin(), Input::Touches().end());
    for (const Touch& t : touches) {
        if (!IsActiveAndEnabled()) return;  // a handler switched the event system off
        seen.push_back(t.fingerId);
        PointerEventData& d = Pointer(t.fingerId);
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A finger that went down while input was off is ignored until it lifts.
        if (!pressed && !d.IsPressed()) continue;
        d.Reset();
        // The delta must be taken before SetPosition overwrites the old position. From (100, 200)
        // to (104, 197) it is (4, -3); a new press starts at zero rather than measuring from where
        // the finger last lifted.
        d.SetDelta(pressed ? Vector2(0, 0) : t.position - d.Position());
        d.SetPosition(t.position);
        RaycastAll(d, hits);
        d.SetPointerCurrentRaycast(hits.empty() ? RaycastResult{} : hits.front());
        ProcessPress(d, pressed, released);
        // ReleasePointer has already sent the exits for a lifted finger; a move here would enter
        // the objects again.
        if (!released) {
            ProcessMove(d);
            ProcessDrag(d);
        }
    }
    // A finger the input layer forgot (reset, lost focus) is released without a click.
    for (auto& [id, d] : _pointers)
        if (d->IsPressed() && std::find(seen.begin(), seen.end(), id) == seen.end()) ReleasePointer(*d, false);
}

// Handles the down and up edges of a touch. Both may be set up from one record, and the release
// part relies on the press fields stored here.
void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released) {
    GameObject* over = d.PointerCurrentRaycast().GameObjectPtr();
    if (pressed) {
        d.SetPressed(true);
        d.SetEligibleForClick(true);
        d.SetDelta({0, 0});
        d.SetDragging(false);
        d.SetUseDragThreshold(true);
        d.SetPressPosition(d.Position());
        d.SetPointerPressRaycast(d.PointerCurrentRaycast());
        // Comes before pointer-down, so an object that selects itself in OnPointerDown is not
        // deselected again by the same press.
        DeselectIfSelectionChanged(over);
        if (d.PointerEnter() != over) HandlePointerExitAndEnter(d, over);

        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // With no pointer-down handler, the nearest click handler becomes the pressed object, so a
        // click can still follow the release.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::UnscaledElapsed();
        // Must be tested before SetPointerPress, which overwrites LastPress. Presses on one object
        // at 1.00 s and 1.25 s count 1 then 2; a third at 1.60 s is 0.35 s later and starts again
        // at 1.
        if (newPressed && newPressed == d.LastPress() && now - d.ClickTime() < MultiClickSeconds)
            d.SetClickCount(d.ClickCount() + 1);
        else
            d.SetClickCount(1);
        d.SetClickTime(now);
        d.SetPointerPress(newPressed);
        d.SetRawPointerPress(over);

        // The drag target is looked up separately and may be an ancestor of the pressed object,
        // such as a list around a button. It is only a candidate until ProcessDrag sees enough
        // movement.
        GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        d.SetPointerDrag(drag);
        if (drag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (released) ReleasePointer(d, true);
}

// Ends a press in a fixed order: pointer-up, then click or drop, end-drag, and finally the exits.
// With sendClick false neither click nor drop is sent.
void EventSystem::ReleasePointer(PointerEventData& d, bool sendClick) {
    GameObject* over = d.PointerCurrentRaycast().GameObjectPtr();
    GameObject* press = d.PointerPress();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Read again because the pointer-up handler may have destroyed or changed the pressed object.
    press = d.PointerPress();
    // The click needs the nearest click handler under the finger to be the pressed object itself.
    // Drop is the alternative, so a release that clicks does not also drop.
    if (sendClick && press && press == clickHandler && d.EligibleForClick())
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    else if (sendClick && d.PointerDrag() && d.Dragging())
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    d.SetEligibleForClick(false);
    d.SetPointerPress(nullptr);
    d.SetRawPointerPress(nullptr);
    // Sent before the drag fields are cleared, so OnEndDrag still sees Dragging() as true and the
    // dragged object in the record.
    if (d.PointerDrag() && d.Dragging()) ExecuteEvents::Execute<IEndDragHandler>(d.PointerDrag(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.SetDragging(false);
    d.SetPointerDrag(nullptr);
    HandlePointerExitAndEnter(d, nullptr);
    d.SetPressed(false);
}

void EventSystem::ProcessMove(PointerEventData& d) { HandlePointerExitAndEnter(d, d.PointerCurrentRaycast().GameObjectPtr()); }

void EventSystem::ProcessDrag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.PointerDrag()) return;
    if (!d.Dragging()) {
        const Vector2 moved = d.Position() - d.PressPosition();
        const float threshold = static_cast<float>(std::max(_pixelDragThreshold, 0));
        // Compares squared lengths to avoid a root. With a threshold of 10, a move of (6, 8) gives
        // 100 and starts the drag; (6, 7) gives 85 and does not.
        if (!d.UseDragThreshold() || glm::dot(moved, moved) >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(d.PointerDrag(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            // Set after OnBeginDrag, which therefore still sees Dragging() as false. The first
            // OnDrag follows in the same call.
            d.SetDragging(true);
        }
    }
    if (!d.Dragging()) return;
    // A drag handler other than the pressed object takes the press away: no click follows.
    if (d.PointerPress() && d.PointerPress() != d.PointerDrag()) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.PointerPress(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.SetEligibleForClick(false);
        d.SetPointerPress(nullptr);
        d.SetRawPointerPress(nullptr);
    }
    ExecuteEvents::Execute<IDragHandler>(d.PointerDrag(), [&](IDragHandler& h) { h.OnDrag(d); });
}

// Moves the hover from the old object to `newEnter`, sending exits from the old object upwards and
// then enters from the new one upwards. Ancestors shared by both get neither: going from one
// button to its sibling leaves their panel hovered. A null `newEnter` exits everything.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    auto& hovered = d.Hovered();
    if (!newEnter || !d.PointerEnter()) {
        // Iterates over a copy, since an exit handler that switches the event system off gets back
        // here through ReleaseAllPointers and clears the list.
        auto list = hovered;
        for (auto& h : list) ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        hovered.clear();
        if (!newEnter) {
            d.SetPointerEnter(nullptr);
            return;
        }
    }
    if (d.PointerEnter() == newEnter) return;
    GameObject* common = FindCommonRoot(d.PointerEnter(), newEnter);
    for (GameObject* go = d.PointerEnter(); go && go != common; go = go->ParentObject()) {
        ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        // Also drops references to objects destroyed in the meantime.
        std::erase_if(hovered, [&](const Ref<GameObject>& r) { return r.Get() == go || !r; });
    }
    d.SetPointerEnter(newEnter);
    for (GameObject* go = newEnter; go && go != common; go = go->ParentObject()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        if (!Contains(hovered, go)) hovered.emplace_back(go);
    }
}

// Keeps the selection only when the press lands on the selected object or on a child whose nearest
// select handler it is. Pressing empty space finds no handler and so deselects.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOver) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    if (selectHandler != _selected.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::ReleaseAllPointers() {
    for (auto& [id, d] : _pointers)
        if (d->IsPressed()) ReleasePointer(*d, false);
}

void EventSystem::Start() {
    if (GameObject* first = _firstSelected.Get()) SetSelectedGameObject(first);
}

// Erasing first prevents a duplicate entry; pushing to the back makes this the current system.
void EventSystem::OnEnable() {
    std::erase(Registry(), this);
    Registry().push_back(this);
}

void EventSystem::OnDisable() {
    ReleaseAllPointers();
    // Skipped when a select or deselect handler caused the disabling, because
    // SetSelectedGameObject would only log an error then.
    if (_selected && !_selecting) SetSelectedGameObject(nullptr);
    std::erase(Registry(), this);
}

void EventSystem::Fields(FieldVisitor& v) {
    UIBehaviour::Fields(v);
    v("_pixelDragThreshold", _pixelDragThreshold);
    v("_firstSelected", _firstSelected);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::EventSystem)
