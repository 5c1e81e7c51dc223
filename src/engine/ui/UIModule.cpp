#include "engine/ui/UIModule.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {
/// Overlays sit just behind the near plane's depth, in front of anything a camera draws.
constexpr float OverlayDepthNdc = -0.999f;
/// UI items draw after the renderers' items when everything else ties.
constexpr std::uint64_t SequenceBase = std::uint64_t(1) << 40;

/// Maps screen pixels of an overlay canvas into what the camera's view and projection expect.
Matrix4x4 OverlayMatrix(const Camera& camera) {
    const Rect pr = camera.PixelRect();
    const float w = std::max(pr.width, 1.0f), h = std::max(pr.height, 1.0f);
    Matrix4x4 pixelToNdc(1.0f);
    pixelToNdc[0][0] = 2.0f / w;
    pixelToNdc[1][1] = 2.0f / h;
    pixelToNdc[2][2] = 0.0f;
    pixelToNdc[3] = Vector4(-1.0f - 2.0f * pr.x / w, -1.0f - 2.0f * pr.y / h, OverlayDepthNdc, 1.0f);
    return glm::inverse(camera.ProjectionMatrix() * camera.WorldToCameraMatrix()) * pixelToNdc;
}
}  // namespace

void UIModule::Startup(const RuntimeOptions&) { RenderPipeline::AddSource(this); }

void UIModule::AfterUpdate(float deltaTime, float unscaledDeltaTime) {
    Graphic::TickCrossFades(deltaTime, unscaledDeltaTime);
    if (EventSystem* es = EventSystem::Current())
        es->Process();
    else
        Canvas::UpdateCanvasLayout();
}

void UIModule::Render() { Canvas::ForceUpdateCanvases(); }

void UIModule::Shutdown() { RenderPipeline::RemoveSource(this); }

void UIModule::CollectDrawItems(const Camera& camera, std::vector<DrawItem>& out) { CollectCanvasItems(camera, out); }

void UIModule::CollectCanvasItems(const Camera& camera, std::vector<DrawItem>& out) {
    // Captures may come between frames: make sure what is drawn is current.
    Canvas::ForceUpdateCanvases();
    const auto cameras = Camera::AllCameras();
    const bool lastCamera = !cameras.empty() && cameras.back() == &camera;
    bool overlayReady = false;
    Matrix4x4 overlay(1.0f);
    std::uint64_t sequence = SequenceBase;
    std::vector<detail::GraphicEntry> entries;
    const auto canvases = Canvas::ActiveCanvases();
    for (Canvas* canvas : canvases) {
        if (!canvas->IsRootCanvas()) continue;
        GameObject* go = canvas->GetGameObject();
        const RenderMode mode = canvas->EffectiveRenderMode();
        bool draws = false;
        int queue = RenderQueue::Transparent;
        if (mode == RenderMode::ScreenSpaceOverlay) {
            draws = lastCamera;
            queue = RenderQueue::Overlay;
        } else if (mode == RenderMode::ScreenSpaceCamera) {
            draws = canvas->WorldCamera() == &camera && RenderPipeline::InCullingMask(camera, go->Layer());
        } else {
            draws = RenderPipeline::InCullingMask(camera, go->Layer());
        }
        if (!draws) continue;
        if (mode == RenderMode::ScreenSpaceOverlay && !overlayReady) {
            overlay = OverlayMatrix(camera);
            overlayReady = true;
        }
        const float distance = detail::CanvasWalk::SortDistance(*canvas, &camera);
        entries.clear();
        detail::CanvasWalk::Walk(*canvas, entries);
        for (const auto& e : entries) {
            Graphic* g = e.graphic;
            const Mesh* mesh = g->GetMesh();
            if (!mesh || mesh->VertexCount() == 0 || mesh->GetTriangles(0).empty()) continue;
            const Color cr = g->CanvasRendererColor();
            const float alpha = e.groupAlpha * cr.a;
            if (alpha <= 0.0f) continue;
            DrawItem item;
            item.mesh = mesh;
            item.submesh = 0;
            item.material = g->MaterialForRendering();
            if (!item.material) continue;
            item.mainTexture = g->MainTexture();
            item.tint = Color{cr.r, cr.g, cr.b, alpha};
            const Matrix4x4& world = g->GetTransform()->LocalToWorldMatrix();
            item.model = mode == RenderMode::ScreenSpaceOverlay ? overlay * world : world;
            item.queue = queue;
            item.sortingOrder = e.sortingOrder;
            item.distance = distance;
            item.sequence = sequence++;
            out.push_back(item);
        }
    }
}

}  // namespace Engine

ENGINE_MODULE(Engine::UIModule)
