#pragma once
// GameCamera: fits a camera to the screen's shape. The game is laid out for a 1080x1920 portrait
// screen; on a narrower screen the vertical field of view grows so the same horizontal view stays
// in the picture, on a wider one the scene's field of view is kept. The orthographic size follows
// the same reference.
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "host/Singletons.h"

namespace NimbusTools {

class GameCamera : public Singleton<GameCamera> {
public:
    Engine::Camera* GetCamera() const { return _camera.Get(); }
    /// Reference width over reference height.
    float ReferenceScreenAspect() const { return _referenceWidth / _referenceHeight; }
    float HorizontalFov() const { return _horizontalFov; }

    /// 2 atan(tan(hFov / 2) / aspect), degrees.
    static float CalculateVerticalFov(float hFov, float aspect);
    /// 2 atan(tan(vFov / 2) * aspect), degrees.
    static float CalculateHorizontalFov(float vFov, float aspect);
    /// min(baseSize, reference aspect * baseSize * screen height / screen width).
    float CalculateOrthographicSize(float baseSize) const;
    /// Takes the horizontal field of view from the camera as it is now.
    void RecalculateHorizontalFov();
    /// Applies the field of view and the orthographic size for the current screen.
    void Apply();

    /// Raised with the new vertical field of view.
    Engine::Event<float> FovChanged;
    /// Raised with the new orthographic size.
    Engine::Event<float> OrthographicSizeChanged;

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Camera> _camera;
    float _referenceWidth = 1080;
    float _referenceHeight = 1920;
    float _horizontalFov = 35.9834f;
    float _orthographicSize = 960;
    Engine::EventToken _sizeToken = 0;
    float _sceneFov = -1;
};

}  // namespace NimbusTools
