/*
 * Feeds canvas graphics into the render pipeline as draw items and fits 3D models between them.
 * The module registers itself as a pipeline source at startup, advances fades and input or layout
 * after each update, and brings canvases up to date before drawing. For a given camera, collecting
 * walks the root canvases and emits an item per visible graphic; arranging then rewrites the items
 * of renderers under camera-plane canvases so they sort among those graphics. Both steps derive
 * sequence numbers from the same canvas list, so its order must not change between them.
 */
#include "engine/ui/UIModule.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {
/// Overlays sit just behind the near plane's depth, in front of anything a camera draws.
constexpr float OverlayDepthNdc = -0.999f;
/// UI items draw after the renderers' items when everything else ties. Each canvas numbers its
/// items from its place in the canvas list (high bits) and its hierarchy slot (low bits): graphic
/// n takes slot 2n+1, a model after n graphics slot 2n, so models fit between graphics.
constexpr std::uint64_t SequenceBase = std::uint64_t(1) << 62;
// Leaves 32 bits for slots: canvas 2, slot 7 becomes SequenceBase + 2 * 2^32 + 7, after every slot
// of canvas 1.
constexpr int CanvasShift = 32;

std::uint64_t CanvasSequence(std::size_t canvasIndex, std::uint64_t slot) {
    return SequenceBase + (std::uint64_t(canvasIndex) << CanvasShift) + slot;
}

/// Whether `root` is a canvas that `camera` draws on its plane (the canvases whose models it orders).
bool DrawsOnCameraPlane(const Canvas& root, const Camera& camera) {
    const GameObject* go = root.GetGameObject();
    return go && root.EffectiveRenderMode() == RenderMode::ScreenSpaceCamera && root.WorldCamera() == &camera &&
           RenderPipeline::InCullingMask(camera, go->Layer());
}

