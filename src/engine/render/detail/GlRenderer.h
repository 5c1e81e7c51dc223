#pragma once
// GlRenderer: draws the pipeline's items with OpenGL ES 3.0 into the current context. It owns the
// GPU copies of meshes and textures and frees them when the context goes away. Per frame: the
// sun's shadow map, then each camera's items (opaque renderers sharing a mesh and material in one
// instanced call, the sky gradient behind them, the rest in order), sending only the values,
// textures and scissor boxes that changed since the last draw.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"

namespace Engine {
class Camera;
class Mesh;
class Texture2D;
}  // namespace Engine

namespace Engine::detail {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Prepares state in the current context; false (with a message) when it cannot draw.
    bool Init(std::string& error);
    /// Draws every camera (in depth order) into a drawing surface of width x height pixels.
    void RenderFrame(int width, int height, RenderStats& stats);
    /// Reads the surface's pixels: RGBA rows from the bottom up, alpha made opaque.
    std::vector<std::uint8_t> ReadPixels(int width, int height);
    /// After presenting: marks the frame's end and waits for the previous frame's mark, so the
    /// driver never runs more than one frame behind (its queued frames would pile up memory).
    void FenceFrame();
    /// Frees every GPU object (the context must still be current).
    void Release();

private:
    struct Program {
        unsigned id = 0;
        bool failed = false;
        int model = -1, view = -1, proj = -1, normalMatrix = -1, cameraPos = -1;
        int lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fogParams = -1;
        int shadowMap = -1, shadowMatrix = -1, shadowParams = -1;
        std::unordered_map<int, int> locations;  // property id -> uniform location
        std::unordered_map<int, Vector4> values;  // uniform location -> value last sent
        std::uint64_t cameraStamp = 0;
    };
    /// `untextured`: the form without the _MainTex lookup, for items whose main texture is white.
    Program* GetProgram(ShaderProgram p, bool instanced = false, bool untextured = false);
    int Location(Program& prog, const ShaderProperty& property);
    void BeginCamera(const Camera& camera);
    /// Draws the sun's shadow map for this frame (or turns shadows off for it).
    void RenderShadowMap(const std::vector<Camera*>& cameras, RenderStats& stats);
    bool EnsureShadowTarget(int size);
    /// The sky gradient behind what the camera has drawn so far.
    void DrawSky();
    static unsigned LinkProgram(const std::string& vs, const std::string& fs, const char* name);
    void DrawOverlay(int width, int height, RenderStats& stats);
    /// Draws one item, or several sharing mesh, material and state in one instanced call.
    void Draw(std::span<const DrawItem> batch, const Shader* replacement, RenderStats& stats);
    /// Draws a camera's items in order, batching the opaque ones, with the sky after them.
    void DrawList(std::vector<DrawItem>& items, const Shader* replacement, bool skyPending, RenderStats& stats);
    void SetUniform(Program& prog, int loc, const Vector4& v, bool vector);
    void BindTexture(int unit, unsigned handle);
    bool BindMesh(const Mesh& mesh);
    unsigned TextureHandle(Texture2D* texture);
    void SetBlend(BlendMode mode);
    void SetCull(CullMode mode, bool mirrored);
    void SetDepthWrite(bool on);
    void SetDepthTest(bool on);
    void SetScissor(const std::optional<Rect>& scissor, const Rect& viewport);

    static void ReleaseTexture(Texture2D& texture);
    static void ReleaseMesh(Mesh& mesh);

    /// Programs by kind, then their instanced forms, then both again without the texture lookup.
    static constexpr std::size_t ProgramKinds = 16;
    std::array<Program, 4 * ProgramKinds> _programs{};
    std::array<bool, 4 * ProgramKinds> _programTried{};
    // State last sent, so unchanged state is not sent again.
    std::array<unsigned, 8> _unitTexture{};
    int _activeUnit = -1;
    bool _scissorOn = false;
    std::array<int, 4> _scissorBox{-1, -1, -1, -1};
    /// Renderers sharing a mesh and material are drawn instanced (off only to compare).
    bool _instancing = true;
    unsigned _instanceBuffer = 0;
    struct GroupKey {
        const void* material;
        const void* mesh;
        int submesh, queue;
        bool mirrored;
        bool operator==(const GroupKey&) const = default;
    };
    std::vector<GroupKey> _groups;
    std::vector<std::uint64_t> _itemRank;
    // Scratch storage reused every frame.
    std::vector<Camera*> _cameras;
    std::vector<float> _vertexScratch;
    std::vector<std::uint32_t> _indexScratch;
    void* _pendingFence = nullptr;
    std::vector<float> _instanceData;
    std::unordered_set<Texture2D*> _textures;
    std::unordered_set<Mesh*> _meshes;
    unsigned _vao = 0;
    std::uint64_t _cameraStamp = 0;
    Matrix4x4 _view{1.0f}, _proj{1.0f};
    Vector3 _cameraPos{0, 0, 0};
    Rect _viewport;
    unsigned _currentProgram = 0;
    const Mesh* _boundMesh = nullptr;
    int _blend = -1, _cull = -1, _depthWrite = -1, _depthTest = -1;
    /// False while drawing overlays, which ignore depth whatever their items ask.
    bool _depthTestAllowed = true;
    std::vector<DrawItem> _items;

    // Shadows: a depth texture the sun's view is drawn into, sampled by lit programs at a fixed unit.
    static constexpr int ShadowUnit = 7;
    unsigned _shadowFbo = 0, _shadowTexture = 0, _noShadowTexture = 0;
    int _shadowSize = 0;
    unsigned _casterProgram = 0;
    int _casterModel = -1, _casterViewProj = -1;
    unsigned _casterInstancedProgram = 0;
    int _casterInstancedViewProj = -1;
    struct Caster {
        const Mesh* mesh;
        int submesh;
        Matrix4x4 model;
        std::uint64_t revision = 0;  // the mesh's, when it was gathered
    };
    std::vector<Caster> _casters;
    // What the shadow map last drawn holds, so an unchanged frame reuses it, and a frame where
    // only casters moved may reuse it once (a moving shadow then lags by a frame).
    std::vector<Caster> _drawnCasters;
    Matrix4x4 _drawnLightViewProj{0.0f};
    int _drawnShadowSize = 0;  // 0: nothing reusable
    Vector4 _drawnShadowParams{0, 0, 0, 0};
    float _drawnShadowBias = 0.0f;
    bool _shadowReused = false;
    bool _casterTried = false;
    Matrix4x4 _shadowMatrix{1.0f};
    Vector4 _shadowParams{0, 0, 0, 0};
    bool _shadowsAllowed = true;
    // Sky: its own program and an empty vertex array (the triangle comes from the vertex ids).
    unsigned _skyProgram = 0, _skyVao = 0;
    bool _skyTried = false;
};

}  // namespace Engine::detail
