#pragma once
// ParticleSystem: emits, moves and ages particles; ParticleSystemRenderer (added on first draw if
// the object has none) draws them as camera-facing quads.
//
//   auto* ps = go->AddComponent<ParticleSystem>();
//   ps->Main().loop = false;
//   ps->Main().duration = 0.5f;
//   ps->Emission().bursts.push_back({0.0f, 30});
//   ps->Stopped() += [] { ... };      // the system stopped and its last particle died
//   ps->Play();                        // with children
//
// Life of a system: Play starts emitting (after the start delay). A system that does not loop
// stops emitting after `duration`; Stop() stops emitting at once (and clears with
// StopEmittingAndClear). Either way, once no particle is left it is stopped: IsPlaying() false,
// Stopped() is raised once, and the stop action runs (disable or destroy the object). The
// simulation runs in the frame's Animate phase on scaled time (or unscaled, if asked).
//
// Sections: value types (MinMaxFloat, MinMaxColor, Gradient, Curve, Burst) - the modules (Main,
// Emission, Shape, ColorOverLifetime, SizeOverLifetime) - ParticleSystem - ParticleSystemRenderer.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Camera;
class Mesh;

// ---- value types ----

enum class MinMaxMode { Constant = 0, TwoConstants = 3 };
ENGINE_ENUM(MinMaxMode, Constant, TwoConstants)

/// A number that is either constant or picked uniformly between two constants per particle.
struct MinMaxFloat {
    MinMaxMode mode = MinMaxMode::Constant;
    float constantMin = 0.0f;
    /// The constant in Constant mode.
    float constantMax = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxFloat(float min, float max) : mode(MinMaxMode::TwoConstants), constantMin(min), constantMax(max) {}
    float Constant() const { return constantMax; }
    void SetConstant(float v) { mode = MinMaxMode::Constant, constantMin = constantMax = v; }
    /// The value for a random number t in [0, 1].
    float Evaluate(float t) const { return mode == MinMaxMode::Constant ? constantMax : constantMin + (constantMax - constantMin) * t; }
    void Fields(FieldVisitor& v) {
        v("mode", mode);
        v("constantMin", constantMin);
        v("constantMax", constantMax);
    }
};

/// A colour that is either constant or picked between two colours per particle.
struct MinMaxColor {
    MinMaxMode mode = MinMaxMode::Constant;
    Color colorMin = Color::White();
    /// The colour in Constant mode.
    Color colorMax = Color::White();
    MinMaxColor() = default;
    MinMaxColor(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxColor(const Color& a, const Color& b) : mode(MinMaxMode::TwoConstants), colorMin(a), colorMax(b) {}
    Color Evaluate(float t) const { return mode == MinMaxMode::Constant ? colorMax : Color::Lerp(colorMin, colorMax, t); }
    void Fields(FieldVisitor& v) {
        v("mode", mode);
        v("colorMin", colorMin);
        v("colorMax", colorMax);
    }
};

/// One key of a gradient: a colour (with alpha) at a time in [0, 1].
struct GradientKey {
    float time = 0.0f;
    Color color = Color::White();
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("color", color);
    }
};

/// Colours along [0, 1], blended linearly between keys; white when there are no keys.
struct Gradient {
    std::vector<GradientKey> keys;
    Color Evaluate(float t) const;
    void Fields(FieldVisitor& v) { v("keys", keys); }
};

/// One key of a curve.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
    }
};

/// Values along [0, 1], linear between keys; 1 when there are no keys.
struct Curve {
    std::vector<CurveKey> keys;
    float Evaluate(float t) const;
    void Fields(FieldVisitor& v) { v("keys", keys); }
};

/// A number of particles emitted at a time of each cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;
    int cycles = 1;
    float interval = 0.01f;
    /// Chance that each repetition emits at all.
    float probability = 1.0f;
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("count", count);
        v("cycles", cycles);
        v("interval", interval);
        v("probability", probability);
    }
};

enum class ParticleSimulationSpace { Local = 0, World = 1 };
ENGINE_ENUM(ParticleSimulationSpace, Local, World)
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
ENGINE_ENUM(ParticleSystemStopAction, None, Disable, Destroy, Callback)
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
ENGINE_ENUM(ParticleSystemStopBehavior, StopEmittingAndClear, StopEmitting)
enum class ParticleShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10 };
ENGINE_ENUM(ParticleShapeType, Sphere, Hemisphere, Cone, Box, Circle)

// ---- modules ----

/// Timing and the start values of every particle.
struct ParticleMainModule {
    float duration = 5.0f;
    bool loop = true;
    MinMaxFloat startDelay{0.0f};
    MinMaxFloat startLifetime{5.0f};
    MinMaxFloat startSpeed{5.0f};
    MinMaxFloat startSize{1.0f};
    /// Degrees about the view axis.
    MinMaxFloat startRotation{0.0f};
    MinMaxColor startColor{Color::White()};
    /// Times the project's gravity.
    float gravityModifier = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    void Fields(FieldVisitor& v);
};

