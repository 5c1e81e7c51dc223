#pragma once
// Builders for UI tests: a camera, a canvas over the whole screen, rects and images at exact
// places, and a handler that records the pointer events it receives.
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

namespace UITest {

using namespace Engine;

/// An orthographic camera at the origin looking along +Z, one world unit per pixel.
Camera* MakeCamera(const std::string& name = "UICamera", float depth = 0);

/// A root canvas covering the screen (through `camera` when given, else an overlay), with a
/// raycaster. Its rect is sized at once.
Canvas* MakeCanvas(const std::string& name, int sortingOrder, Camera* camera = nullptr, float planeDistance = 100);

/// A child rect with point anchors at `anchor`, its pivot in the middle.
RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchoredPosition, Vector2 size, Vector2 anchor = {0.5f, 0.5f});

/// A child image of `size` centred `center` units from its parent's lower-left corner (screen
/// pixels, for a canvas with scale factor 1).
Image* MakeImage(const std::string& name, Transform* parent, Vector2 center, Vector2 size);

/// The event system object (one per test world).
EventSystem* MakeEventSystem();

/// Records the pointer events it gets as "down", "up", "click", "begin", "drag", "end", "enter", "exit".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> events;
    PointerEventData* lastData = nullptr;
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("end", e); }
    int Count(const std::string& kind) const;
    /// The events with consecutive drags collapsed into one "drag".
    std::string Summary() const;

private:
    void Add(const char* kind, PointerEventData& e) {
        events.emplace_back(kind);
        lastData = &e;
    }
};

/// Only clicks (no drag handler), so drags started on it go to whatever is above.
class ClickRecorder : public Behaviour, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

}  // namespace UITest
