#pragma once
// Canvas: the root of a piece of UI. Everything below it with a Graphic is drawn by the canvas,
// in hierarchy order (later siblings on top), and takes touches through its GraphicRaycaster.
//
// A root canvas sizes its RectTransform to the area it covers (the screen, or its camera's
// viewport) divided by its scale factor, so children anchored to it follow the screen:
//   ScreenSpaceOverlay  drawn over everything by the last camera, in screen pixels
//   ScreenSpaceCamera   a plane `PlaneDistance` in front of `WorldCamera`, facing it, drawn by that
//                       camera (sorted with its other transparent items); without a camera it
//                       behaves as an overlay
//   WorldSpace          an ordinary object in the world, drawn by every camera that sees its layer
// Canvases draw in ascending `SortingOrder`; a nested canvas with `OverrideSorting` draws its part
// of the tree at its own order, otherwise it draws as part of its parent canvas. A CanvasScaler on
// the root sets the scale factor from a reference resolution.
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Rect.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
ENGINE_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas : public UIBehaviour {
public:
    Canvas();
    ~Canvas() override;

    /// How the canvas is placed and drawn (see above).
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    /// The camera a screen-space canvas renders through (and takes touches through).
    Camera* WorldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera);
    /// Distance of the canvas plane in front of its camera (ScreenSpaceCamera).
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance);
    /// Higher orders draw later, on top, and take touches first.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    /// A nested canvas with this set draws at its own sorting order.
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value);
    /// Canvas units per screen pixel divisor: a root canvas is (pixels / ScaleFactor) units wide.
    /// Nested canvases report their root's.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);
    /// Sprite pixels per canvas unit at a scale factor of 1 (sprites of other densities scale).
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { _referencePixelsPerUnit = v; }

    /// No enabled canvas above it.
    bool IsRootCanvas() const;
    /// The topmost enabled canvas of its tree (itself when root).
    Canvas* RootCanvas() const;
    /// The order its graphics draw at: its own when root or overriding, else its parent canvas's.
    int RenderOrder() const;
    /// The mode it really draws in: ScreenSpaceCamera without a camera draws as an overlay.
    RenderMode EffectiveRenderMode() const;
    /// The camera touches are tested through: none for overlays, the main camera for a world
    /// canvas without one.
    Camera* EventCamera() const;
    /// The screen pixels a root screen-space canvas covers.
    Rect PixelRect() const;

    /// Enabled canvases in active objects, in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();
    /// Brings every canvas up to date now: placement and size, layout, graphics' meshes.
    static void ForceUpdateCanvases();
    /// Placement and layout only (what touches need).
    static void UpdateCanvasLayout();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    /// Sizes and places a root screen-space canvas for this frame.
    void UpdatePlacement();

private:
    void NotifyHierarchy();

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
};

}  // namespace Engine