struct ParticleEmissionModule {
    bool enabled = true;
    /// Particles per second.
    MinMaxFloat rateOverTime{10.0f};
    std::vector<ParticleBurst> bursts;
    void Fields(FieldVisitor& v);
};

/// Where particles start and which way they go. A cone opens along the shape's +Z.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    /// 0: from the surface only, 1: from anywhere inside.
    float radiusThickness = 1.0f;
    /// Cone half-angle in degrees.
    float angle = 25.0f;
    Vector3 position{0, 0, 0};
    /// Euler degrees.
    Vector3 rotation{0, 0, 0};
    Vector3 scale{1, 1, 1};
    void Fields(FieldVisitor& v);
};

struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
    void Fields(FieldVisitor& v);
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    Curve size;
    void Fields(FieldVisitor& v);
};

// ---- the system ----

class ParticleSystemRenderer;

class ParticleSystem : public Component {
public:
    /// One live particle. Positions are in the system's space (local or world).
    struct Particle {
        Vector3 position{0, 0, 0};
        Vector3 velocity{0, 0, 0};
        float age = 0.0f;
        float lifetime = 1.0f;
        float startSize = 1.0f;
        float rotation = 0.0f;
        Color startColor = Color::White();
    };

    ParticleSystem();
    ~ParticleSystem() override;

    ParticleMainModule& Main() { return _main; }
    ParticleEmissionModule& Emission() { return _emission; }
    ParticleShapeModule& Shape() { return _shape; }
    ParticleColorOverLifetimeModule& ColorOverLifetime() { return _colorOverLifetime; }
    ParticleSizeOverLifetimeModule& SizeOverLifetime() { return _sizeOverLifetime; }

    /// Starts (or resumes) emitting; with children, every particle system below plays too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    /// Removes every particle (the system keeps playing if it was).
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Advances the system by `seconds` at once (tools, tests).
    void Simulate(float seconds, bool withChildren = true, bool restart = false);

    /// Playing: emitting, or not stopped while particles remain.
    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    bool IsStopped() const { return _state == State::Stopped; }
    bool IsEmitting() const;
    /// Particles left or more to come.
    bool IsAlive() const { return !_particles.empty() || IsEmitting(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// Seconds into the current cycle.
    float Time() const { return _time; }
    /// Seeds this system's random numbers and keeps the seed: every Play from the start then
    /// repeats the same particles.
    void SetRandomSeed(std::uint32_t seed);
    std::uint32_t RandomSeed() const { return _randomSeed; }
    bool UseAutoRandomSeed() const { return _useAutoRandomSeed; }
    void SetUseAutoRandomSeed(bool automatic) { _useAutoRandomSeed = automatic; }

    /// Raised once each time the system becomes stopped with no particle left.
    Event<>& Stopped() { return _stopped; }

    /// Particle colour and size at its current age (start values times the lifetime modules).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    /// Local-to-world of the simulation space (identity for world space).
    Matrix4x4 SimulationToWorld() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- engine internals ----
    /// Steps every active system (the render module calls it in the Animate phase).
    static void SimulateAll(float deltaTime, float unscaledDeltaTime);
    static const std::vector<ParticleSystem*>& Active();
    void Step(float seconds);
    /// The renderer on the same object, added when missing.
    ParticleSystemRenderer* GetRenderer();

private:
    enum class State { Stopped, Playing, Paused };
    void EmitOne();
    void EmitCount(int n);
    void FinishIfDone();
    float Rand();
    std::vector<ParticleSystem*> WithChildren(bool withChildren);

    ParticleMainModule _main;
    ParticleEmissionModule _emission;
    ParticleShapeModule _shape;
    ParticleColorOverLifetimeModule _colorOverLifetime;
    ParticleSizeOverLifetimeModule _sizeOverLifetime;

    std::vector<Particle> _particles;
    State _state = State::Stopped;
    bool _emitting = false;
    float _time = 0.0f;
    float _delayLeft = 0.0f;
    float _emitAccumulator = 0.0f;
    int _cycle = 0;
    std::vector<int> _burstRepeatsDone;
    std::mt19937 _rng;
    std::uint32_t _randomSeed = 0;
    bool _useAutoRandomSeed = true;
    bool _notifiedStop = true;
    bool _registered = false;
    Ref<ParticleSystemRenderer> _renderer;
    Event<> _stopped;
};

/// Draws the particles of the ParticleSystem on the same object as camera-facing quads.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer();
    ~ParticleSystemRenderer() override;

    const Mesh* DrawMesh() const override { return nullptr; }
    /// Builds the quads for this camera into a world-space mesh; nullptr when nothing is alive.
    const Mesh* BuildForCamera(const Camera& camera);
    /// The material particles draw with when none is assigned (soft dots, blended).
    static Material* DefaultMaterial();
    /// World bounds of the live particles.
    Bounds ParticleBounds() const;

private:
    struct Sorted {
        Vector3 pos;
        float dist;
        const void* particle;
    };
    std::unique_ptr<Mesh> _mesh;
    // Reused every frame.
    std::vector<Sorted> _sorted;
    std::vector<Vector3> _verts;
    std::vector<Vector2> _uvs;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _indices;
};

}  // namespace Engine
