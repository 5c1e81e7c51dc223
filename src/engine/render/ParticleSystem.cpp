/*
 * Simulates particle effects and turns their live particles into camera-facing quads. Play sets up
 * the clock, the delay and the burst counts; SimulateAll then gives each registered system its
 * frame time. Step ages and moves the particles, emits new ones through EmitOne, and ends in
 * FinishIfDone, which declares the system stopped once emission is over and the list is empty.
 * Enabling and disabling maintain the registry that SimulateAll walks. The renderer reads the
 * particle list, the simulation matrix and the size and colour functions to fill one mesh per
 * renderer.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace Engine {

// ---- value types ----

Color Gradient::Evaluate(float t) const {
    // Keys must be in ascending time: the first key at or after t closes the segment, and a t
    // outside the keys takes the nearest end. Between keys at 0.2 and 0.6, t = 0.3 blends by 0.1 /
    // 0.4 = 0.25.
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            // Two keys at the same time make a hard step: t up to that time ends the earlier
            // segment, anything later starts from the second key.
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    return keys.back().color;
}

float Curve::Evaluate(float t) const {
    // Searches the keys as Gradient::Evaluate does. The empty result is 1 because SizeOf
    // multiplies by it, which leaves the start size unchanged.
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            return Mathf::Lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
        }
    return keys.back().value;
}

void ParticleMainModule::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("loop", loop);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startRotation", startRotation);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("simulationSpeed", simulationSpeed);
    v("useUnscaledTime", useUnscaledTime);
    v("playOnAwake", playOnAwake);
    v("maxParticles", maxParticles);
    v("stopAction", stopAction);
}

void ParticleEmissionModule::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
}

void ParticleShapeModule::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("shapeType", shapeType);
    v("radius", radius);
    v("radiusThickness", radiusThickness);
    v("angle", angle);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
}

void ParticleColorOverLifetimeModule::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("color", color);
}

void ParticleSizeOverLifetimeModule::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("size", size);
}

// ---- registry ----

namespace {
std::vector<ParticleSystem*>& Registered() {
    // The list is never deleted, so a system destroyed during program exit can still remove
    // itself.
    static auto* list = new std::vector<ParticleSystem*>();
    return *list;
}
// Shortest cycle Step works with. A looping system of zero duration would otherwise take steps of
// zero length and never use up its time.
constexpr float MinDuration = 0.05f;
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Active() { return Registered(); }

ParticleSystem::ParticleSystem() : _rng(static_cast<std::uint32_t>(Random::Range(0, 0x7FFFFFFF))) {}

ParticleSystem::~ParticleSystem() {
    // A destroyed system left in the list would be a dangling pointer for SimulateAll.
    if (_registered) std::erase(Registered(), this);
}

void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    _randomSeed = seed;
    _useAutoRandomSeed = false;
    _rng.seed(seed);
}

float ParticleSystem::Rand() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng); }

void ParticleSystem::OnEnable() {
    if (!_registered) {
        Registered().push_back(this);
        _registered = true;
    }
    // Starts this system alone; child systems have their own OnEnable and playOnAwake.
    if (_main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    if (_registered) {
        std::erase(Registered(), this);
        _registered = false;
    }
    // A disabled effect starts over when it comes back; that is not a stop anyone waits for.
    _particles.clear();
    _state = State::Stopped;
    _emitting = false;
    _notifiedStop = true;
}

std::vector<ParticleSystem*> ParticleSystem::WithChildren(bool withChildren) {
    if (!withChildren || !GetGameObject()) return {this};
    return GetGameObject()->GetComponentsInChildren<ParticleSystem>(false);
}

// ---- control ----

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : WithChildren(withChildren)) {
        // Resuming keeps the clock, the remaining delay and the burst counts, so the effect goes
        // on where it paused.
        if (ps->_state == State::Paused) {
            ps->_state = State::Playing;
            continue;
        }
        // No restart while emitting. A system that has ceased emitting but still has particles
        // falls through and starts a new run beside the old ones.
        if (ps->_state == State::Playing && ps->_emitting) continue;
        // Reseeds before the delay draws its number, so a fixed seed repeats the delay as well as
        // the particles.
        if (!ps->_useAutoRandomSeed) ps->_rng.seed(ps->_randomSeed);
        ps->_state = State::Playing;
        ps->_emitting = true;
        ps->_time = 0;
        ps->_cycle = 0;
        ps->_emitAccumulator = 0;
        ps->_delayLeft = std::max(0.0f, ps->_main.startDelay.Evaluate(ps->Rand()));
        ps->_burstRepeatsDone.assign(ps->_emission.bursts.size(), 0);
        ps->_notifiedStop = false;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : WithChildren(withChildren)) {
        ps->_emitting = false;
        // Step ignores a paused system, so its remaining particles would never age and the stop
        // would never complete.
        if (ps->_state == State::Paused) ps->_state = State::Playing;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->_particles.clear();
        ps->FinishIfDone();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : WithChildren(withChildren)) {
        ps->_particles.clear();
        // A system still emitting plays on; one that was only waiting for its last particles stops
        // here.
        ps->FinishIfDone();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : WithChildren(withChildren))
        if (ps->_state == State::Playing) ps->_state = State::Paused;
}

void ParticleSystem::Emit(int count) { EmitCount(count); }

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    for (ParticleSystem* ps : WithChildren(withChildren)) {
        if (restart) {
            ps->_particles.clear();
            // From the stopped state Play takes its full restart path instead of resuming or
            // returning early.
            ps->_state = State::Stopped;
            ps->Play(false);
        }
        // Small steps so that motion and emission match what frames would have done.
        float left = seconds;
        while (left > 0) {
            float dt = std::min(left, 1.0f / 30.0f);
            ps->Step(dt);
            left -= dt;
        }
    }
}

bool ParticleSystem::IsEmitting() const { return _state != State::Stopped && _emitting; }

// ---- simulation ----

Matrix4x4 ParticleSystem::SimulationToWorld() const {
    if (_main.simulationSpace == ParticleSimulationSpace::World || !GetTransform()) return Matrix4x4(1.0f);
    return GetTransform()->LocalToWorldMatrix();
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.startColor;
    if (_colorOverLifetime.enabled) {
        // Sampled by the fraction of life used, so one gradient fits every lifetime: age 1 of 4
        // reads 0.25. Channels multiply, alpha included, so a white start colour shows the
        // gradient unchanged.
        Color k = _colorOverLifetime.color.Evaluate(p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
        c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float s = p.startSize;
    if (_sizeOverLifetime.enabled) s *= _sizeOverLifetime.size.Evaluate(p.lifetime > 0 ? p.age / p.lifetime : 1.0f);
    return s;
}

void ParticleSystem::EmitCount(int n) {
    for (int i = 0; i < n; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped, not queued for later; a negative limit counts as
    // zero.
    if (static_cast<int>(_particles.size()) >= std::max(_main.maxParticles, 0)) return;
    // With the shape off, particles start at the origin and head along +Z.
    Vector3 pos{0, 0, 0}, dir{0, 0, 1};
    if (_shape.enabled) {
        const float thickness = Mathf::Clamp01(_shape.radiusThickness);
        auto radial = [&](float power) {
            // Uniform over the volume between (1 - thickness) and 1 of the radius.
            float inner = 1.0f - thickness;
            float u = Rand();
            // The space within a radius grows with its square on a disc and its cube in a ball, so
            // the draw is made in that power and the root taken. With thickness 0.5, power 2 and u
            // = 0.5 this is sqrt(0.25 + 0.75 * 0.5) = 0.79; thickness 0 gives 1, the surface.
            return std::pow(std::pow(inner, power) + (1.0f - std::pow(inner, power)) * u, 1.0f / power);
        };
        switch (_shape.shapeType) {
            case ParticleShapeType::Sphere:
            case ParticleShapeType::Hemisphere: {
                // A uniform z with a uniform angle about it spreads directions evenly over the
                // sphere; two uniform angles would crowd the poles.
                float z = Rand() * 2 - 1, phi = Rand() * 2 * Mathf::PI, r = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = {r * std::cos(phi), r * std::sin(phi), z};
                if (_shape.shapeType == ParticleShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                pos = dir * (_shape.radius * radial(3.0f));
                break;
            }
            case ParticleShapeType::Cone: {
                float phi = Rand() * 2 * Mathf::PI, r = radial(2.0f);
                Vector2 ring{std::cos(phi), std::sin(phi)};
                pos = Vector3{ring.x * r * _shape.radius, ring.y * r * _shape.radius, 0};
                // The tilt grows with the distance from the axis: with an angle of 25, a particle
                // at half the radius leaves at 12.5 degrees and one at the centre goes straight
                // along +Z.
                float a = glm::radians(Mathf::Clamp(_shape.angle, 0.0f, 90.0f)) * r;
                dir = {ring.x * std::sin(a), ring.y * std::sin(a), std::cos(a)};
                break;
            }
            case ParticleShapeType::Box:
                // A unit box that takes its size from the scale below; radius and thickness play
                // no part.
                pos = Vector3{Rand() - 0.5f, Rand() - 0.5f, Rand() - 0.5f};
                dir = {0, 0, 1};
                break;
            case ParticleShapeType::Circle: {
                float phi = Rand() * 2 * Mathf::PI, r = radial(2.0f);
                dir = {std::cos(phi), std::sin(phi), 0};
                pos = dir * (r * _shape.radius);
                break;
            }
        }
        Quaternion rot = Rotations::Euler(_shape.rotation);
        // Scale comes before rotation so that it acts along the shape's own axes. The direction is
        // only rotated: scale stretches the start area without changing where particles head.
        pos = rot * (pos * _shape.scale) + _shape.position;
        dir = VectorMath::SafeNormalize(rot * dir);
    }
    Particle p;
    // The floor keeps age / lifetime defined for zero or negative settings. Each start value draws
    // its own number even when constant, so switching one between constant and range leaves the
    // other draws of a seeded effect as they were.
    p.lifetime = std::max(1e-3f, _main.startLifetime.Evaluate(Rand()));
    float speed = _main.startSpeed.Evaluate(Rand());
    p.startSize = _main.startSize.Evaluate(Rand());
    p.rotation = _main.startRotation.Evaluate(Rand());
    p.startColor = _main.startColor.Evaluate(Rand());
    // World particles are placed once, at birth, and stay behind when the object moves; local ones
    // follow it, because SimulationToWorld is applied when they are drawn.
    if (_main.simulationSpace == ParticleSimulationSpace::World && GetTransform()) {
        p.position = GetTransform()->TransformPoint(pos);
        p.velocity = GetTransform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Step(float seconds) {
    if (_state == State::Paused || seconds <= 0) return;
    // Speed scales ageing, motion, delay and emission alike; a negative speed counts as zero.
    float dt = seconds * std::max(_main.simulationSpeed, 0.0f);

    // Age and move what exists.
    Vector3 gravity = ProjectSettings::Gravity() * _main.gravityModifier;
    // Gravity is given in world axes, while local particles move in the object's, so it is turned
    // by the inverse rotation.
    if (_main.simulationSpace == ParticleSimulationSpace::Local && GetTransform())
        gravity = glm::inverse(GetTransform()->Rotation()) * gravity;
    // Packs the survivors to the front in one pass, in their old order. `keep` never passes `i`,
    // so no particle is overwritten before it is read.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity is updated first and the move uses the new value: from rest, with gravity -10
        // and dt 0.1, velocity becomes -1 and the particle moves -0.1.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        _particles[keep++] = p;
    }
    _particles.resize(keep);

    // Emit for this step, cycle by cycle.
    if (_state == State::Playing && _emitting) {
        float left = dt;
        // Time left over after the delay still emits: a delay of 0.1 in a step of 0.25 leaves
        // 0.15.
        if (_delayLeft > 0) {
            float used = std::min(_delayLeft, left);
            _delayLeft -= used;
            left -= used;
        }
        const float duration = std::max(_main.duration, MinDuration);
        // When bursts were added or removed since Play, the old counts no longer match the list,
        // so all of them start again.
        if (_burstRepeatsDone.size() != _emission.bursts.size()) _burstRepeatsDone.assign(_emission.bursts.size(), 0);
        while (_emitting && left > 0) {
            // Cuts the step at the end of the cycle: with duration 1, _time 0.9 and 0.25 left, a
            // looping system takes 0.1, wraps, then takes 0.15.
            const float step = std::min(left, duration - _time);
            const float end = _time + step;
            const bool cycleEnds = end >= duration - 1e-6f;
            if (_emission.enabled) {
                // Carries the fraction of a particle between steps, so low rates still emit: 10
                // per second over 0.25 s gives 2.5, so 2 come out and 0.5 stays; the next such
                // step reaches 3.
                _emitAccumulator += std::max(0.0f, _emission.rateOverTime.Evaluate(Rand())) * step;
                int n = static_cast<int>(_emitAccumulator);
                _emitAccumulator -= static_cast<float>(n);
                EmitCount(n);
                // A burst fires in the step that passes its time (the last step of a cycle takes
                // the bursts at its very end too).
                for (std::size_t i = 0; i < _emission.bursts.size(); ++i) {
                    const ParticleBurst& burst = _emission.bursts[i];
                    const int cycles = std::max(burst.cycles, 1);
                    // One step may hold several repetitions: with time 0, interval 0.01 and 4
                    // cycles, a first step ending at 0.033 fires those at 0, 0.01, 0.02 and 0.03.
                    while (_burstRepeatsDone[i] < cycles) {
                        float at = burst.time + _burstRepeatsDone[i] * std::max(burst.interval, 0.0f);
                        // Repetitions past the end of the cycle are dropped, not carried into the
                        // next one.
                        if (at > duration + 1e-6f) {
                            _burstRepeatsDone[i] = cycles;
                            break;
                        }
                        if (!(at < end || cycleEnds)) break;
                        if (Rand() <= burst.probability) EmitCount(std::max(burst.count, 0));
                        // Counted even when the chance fails, so a missed repetition is not tried
                        // again.
                        ++_burstRepeatsDone[i];
                    }
                }
            }
            _time = end;
            left -= step;
            if (cycleEnds) {
                if (_main.loop) {
                    _time = 0;
                    ++_cycle;
                    // Bursts fire afresh in each cycle, while _emitAccumulator is kept so that the
                    // rate stays even across the wrap.
                    std::fill(_burstRepeatsDone.begin(), _burstRepeatsDone.end(), 0);
                } else {
                    _time = duration;
                    // Particles already out live on; FinishIfDone waits for the last of them.
                    _emitting = false;
                }
            }
        }
    }
    FinishIfDone();
}

void ParticleSystem::FinishIfDone() {
    // Only a playing system can finish, so particles emitted into a stopped one die without a
    // notice.
    if (_state != State::Playing || _emitting || !_particles.empty()) return;
    _state = State::Stopped;
    if (_notifiedStop) return;
    // Set before the handlers run, so that one calling Stop or Clear does not raise the notice
    // again.
    _notifiedStop = true;
    _stopped.Invoke();
    GameObject* go = GetGameObject();
    if (!go) return;
    // None and Callback need nothing more, as the event has already been raised.
    switch (_main.stopAction) {
        case ParticleSystemStopAction::Disable: go->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Object::Destroy(go); break;
        default: break;
    }
}

void ParticleSystem::SimulateAll(float deltaTime, float unscaledDeltaTime) {
    // Handlers of the stopped notice may disable or destroy systems: walk a checked snapshot,
    // kept between frames (a nested call, should a handler simulate, gets its own).
    static std::vector<std::pair<ParticleSystem*, ObjectStamp>> kept;
    static bool inUse = false;
    std::vector<std::pair<ParticleSystem*, ObjectStamp>> nested;
    auto& snapshot = inUse ? nested : kept;
    const bool owner = !inUse;
    inUse = true;
    snapshot.clear();
    // Systems enabled by a handler during the walk are not in the snapshot and wait for the next
    // call.
    for (ParticleSystem* ps : Registered()) snapshot.emplace_back(ps, ObjectStamp(ps));
    for (auto& [ps, stamp] : snapshot) {
        // The stamp must be tested first, since `_registered` cannot be read through a pointer to
        // a destroyed system. The flag then skips systems disabled during the walk.
        if (!stamp.Alive() || !ps->_registered) continue;
        ps->Step(ps->_main.useUnscaledTime ? unscaledDeltaTime : deltaTime);
    }
    // A nested call must not release the kept list while the outer call is still walking it.
    if (owner) inUse = false;
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() {
    if (ParticleSystemRenderer* r = _renderer.Get()) return r;
    GameObject* go = GetGameObject();
    if (!go) return nullptr;
    ParticleSystemRenderer* r = go->GetComponent<ParticleSystemRenderer>();
    if (!r) r = go->AddComponent<ParticleSystemRenderer>();
    _renderer = Ref<ParticleSystemRenderer>(r);
    return r;
}

void ParticleSystem::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("main", _main);
    v("emission", _emission);
    v("shape", _shape);
    v("colorOverLifetime", _colorOverLifetime);
    v("sizeOverLifetime", _sizeOverLifetime);
    // The settings and the seed are visited, but not the particles, the clock or the play state,
    // which belong to the current run.
    v("useAutoRandomSeed", _useAutoRandomSeed);
    v("randomSeed", _randomSeed);
}

// ---- renderer ----

ParticleSystemRenderer::ParticleSystemRenderer() = default;
ParticleSystemRenderer::~ParticleSystemRenderer() = default;

Material* ParticleSystemRenderer::DefaultMaterial() {
    // Built on first use, then shared by every renderer that asks for it.
    static Material* m = [] {
        // A soft round dot: alpha falls off smoothly from the centre.
        const int n = 32;
        auto* tex = new Texture2D(n, n, Color::Clear());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1, which keeps the dot symmetric: of 32 pixels, 15 and
                // 16 lie at -0.03 and 0.03.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = Mathf::Clamp01(1.0f - d);
                // The smoothstep of `a` is 1 at the centre, 0.5 halfway out and 0 from the
                // circle's edge on, so no rim shows.
                tex->SetPixel(x, y, Color{1, 1, 1, a * a * (3 - 2 * a)});
            }
        tex->Apply();
        tex->SetName("Default-Particle");
        auto* mat = new Material(Shader::Find("Glowshot/Particles"));
        mat->SetName("Default-ParticleMaterial");
        mat->SetMainTexture(tex);
        return mat;
    }();
    return m;
}

Bounds ParticleSystemRenderer::ParticleBounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    Bounds b;
    if (!ps || ps->Particles().empty()) {
        if (GetTransform()) b.center = GetTransform()->Position();
        return b;
    }
    Matrix4x4 m = ps->SimulationToWorld();
    bool firstPoint = true;
    float maxSize = 0;
    for (auto& p : ps->Particles()) {
        Vector3 w = Vector3(m * Vector4(p.position, 1.0f));
        if (firstPoint) {
            // Starting from the first particle keeps the world origin out of the bounds.
            b.center = w;
            firstPoint = false;
        } else {
            b.Encapsulate(w);
        }
        maxSize = std::max(maxSize, ps->SizeOf(p));
    }
    // The loop gathered only centres; the largest size makes room for the quads around them.
    b.Expand(maxSize);
    return b;
}

const Mesh* ParticleSystemRenderer::BuildForCamera(const Camera& camera) {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->Particles().empty()) return nullptr;
    if (!_mesh) {
        _mesh = std::make_unique<Mesh>();
        _mesh->SetName("Particles");
        _mesh->MarkDynamic();
    }
    Transform* ct = camera.GetTransform();
    const Vector3 eye = ct ? ct->Position() : Vectors::Zero;
    const Vector3 right = ct ? ct->Right() : Vectors::Right;
    const Vector3 up = ct ? ct->Up() : Vectors::Up;
    const Matrix4x4 m = ps->SimulationToWorld();

    // Scratch buffers kept between frames: no allocation once they are big enough.
    auto& items = _sorted;
    items.clear();
    for (auto& p : ps->Particles()) {
        Vector3 w = Vector3(m * Vector4(p.position, 1.0f));
        // Squared distance gives the same order as distance without a root. The pointer into the
        // particle list holds only while nothing is emitted or removed, so the quads are built
        // before this function returns.
        items.push_back({w, glm::dot(w - eye, w - eye), &p});
    }
    // Far to near, so blended particles cover each other correctly.
    std::sort(items.begin(), items.end(), [](const Sorted& a, const Sorted& b) { return a.dist > b.dist; });

    auto& verts = _verts;
    auto& uvs = _uvs;
    auto& colors = _colors;
    auto& idx = _indices;
    verts.clear(), uvs.clear(), colors.clear(), idx.clear();
    for (auto& it : items) {
        const auto& particle = *static_cast<const ParticleSystem::Particle*>(it.particle);
        float half = ps->SizeOf(particle) * 0.5f;
        float rad = glm::radians(particle.rotation);
        float c = std::cos(rad), s = std::sin(rad);
        // Turns the camera's axes by the particle's angle, clockwise on screen: at 90 degrees `r`
        // points down and `u` points right. The size is halved because the corners lie on both
        // sides of the centre.
        Vector3 r = (right * c - up * s) * half;
        Vector3 u = (right * s + up * c) * half;
        Color col = ps->ColorOf(particle);
        auto base = static_cast<std::uint32_t>(verts.size());
        // Corners run bottom left, top left, top right, bottom right, matching the texture
        // coordinates below and giving clockwise triangles as the camera sees them.
        verts.insert(verts.end(), {it.pos - r - u, it.pos - r + u, it.pos + r + u, it.pos + r - u});
        uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        colors.insert(colors.end(), {col, col, col, col});
        // The two triangles share a diagonal: the third quad has base 8 and uses 8, 9, 10 and 8,
        // 10, 11.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    _mesh->SwapGeometry(verts, uvs, colors, idx);
    return _mesh.get();
}

}  // namespace Engine

ENGINE_COMPONENT(Engine::ParticleSystem)
ENGINE_COMPONENT(Engine::ParticleSystemRenderer)
