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
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/GlShaders.h"

namespace Engine::detail {
namespace {
GlRenderer* g_active = nullptr;

/// Interleaved vertex: position, normal, uv, colour.
struct Vertex {
    float p[3];
    float n[3];
    float uv[2];
    float c[4];
};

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
        log.assign(buf, static_cast<std::size_t>(n));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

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

GlRenderer::~GlRenderer() {
    if (g_active == this) g_active = nullptr;
}

bool GlRenderer::Init(std::string& error) {
    if (g_active && g_active != this) {
        error = "another drawing context is already active";
        return false;
    }
    g_active = this;
    Texture2D::releaseGpu = &GlRenderer::ReleaseTexture;
    Mesh::releaseGpu = &GlRenderer::ReleaseMesh;
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise on screen (the engine's convention).
    glFrontFace(GL_CW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Compile the program every scene needs now, so a broken driver shows at start-up.
    if (!GetProgram(ShaderProgram::Lit)) {
        error = "the lit shader does not compile on this device";
        return false;
    }
    return true;
}

void GlRenderer::Release() {
    for (auto& p : _programs)
        if (p.id) glDeleteProgram(p.id);
    _programs = {};
    _programTried = {};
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
    if (g_active == this) {
        g_active = nullptr;
        Texture2D::releaseGpu = nullptr;
        Mesh::releaseGpu = nullptr;
    }
}

void GlRenderer::ReleaseTexture(Texture2D& texture) {
    if (!g_active) return;
    GLuint id = texture.gpuHandle;
    if (id) glDeleteTextures(1, &id);
    texture.gpuHandle = 0;
    texture.gpuRevision = 0;
    g_active->_textures.erase(&texture);
}

void GlRenderer::ReleaseMesh(Mesh& mesh) {
    if (!g_active) return;
    if (mesh.gpu.vertexBuffer) glDeleteBuffers(1, &mesh.gpu.vertexBuffer);
    if (mesh.gpu.indexBuffer) glDeleteBuffers(1, &mesh.gpu.indexBuffer);
    mesh.gpu = MeshGpuData{};
    g_active->_meshes.erase(&mesh);
    if (g_active->_boundMesh == &mesh) g_active->_boundMesh = nullptr;
}

GlRenderer::Program* GlRenderer::GetProgram(ShaderProgram p) {
    auto i = static_cast<std::size_t>(p);
    Program& prog = _programs[i];
    if (prog.id) return &prog;
    if (_programTried[i]) return nullptr;
    _programTried[i] = true;
    std::string log;
    unsigned vs = Compile(GL_VERTEX_SHADER, GlShaderSource(p, false), log);
    unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, GlShaderSource(p, true), log) : 0;
    if (!vs || !fs) {
        Debug::LogError(std::string("Shader '") + ProgramName(p) + "' does not compile: " + log);
        if (vs) glDeleteShader(vs);
        return nullptr;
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
        char buf[2048];
        GLsizei n = 0;
        glGetProgramInfoLog(id, sizeof buf, &n, buf);
        Debug::LogError(std::string("Shader '") + ProgramName(p) + "' does not link: " + std::string(buf, static_cast<std::size_t>(n)));
        glDeleteProgram(id);
        return nullptr;
    }
    prog.id = id;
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
    return &prog;
}

int GlRenderer::Location(Program& prog, const ShaderProperty& property) {
    auto it = prog.locations.find(property.id);
    if (it != prog.locations.end()) return it->second;
    int loc = glGetUniformLocation(prog.id, property.name.c_str());
    prog.locations.emplace(property.id, loc);
    return loc;
}

unsigned GlRenderer::TextureHandle(Texture2D* t) {
    if (!t || t->Width() <= 0 || t->Height() <= 0) t = Texture2D::WhiteTexture();
    if (t->gpuHandle && t->gpuRevision == t->Revision()) return t->gpuHandle;
    GLuint id = t->gpuHandle;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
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

bool GlRenderer::BindMesh(const Mesh& cmesh) {
    Mesh& mesh = const_cast<Mesh&>(cmesh);
    MeshGpuData& gpu = mesh.gpu;
    if (!gpu.vertexBuffer || gpu.revision != mesh.Revision()) {
        if (!mesh.IsValidForDrawing()) return false;
        const std::size_t n = mesh.Vertices().size();
        const auto& pos = mesh.Vertices();
        const auto& nrm = mesh.Normals();
        const auto& uv = mesh.Uv();
        const auto& col = mesh.Colors();
        std::vector<Vertex> verts(n);
        for (std::size_t i = 0; i < n; ++i) {
            Vertex& v = verts[i];
            v.p[0] = pos[i].x, v.p[1] = pos[i].y, v.p[2] = pos[i].z;
            Vector3 nn = nrm.size() == n ? nrm[i] : Vector3(0);
            v.n[0] = nn.x, v.n[1] = nn.y, v.n[2] = nn.z;
            Vector2 t = uv.size() == n ? uv[i] : Vector2(0);
            v.uv[0] = t.x, v.uv[1] = t.y;
            Color c = col.size() == n ? col[i] : Color::White();
            v.c[0] = c.r, v.c[1] = c.g, v.c[2] = c.b, v.c[3] = c.a;
        }
        std::vector<std::uint32_t> indices;
        gpu.ranges.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            const auto& tri = mesh.GetTriangles(s);
            gpu.ranges.emplace_back(static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(tri.size()));
            indices.insert(indices.end(), tri.begin(), tri.end());
        }
        const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        if (!gpu.vertexBuffer) glGenBuffers(1, &gpu.vertexBuffer);
        if (!gpu.indexBuffer) glGenBuffers(1, &gpu.indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), usage);
        gpu.revision = mesh.Revision();
        _meshes.insert(&mesh);
        _boundMesh = nullptr;
    }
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

void GlRenderer::SetBlend(BlendMode mode) {
    int m = static_cast<int>(mode);
    if (_blend == m) return;
    _blend = m;
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (mode == BlendMode::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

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

void GlRenderer::SetScissor(const std::optional<Rect>& scissor, const Rect& viewport) {
    Rect r = scissor ? *scissor : viewport;
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)), static_cast<GLsizei>(std::max(0.0f, std::ceil(r.width))),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(r.height))));
}

