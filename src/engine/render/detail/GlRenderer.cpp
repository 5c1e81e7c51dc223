/*
 * Draws a frame with OpenGL ES 3: RenderFrame fits and fills the shadow map, then for each camera
 * with a non-empty rectangle clears, collects draw items and passes them through DrawList to Draw,
 * and ends with the screen overlay. Programs, textures and mesh buffers are created on first use
 * and kept until Release or the owner's release hook drops them. Blend, cull, depth, scissor,
 * texture, program and mesh bindings are mirrored in members so repeated GL calls can be skipped,
 * which means code that changes GL directly must update the mirror too. Init must succeed, with a
 * current context, before the rest is used.
 */
#include "engine/render/detail/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/GlShaders.h"

namespace Engine::detail {
namespace {
// The renderer that owns the GL context, null when there is none. The release hooks are static and
// have no object of their own, so they reach the texture and mesh sets through this pointer.
GlRenderer* g_active = nullptr;

/// Interleaved vertex: position, normal, uv, colour.
struct Vertex {
    // The four arrays feed vertex attributes 0 to 3 in this order, at byte offsets 0, 12, 24 and
    // 32 of a 48-byte vertex. BindMesh writes them through a plain float buffer, so the struct
    // must stay free of padding and hold floats alone.
    float p[3];
    float n[3];
    float uv[2];
    float c[4];
};

// Returns the new shader object, which the caller must delete, or 0 with the driver's message in
// log. A failed shader is deleted here, so 0 leaves nothing to clean up.
unsigned Compile(GLenum type, const std::string& src, std::string& log) {
    unsigned s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof buf, &n, buf);
        // n is the length GL wrote, without the terminator; a message longer than the buffer is
        // cut at 2047 characters.
        log.assign(buf, static_cast<std::size_t>(n));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Used for log messages. The switch has no default, so a compiler can warn when a new program is
// added without a name; a value outside the enum gives "?".
const char* ProgramName(ShaderProgram p) {
    switch (p) {
        case ShaderProgram::Lit: return "Lit";
        case ShaderProgram::Unlit: return "Unlit";
        case ShaderProgram::VertexColor: return "VertexColor";
        case ShaderProgram::Fill: return "Fill";
        case ShaderProgram::Grey: return "Grey";
        case ShaderProgram::Glow: return "Glow";
        case ShaderProgram::Text: return "Text";
        case ShaderProgram::UI3D: return "UI3D";
        case ShaderProgram::UIDefault: return "UIDefault";
        case ShaderProgram::UIShadow: return "UIShadow";
        case ShaderProgram::Particles: return "Particles";
    }
    return "?";
}
}  // namespace

GlRenderer::GlRenderer() = default;

// Makes no GL calls, since the context may already be gone; the GL objects are freed by Release.
// Clearing the pointer turns the static release hooks into no-ops for textures and meshes
// destroyed later.
GlRenderer::~GlRenderer() {
    if (g_active == this) g_active = nullptr;
}

// Claims the context, installs the release hooks and sets the state that stays fixed for the
// renderer's life. Returns false with a message in error when another renderer is active or the
// lit program cannot be built.
bool GlRenderer::Init(std::string& error) {
    if (g_active && g_active != this) {
        error = "another drawing context is already active";
        return false;
    }
    g_active = this;
    Texture2D::releaseGpu = &GlRenderer::ReleaseTexture;
    Mesh::releaseGpu = &GlRenderer::ReleaseMesh;
    // One vertex array serves all mesh draws; BindMesh rewrites its attribute pointers whenever
    // the mesh changes. GL ES 3 needs it bound before any of that.
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    // These match a fresh context: unit 0 active, no textures bound, scissor test off. The box of
    // -1 equals no box SetScissor can produce for a size, so the first call always reaches GL.
    _activeUnit = 0;
    _unitTexture = {};
    _scissorOn = false;
    _scissorBox = {-1, -1, -1, -1};
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a surface drawn a second time at the same place shows the later draw
    // instead of being rejected.
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise on screen (the engine's convention).
    glFrontFace(GL_CW);
    // Pixel rows are tightly packed in both directions, which is how Texture2D's pixels are
    // uploaded and how ReadPixels sizes its buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Compile the program every scene needs now, so a broken driver shows at start-up.
    if (!GetProgram(ShaderProgram::Lit)) {
        error = "the lit shader does not compile on this device";
        return false;
    }
    return true;
}

// Call once a frame after its drawing. It waits for the fence of the frame before, not the one
// just issued, so the CPU runs at most about one frame ahead: at the end of frame 5 it stores
// fence 5 and waits for fence 4.
void GlRenderer::FenceFrame() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Start this frame's drawing now, so the driver works on it while the next frame is made.
    glFlush();
    if (_pendingFence) {
        // A tenth of a second at most: a driver that never signals must not hang the game.
        glClientWaitSync(static_cast<GLsync>(_pendingFence), GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000ull);
        glDeleteSync(static_cast<GLsync>(_pendingFence));
    }
    _pendingFence = fence;
}

// Frees the GL objects and returns the mirrored bindings to "unknown", so a later Init can start
// over. The context must still be current. Textures and meshes themselves live on; they only lose
// their GPU copies.
void GlRenderer::Release() {
    if (_pendingFence) glDeleteSync(static_cast<GLsync>(_pendingFence));
    _pendingFence = nullptr;
    for (auto& p : _programs)
        if (p.id) glDeleteProgram(p.id);
    _programs = {};
    // Clearing the tried flags lets programs that failed in this context be compiled again in the
    // next one.
    _programTried = {};
    // A zero handle makes TextureHandle upload the pixels again the next time the texture is
    // drawn.
    for (Texture2D* t : _textures) {
        GLuint id = t->gpuHandle;
        if (id) glDeleteTextures(1, &id);
        t->gpuHandle = 0;
        t->gpuRevision = 0;
    }
    _textures.clear();
    for (Mesh* m : _meshes) {
        if (m->gpu.vertexBuffer) glDeleteBuffers(1, &m->gpu.vertexBuffer);
        if (m->gpu.indexBuffer) glDeleteBuffers(1, &m->gpu.indexBuffer);
        m->gpu = MeshGpuData{};
    }
    _meshes.clear();
    if (_vao) glDeleteVertexArrays(1, &_vao);
    _vao = 0;
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
    _instanceBuffer = 0;
    _unitTexture = {};
    // No unit is known to be active now; TextureHandle checks for a negative value before it
    // records a binding.
    _activeUnit = -1;
    _scissorOn = false;
    _scissorBox = {-1, -1, -1, -1};
    if (_skyVao) glDeleteVertexArrays(1, &_skyVao);
    if (_skyProgram) glDeleteProgram(_skyProgram);
    if (_casterProgram) glDeleteProgram(_casterProgram);
    if (_casterInstancedProgram) glDeleteProgram(_casterInstancedProgram);
    _casterInstancedProgram = 0;
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    if (_noShadowTexture) glDeleteTextures(1, &_noShadowTexture);
    _skyVao = _skyProgram = _casterProgram = _shadowFbo = _shadowTexture = _noShadowTexture = 0;
    _skyTried = _casterTried = false;
    _shadowSize = 0;
    // Size 0 matches no real map, so the next shadow pass cannot reuse the record of the deleted
    // one.
    _drawnShadowSize = 0;
    _shadowReused = false;
    _currentProgram = 0;
    // The hooks are shared by the whole program, so they are removed only by the renderer that
    // currently owns them.
    if (g_active == this) {
        g_active = nullptr;
        Texture2D::releaseGpu = nullptr;
        Mesh::releaseGpu = nullptr;
    }
}

// Hook called through Texture2D::releaseGpu. Without an active renderer it does nothing, because
// there may be no context to delete from.
void GlRenderer::ReleaseTexture(Texture2D& texture) {
    if (!g_active) return;
    GLuint id = texture.gpuHandle;
    if (id) glDeleteTextures(1, &id);
    // A deleted texture is unbound everywhere; its name may come back for another texture.
    for (unsigned& bound : g_active->_unitTexture)
        if (id && bound == id) bound = 0;
    texture.gpuHandle = 0;
    texture.gpuRevision = 0;
    // The set holds raw pointers that Release walks, so a texture must leave it before its memory
    // goes away.
    g_active->_textures.erase(&texture);
}

// Hook called through Mesh::releaseGpu; the counterpart of ReleaseTexture for the vertex and index
// buffers.
void GlRenderer::ReleaseMesh(Mesh& mesh) {
    if (!g_active) return;
    if (mesh.gpu.vertexBuffer) glDeleteBuffers(1, &mesh.gpu.vertexBuffer);
    if (mesh.gpu.indexBuffer) glDeleteBuffers(1, &mesh.gpu.indexBuffer);
    mesh.gpu = MeshGpuData{};
    g_active->_meshes.erase(&mesh);
    // A new mesh could be allocated at the same address; with the old pointer kept, BindMesh might
    // take it for the one already bound and skip setting up its buffers.
    if (g_active->_boundMesh == &mesh) g_active->_boundMesh = nullptr;
}

// Returns the program for this kind and variant, building it on first use, or null when it does
// not build. A failure is remembered, so it is logged once instead of on every draw, and the items
// that need it are skipped.
GlRenderer::Program* GlRenderer::GetProgram(ShaderProgram p, bool instanced, bool untextured) {
    // The table holds four blocks of ProgramKinds entries: plain, instanced, untextured, and both.
    // Fill is 3 in the enum, so its instanced untextured variant sits at 3 + 3 * ProgramKinds.
    auto i = static_cast<std::size_t>(p) + (instanced ? ProgramKinds : 0) + (untextured ? 2 * ProgramKinds : 0);
    Program& prog = _programs[i];
    if (prog.id) return &prog;
    if (_programTried[i]) return nullptr;
    _programTried[i] = true;
    std::string log;
    unsigned vs = Compile(GL_VERTEX_SHADER, GlShaderSource(p, false, instanced, untextured), log);
    unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, GlShaderSource(p, true, instanced, untextured), log) : 0;
    if (!vs || !fs) {
        Debug::LogError(std::string("Shader '") + ProgramName(p) + "' does not compile: " + log);
        // When the vertex shader failed, the fragment shader was not tried, so the vertex shader
        // is the only object that can be left over here.
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    unsigned id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion; GL keeps them until the program itself is
    // deleted, so linking is unaffected.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        GLsizei n = 0;
        glGetProgramInfoLog(id, sizeof buf, &n, buf);
        Debug::LogError(std::string("Shader '") + ProgramName(p) + "' does not link: " + std::string(buf, static_cast<std::size_t>(n)));
        glDeleteProgram(id);
        return nullptr;
    }
    prog.id = id;
    // A uniform the program lacks, or that its compiler dropped, gets location -1. Draw tests for
    // that where it can save work, and GL ignores uploads to -1 elsewhere.
    prog.model = glGetUniformLocation(id, "u_Model");
    prog.view = glGetUniformLocation(id, "u_View");
    prog.proj = glGetUniformLocation(id, "u_Proj");
    prog.normalMatrix = glGetUniformLocation(id, "u_NormalMatrix");
    prog.cameraPos = glGetUniformLocation(id, "u_CameraPos");
    prog.lightDir = glGetUniformLocation(id, "u_LightDir");
    prog.lightColor = glGetUniformLocation(id, "u_LightColor");
    prog.ambient = glGetUniformLocation(id, "u_Ambient");
    prog.fogColor = glGetUniformLocation(id, "u_FogColor");
    prog.fogParams = glGetUniformLocation(id, "u_FogParams");
    prog.shadowMap = glGetUniformLocation(id, "u_ShadowMap");
    prog.shadowMatrix = glGetUniformLocation(id, "u_ShadowMatrix");
    prog.shadowParams = glGetUniformLocation(id, "u_ShadowParams");
    return &prog;
}

