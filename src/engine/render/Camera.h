#pragma once
// Camera: draws the renderers of the layers in its culling mask, from its transform (looking
// along +Z), into a normalised viewport of the screen. Cameras draw in ascending Depth() order;
// each clears as its ClearFlags say. Screen points are pixels from the lower-left corner; their z
// is the distance in world units in front of the camera.
//
//   Camera* cam = Camera::Main();                     // first enabled camera tagged "MainCamera"
//   Vector3 p = cam->WorldToScreenPoint(target);      // p.z < 0: behind the camera
//   Ray r = cam->ScreenPointToRay({x, y, 0});
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Rect.h"
#include "engine/render/Bounds.h"
#include "engine/render/Ray.h"
#include "engine/render/Shader.h"

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
ENGINE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

/// The six planes of a view volume (inward normals: n.p + d >= 0 inside).
struct Frustum {
    Vector4 planes[6];
    /// Whether any part of the box may be inside.
    bool Intersects(const Bounds& b) const;
    /// The volume a projection x view matrix maps into clip space.
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    /// The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* Main();
    /// Enabled cameras in active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> AllCameras();
    /// The same into `out` (its storage reused: no allocation once it is big enough).
    static void AllCameras(std::vector<Camera*>& out);
    static int AllCamerasCount();

    // ---- projection ----
    /// Vertical field of view in degrees (perspective).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float d) { _nearClipPlane = d; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float d) { _farClipPlane = d; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool ortho) { _orthographic = ortho; }
    /// Half the view's height in world units (orthographic).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    /// Width over height: the pixel rectangle's unless set.
    float Aspect() const;
    void SetAspect(float aspect) { _aspectOverride = aspect; }
    void ResetAspect() { _aspectOverride.reset(); }

    // ---- what and where it draws ----
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    /// Bit n set: objects on layer n are drawn.
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    const Color& BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
    /// Normalised viewport (0..1 of the screen).
    const Rect& GetRect() const { return _rect; }
    void SetRect(const Rect& r) { _rect = r; }
    /// The viewport in screen pixels.
    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }

    // ---- replacement shader ----
    /// Draws every renderer with `shader` (and the renderer's material values). The tag is kept for
    /// reference; our shaders carry no tags, so an empty or any tag replaces everything.
    void SetReplacementShader(Shader* shader, std::string replacementTag);
    void ResetReplacementShader();
    Shader* ReplacementShader() const { return _replacementShader.Get(); }
    const std::string& ReplacementTag() const { return _replacementTag; }

    // ---- matrices and conversions ----
    /// World to camera space (camera space looks down -Z, as OpenGL's).
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    Frustum GetFrustum() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    /// The ray from the near plane through a screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    /// Conversions between vertical and horizontal field of view (degrees) for an aspect.
    static float VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect);
    static float HorizontalToVerticalFieldOfView(float horizontalDegrees, float aspect);

    /// Raised after the camera drew a frame.
    Event<>& PostRender() { return _postRender; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    std::int64_t CreationOrder() const { return _creationOrder; }

private:
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _depth = 0.0f;
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    Rect _rect{0, 0, 1, 1};
    std::optional<float> _aspectOverride;
    Ref<Shader> _replacementShader;
    std::string _replacementTag;
    Event<> _postRender;
    std::int64_t _creationOrder = 0;
    bool _registered = false;
};

}  // namespace Engine