/// Maps screen pixels of an overlay canvas into what the camera's view and projection expect.
Matrix4x4 OverlayMatrix(const Camera& camera) {
    const Rect pr = camera.PixelRect();
    // The floor of 1 avoids dividing by zero for an empty pixel rect.
    const float w = std::max(pr.width, 1.0f), h = std::max(pr.height, 1.0f);
    Matrix4x4 pixelToNdc(1.0f);
    pixelToNdc[0][0] = 2.0f / w;
    pixelToNdc[1][1] = 2.0f / h;
    // Flattens the graphic's own z, so each overlay vertex gets the constant depth set in the
    // translation column.
    pixelToNdc[2][2] = 0.0f;
    // With pr.x = 100 and w = 800, pixel 100 maps to -1 and pixel 900 to 1.
    pixelToNdc[3] = Vector4(-1.0f - 2.0f * pr.x / w, -1.0f - 2.0f * pr.y / h, OverlayDepthNdc, 1.0f);
    // The inverse cancels the view and projection applied later at draw time, leaving plain NDC
    // positions.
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

// The pipeline was handed a raw pointer to this module, so it has to be withdrawn before the
// module goes away.
void UIModule::Shutdown() { RenderPipeline::RemoveSource(this); }

void UIModule::CollectDrawItems(const Camera& camera, std::vector<DrawItem>& out) { CollectCanvasItems(camera, out); }

void UIModule::ArrangeItems(const Camera& camera, std::span<DrawItem> items) { ArrangeCanvasModels(camera, items); }

void UIModule::CollectCanvasItems(const Camera& camera, std::vector<DrawItem>& out) {
    // Captures may come between frames: make sure what is drawn is current.
    Canvas::ForceUpdateCanvases();
    const auto cameras = Camera::AllCameras();
    // Overlays belong to no camera, so they are emitted just once, for the last camera in the
    // list; other cameras skip them.
    const bool lastCamera = !cameras.empty() && cameras.back() == &camera;
    bool overlayReady = false;
    Matrix4x4 overlay(1.0f);
    std::vector<detail::GraphicEntry> entries;
    const auto canvases = Canvas::ActiveCanvases();
    // The index also counts nested canvases, which are skipped below. ArrangeCanvasModels looks
    // roots up in the same list, so both get the same number.
    for (std::size_t canvasIndex = 0; canvasIndex < canvases.size(); ++canvasIndex) {
        Canvas* canvas = canvases[canvasIndex];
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
        // Built on the first overlay canvas and reused for the rest, since it depends on the
        // camera alone.
        if (mode == RenderMode::ScreenSpaceOverlay && !overlayReady) {
            overlay = OverlayMatrix(camera);
            overlayReady = true;
        }
        const float distance = detail::CanvasWalk::SortDistance(*canvas, &camera);
        entries.clear();
        detail::CanvasWalk::Walk(*canvas, entries);
        for (const auto& e : entries) {
            Graphic* g = e.graphic;
            if (e.hidden) continue;
            const Mesh* mesh = g->GetMesh();
            if (!mesh || mesh->VertexCount() == 0 || mesh->GetTriangles(0).empty()) continue;
            const Color cr = g->CanvasRendererColor();
            // Group and renderer alpha multiply: 0.5 and 0.5 give 0.25. A fully transparent
            // graphic yields no item.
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
            // Graphic 2 gets slot 5 and graphic 3 slot 7, leaving slot 6 for a model placed after
            // three graphics.
            item.sequence = CanvasSequence(canvasIndex, 2 * std::uint64_t(e.depth) + 1);
            if (e.clipped) {
                // An overlay's clip rect is in screen pixels, so it needs the same matrix as its
                // graphics; other canvases are already in world space and pass identity.
                item.scissor = detail::CanvasWalk::ClipToScreen(*canvas, e.clip, camera, mode == RenderMode::ScreenSpaceOverlay ? overlay : Matrix4x4(1.0f));
                if (item.scissor->width <= 0 || item.scissor->height <= 0) continue;  // wholly masked
            }
            out.push_back(item);
        }
    }
}

void UIModule::ArrangeCanvasModels(const Camera& camera, std::span<DrawItem> items) {
    // The renderers (models, particle systems, any kind) under canvases this camera draws on its
    // plane, by root canvas.
    std::unordered_map<Canvas*, std::unordered_set<const GameObject*>> models;
    for (const DrawItem& item : items) {
        // Items without a renderer are the canvas graphics; they are adjusted in the second pass
        // below.
        if (!item.renderer) continue;
        const GameObject* go = item.renderer->GetGameObject();
        Canvas* canvas = detail::UINodes::NearestCanvas(go);
        if (!canvas) continue;
        Canvas* root = canvas->RootCanvas();
        if (root && DrawsOnCameraPlane(*root, camera)) models[root].insert(go);
    }
    if (models.empty()) return;
    const auto& canvases = Canvas::ActiveCanvases();
    std::vector<detail::ModelEntry> placed;
    std::unordered_map<const GameObject*, detail::ModelEntry> where;
    for (auto& [root, set] : models) {
        const auto it = std::find(canvases.begin(), canvases.end(), root);
        // Models whose root is not in the active list, or that get no place in the walk, keep the
        // order they came with.
        if (it == canvases.end()) continue;
        const std::size_t canvasIndex = static_cast<std::size_t>(it - canvases.begin());
        placed.clear();
        detail::CanvasWalk::PlaceModels(*root, set, placed);
        if (placed.empty()) continue;
        where.clear();
        int firstDepth = INT_MAX;
        for (const auto& m : placed) {
            where[m.object] = m;
            // The smallest depth marks the first model in the canvas, which decides which graphics
            // lose their depth test.
            firstDepth = std::min(firstDepth, m.depth);
        }
        // Queue, sorting order and distance are computed as for the canvas's graphics, so that
        // they tie and the sequence decides the order.
        const float distance = detail::CanvasWalk::SortDistance(*root, &camera);
        // The canvas's range is half open: canvasEnd is slot 0 of the next canvas.
        const std::uint64_t canvasFirst = CanvasSequence(canvasIndex, 0), canvasEnd = CanvasSequence(canvasIndex + 1, 0);
        const std::uint64_t firstModelSlot = CanvasSequence(canvasIndex, 2 * std::uint64_t(firstDepth));
        for (DrawItem& item : items) {
            if (item.renderer) {
                const auto w = where.find(item.renderer->GetGameObject());
                if (w == where.end()) continue;
                item.queue = RenderQueue::Transparent;
                item.sortingOrder = w->second.sortingOrder;
                item.distance = distance;
                item.sequence = CanvasSequence(canvasIndex, 2 * std::uint64_t(w->second.depth));
            } else if (item.sequence > firstModelSlot && item.sequence >= canvasFirst && item.sequence < canvasEnd) {
                // Graphics drawn after the first model must not be cut by the depth it wrote. With
                // the first model at depth 2 (slot 4), graphics 0 and 1 (slots 1 and 3) keep the
                // test and graphic 2 (slot 5) loses it.
                item.depthTest = false;
            }
        }
    }
}

}  // namespace Engine

ENGINE_MODULE(Engine::UIModule)
