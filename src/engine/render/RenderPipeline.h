#pragma once
// RenderPipeline: what each camera draws, in which order. It does not touch the GPU: it culls
// (layer mask, view volume), asks the extra draw-item sources (the UI toolkit's canvases) for
// theirs, and sorts everything into one list, which a backend then draws. Tests call Collect
// directly to see what a camera would draw.
//
// Order: queues ascending. Below the transparent threshold (2500) items draw nearest first; from
// it on, by sorting order and then farthest first, so canvas graphics and 3D models inside a
// screen interleave by depth.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace Engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class Texture2D;

/// One draw: a sub-mesh with a material and a model matrix.
struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    Matrix4x4 model{1.0f};
    int queue = 2000;
    int sortingOrder = 0;
    /// Distance along the camera's view (set by Collect for renderers; sources set their own).
    float distance = 0.0f;
    /// Breaks ties; sources number their items in the order they must draw.
    std::uint64_t sequence = 0;
    /// Replaces the material's _MainTex (UI images share a material).
    Texture2D* mainTexture = nullptr;
    /// Multiplies the material's _Color (UI graphics' colour and alpha).
    Color tint = Color::White();
    /// Screen pixels outside of which nothing is drawn (UI masks).
    std::optional<Rect> scissor;
    /// Off for items that must cover what came before them whatever its depth (canvas graphics
    /// drawn over a 3D model that pokes out of the canvas plane).
    bool depthTest = true;
    /// The renderer it came from (nullptr for items from a source).
    const Renderer* renderer = nullptr;
    /// Set by the pipeline: the item's place in collection, the last tie-breaker.
    std::uint32_t collectIndex = 0;
};

/// Supplies items a camera draws besides its renderers: the UI toolkit's canvases render here.
class IDrawItemSource {
public:
    virtual ~IDrawItemSource() = default;
    /// Appends the items `camera` draws this frame (the pipeline sorts them with the rest).
    virtual void CollectDrawItems(const Camera& camera, std::vector<DrawItem>& out) = 0;
    /// Appends items drawn over everything after the cameras (overlay canvases), in screen
    /// pixels from the lower-left corner, without depth testing, in (sortingOrder, sequence) order.
    virtual void CollectOverlayItems(std::vector<DrawItem>& out) { (void)out; }
    /// After every source has added its items, lets it re-key items it orders among its own
    /// (a canvas puts the 3D models inside it at their place in its hierarchy). `items` is all
    /// `camera` draws this frame, renderers' and sources', not yet sorted.
    virtual void ArrangeItems(const Camera& camera, std::span<DrawItem> items) {
        (void)camera;
        (void)items;
    }
};

/// Counts of the last frame drawn.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    /// Sub-meshes drawn into the shadow map (counted in drawCalls too), and their triangles (not
    /// in `triangles`). A frame that reuses the last map counts its casters but no triangles.
    int shadowCasters = 0;
    std::int64_t shadowTriangles = 0;
    /// Draw calls that drew several renderers sharing a mesh and material at once, and the
    /// renderers they drew.
    int instancedBatches = 0;
    int instancedRenderers = 0;
    /// Renderers drawn with the low-detail form of their shape.
    int lowDetailRenderers = 0;
};

class RenderPipeline {
public:
    /// Registers a source (not owned). Sources stay until removed; the list is emptied between
    /// tests, so register from a module's Startup or a component's OnEnable.
    static void AddSource(IDrawItemSource* source);
    static void RemoveSource(IDrawItemSource* source);
    /// The items `camera` draws, culled and in drawing order. Adds counts to `stats` if given.
    static void Collect(const Camera& camera, std::vector<DrawItem>& out, RenderStats* stats = nullptr);
    /// The overlay items of every source, in drawing order.
    static void CollectOverlay(std::vector<DrawItem>& out);
    /// Whether a renderer on `layer` passes the camera's culling mask.
    static bool InCullingMask(const Camera& camera, int layer);
    /// Gives every particle system a renderer before the frame's renderers are gathered.
    static void PrepareParticles();
};

}  // namespace Engine
