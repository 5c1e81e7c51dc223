#pragma once
// GraphicRaycaster: lets the graphics of its canvas take touches. It covers the graphics below its
// canvas down to the next canvas that has a raycaster of its own; switching it off makes that
// whole part of the UI ignore touches (a screen's input switch).
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
public:
    GraphicRaycaster();
    ~GraphicRaycaster() override;

    /// The canvas on the same object.
    Canvas* GetCanvas() const;
    /// The camera touches are tested through (nullptr for overlay canvases).
    Camera* EventCamera() const;

    /// Appends the hits of the pointer on the graphics this raycaster covers (unsorted).
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    /// Enabled raycasters in active objects.
    static const std::vector<GraphicRaycaster*>& ActiveRaycasters();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
