/*
 * Fits the camera to the screen on waking and again at each size change. Apply does the work: it
 * remembers the scene's field of view once, picks the fitted or the remembered one by aspect, then
 * sets the orthographic size, raising events for its changes. The horizontal angle it fits to
 * comes from the fields or from RecalculateHorizontalFov.
 */
#include "gameplay/GameCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace NimbusTools {

using namespace Engine;

void GameCamera::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_camera", _camera);
    v("_referenceWidth", _referenceWidth);
    v("_referenceHeight", _referenceHeight);
    v("_horizontalFov", _horizontalFov);
    v("_orthographicSize", _orthographicSize);
}

float GameCamera::CalculateVerticalFov(float hFov, float aspect) {
    return 2.0f * std::atan(std::tan(hFov * Mathf::Deg2Rad / 2) / aspect) * Mathf::Rad2Deg;
}

float GameCamera::CalculateHorizontalFov(float vFov, float aspect) {
    return 2.0f * std::atan(std::tan(vFov * Mathf::Deg2Rad / 2) * aspect) * Mathf::Rad2Deg;
}

float GameCamera::CalculateOrthographicSize(float baseSize) const {
    const float w = float(std::max(1, Screen::Width())), h = float(std::max(1, Screen::Height()));
    // With a 1080 / 1920 reference and a base of 960, a 1536x2048 screen gives 0.5625 * 960 * 2048
    // / 1536 = 720, while 1080x2400 gives 1200 and stays at 960.
    return std::min(baseSize, ReferenceScreenAspect() * baseSize * h / w);
}

void GameCamera::RecalculateHorizontalFov() {
    if (Camera* cam = _camera.Get()) _horizontalFov = CalculateHorizontalFov(cam->FieldOfView(), cam->Aspect());
}

void GameCamera::Apply() {
    Camera* cam = _camera.Get();
    if (!cam) return;
    const float w = float(std::max(1, Screen::Width())), h = float(std::max(1, Screen::Height()));
    // Negative means not recorded yet. This has to precede the first SetFieldOfView, or a fitted
    // angle would be stored as the scene's.
    if (_sceneFov < 0) _sceneFov = cam->FieldOfView();
    if (w / h <= ReferenceScreenAspect()) {
        // The default 35.98 degrees gives about 60 at aspect 0.5625 and about 71.6 at 0.45.
        float v = CalculateVerticalFov(_horizontalFov, cam->Aspect());
        cam->SetFieldOfView(v);
        FovChanged.Invoke(v);
    } else if (cam->FieldOfView() != _sceneFov) {
        // Wider than the reference again: back to the scene's own view.
        cam->SetFieldOfView(_sceneFov);
        FovChanged.Invoke(_sceneFov);
    }
    float size = CalculateOrthographicSize(_orthographicSize);
    cam->SetOrthographicSize(size);
    OrthographicSizeChanged.Invoke(size);
}

void GameCamera::Awake() {
    if (!_camera) _camera.Reset(GetComponent<Camera>());
    Apply();
    // A resized window (or a rotated phone) gets the fit again.
    _sizeToken = Screen::SizeChanged().Subscribe([self = Ref<GameCamera>(this)](int, int) {
        if (GameCamera* c = self.Get()) c->Apply();
    });
}

void GameCamera::OnDestroy() { Screen::SizeChanged().Unsubscribe(_sizeToken); }

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::GameCamera)
