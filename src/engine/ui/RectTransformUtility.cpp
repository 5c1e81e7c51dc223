/*
 * Answers where a screen point or ray meets a rect by intersecting a ray with the rect's plane.
 * The screen-point queries are layered: the containment test asks for the local point, which asks
 * for the world point, which builds the ray, and a miss at the bottom passes up as false. The ray
 * version is a separate route for callers that already hold a ray, and takes the plane from the
 * matrix instead of from the rotation. No state is kept between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera) return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    // Overlay canvases live in screen pixels at z = 0; look at them from in front.
    Ray r;
    r.origin = {screenPoint.x, screenPoint.y, -100.0f};
    r.direction = Vectors::Forward;
    return r;
}

bool RectTransformUtility::RayToLocalPointInRectangle(const RectTransform& rect, const Ray& ray, bool inFrontOnly, Vector2& localPoint) {
    localPoint = {0, 0};
    const Matrix4x4& m = rect.LocalToWorldMatrix();
    const Vector3 origin(m[3]);
    // The cross product of the rect's x and y axes is not normalised, but its length cancels out
    // in t. If either axis is scaled to zero the normal is zero too, so the parallel test below
    // returns before the matrix is inverted.
    const Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));
    const float denom = glm::dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-12f) return false;
    const float t = glm::dot(origin - ray.origin, normal) / denom;
    if (inFrontOnly && t < 0) return false;
    const Vector3 local = Vector3(glm::inverse(m) * Vector4(ray.origin + ray.direction * t, 1.0f));
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector3& worldPoint) {
    worldPoint = {0, 0, 0};
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Vector3 normal = rect.Rotation() * Vectors::Back;
    const Vector3 onPlane = rect.Position();
    const float denom = glm::dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-8f) return false;
    const float t = glm::dot(onPlane - ray.origin, normal) / denom;
    // Without a camera the ray's start at z = -100 is only a convention, so a negative t still
    // counts and an overlay rect at z = -150 can be hit.
    if (camera && t < 0) return false;
    worldPoint = ray.origin + ray.direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera, Vector2& localPoint) {
    localPoint = {0, 0};
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // Both the rect and the local point are relative to the pivot: a 100 by 100 rect with a
    // centred pivot accepts -50 to 50 on each axis.
    const Rect r = rect.GetRect();
    // Both edges count, so touches on the shared border of two rects are not lost.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

}  // namespace Engine
