#pragma once
// UIModule: the UI toolkit's place in the frame loop. After Update it advances the colour
// cross-fades of graphics and lets the current EventSystem turn this frame's touches into pointer
// events; before drawing it brings canvases, layouts and graphics' meshes up to date and hands the
// cameras the canvases' draw items (a canvas draws with its own camera, an overlay with the last
// camera, a world canvas with every camera that sees its layer). Renderers of every kind (3D
// models, particle systems) under a canvas drawn through a camera draw at their place in the
// canvas's order: over the graphics before them in the hierarchy, under those after them.
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/RenderPipeline.h"

namespace Engine {

class UIModule final : public EngineModule, public IDrawItemSource {
public:
    std::string_view Name() const override { return "UI"; }
    /// After the tweens (which move and fade UI) and before the drawing layer.
    int Order() const override { return 90; }
    void Startup(const RuntimeOptions& options) override;
    void AfterUpdate(float deltaTime, float unscaledDeltaTime) override;
    void Render() override;
    void Shutdown() override;

    void CollectDrawItems(const Camera& camera, std::vector<DrawItem>& out) override;
    void ArrangeItems(const Camera& camera, std::span<DrawItem> items) override;

    /// The draw items of every canvas a camera draws, in the order the canvases give them.
    static void CollectCanvasItems(const Camera& camera, std::vector<DrawItem>& out);
    /// Gives the items of mesh renderers inside camera canvases `camera` draws the canvas's
    /// queue, sorting order, distance and a sequence at their hierarchy place; graphics drawn
    /// after such a model ignore depth, so its parts nearer than the canvas plane do not poke
    /// through them. `items` holds both the renderers' items and CollectCanvasItems's.
    static void ArrangeCanvasModels(const Camera& camera, std::span<DrawItem> items);
};

}  // namespace Engine