void GlRenderer::BeginCamera(const Camera& camera) {
    Rect pr = camera.PixelRect();
    _viewport = pr;
    glViewport(static_cast<GLint>(pr.x), static_cast<GLint>(pr.y), static_cast<GLsizei>(pr.width), static_cast<GLsizei>(pr.height));
    SetScissor(std::nullopt, pr);
    GLbitfield clear = 0;
    switch (camera.ClearFlags()) {
        case CameraClearFlags::Skybox: {
            // No sky boxes in our content: a plain sky colour.
            glClearColor(0.58f, 0.72f, 0.88f, 1.0f);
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
        SetDepthWrite(true);
        glClear(clear);
    }
    _view = camera.WorldToCameraMatrix();
    _proj = camera.ProjectionMatrix();
    Transform* t = camera.GetTransform();
    _cameraPos = t ? t->Position() : Vector3(0);
    ++_cameraStamp;
}

void GlRenderer::Draw(const DrawItem& item, const Shader* replacement, RenderStats& stats) {
    if (!item.mesh || !item.material) return;
    const Shader* shader = replacement ? replacement : item.material->GetShader();
    static const Color errorColor{1, 0, 1, 1};
    const bool missingShader = shader == nullptr;
    if (missingShader) shader = Shader::Find("Glowshot/Unlit");
    Program* prog = GetProgram(shader->Program());
    if (!prog) return;
    if (!BindMesh(*item.mesh)) return;
    const auto& ranges = item.mesh->gpu.ranges;
    if (item.submesh < 0 || static_cast<std::size_t>(item.submesh) >= ranges.size()) return;
    const auto [firstIndex, count] = ranges[static_cast<std::size_t>(item.submesh)];
    if (count == 0) return;

    if (_currentProgram != prog->id) {
        glUseProgram(prog->id);
        _currentProgram = prog->id;
    }
    if (prog->cameraStamp != _cameraStamp) {
        prog->cameraStamp = _cameraStamp;
        glUniformMatrix4fv(prog->view, 1, GL_FALSE, &_view[0][0]);
        glUniformMatrix4fv(prog->proj, 1, GL_FALSE, &_proj[0][0]);
        if (prog->cameraPos >= 0) glUniform3f(prog->cameraPos, _cameraPos.x, _cameraPos.y, _cameraPos.z);
        if (prog->lightDir >= 0) {
            Light* sun = Light::Sun();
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
    }
    glUniformMatrix4fv(prog->model, 1, GL_FALSE, &item.model[0][0]);
    if (prog->normalMatrix >= 0) {
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(prog->normalMatrix, 1, GL_FALSE, &nm[0][0]);
    }

    // Property values: the material's, else a global, else the shader's default.
    int unit = 0;
    for (const ShaderProperty& p : shader->Properties()) {
        int loc = Location(*prog, p);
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
            case ShaderPropertyType::Int: glUniform1f(loc, value.x); break;
            case ShaderPropertyType::Color:
            case ShaderPropertyType::Vector:
                if (p.id == ShaderIds::Color()) {
                    if (missingShader) value = errorColor.ToVector4();
                    value *= item.tint.ToVector4();
                }
                glUniform4f(loc, value.x, value.y, value.z, value.w);
                break;
            case ShaderPropertyType::Texture: {
                if (p.id == ShaderIds::MainTex() && item.mainTexture) texture = item.mainTexture;
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, TextureHandle(texture));
                glUniform1i(loc, unit);
                ++unit;
                break;
            }
        }
    }

    const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
    SetBlend(shader->Blend());
    SetCull(shader->Cull(), mirrored);
    SetDepthWrite(shader->ZWrite());
    SetDepthTest(item.depthTest && _depthTestAllowed);
    SetScissor(item.scissor, _viewport);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint32_t)));
    ++stats.drawCalls;
    stats.triangles += count / 3;
}

