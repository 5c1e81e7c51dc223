#pragma once
// CanvasWalk (internal): lists the graphics of a root canvas in drawing order, with what drawing
// and touches need to know about each: the canvas whose sorting order it draws at, the raycaster
// that takes its touches, and the alpha of the canvas groups above it. Drawing and the event
// system both use it, so what is on top on screen is what a touch reaches. It also gathers the
// rect masks above each graphic into one clip rect.
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace Engine {

class Camera;
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class GraphicRaycaster;
class RectMask2D;

namespace detail {

/// The UI components of one object. Kept by the components themselves (from Awake to OnDestroy),
/// so walking a UI tree looks objects up instead of testing every component's type.
struct UINode {
    /// The object's canvas, raycaster and canvas group (the first of each), or nullptr.
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    /// Its graphics, in the order they woke.
    std::vector<Graphic*> graphics;
};

class UINodes {
public:
    /// Registration, from the components' Awake and OnDestroy.
    static void AddCanvas(const GameObject* go, Canvas* c);
    static void RemoveCanvas(const GameObject* go, Canvas* c);
    static void AddRaycaster(const GameObject* go, GraphicRaycaster* r);
    static void RemoveRaycaster(const GameObject* go, GraphicRaycaster* r);
    static void AddGroup(const GameObject* go, CanvasGroup* g);
    static void RemoveGroup(const GameObject* go, CanvasGroup* g);
    static void AddMask(const GameObject* go, RectMask2D* m);
    static void RemoveMask(const GameObject* go, RectMask2D* m);
    static void AddGraphic(const GameObject* go, Graphic* g);
    static void RemoveGraphic(const GameObject* go, Graphic* g);
    /// The object's UI components, or nullptr when it has none.
    static const UINode* Find(const GameObject* go);
    /// The nearest enabled canvas on `go` or above it.
    static Canvas* NearestCanvas(const GameObject* go);
};

struct GraphicEntry {
    /// The graphic to draw or test.
    Graphic* graphic = nullptr;
    /// The canvas whose sorting order it draws at (the root, or the nearest override).
    Canvas* sortingCanvas = nullptr;
    /// The nearest enabled canvas above it.
    Canvas* canvas = nullptr;
    /// The raycaster of the nearest canvas with one (nullptr when that raycaster is off).
    GraphicRaycaster* raycaster = nullptr;
    /// The sorting order it draws at.
    int sortingOrder = 0;
    /// Position in drawing order over the whole root canvas.
    int depth = 0;
    /// Product of the canvas-group alphas above it.
    float groupAlpha = 1.0f;
    /// The overlap of the masks above (or on) it, in the root canvas's local plane, when there
    /// is one and the graphic is maskable. Empty (zero size) when the masks do not overlap.
    bool clipped = false;
    Rect clip;
    /// A mask's own graphic it asked to hide: touched but not drawn.
    bool hidden = false;
};

/// Where a 3D model inside a canvas falls in its drawing order.
struct ModelEntry {
    /// The model's object.
    const GameObject* object = nullptr;
    /// How many graphics of the root canvas draw before it.
    int depth = 0;
    /// The sorting order it draws at.
    int sortingOrder = 0;
};

class CanvasWalk {
public:
    /// The enabled graphics under an active root canvas, in drawing order (parents before
    /// children, siblings in order). Records each graphic's depth on it.
    static void Walk(Canvas& root, std::vector<GraphicEntry>& out);
    /// Places the objects of `models` that the walk reaches (active, not under a switched-off
    /// canvas) among the graphics of an active root canvas, in walking order.
    static void PlaceModels(Canvas& root, const std::unordered_set<const GameObject*>& models, std::vector<ModelEntry>& out);
    /// The screen pixels (lower-left origin) that a clip rect of `root` covers for `camera`, cut to
    /// the camera's viewport; `overlay` maps an overlay canvas's world into the camera's.
    static Rect ClipToScreen(const Canvas& root, const Rect& clip, const Camera& camera, const Matrix4x4& overlay);
    /// Whether a screen point lies inside an entry's clip (always, for an unclipped entry).
    static bool InsideClip(const GraphicEntry& entry, const Canvas& root, Vector2 screenPoint, const Camera* camera);
    /// How far a root canvas is from the camera for sorting: the plane distance of a camera
    /// canvas, the distance along the view of a world canvas, 0 for an overlay.
    static float SortDistance(const Canvas& root, const Camera* camera);
};

}  // namespace detail
}  // namespace Engine