// Builds the programs that are not in the table: the sky and the two shadow casters. The caller
// owns the result. 0 means failure, and nothing is remembered here, so callers keep their own
// tried flags to avoid compiling again each frame.
unsigned GlRenderer::LinkProgram(const std::string& vsText, const std::string& fsText, const char* name) {
    std::string log;
    unsigned vs = Compile(GL_VERTEX_SHADER, vsText, log);
    unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, fsText, log) : 0;
    if (!vs || !fs) {
        Debug::LogError(std::string("Shader '") + name + "' does not compile: " + log);
        if (vs) glDeleteShader(vs);
        return 0;
    }
    unsigned id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        Debug::LogError(std::string("Shader '") + name + "' does not link.");
        glDeleteProgram(id);
        return 0;
    }
    return id;
}

// Looks the uniform up by name once per program and property, then answers from the map. A -1 is
// stored as well, so an absent uniform does not cost a string lookup on every draw.
int GlRenderer::Location(Program& prog, const ShaderProperty& property) {
    auto it = prog.locations.find(property.id);
    if (it != prog.locations.end()) return it->second;
    int loc = glGetUniformLocation(prog.id, property.name.c_str());
    prog.locations.emplace(property.id, loc);
    return loc;
}

// Returns a GL texture holding the current pixels, uploading when there is none yet or the
// revision has moved on. An upload binds the texture to whichever unit is active, so callers must
// first activate the unit they want it on.
unsigned GlRenderer::TextureHandle(Texture2D* t) {
    // A null or empty texture is replaced by white, which leaves a colour unchanged when
    // multiplied and gives the sampler something valid to read.
    if (!t || t->Width() <= 0 || t->Height() <= 0) t = Texture2D::WhiteTexture();
    if (t->gpuHandle && t->gpuRevision == t->Revision()) return t->gpuHandle;
    GLuint id = t->gpuHandle;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // This bind went around BindTexture, so the mirror is corrected here; otherwise BindTexture
    // could believe the unit still holds its former texture.
    if (_activeUnit >= 0) _unitTexture[static_cast<std::size_t>(_activeUnit)] = id;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
    // No mipmaps are uploaded, and GL's default minifying filter needs them, so the filter has to
    // be set for the texture to be usable at all.
    const GLint filter = t->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t->Wrap() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t->gpuHandle = id;
    t->gpuRevision = t->Revision();
    _textures.insert(t);
    return id;
}

