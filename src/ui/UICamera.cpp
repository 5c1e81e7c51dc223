/*
 * Ties an orthographic camera's size to the screen height from Awake until OnDestroy, through one
 * subscription to the size event.
 */
#include "ui/UICamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace NimbusTools {

void UICamera::Fields(Engine::FieldVisitor& v) {
    Singleton<UICamera>::Fields(v);
    v("_camera", _camera);
}

void UICamera::Reset() { _camera = Engine::Ref<Engine::Camera>(GetComponent<Engine::Camera>()); }

void UICamera::Awake() {
    if (!_camera) Reset();
    // The event reports later changes only, so the starting size is applied here.
    FitToScreen(Engine::Screen::Width(), Engine::Screen::Height());
    _sizeToken = Engine::Screen::SizeChanged().Subscribe([this](int w, int h) { FitToScreen(w, h); });
}

void UICamera::OnDestroy() {
    // The handler captures this and must not outlive the component.
    if (_sizeToken) Engine::Screen::SizeChanged().Unsubscribe(_sizeToken);
    _sizeToken = 0;
}

void UICamera::FitToScreen(int, int height) {
    // A height of 1920 gives a size of 960; the width plays no part.
    if (Engine::Camera* cam = _camera.Get()) cam->SetOrthographicSize(static_cast<float>(height) * 0.5f);
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::UICamera)
ENGINE_COMPONENT(NimbusTools::UiCamera)
