/*
 * Turns the active renderers and the registered sources into one sorted draw list per camera.
 * Collect filters by layer, then by view volume, emits items for non-empty sub-meshes, lets
 * sources append and then rearrange items, and sorts last. CollectOverlay does a smaller version
 * of this for overlay items. Both append to the caller's vector and sort only what was added.
 * PrepareParticles has to run before Collect, so that particle systems already have renderers when
 * the active ones are walked.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace Engine {
namespace {
/// Objects whose bounds span fewer screen pixels than this draw their shape's low-detail form.
constexpr float LowDetailPixels = 72.0f;

// Allocated on first use and never freed, so the list is usable even during static initialisation
// or exit.
std::vector<IDrawItemSource*>& Sources() {
    static auto* s = new std::vector<IDrawItemSource*>();
    return *s;
}
[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("RenderPipeline", [] { Sources().clear(); });
    return true;
}();
}  // namespace

void RenderPipeline::AddSource(IDrawItemSource* source) {
    if (source && std::find(Sources().begin(), Sources().end(), source) == Sources().end()) Sources().push_back(source);
}

void RenderPipeline::RemoveSource(IDrawItemSource* source) { std::erase(Sources(), source); }

bool RenderPipeline::InCullingMask(const Camera& camera, int layer) {
    // Keeps the shift within 32 mask bits. With mask 5 (bits 0 and 2), layer 2 passes because 5 >>
    // 2 is 1, while layer 1 fails because 5 >> 1 is 2, whose low bit is 0.
    if (layer < 0 || layer > 31) return false;
    return (camera.CullingMask() >> layer) & 1u;
}

void RenderPipeline::CollectOverlay(std::vector<DrawItem>& out) {
    const std::size_t first = out.size();
    // Iterates over a copy, so adding or removing a source during the call does not invalidate the
    // loop.
    for (IDrawItemSource* source : std::vector<IDrawItemSource*>(Sources())) source->CollectOverlayItems(out);
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
}

void RenderPipeline::PrepareParticles() {
    // Copy: adding a renderer does not touch the particle list, but stay safe if it ever does.
    auto systems = ParticleSystem::Active();
    for (ParticleSystem* ps : systems)
        if (ps->ParticleCount() > 0) ps->GetRenderer();
}

void RenderPipeline::Collect(const Camera& camera, std::vector<DrawItem>& out, RenderStats* stats) {
    const std::size_t first = out.size();
    const Frustum frustum = camera.GetFrustum();
    Transform* ct = camera.GetTransform();
    const Vector3 eye = ct ? ct->Position() : Vectors::Zero;
    const Vector3 forward = ct ? ct->Forward() : Vectors::Forward;
    Shader* replacement = camera.ReplacementShader();
    std::uint64_t sequence = 0;
    // Screen pixels covered by one unit at one unit's distance (perspective cameras only).
    const float pixelsPerUnitAtOne =
        camera.Orthographic() ? 0.0f : camera.PixelRect().height / (2.0f * std::tan(glm::radians(camera.FieldOfView()) * 0.5f));

    for (Renderer* r : Renderer::Active()) {
        GameObject* go = r->GetGameObject();
        if (!go || !InCullingMask(camera, go->Layer())) continue;
        const Mesh* mesh = nullptr;
        Matrix4x4 model(1.0f);
        Bounds bounds;
        auto* particles = dynamic_cast<ParticleSystemRenderer*>(r);
        if (particles) {
            bounds = particles->ParticleBounds();
            // Culling comes before BuildForCamera, so systems out of view cost no mesh building.
            if (!frustum.Intersects(bounds)) {
                if (stats) ++stats->culledRenderers;
                continue;
            }
            mesh = particles->BuildForCamera(camera);
        } else {
            mesh = r->DrawMesh();
            if (!mesh || mesh->VertexCount() == 0) continue;
            bounds = r->GetBounds();
            if (!frustum.Intersects(bounds)) {
                if (stats) ++stats->culledRenderers;
                continue;
            }
            model = r->GetTransform()->LocalToWorldMatrix();
            // Small on screen: the round shapes' low-detail form looks the same for far fewer triangles.
            if (pixelsPerUnitAtOne > 0) {
                // The near plane is the lower limit, so a centre at or behind the eye does not
                // give a zero or negative divisor.
                const float d = std::max(glm::dot(bounds.center - eye, forward), camera.NearClipPlane());
                // Compares the bounds' diagonal in pixels. At height 1080 and a 90-degree field of
                // view the factor is 540, so a unit cube (diagonal 1.73) spans about 94 pixels at
                // distance 10 and keeps its mesh, but about 47 at distance 20, where it may
                // switch.
                if (glm::length(bounds.extents) * 2.0f * pixelsPerUnitAtOne / d < LowDetailPixels) {
                    if (const Mesh* low = Mesh::LowDetailOf(mesh)) {
                        mesh = low;
                        if (stats) ++stats->lowDetailRenderers;
                    }
                }
            }
        }
        if (!mesh) continue;
        r->SetVisibleInternal(true);
        if (stats) ++stats->visibleRenderers;
        const float distance = glm::dot(bounds.center - eye, forward);
        for (int sub = 0; sub < std::max(mesh->SubMeshCount(), 1); ++sub) {
            if (mesh->GetTriangles(sub).empty()) continue;
            const Material* material = r->DrawMaterial(sub);
            // Only particles have a fallback material; other renderers skip a sub-mesh without
            // one, though they are already counted as visible.
            if (!material && particles) material = ParticleSystemRenderer::DefaultMaterial();
            if (!material) continue;
            DrawItem item;
            item.mesh = mesh;
            item.submesh = sub;
            item.material = material;
            item.model = model;
            item.queue = replacement ? replacement->RenderQueueValue() : material->RenderQueueValue();
            item.sortingOrder = r->SortingOrder();
            item.distance = distance;
            item.sequence = sequence++;
            item.renderer = r;
            out.push_back(item);
        }
    }

    const std::vector<IDrawItemSource*> sources(Sources());
    for (IDrawItemSource* source : sources) source->CollectDrawItems(camera, out);
    // A separate loop, so each source sees what the others added; it precedes the sort because it
    // may change sort keys.
    for (IDrawItemSource* source : sources) source->ArrangeItems(camera, std::span<DrawItem>(out).subspan(first));

    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Queues are equal here, so testing one item is enough. Of distances 3 and 8, the opaque
        // order puts 3 first, the transparent one 8.
        const bool transparent = a.queue >= RenderQueue::TransparentThreshold;
        if (transparent) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.distance != b.distance) return a.distance > b.distance;
        } else if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.sequence < b.sequence;
    });
}

}  // namespace Engine