// Makes the mesh the source of the next indexed draw, uploading it first if its revision changed.
// Returns false when the mesh is not valid for drawing, and callers then skip it. After success
// mesh.gpu.ranges describes the submeshes.
bool GlRenderer::BindMesh(const Mesh& cmesh) {
    // The GPU copy lives in the mesh itself; the cast is there to update that record, and the
    // geometry is not changed.
    Mesh& mesh = const_cast<Mesh&>(cmesh);
    MeshGpuData& gpu = mesh.gpu;
    if (!gpu.vertexBuffer || gpu.revision != mesh.Revision()) {
        if (!mesh.IsValidForDrawing()) return false;
        const std::size_t n = mesh.Vertices().size();
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& uv = mesh.Uv();
        const auto& col = mesh.Colors();
        // Scratch kept between uploads: streamed meshes (particles) upload every frame.
        static_assert(sizeof(Vertex) == 12 * sizeof(float));
        _vertexScratch.resize(n * 12);
        auto* verts = reinterpret_cast<Vertex*>(_vertexScratch.data());
        for (std::size_t i = 0; i < n; ++i) {
            Vertex& v = verts[i];
            v.p[0] = pos[i].x, v.p[1] = pos[i].y, v.p[2] = pos[i].z;
            // Optional arrays count only when they have one entry per vertex. Otherwise the vertex
            // gets a zero normal, zero uv and white colour, so a mesh without colours is not
            // tinted.
            Vector3 nn = nrm.size() == n ? nrm[i] : Vector3(0);
            v.n[0] = nn.x, v.n[1] = nn.y, v.n[2] = nn.z;
            Vector2 t = uv.size() == n ? uv[i] : Vector2(0);
            v.uv[0] = t.x, v.uv[1] = t.y;
            Color c = col.size() == n ? col[i] : Color::White();
            v.c[0] = c.r, v.c[1] = c.g, v.c[2] = c.b, v.c[3] = c.a;
        }
        std::vector<std::uint32_t>& indices = _indexScratch;
        indices.clear();
        gpu.ranges.clear();
        // Submeshes are joined in one index buffer, and each range keeps its first index and
        // count. Submeshes of 6 and 12 indices give (0, 6) and (6, 12).
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& tri = mesh.GetTriangles(s);
            gpu.ranges.emplace_back(static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(tri.size()));
            indices.insert(indices.end(), tri.begin(), tri.end());
        }
        const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        if (!gpu.vertexBuffer) glGenBuffers(1, &gpu.vertexBuffer);
        if (!gpu.indexBuffer) glGenBuffers(1, &gpu.indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), verts, usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), usage);
        gpu.revision = mesh.Revision();
        _meshes.insert(&mesh);
        // Binding the index buffer above changed the shared vertex array while its attributes
        // still point at the previous mesh. Forgetting the bound mesh forces the full setup below.
        _boundMesh = nullptr;
    }
    // The vertex array still holds this mesh's pointers. Draw may have bound the instance buffer
    // since, but each attribute remembers the buffer it was set up with.
    if (_boundMesh == &mesh) return true;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, c)));
    _boundMesh = &mesh;
    return true;
}

