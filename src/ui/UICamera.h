#pragma once
// UICamera: marks the camera every screen canvas renders through; UICamera::Instance() finds it.
// It keeps its orthographic size at half the screen height in pixels, so one world unit of the UI
// camera is one screen pixel, also after the window is resized.
#include "engine/render/Camera.h"
#include "host/Singletons.h"

namespace NimbusTools {

class UICamera : public Singleton<UICamera> {
public:
    /// The camera of the UI (the one on this object unless the scene names another).
    Engine::Camera* Camera() const { return _camera.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    /// The editor's reset step: takes the camera on the same object.
    void Reset();

private:
    void FitToScreen(int width, int height);

    Engine::Ref<Engine::Camera> _camera;
    Engine::EventToken _sizeToken = 0;
};

/// Another name for the UI camera.
class UiCamera : public UICamera {};

}  // namespace NimbusTools
