/*
 * Builds the objects that the UI tests place at exact positions, and condenses the pointer events
 * they record. A camera comes first if the canvas is to use one, then the canvas, whose transform
 * is the parent for rects and images. MakeImage goes through MakeRect and differs in measuring
 * from the parent's lower-left corner.
 */
#include "UITestScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace UITest {

Camera* MakeCamera(const std::string& name, float depth) {
    auto* go = GameObject::Create(name);
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // The orthographic size is half the visible height, so a screen 720 high gets 360 and one unit
    // covers one pixel. It is read once: a later change of the screen size does not reach this
    // camera.
    cam->SetOrthographicSize(Screen::Height() * 0.5f);
    cam->SetNearClipPlane(0.3f);
    cam->SetFarClipPlane(1000.0f);
    cam->SetDepth(depth);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::Black());
    return cam;
}

Canvas* MakeCanvas(const std::string& name, int sortingOrder, Camera* camera, float planeDistance) {
    auto* go = RectTransform::CreateUIObject(name);
    go->SetLayer(5);
    auto* canvas = go->AddComponent<Canvas>();
    if (camera) {
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
        canvas->SetPlaneDistance(planeDistance);
    }
    canvas->SetSortingOrder(sortingOrder);
    go->AddComponent<GraphicRaycaster>();
    // Sizes the canvas now, so children can be laid out before the first frame. It comes after the
    // camera and plane distance are set, because the placement depends on them.
    canvas->UpdatePlacement();
    return canvas;
}

RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchoredPosition, Vector2 size, Vector2 anchor) {
    auto* go = RectTransform::CreateUIObject(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->SetAnchorMin(anchor);
    // Equal anchors span nothing, so the size delta is the rect's actual size.
    rt->SetAnchorMax(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

Image* MakeImage(const std::string& name, Transform* parent, Vector2 center, Vector2 size) {
    auto* rt = MakeRect(name, parent, center, size, {0, 0});
    return rt->GetGameObject()->AddComponent<Image>();
}

EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

int Recorder::Count(const std::string& kind) const { return static_cast<int>(std::count(events.begin(), events.end(), kind)); }

std::string Recorder::Summary() const {
    std::string out;
    std::string last;
    for (const auto& e : events) {
        // Only neighbouring drags merge: "down begin drag drag end" gives "down begin drag end",
        // while drags with another event between them are both kept.
        if (e == "drag" && last == "drag") continue;
        if (!out.empty()) out += " ";
        out += e;
        last = e;
    }
    return out;
}

}  // namespace UITest