// Sends the blend state only when it differs from the last mode set.
void GlRenderer::SetBlend(BlendMode mode) {
    int m = static_cast<int>(mode);
    if (_blend == m) return;
    _blend = m;
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Alpha mixes colour by source opacity, while the target's own alpha builds up as coverage:
    // 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Additive adds the colour scaled by its
    // opacity and leaves the target's alpha as it was.
    if (mode == BlendMode::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

// The state is kept as one number: 0 draws both faces, 1 culls with normal winding, 2 culls with
// mirrored winding. Cull mode and winding therefore change together, and a switch between 1 and 2
// still reaches GL.
void GlRenderer::SetCull(CullMode mode, bool mirrored) {
    int c = mode == CullMode::Off ? 0 : (mirrored ? 2 : 1);
    if (_cull == c) return;
    _cull = c;
    if (c == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirroring transform turns the winding over.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

// Also governs clearing: glClear leaves depth untouched while depth writes are off, so code that
// clears depth must turn them on through here first.
void GlRenderer::SetDepthWrite(bool on) {
    if (_depthWrite == int(on)) return;
    _depthWrite = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlRenderer::SetDepthTest(bool on) {
    if (_depthTest == int(on)) return;
    _depthTest = on;
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

// The test stays on while items are drawn; an item without a clip rectangle of its own is clipped
// to the viewport instead.
void GlRenderer::SetScissor(const std::optional<Rect>& scissor, const Rect& viewport) {
    const Rect r = scissor ? *scissor : viewport;
    // The corner is rounded down and the size up, so x 10.6 and width 20.2 become 10 and 21. A
    // negative size becomes 0, which draws nothing; GL would reject it and keep the previous box.
    const std::array<int, 4> box{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                                 static_cast<int>(std::max(0.0f, std::ceil(r.width))), static_cast<int>(std::max(0.0f, std::ceil(r.height)))};
    if (!_scissorOn) {
        glEnable(GL_SCISSOR_TEST);
        _scissorOn = true;
    }
    if (box == _scissorBox) return;
    _scissorBox = box;
    glScissor(box[0], box[1], box[2], box[3]);
}

// Sets up the viewport, clears as the camera asks, and stores the view, projection and position
// that Draw and DrawSky read. It must run before any item of that camera is drawn.
void GlRenderer::BeginCamera(const Camera& camera) {
    Rect pr = camera.PixelRect();
    _viewport = pr;
    glViewport(static_cast<GLint>(pr.x), static_cast<GLint>(pr.y), static_cast<GLsizei>(pr.width), static_cast<GLsizei>(pr.height));
    // glClear ignores the viewport but obeys the scissor box, so this has to come before the clear
    // to keep it inside the camera's own rectangle.
    SetScissor(std::nullopt, pr);
    GLbitfield clear = 0;
    switch (camera.ClearFlags()) {
        case CameraClearFlags::Skybox: {
            // No sky boxes in our content: the horizon colour, with the gradient drawn over it
            // after the opaque items where it is on.
            const Color& c = RenderSettings::SkyHorizonColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        }
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.BackgroundColor();
            glClearColor(c.r, c.g, c.b, c.a);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        }
        case CameraClearFlags::Depth: clear = GL_DEPTH_BUFFER_BIT; break;
        case CameraClearFlags::Nothing: break;
    }
    if (clear) {
        // The previous draw may have left depth writes off, and the depth clear would then do
        // nothing.
        SetDepthWrite(true);
        glClear(clear);
    }
    _view = camera.WorldToCameraMatrix();
    _proj = camera.ProjectionMatrix();
    Transform* t = camera.GetTransform();
    _cameraPos = t ? t->Position() : Vector3(0);
    // Programs compare this with the stamp they last saw, so each one uploads the camera, light,
    // fog and shadow values on its first draw for this camera and skips them afterwards.
    ++_cameraStamp;
}

// Uniform values belong to a program and survive switching away from it, so the last value per
// location is kept in the program and an equal one is not sent again. The program must be in use
// when this is called.
void GlRenderer::SetUniform(Program& prog, int loc, const Vector4& v, bool vector) {
    auto [it, added] = prog.values.try_emplace(loc, v);
    if (!added) {
        if (it->second == v) return;
        it->second = v;
    }
    if (vector)
        glUniform4f(loc, v.x, v.y, v.z, v.w);
    else
        glUniform1f(loc, v.x);
}

// Leaves the active unit alone when the texture is already in place, so after this call the active
// unit is not necessarily the one asked for.
void GlRenderer::BindTexture(int unit, unsigned handle) {
    if (_unitTexture[static_cast<std::size_t>(unit)] == handle) return;
    if (_activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        _activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, handle);
    _unitTexture[static_cast<std::size_t>(unit)] = handle;
}

// Draws one item, or several alike items as a single instanced call. The batch must not be empty.
// Apart from the matrices everything is taken from the first item, so the others must agree with
// it as SameBatch checks. Items with nothing usable to draw are dropped without an error.
void GlRenderer::Draw(std::span<const DrawItem> batch, const Shader* replacement, RenderStats& stats) {
    const DrawItem& item = batch.front();
    if (!item.mesh || !item.material) return;
    const bool instanced = batch.size() > 1;
    const Shader* shader = replacement ? replacement : item.material->GetShader();
    static const Color errorColor{1, 0, 1, 1};
    const bool missingShader = shader == nullptr;
    // An item without a shader is still drawn, in magenta through the plain unlit program, so the
    // mistake can be seen on screen.
    if (missingShader) shader = Shader::Find("Glowshot/Unlit");
    // A white main texture multiplies by one: such items use the program without the lookup.
    Texture2D* mainTexture = item.mainTexture;
    // The main texture is looked up as the properties are below: the item's own, then the
    // material's, then the global. A material that holds an empty value counts as having set it,
    // so the global is not consulted.
    if (!mainTexture) {
        if (const MaterialValue* mv = item.material->FindValue(ShaderIds::MainTex())) {
            mainTexture = mv->texture.Get();
        } else {
            Vector4 g;
            if (!Shader::TryGetGlobal(ShaderIds::MainTex(), g, mainTexture)) mainTexture = nullptr;
        }
    }
    const bool untextured = !mainTexture || mainTexture == Texture2D::WhiteTexture() || mainTexture->Width() <= 0 || mainTexture->Height() <= 0;
    Program* prog = GetProgram(shader->Program(), instanced, untextured);
    if (!prog) return;
    if (!BindMesh(*item.mesh)) return;
    const auto& ranges = item.mesh->gpu.ranges;
    // The submesh is checked after BindMesh because the upload is what fills the ranges.
    if (item.submesh < 0 || static_cast<std::size_t>(item.submesh) >= ranges.size()) return;
    const auto [firstIndex, count] = ranges[static_cast<std::size_t>(item.submesh)];
    if (count == 0) return;

    if (_currentProgram != prog->id) {
        glUseProgram(prog->id);
        _currentProgram = prog->id;
    }
    // First draw with this program since the camera changed. Light, ambient, fog and shadow
    // settings are sent here too, so a change to them between two items of one camera may not show
    // until the next stamp.
    if (prog->cameraStamp != _cameraStamp) {
        prog->cameraStamp = _cameraStamp;
        glUniformMatrix4fv(prog->view, 1, GL_FALSE, &_view[0][0]);
        glUniformMatrix4fv(prog->proj, 1, GL_FALSE, &_proj[0][0]);
        if (prog->cameraPos >= 0) glUniform3f(prog->cameraPos, _cameraPos.x, _cameraPos.y, _cameraPos.z);
        if (prog->lightDir >= 0) {
            Light* sun = Light::Sun();
            // Without a sun the light is black and its direction just a valid unit vector, so
            // ambient is all that lights the scene.
            Vector3 dir = sun ? sun->Direction() : Vector3{0, -1, 0};
            Color lc = sun ? sun->GetColor() : Color::Black();
            float k = sun ? sun->Intensity() : 0.0f;
            glUniform3f(prog->lightDir, dir.x, dir.y, dir.z);
            glUniform3f(prog->lightColor, lc.r * k, lc.g * k, lc.b * k);
            const Color& a = RenderSettings::AmbientLight();
            glUniform3f(prog->ambient, a.r, a.g, a.b);
        }
        if (prog->fogParams >= 0) {
            const Color& fc = RenderSettings::FogColor();
            glUniform4f(prog->fogColor, fc.r, fc.g, fc.b, fc.a);
            float mode = RenderSettings::Fog() ? static_cast<float>(RenderSettings::GetFogMode()) : 0.0f;
            glUniform4f(prog->fogParams, mode, RenderSettings::FogDensity(), RenderSettings::FogStartDistance(), RenderSettings::FogEndDistance());
        }
        if (prog->shadowParams >= 0) {
            // The overlay passes zeros, so screen items do not pick up the shadows of the world.
            const Vector4 sp = _shadowsAllowed ? _shadowParams : Vector4(0);
            glUniform4f(prog->shadowParams, sp.x, sp.y, sp.z, sp.w);
            glUniformMatrix4fv(prog->shadowMatrix, 1, GL_FALSE, &_shadowMatrix[0][0]);
            // The shadow map has a unit reserved for it, apart from the property textures, whose
            // units are counted up from 0.
            glUniform1i(prog->shadowMap, ShadowUnit);
        }
    }
    if (!instanced) {
        glUniformMatrix4fv(prog->model, 1, GL_FALSE, &item.model[0][0]);
        if (prog->normalMatrix >= 0) {
            // The inverse transpose keeps normals perpendicular to stretched surfaces: a scale of
            // (2, 1, 1) turns normals by (0.5, 1, 1). Programs without the uniform skip the
            // inversion.
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
            glUniformMatrix3fv(prog->normalMatrix, 1, GL_FALSE, &nm[0][0]);
        }
    }

    // Property values: the material's, else a global, else the shader's default. Only values
    // that differ from what the program already holds are sent.
    int unit = 0;
    for (const ShaderProperty& p : shader->Properties()) {
        int loc = Location(*prog, p);
        // The variant in use may not have this property, for example the main texture in an
        // untextured program; no unit is used up for it.
        if (loc < 0) continue;
        Vector4 value = p.defaultValue;
        Texture2D* texture = nullptr;
        if (const MaterialValue* mv = item.material->FindValue(p.id)) {
            value = mv->value;
            texture = mv->texture.Get();
        } else {
            Vector4 g;
            Texture2D* gt = nullptr;
            if (Shader::TryGetGlobal(p.id, g, gt)) value = g, texture = gt;
        }
        switch (p.type) {
            case ShaderPropertyType::Float:
            case ShaderPropertyType::Int: SetUniform(*prog, loc, value, false); break;
            case ShaderPropertyType::Color:
            case ShaderPropertyType::Vector:
                // The tint is multiplied into _Color alone, which lets items share a material and
                // still differ in colour.
                if (p.id == ShaderIds::Color()) {
                    if (missingShader) value = errorColor.ToVector4();
                    value *= item.tint.ToVector4();
                }
                SetUniform(*prog, loc, value, true);
                break;
            case ShaderPropertyType::Texture: {
                if (p.id == ShaderIds::MainTex() && item.mainTexture) texture = item.mainTexture;
                // TextureHandle may upload, and uploading binds on the active unit. Activating the
                // unit first keeps that from replacing the texture of another one.
                if (_activeUnit != unit) {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    _activeUnit = unit;
                }
                BindTexture(unit, TextureHandle(texture));
                SetUniform(*prog, loc, Vector4(float(unit), 0, 0, 0), false);
                ++unit;
                break;
            }
        }
    }

    // A negative determinant means the transform mirrors the mesh, as a scale of (-1, 1, 1) does,
    // and its triangles then wind the other way.
    const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
    SetBlend(shader->Blend());
    SetCull(shader->Cull(), mirrored);
    SetDepthWrite(shader->ZWrite());
    SetDepthTest(item.depthTest && _depthTestAllowed);
    SetScissor(item.scissor, _viewport);
    // With an index buffer bound GL takes this pointer as a byte offset: a first index of 6
    // becomes 24.
    const void* offset = reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint32_t));
    if (!instanced) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset);
        ++stats.drawCalls;
        stats.triangles += count / 3;
        return;
    }
    // Per instance: the model matrix (16 floats) and the normal matrix (9).
    _instanceData.clear();
    // Matrices go in column by column, as glm stores them, which gives 25 floats or 100 bytes for
    // each instance.
    for (const DrawItem& it : batch) {
        const float* m = &it.model[0][0];
        _instanceData.insert(_instanceData.end(), m, m + 16);
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        const float* n = &nm[0][0];
        _instanceData.insert(_instanceData.end(), n, n + 9);
    }
    if (!_instanceBuffer) glGenBuffers(1, &_instanceBuffer);
    // The mesh's attributes are not disturbed by this bind, since they keep the buffer they were
    // set up with.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)), _instanceData.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(25 * sizeof(float));
    // Attributes 4 to 7 take the four columns of the model matrix and 8 to 10 the three of the
    // normal matrix. For i = 5 the offset is 16 + 3 = 19 floats, 76 bytes. The divisor of 1
    // advances them once per instance rather than per vertex.
    for (int i = 0; i < 7; ++i) {
        const GLuint loc = static_cast<GLuint>(4 + i);
        glEnableVertexAttribArray(loc);
        const std::size_t at = i < 4 ? std::size_t(i) * 4 : 16 + std::size_t(i - 4) * 3;
        glVertexAttribPointer(loc, i < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at * sizeof(float)));
        glVertexAttribDivisor(loc, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset, static_cast<GLsizei>(batch.size()));
    // The vertex array is shared with ordinary draws, which must not go on reading per-instance
    // data.
    for (GLuint loc = 4; loc < 11; ++loc) glDisableVertexAttribArray(loc);
    ++stats.drawCalls;
    ++stats.instancedBatches;
    stats.instancedRenderers += static_cast<int>(batch.size());
    stats.triangles += static_cast<std::int64_t>(count / 3) * static_cast<std::int64_t>(batch.size());
}

namespace {
/// Whether two items can share one instanced draw: renderers' opaque items with the same mesh,
/// material, texture, tint and state.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    // Draw takes all but the matrices from the first item, so whatever else it reads has to match.
    // Mirroring must agree because one winding applies to the whole call, and items with a clip
    // rectangle are left out.
    return a.renderer && b.renderer && a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material && a.queue == b.queue &&
           a.mainTexture == b.mainTexture && a.tint == b.tint && a.depthTest == b.depthTest && !a.scissor && !b.scissor &&
           (glm::determinant(glm::mat3(a.model)) < 0) == (glm::determinant(glm::mat3(b.model)) < 0);
}
}  // namespace