void GlRenderer::RenderFrame(int width, int height, RenderStats& stats) {
    stats = RenderStats{};
    for (Renderer* r : Renderer::Active()) r->SetVisibleInternal(false);
    RenderPipeline::PrepareParticles();
    auto cameras = Camera::AllCameras();
    if (cameras.empty()) {
        // Nothing renders: show black rather than whatever the surface held.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        SetDepthWrite(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras) {
        if (camera->PixelRect().width <= 0 || camera->PixelRect().height <= 0) continue;
        ++stats.cameras;
        BeginCamera(*camera);
        _items.clear();
        RenderPipeline::Collect(*camera, _items, &stats);
        const Shader* replacement = camera->ReplacementShader();
        for (const DrawItem& item : _items) Draw(item, replacement, stats);
        camera->PostRender().Invoke();
    }
    DrawOverlay(width, height, stats);
}

void GlRenderer::DrawOverlay(int width, int height, RenderStats& stats) {
    _items.clear();
    RenderPipeline::CollectOverlay(_items);
    if (_items.empty()) return;
    _viewport = Rect{0, 0, float(width), float(height)};
    glViewport(0, 0, width, height);
    _view = Matrix4x4(1.0f);
    // Pixels from the lower-left corner; depth plays no part over the screen.
    _proj = glm::ortho(0.0f, float(width), 0.0f, float(height), -1e5f, 1e5f);
    _cameraPos = Vector3(0, 0, -1e4f);
    ++_cameraStamp;
    _depthTestAllowed = false;
    for (const DrawItem& item : _items) Draw(item, nullptr, stats);
    _depthTestAllowed = true;
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

}  // namespace Engine::detail
