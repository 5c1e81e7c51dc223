#pragma once
// GlRenderer: draws the pipeline's items with OpenGL ES 3.0 into the current context. It owns the
// GPU copies of meshes and textures and frees them when the context goes away.
#include <array>
#include <cstdint>
#include <memory>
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
    /// Frees every GPU object (the context must still be current).
    void Release();

private:
    struct Program {
        unsigned id = 0;
        bool failed = false;
        int model = -1, view = -1, proj = -1, normalMatrix = -1, cameraPos = -1;
        int lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fogParams = -1;
        std::unordered_map<int, int> locations;  // property id -> uniform location
        std::uint64_t cameraStamp = 0;
    };
    Program* GetProgram(ShaderProgram p);
    int Location(Program& prog, const ShaderProperty& property);
    void BeginCamera(const Camera& camera);
    void DrawOverlay(int width, int height, RenderStats& stats);
    void Draw(const DrawItem& item, const Shader* replacement, RenderStats& stats);
    bool BindMesh(const Mesh& mesh);
    unsigned TextureHandle(Texture2D* texture);
    void SetBlend(BlendMode mode);
    void SetCull(CullMode mode, bool mirrored);
    void SetDepthWrite(bool on);
    void SetDepthTest(bool on);
    void SetScissor(const std::optional<Rect>& scissor, const Rect& viewport);

    static void ReleaseTexture(Texture2D& texture);
    static void ReleaseMesh(Mesh& mesh);

    std::array<Program, 16> _programs{};
    std::array<bool, 16> _programTried{};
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
};

}  // namespace Engine::detail