// Draws one camera's items, reordering the opaque part in place and overwriting each item's
// sequence. Items must arrive with the opaque queues first, and opaque items should come near to
// far, because groups take their place from their first member. Transparent items keep their given
// order.
void GlRenderer::DrawList(std::vector<DrawItem>& items, const Shader* replacement, bool skyPending, RenderStats& stats) {
    // Opaque items come first; among them order only matters by queue (depth testing sorts the
    // rest), so those sharing a mesh and material are brought together and drawn at once.
    const auto opaqueEnd = std::find_if(items.begin(), items.end(), [](const DrawItem& i) { return i.queue >= RenderQueue::TransparentThreshold; });
    if (_instancing) {
        // Each group of alike items draws where its nearest member would have, so the opaque
        // pass stays roughly front to back and hidden pixels are still skipped by depth.
        _groups.clear();
        _itemRank.resize(static_cast<std::size_t>(opaqueEnd - items.begin()));
        for (std::size_t i = 0; i < _itemRank.size(); ++i) {
            const DrawItem& it = items[i];
            // Tint and texture are not part of the key. Items that differ in those stay neighbours
            // in one group, and SameBatch splits them into separate draws later.
            const GroupKey key{it.material, it.mesh, it.submesh, it.queue, glm::determinant(glm::mat3(it.model)) < 0};
            // Few groups per camera: a linear search beats hashing and allocates nothing.
            std::size_t rank = 0;
            while (rank < _groups.size() && !(_groups[rank] == key)) ++rank;
            if (rank == _groups.size()) _groups.push_back(key);
            // The queue fills the upper 32 bits and the group's rank the lower ones, so queue
            // decides first: queue 2000 with rank 3 still sorts before queue 2450 with rank 0.
            _itemRank[i] = (std::uint64_t(static_cast<std::uint32_t>(it.queue)) << 32) | rank;
            items[i].sequence = i;  // the original order, to keep it inside a group
        }
        std::sort(items.begin(), opaqueEnd, [&](const DrawItem& a, const DrawItem& b) {
            // The items move during the sort but the ranks do not, so each rank is found through
            // the item's original index. Comparing that index last gives a definite order among
            // equals.
            const std::uint64_t ra = _itemRank[a.sequence], rb = _itemRank[b.sequence];
            return ra != rb ? ra < rb : a.sequence < b.sequence;
        });
    }
    const std::size_t opaque = static_cast<std::size_t>(opaqueEnd - items.begin());
    constexpr std::size_t MaxBatch = 256;
    for (std::size_t i = 0; i < items.size();) {
        // Reached at the first transparent item. When there are none, the call after the loop
        // draws the sky instead.
        if (skyPending && i >= opaque) {
            DrawSky();
            skyPending = false;
        }
        std::size_t n = 1;
        // Transparent items always go one by one, as their back-to-front order decides how they
        // blend.
        if (_instancing && i < opaque)
            while (i + n < opaque && n < MaxBatch && SameBatch(items[i], items[i + n])) ++n;
        Draw(std::span<const DrawItem>(items.data() + i, n), replacement, stats);
        i += n;
    }
    if (skyPending) DrawSky();
}

