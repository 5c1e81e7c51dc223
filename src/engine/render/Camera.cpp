/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * World points pass through the view and projection matrices to viewport coordinates (0 to 1),
 * then through the pixel rectangle to the screen; the reverse path undoes these steps. In both
 * directions z carries the distance in front of the camera. Culling planes come from the same two
 * matrices.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
// Allocated once and never deleted, so a camera destroyed during process exit can still remove
// itself.
std::vector<Camera*>& Registered() {
    static auto* list = new std::vector<Camera*>();
    return *list;
}
std::int64_t g_nextCreation = 0;
}  // namespace

Camera::Camera() : _creationOrder(++g_nextCreation) {}

Camera::~Camera() {
    // Without this the list would keep a pointer to a destroyed camera.
    if (_registered) OnDisable();
}

void Camera::OnEnable() {
    if (_registered) return;
    Registered().push_back(this);
    _registered = true;
}

void Camera::OnDisable() {
    if (!_registered) return;
    std::erase(Registered(), this);
    _registered = false;
}

// Picks the enabled camera tagged MainCamera with the lowest depth; of two at equal depth, the one
// created first wins, whatever order they were enabled in.
Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Registered())
        if (c->CompareTag("MainCamera") && (!best || c->_depth < best->_depth ||
                                            (c->_depth == best->_depth && c->_creationOrder < best->_creationOrder)))
            best = c;
    return best;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

// Fills a snapshot, so cameras may be enabled or disabled while the caller walks it. Passing the
// same vector again reuses its storage.
void Camera::AllCameras(std::vector<Camera*>& out) {
    out.assign(Registered().begin(), Registered().end());
    // Depth, then creation: a total order, so an unstable sort (which needs no buffer) is exact.
    std::sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->_depth != b->_depth) return a->_depth < b->_depth;
        return a->_creationOrder < b->_creationOrder;
    });
}

int Camera::AllCamerasCount() { return static_cast<int>(Registered().size()); }

// At 0 or 180 degrees the tangent of the half angle would be zero or unbounded, which the
// projection cannot use.
void Camera::SetFieldOfView(float degrees) { _fieldOfView = Mathf::Clamp(degrees, 1e-5f, 179.0f); }

// Clamps the edges rather than the size: x = -0.5 with width 1 gives edges 0 and 0.5, so a screen
// 800 wide yields 0 to 400.
Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float x0 = Mathf::Clamp01(_rect.x), y0 = Mathf::Clamp01(_rect.y);
    float x1 = Mathf::Clamp01(_rect.x + _rect.width), y1 = Mathf::Clamp01(_rect.y + _rect.height);
    return Rect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::Aspect() const {
    if (_aspectOverride) return *_aspectOverride;
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetReplacementShader(Shader* shader, std::string replacementTag) {
    _replacementShader = Ref<Shader>(shader);
    _replacementTag = std::move(replacementTag);
}

void Camera::ResetReplacementShader() {
    _replacementShader = Ref<Shader>();
    _replacementTag.clear();
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    // Camera space looks down -Z, so flip z after the pose (scale of the transform is ignored).
    Transform* t = GetTransform();
    Matrix4x4 pose(1.0f);
    if (t) pose = glm::translate(Matrix4x4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    return pose * glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return glm::inverse(CameraToWorldMatrix()); }

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    // Near is kept above zero and far is raised when it does not exceed near, because the
    // projection divides by their difference.
    const float n = std::max(_nearClipPlane, 1e-5f);
    const float f = std::max(_farClipPlane, n + 1e-4f);
    if (_orthographic) {
        // A zero size would divide by zero; keep the smallest usable view instead.
        const float h = std::max(std::fabs(_orthographicSize), 1e-5f), w = h * aspect;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(_fieldOfView), aspect, n, f);
}

// r is the box's reach along the plane's normal. With normal (1,0,0), p.w = 1, centre x = -2 and
// extent 0.5, the sum is -2 + 1 + 0.5 = -0.5, so the box lies wholly outside. Passing all planes
// does not prove overlap: a box near a corner of the frustum can pass while outside it.
bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
        Vector3 n{p.x, p.y, p.z};
        float r = b.extents.x * std::fabs(n.x) + b.extents.y * std::fabs(n.y) + b.extents.z * std::fabs(n.z);
        if (glm::dot(n, b.center) + p.w + r < 0) return false;
    }
    return true;
}

Frustum Camera::GetFrustum() const { return Frustum::FromMatrix(ProjectionMatrix() * WorldToCameraMatrix()); }

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Matrices are indexed column first, so a row has to be gathered across the four columns.
    auto row = [&](int i) { return Vector4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    Frustum f;
    // A point is inside when -w <= x <= w in clip space; the left bound rearranges to row 3 + row
    // 0 >= 0 and the right one to row 3 - row 0 >= 0. Y and z follow alike.
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    f.planes[5] = row(3) - row(2);
    for (auto& p : f.planes) {
        // Unit normals turn the plane expression into a true distance.
        float len = glm::length(Vector3{p.x, p.y, p.z});
        if (len > 0) p /= len;
    }
    return f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix() * view;
    // In perspective w is zero for a point level with the eye; the tiny substitute avoids dividing
    // by zero.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Rebuilds the camera-space point at distance v.z. With a 90 degree field of view t is 1, so at
// distance 10 the right edge lies 10 * aspect from the axis.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float nx = v.x * 2 - 1, ny = v.y * 2 - 1, d = v.z;
    Vector3 view;
    if (_orthographic) {
        view = {nx * _orthographicSize * Aspect(), ny * _orthographicSize, -d};
    } else {
        float t = std::tan(glm::radians(_fieldOfView) * 0.5f);
        view = {nx * d * t * Aspect(), ny * d * t, -d};
    }
    return Vector3(CameraToWorldMatrix() * Vector4(view, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// Starts on the near plane. Orthographic rays all run along the camera's forward axis, while
// perspective rays point away from the eye through the near point.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, _nearClipPlane});
    if (_orthographic) {
        Transform* t = GetTransform();
        return Ray(nearPoint, t ? t->Forward() : Vectors::Forward);
    }
    Transform* t = GetTransform();
    Vector3 eye = t ? t->Position() : Vectors::Zero;
    return Ray(nearPoint, nearPoint - eye);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// The aspect scales the tangent of the half angle, not the angle: 90 degrees at aspect 2 gives
// about 126.9, not 180.
float Camera::VerticalToHorizontalFieldOfView(float v, float aspect) {
    return 2.0f * std::atan(std::tan(glm::radians(v) * 0.5f) * aspect) * Mathf::Rad2Deg;
}

float Camera::HorizontalToVerticalFieldOfView(float h, float aspect) {
    if (aspect == 0) return 0;
    return 2.0f * std::atan(std::tan(glm::radians(h) * 0.5f) / aspect) * Mathf::Rad2Deg;
}

void Camera::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_fieldOfView", _fieldOfView);
    v("_nearClipPlane", _nearClipPlane);
    v("_farClipPlane", _farClipPlane);
    v("_orthographic", _orthographic);
    v("_orthographicSize", _orthographicSize);
    v("_depth", _depth);
    v("_cullingMask", _cullingMask);
    v("_clearFlags", _clearFlags);
    v("_backgroundColor", _backgroundColor);
    v("_rect", _rect);
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::Camera)
