#pragma once
// RectTransformUtility: screen points against UI rects. `camera` is the canvas's event camera:
// nullptr for overlay canvases, whose world space is screen pixels.
//
//   Vector2 local;
//   if (RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.Position(), cam, local))
//       stick->SetAnchoredPosition(local);
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace Engine {

class RectTransform;

class RectTransformUtility {
public:
    /// Whether the screen point, seen through the camera, falls inside the rect.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
    /// Where the screen point's ray meets the rect's plane, in world space; false when it runs
    /// parallel to the plane or meets it behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& worldPoint);
    /// The same point in the rect's local space (relative to its pivot).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector2& localPoint);
    /// The screen position of a world point through the camera (overlay: the point itself).
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    /// The ray through a screen point: from the camera, or straight into the screen without one.
    static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
    /// Where a ray meets the rect's plane, in the rect's local space; with `inFrontOnly`, hits behind
    /// the ray's origin do not count. (One ray tested against many rects: the raycaster.)
    static bool RayToLocalPointInRectangle(const RectTransform& rect, const Ray& ray, bool inFrontOnly, Vector2& localPoint);
};

}  // namespace Engine