// Draws everything for one frame and fills stats from zero. The shadow map comes first because the
// cameras' lit items read it, and the overlay last so it covers them.
void GlRenderer::RenderFrame(int width, int height, RenderStats& stats) {
    stats = RenderStats{};
    for (Renderer* r : Renderer::Active()) r->SetVisibleInternal(false);
    RenderPipeline::PrepareParticles();
    Camera::AllCameras(_cameras);
    const auto& cameras = _cameras;
    if (cameras.empty()) {
        // Nothing renders: show black rather than whatever the surface held.
        glDisable(GL_SCISSOR_TEST);
        // The test was switched off directly, so the mirror is told and the next SetScissor turns
        // it on again.
        _scissorOn = false;
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        SetDepthWrite(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    RenderShadowMap(cameras, stats);
    for (Camera* camera : cameras) {
        if (camera->PixelRect().width <= 0 || camera->PixelRect().height <= 0) continue;
        ++stats.cameras;
        BeginCamera(*camera);
        _items.clear();
        RenderPipeline::Collect(*camera, _items, &stats);
        const Shader* replacement = camera->ReplacementShader();
        // The sky goes behind the opaque items (only the pixels they left uncovered are shaded)
        // and before anything that blends over it.
        const bool sky = camera->ClearFlags() == CameraClearFlags::Skybox && RenderSettings::DrawsSkyGradient();
        DrawList(_items, replacement, sky, stats);
        // Listeners run after this camera's items and before the next camera begins. One that
        // changes GL state directly would leave the mirrored state here out of step.
        camera->PostRender().Invoke();
    }
    DrawOverlay(width, height, stats);
}

// Draws the overlay items in their collected order, one at a time, over what the cameras left;
// nothing is cleared.
void GlRenderer::DrawOverlay(int width, int height, RenderStats& stats) {
    _items.clear();
    RenderPipeline::CollectOverlay(_items);
    if (_items.empty()) return;
    _viewport = Rect{0, 0, float(width), float(height)};
    glViewport(0, 0, width, height);
    _view = Matrix4x4(1.0f);
    // Pixels from the lower-left corner; depth plays no part over the screen.
    _proj = glm::ortho(0.0f, float(width), 0.0f, float(height), -1e5f, 1e5f);
    // The view changed without BeginCamera, so the stamp has to be raised here for programs to
    // receive the new matrices.
    _cameraPos = Vector3(0, 0, -1e4f);
    ++_cameraStamp;
    _depthTestAllowed = false;
    _shadowsAllowed = false;
    for (const DrawItem& item : _items) Draw(std::span<const DrawItem>(&item, 1), nullptr, stats);
    // Both switches are turned back on, or the next frame's cameras would draw without depth
    // testing and shadows.
    _depthTestAllowed = true;
    _shadowsAllowed = true;
}

bool GlRenderer::EnsureShadowTarget(int size) {
    if (!_noShadowTexture) {
        // Bound where no shadow map is drawn, so the lit programs' shadow sampler always sees a
        // depth texture: one texel at the far plane, lit everywhere.
        glGenTextures(1, &_noShadowTexture);
        glActiveTexture(GL_TEXTURE0 + ShadowUnit);
        glBindTexture(GL_TEXTURE_2D, _noShadowTexture);
        const std::uint32_t far = 0xFFFFFFFFu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        // Unit 0 is made active without updating _activeUnit; RenderShadowMap, the caller, settles
        // both before it returns.
        glActiveTexture(GL_TEXTURE0);
    }
    if (size <= 0) return false;
    if (_shadowTexture && _shadowSize == size) return true;
    if (!_shadowTexture) glGenTextures(1, &_shadowTexture);
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // One comparison per lookup: a software rasteriser pays for a filtered compare on every lit
    // pixel (a third of the Sandbox's frame); the shader softens only the edges it finds.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    if (!_shadowFbo) glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // The framebuffer has depth alone, so colour output and reading are both switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Debug::LogWarning("The shadow map cannot be drawn on this device; shadows are off.");
        glDeleteFramebuffers(1, &_shadowFbo);
        glDeleteTextures(1, &_shadowTexture);
        _shadowFbo = _shadowTexture = 0;
        // -1 marks the device as unable to draw the map. RenderShadowMap checks it, so the attempt
        // and its warning are not repeated until Release resets the size.
        _shadowSize = -1;
        return false;
    }
    _shadowSize = size;
    return true;
}

namespace {
/// Programs that draw solid surfaces in the world, and so cast shadows.
bool CastsShadows(ShaderProgram p) {
    return p == ShaderProgram::Lit || p == ShaderProgram::Unlit || p == ShaderProgram::VertexColor || p == ShaderProgram::Fill ||
           p == ShaderProgram::Grey;
}

/// The camera the shadow map is fitted to: the main camera, else the first perspective one.
const Camera* ShadowCamera(const std::vector<Camera*>& cameras) {
    // Orthographic cameras are passed over because the fitting builds a perspective slice. The
    // main camera counts only if it is among those being drawn this frame; null means no shadows.
    Camera* main = Camera::Main();
    if (main && !main->Orthographic() && std::find(cameras.begin(), cameras.end(), main) != cameras.end()) return main;
    for (Camera* c : cameras)
        if (!c->Orthographic() && c->PixelRect().width > 0 && c->PixelRect().height > 0) return c;
    return nullptr;
}
}  // namespace

// Chooses between drawing the map, reusing the last one and doing without, then binds the result
// to the shadow unit. It leaves _shadowParams and _shadowMatrix for Draw to upload, so it must run
// before the cameras draw.
void GlRenderer::RenderShadowMap(const std::vector<Camera*>& cameras, RenderStats& stats) {
    // Zeros stand for a frame without shadows and remain if no map is drawn or reused below.
    _shadowParams = Vector4(0);
    EnsureShadowTarget(0);
    unsigned bound = _noShadowTexture;
    Light* sun = Light::Sun();
    const Camera* camera = RenderSettings::DrawsShadows() && sun ? ShadowCamera(cameras) : nullptr;
    const int size = RenderSettings::ShadowResolution();
    if (camera && _shadowSize != -1 && EnsureShadowTarget(size)) {
        // The caster programs are built when shadows are first needed. The instanced one is
        // optional: if it fails, casters are drawn singly.
        if (!_casterTried) {
            _casterTried = true;
            _casterProgram = LinkProgram(GlShadowCasterSource(false), GlShadowCasterSource(true), "ShadowCaster");
            if (_casterProgram) {
                _casterModel = glGetUniformLocation(_casterProgram, "u_Model");
                _casterViewProj = glGetUniformLocation(_casterProgram, "u_LightViewProj");
                _casterInstancedProgram = LinkProgram(GlShadowCasterSource(false, true), GlShadowCasterSource(true), "ShadowCasterInstanced");
                if (_casterInstancedProgram) _casterInstancedViewProj = glGetUniformLocation(_casterInstancedProgram, "u_LightViewProj");
            }
        }
    }
    if (camera && _casterProgram && _shadowTexture) {
        // The slice of the camera's view that gets shadows, wrapped in a sphere so the map's
        // footprint does not change size as the camera turns.
        const float nearD = camera->NearClipPlane();
        // Shadows end at the shadow distance or the far plane, whichever is nearer, but always a
        // little beyond the near plane so the projection stays valid.
        const float farD = std::max(std::min(camera->FarClipPlane(), RenderSettings::ShadowDistance()), nearD + 0.01f);
        const Matrix4x4 slice = glm::perspective(glm::radians(camera->FieldOfView()), camera->Aspect(), nearD, farD);
        const Matrix4x4 toWorld = glm::inverse(slice * camera->WorldToCameraMatrix());
        Vector3 corners[8];
        Vector3 centre(0);
        // The three bits of i pick the signs of x, y and z, giving the eight corners of the clip
        // cube. The inverse matrix takes them to world space, where the division by w undoes the
        // perspective, and an eighth of each adds up to the centre.
        for (int i = 0; i < 8; ++i) {
            Vector4 p = toWorld * Vector4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
            corners[i] = Vector3(p) / p.w;
            centre += corners[i] * 0.125f;
        }
        float radius = 0.0f;
        for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
        // Rounding up to half units hides small float differences that would otherwise change the
        // texel size from frame to frame: 10.2 becomes 21 * 0.5 = 10.5.
        radius = std::ceil(radius * 2.0f) * 0.5f;

        const Vector3 dir = VectorMath::SafeNormalize(sun->Direction());
        // lookAt fails when its up vector is parallel to the view direction, so a nearly vertical
        // sun uses z as up.
        const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        const Matrix4x4 lightView = glm::lookAt(Vector3(0), dir, up);
        // Whole texels only, so edges do not crawl as the camera moves.
        const float texel = 2.0f * radius / float(size);
        Vector3 lc = Vector3(lightView * Vector4(centre, 1.0f));
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        // Casters up to this far towards the sun beyond the sphere still shade it.
        const float reach = 60.0f;
        // The light looks down negative z, so the centre lies at distance -lc.z. At distance 50
        // with radius 10 the box runs from -20 to 60; a negative near plane is fine for an
        // orthographic projection.
        const float zNear = -lc.z - radius - reach, zFar = -lc.z + radius;
        const Matrix4x4 lightProj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, zNear, zFar);
        const Matrix4x4 lightViewProj = lightProj * lightView;
        const Frustum volume = Frustum::FromMatrix(lightViewProj);

        // Casters sharing a mesh go in one instanced call.
        _casters.clear();
        for (Renderer* r : Renderer::Active()) {
            GameObject* go = r->GetGameObject();
            if (!go || !RenderPipeline::InCullingMask(*camera, go->Layer())) continue;
            if (!r->CastShadows() || dynamic_cast<ParticleSystemRenderer*>(r)) continue;
            const Mesh* shape = r->DrawMesh();
            if (!shape || shape->VertexCount() == 0 || !volume.Intersects(r->GetBounds())) continue;
            // Round shapes cast with their low-detail form: a shadow a few map texels wide shows
            // no difference, and the full forms made the shadow pass cost more than all the
            // camera's opaque items (people are a dozen capsules and spheres each). The low form's
            // faces lie just inside the full surface, so a surface never shades itself for it.
            const Mesh* low = Mesh::LowDetailOf(shape);
            const Mesh* mesh = low ? low : shape;
            for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
                const Material* material = r->DrawMaterial(sub);
                const Shader* shader = material ? material->GetShader() : nullptr;
                if (!shader || !CastsShadows(shader->Program()) || !shader->ZWrite() ||
                    material->RenderQueueValue() >= RenderQueue::TransparentThreshold)
                    continue;
                // The revision is kept so that an edited mesh counts as a change below even if the
                // object has not moved.
                _casters.push_back({mesh, sub, r->GetTransform()->LocalToWorldMatrix(), static_cast<std::uint64_t>(mesh->Revision())});
            }
        }
        // Brings equal mesh and submesh pairs together for instancing, and puts the list in an
        // order that can be compared entry by entry with last frame's.
        std::sort(_casters.begin(), _casters.end(), [](const Caster& a, const Caster& b) {
            return a.mesh != b.mesh ? a.mesh < b.mesh : a.submesh < b.submesh;
        });
        // The map is drawn in world space: while the light's box and every caster stay put it
        // still holds, and when only some casters moved, last frame's map (with last frame's
        // matrix) is used once more, so a busy scene redraws it every other frame.
        const float bias = RenderSettings::ShadowBias() * 1000.0f + RenderSettings::ShadowNormalBias();
        bool sameSet = _drawnShadowSize == size && _drawnShadowBias == bias && _drawnCasters.size() == _casters.size();
        bool unchanged = sameSet && _drawnLightViewProj == lightViewProj;
        for (std::size_t k = 0; sameSet && k < _casters.size(); ++k) {
            const Caster &a = _casters[k], &b = _drawnCasters[k];
            if (a.mesh != b.mesh || a.submesh != b.submesh || a.revision != b.revision) sameSet = unchanged = false;
            else if (unchanged && !(a.model == b.model)) unchanged = false;
        }
        const bool reuse = unchanged || (sameSet && !_shadowReused);
        // Remembers that an outdated map was shown, which forbids doing so twice in a row. While
        // casters keep moving the frames go draw, reuse, draw, reuse; an exact match may be reused
        // without limit.
        _shadowReused = reuse && !unchanged;
        if (reuse) {
            _shadowParams = _drawnShadowParams;
            // Strength affects only how the map is applied, so a new value takes effect without
            // redrawing it. _shadowMatrix is left as it was, since it must match the map being
            // reused.
            _shadowParams.x = RenderSettings::ShadowStrength();
            stats.shadowCasters += static_cast<int>(_casters.size());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
            glViewport(0, 0, size, size);
            // A camera's leftover clip box would limit both the clear and the casters to part of
            // the map.
            glDisable(GL_SCISSOR_TEST);
            _scissorOn = false;
            SetDepthWrite(true);
            SetDepthTest(true);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Casters draw both faces (open meshes shade too); the slope-scaled offset keeps faces
            // turned to the light from shading themselves.
            SetCull(CullMode::Off, false);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(_casterProgram);
            _currentProgram = _casterProgram;
            glUniformMatrix4fv(_casterViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
            // Uniforms belong to the program in use, so the instanced program needs its own copy
            // of the light matrix.
            if (_casterInstancedProgram) {
                glUseProgram(_casterInstancedProgram);
                _currentProgram = _casterInstancedProgram;
                glUniformMatrix4fv(_casterInstancedViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
            }
            for (std::size_t i = 0; i < _casters.size();) {
                std::size_t n = 1;
                while (i + n < _casters.size() && _casters[i + n].mesh == _casters[i].mesh && _casters[i + n].submesh == _casters[i].submesh) ++n;
                const Caster& c = _casters[i];
                const std::size_t first = i;
                // Moving on before the checks lets the continue statements below skip a run
                // without looping on it forever.
                i += n;
                if (!BindMesh(*c.mesh)) continue;
                const auto& ranges = c.mesh->gpu.ranges;
                if (static_cast<std::size_t>(c.submesh) >= ranges.size() || ranges[c.submesh].second == 0) continue;
                const auto count = static_cast<GLsizei>(ranges[c.submesh].second);
                const void* offset = reinterpret_cast<void*>(static_cast<std::uintptr_t>(ranges[c.submesh].first) * sizeof(std::uint32_t));
                if (n == 1 || !_casterInstancedProgram) {
                    if (_currentProgram != _casterProgram) {
                        glUseProgram(_casterProgram);
                        _currentProgram = _casterProgram;
                    }
                    for (std::size_t k = first; k < first + n; ++k) {
                        glUniformMatrix4fv(_casterModel, 1, GL_FALSE, &_casters[k].model[0][0]);
                        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset);
                        ++stats.drawCalls;
                    }
                } else {
                    if (_currentProgram != _casterInstancedProgram) {
                        glUseProgram(_casterInstancedProgram);
                        _currentProgram = _casterInstancedProgram;
                    }
                    _instanceData.clear();
                    for (std::size_t k = first; k < first + n; ++k) {
                        const float* m = &_casters[k].model[0][0];
                        _instanceData.insert(_instanceData.end(), m, m + 16);
                    }
                    if (!_instanceBuffer) glGenBuffers(1, &_instanceBuffer);
                    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
                    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceData.size() * sizeof(float)), _instanceData.data(), GL_STREAM_DRAW);
                    // Only the model matrix is sent here, 16 floats per instance, in the same
                    // attributes 4 to 7 that Draw uses; depth needs no normals.
                    for (GLuint loc = 4; loc < 8; ++loc) {
                        glEnableVertexAttribArray(loc);
                        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float), reinterpret_cast<void*>((loc - 4) * 4 * sizeof(float)));
                        glVertexAttribDivisor(loc, 1);
                    }
                    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, offset, static_cast<GLsizei>(n));
                    for (GLuint loc = 4; loc < 8; ++loc) glDisableVertexAttribArray(loc);
                    ++stats.drawCalls;
                }
                stats.shadowCasters += static_cast<int>(n);
                stats.shadowTriangles += static_cast<std::int64_t>(count / 3) * static_cast<std::int64_t>(n);
            }
            // Left on, the offset would also shift the depth of the cameras' surfaces.
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);

            const float depthRange = zFar - zNear;
            // Halving and adding 0.5 takes clip coordinates from -1..1 to the 0..1 of texture
            // lookups. The bias is given in texels, turned into world units and divided by the
            // depth range, and it pulls the compared depth towards the light so surfaces do not
            // shadow themselves.
            const Matrix4x4 toTexture = glm::translate(Matrix4x4(1.0f), Vector3(0.5f, 0.5f, 0.5f - RenderSettings::ShadowBias() * texel / depthRange)) *
                                        glm::scale(Matrix4x4(1.0f), Vector3(0.5f));
            _shadowMatrix = toTexture * lightViewProj;
            // Holds the strength, the size of a texel in texture coordinates, the normal bias in
            // world units, and four fifths of the distance the slice reaches.
            _shadowParams = Vector4(RenderSettings::ShadowStrength(), 1.0f / float(size), RenderSettings::ShadowNormalBias() * texel, farD * 0.8f);
            // Records what this map was drawn from, for the comparison in later frames.
            _drawnCasters.assign(_casters.begin(), _casters.end());
            _drawnLightViewProj = lightViewProj;
            _drawnShadowSize = size;
            _drawnShadowParams = _shadowParams;
            _drawnShadowBias = bias;
        }
        bound = _shadowTexture;
    } else {
        _drawnShadowSize = 0;  // a frame without the map: the next one draws it afresh
        _shadowReused = false;
    }
    // These binds go around BindTexture, so the active unit and the shadow unit's entry in the
    // mirror are set by hand.
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, bound);
    glActiveTexture(GL_TEXTURE0);
    _activeUnit = 0;
    _unitTexture[ShadowUnit] = bound;
}

