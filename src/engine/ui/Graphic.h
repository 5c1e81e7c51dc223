#pragma once
// Graphic: the base of everything a canvas draws (Image, Text, graphics that generate their own
// geometry). A graphic builds its mesh in OnPopulateMesh when marked dirty, in its RectTransform's
// local space, with its colour on the vertices; the canvas draws it with its material and main
// texture, faded by the canvas groups above it and by its own canvas-renderer colour (which the
// colour transitions of buttons cross-fade, leaving GetColor() to the game and its tweens).
//
//   class Ring : public MaskableGraphic {
//       void OnPopulateMesh(VertexHelper& vh) override { ... }   // call SetVerticesDirty() on change
//   };
//
// `RaycastTarget` decides whether touches stop at the graphic; a graphic with a clear colour still
// takes them (an invisible touch area), a canvas group faded to 0 does not.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public UIBehaviour {
public:
    Graphic();
    ~Graphic() override;

    /// Vertex colour of the graphic (tweens drive colour and alpha through it). Named GetColor
    /// because a member called Color would hide the Color type in every derived class.
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color);

    /// Whether touches stop at this graphic.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    /// The material set on the graphic, or the default UI material.
    Material* GetMaterial() const;
    /// Overrides the material (nullptr: back to the default).
    void SetMaterial(Material* material);
    /// The material the canvas draws with.
    virtual Material* MaterialForRendering() const { return GetMaterial(); }
    /// The texture drawn (it replaces the material's _MainTex): the set material's own main
    /// texture if it has one, else plain white.
    virtual Texture2D* MainTexture() const;
    /// The shared material of graphics that set none ("UI/Default").
    static Material* DefaultGraphicMaterial();

    /// The rect it draws into.
    RectTransform* GetRectTransform() const;
    /// The nearest enabled canvas above (or on) the graphic.
    Canvas* GetCanvas() const;
    /// Position in its canvas's drawing order at the last update (-1: not drawn).
    int Depth() const { return _depth; }

    // ---- rebuilding ----
    void SetAllDirty();
    /// Rebuilds the geometry before it is next drawn.
    void SetVerticesDirty();
    /// The material or texture changed.
    void SetMaterialDirty();
    /// Tells the layout system the graphic's preferred size may have changed.
    virtual void SetLayoutDirty();
    /// Whether the geometry waits for a rebuild.
    bool IsVerticesDirty() const { return _verticesDirty; }
    /// Rebuilds the mesh now if it is dirty.
    void Rebuild();
    /// The mesh of the last rebuild (in the graphic's local space).
    const Mesh* GetMesh() const { return _mesh.get(); }
    /// The generated geometry of the last rebuild, before it went into the mesh.
    const VertexHelper& LastGeometry() const { return _geometry; }

    /// Whether a touch at the screen point may stop here (canvas groups above can refuse it).
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;
    /// Whether rect masks above clip it (only maskable graphics).
    virtual bool IsMaskable() const { return false; }

    // ---- canvas-renderer colour: a multiplier the colour transitions fade ----
    Color CanvasRendererColor() const;
    void SetCanvasRendererColor(const Color& c);
    /// Fades the multiplier's colour (and alpha, with `useAlpha`) to `target` over `duration`.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb = true);
    /// Fades the multiplier's alpha to `alpha` over `duration`.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// Advances every running fade (the UI module calls it once a frame).
    static void TickCrossFades(float deltaTime, float unscaledDeltaTime);

    /// Enabled graphics in active objects.
    static const std::vector<Graphic*>& ActiveGraphics();
    /// Rebuilds every dirty graphic (fonts may grow their textures meanwhile; it repeats until clean).
    static void RebuildDirtyGraphics();

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFieldsLoaded() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    // ---- engine internals ----
    void SetDepthInternal(int depth) { _depth = depth; }

protected:
    /// Fills the graphic's geometry; the default is one quad over the rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    /// After a rebuild of the geometry (before effects).
    virtual void OnGeometryRebuilt() {}

    Ref<Material> _material;
    Color _color = Color::White();
    bool _raycastTarget = true;

private:
    struct Fade {
        Color from, to;
        float elapsed = 0, duration = 0;
        bool ignoreTimeScale = true;
        bool active = false;
    };
    void UpdateGeometry();
    void Tick(float deltaTime, float unscaledDeltaTime);

    std::unique_ptr<Mesh> _mesh;
    VertexHelper _geometry;
    bool _verticesDirty = true;
    bool _materialDirty = true;
    int _depth = -1;
    Color _rendererColor = Color::White();
    Fade _rgbFade, _alphaFade;
};

/// A graphic that rect masks above it clip (see Mask.h); the base of Image, Text and the game's
/// generated graphics.
class MaskableGraphic : public Graphic {
public:
    bool Maskable() const { return _maskable; }
    void SetMaskable(bool maskable) { _maskable = maskable; }
    bool IsMaskable() const override { return _maskable; }
    void Fields(FieldVisitor& v) override;

private:
    bool _maskable = true;
};

/// A component that edits the geometry of the graphic on its object after it is generated.
class BaseMeshEffect : public UIBehaviour {
public:
    /// Edits the graphic's freshly generated geometry.
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    /// The graphic on the same object.
    Graphic* GetGraphic() const;
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;

protected:
    /// Asks the graphic to rebuild (call after changing a setting).
    void SetGraphicDirty();
};

}  // namespace Engine