// Fills the pixels the opaque items left open with the gradient, using the current camera's
// matrices. If the program does not build, the horizon colour from the clear stays visible.
void GlRenderer::DrawSky() {
    if (!_skyTried) {
        _skyTried = true;
        _skyProgram = LinkProgram(GlSkySource(false), GlSkySource(true), "Sky");
        if (_skyProgram) glGenVertexArrays(1, &_skyVao);
    }
    if (!_skyProgram) return;
    glUseProgram(_skyProgram);
    _currentProgram = _skyProgram;
    // Lets the shader turn screen positions back into world directions.
    const Matrix4x4 inv = glm::inverse(_proj * _view);
    glUniformMatrix4fv(glGetUniformLocation(_skyProgram, "u_InvViewProj"), 1, GL_FALSE, &inv[0][0]);
    auto colour = [&](const char* name, const Color& c) { glUniform3f(glGetUniformLocation(_skyProgram, name), c.r, c.g, c.b); };
    colour("u_SkyTop", RenderSettings::SkyTopColor());
    colour("u_SkyHorizon", RenderSettings::SkyHorizonColor());
    colour("u_SkyGround", RenderSettings::SkyGroundColor());
    Light* sun = Light::Sun();
    // The light's direction points away from the sun, so it is negated. Without a sun its colour
    // is black and the direction merely has to be valid.
    const Vector3 toSun = sun ? -VectorMath::SafeNormalize(sun->Direction()) : Vector3(0, 1, 0);
    Color sc = Color::Black();
    if (sun) sc = Color(sun->GetColor().r * sun->Intensity(), sun->GetColor().g * sun->Intensity(), sun->GetColor().b * sun->Intensity());
    glUniform3f(glGetUniformLocation(_skyProgram, "u_SunDir"), toSun.x, toSun.y, toSun.z);
    colour("u_SunColor", sc);
    SetBlend(BlendMode::Opaque);
    SetCull(CullMode::Off, false);
    // The sky is tested against the depth already drawn but writes none, so it hides nothing that
    // comes after it.
    SetDepthWrite(false);
    SetDepthTest(true);
    SetScissor(std::nullopt, _viewport);
    // A vertex array without attributes: the shader has to make its vertices from their index. The
    // shared one is bound again afterwards because BindMesh and Draw assume it.
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 12 * 48 * 6);  // the sky program's grid of cells
    glBindVertexArray(_vao);
}

// Reads the default framebuffer as RGBA bytes, with the bottom row first as GL delivers it. The
// call waits until the drawing so far is finished.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Blending can leave any alpha in the framebuffer; setting each fourth byte to 255 makes the
    // picture opaque.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

}  // namespace Engine::detail
