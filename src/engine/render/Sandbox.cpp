/*
 * Builds a complete demo scene in code: lighting settings, camera, sun, floor, props, a jointless
 * person, builder-made shapes and a particle fountain. Small helpers create each object with its
 * material and local transform, and Build calls them in turn. A hand-kept count of mesh renderers
 * runs alongside and decides how many extra props the final loop adds. The render settings it
 * changes are process-wide and outlast the objects.
 */
#include "engine/render/Sandbox.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilders.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

namespace Engine::Sandbox {
namespace {

// Makes a new material on each call, so parts share a colour only when they are handed the same
// pointer.
Material* Lit(const Color& c) {
    Material* m = Material::Create(Shader::Find("Glowshot/Lit"));
    m->SetColor(c);
    return m;
}

// Position, rotation and scale are relative to the parent; with a null parent they are world
// values.
GameObject* Part(PrimitiveType type, const char* name, Transform* parent, Material* material, Vector3 pos, Vector3 scale,
                 Vector3 euler = {0, 0, 0}) {
    GameObject* go = Primitives::Create(type, name, parent, material);
    Transform* t = go->GetTransform();
    t->SetLocalPosition(pos);
    t->SetLocalEulerAngles(euler);
    t->SetLocalScale(scale);
    return go;
}

// Counterpart of Part for shapes generated from builder parameters. The object has no parent, and
// the scale is left alone because the size lies in the parameters.
GameObject* Built(MeshBuilderType type, const MeshBuilderParams& params, const char* name, Material* material, Vector3 pos,
                  Vector3 euler) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->SetBuilder(type, params);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    go->GetTransform()->SetLocalPosition(pos);
    go->GetTransform()->SetLocalEulerAngles(euler);
    return go;
}

}  // namespace

// Each call creates a fresh set of objects and removes nothing. The scene's own renderers number
// 18, so a total of 18 or less adds no extras.
Content Build(int totalMeshRenderers) {
    Content c;
    // As the scene file's SceneLighting: fog into the sky's horizon colour, and sun shadows.
    RenderSettings::SetAmbientLight({0.38f, 0.42f, 0.5f, 1});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    // The same numbers as the horizon colour below; change both together, or distant objects will
    // stand out against the sky.
    RenderSettings::SetFogColor({0.74f, 0.83f, 0.92f, 1});
    // The camera is about 12.4 from the origin, so fog begins around the middle of the scene.
    // Linear fog is half complete at 28.5, midway between 12 and 45.
    RenderSettings::SetFogStartDistance(12);
    RenderSettings::SetFogEndDistance(45);
    RenderSettings::SetSkyGradient(true);
    RenderSettings::SetSkyTopColor({0.3f, 0.5f, 0.86f, 1});
    RenderSettings::SetSkyHorizonColor({0.74f, 0.83f, 0.92f, 1});
    RenderSettings::SetSkyGroundColor({0.7f, 0.78f, 0.84f, 1});
    RenderSettings::SetShadows(true);
    RenderSettings::SetShadowStrength(0.8f);
    // Shadow resolution, both biases, fog density and the low-end switch are not set here and keep
    // whatever values they had.
    RenderSettings::SetShadowDistance(20);

    c.camera = GameObject::Create("Main Camera");
    c.camera->SetTag("MainCamera");
    auto* cam = c.camera->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::Skybox);
    cam->SetBackgroundColor({0.55f, 0.7f, 0.88f, 1});
    cam->SetFieldOfView(55);
    c.camera->GetTransform()->SetLocalPosition({0, 4.6f, -11.5f});
    c.camera->GetTransform()->SetLocalEulerAngles({19, 0, 0});

    c.light = GameObject::Create("Sun");
    auto* light = c.light->AddComponent<Light>();
    light->SetColor({1, 0.96f, 0.88f, 1});
    light->SetIntensity(1.0f);
    c.light->GetTransform()->SetLocalEulerAngles({50, -35, 0});

    // One material per colour, shared between objects: editing the wood material through one
    // crate's shared material recolours the other wooden crates and some of the extra props.
    Material* ground = Lit({0.45f, 0.6f, 0.38f, 1});
    Material* red = Lit({0.85f, 0.22f, 0.18f, 1});
    Material* blue = Lit({0.2f, 0.4f, 0.85f, 1});
    Material* yellow = Lit({0.95f, 0.8f, 0.2f, 1});
    Material* wood = Lit({0.62f, 0.45f, 0.28f, 1});
    Material* skin = Lit({0.93f, 0.74f, 0.6f, 1});
    Material* shirt = Lit({0.25f, 0.55f, 0.6f, 1});
    Material* trousers = Lit({0.22f, 0.22f, 0.3f, 1});

    c.floor = Part(PrimitiveType::Plane, "Floor", nullptr, ground, {0, 0, 0}, {12, 1, 12});
    c.floor->GetComponent<MeshRenderer>()->SetCastShadows(false);
    Part(PrimitiveType::Cube, "Red Crate", nullptr, red, {1.8f, 0.5f, 0.2f}, {1, 1, 1}, {0, 20, 0});
    Part(PrimitiveType::Sphere, "Blue Ball", nullptr, blue, {-2.4f, 0.6f, 0.8f}, {1.2f, 1.2f, 1.2f});
    Part(PrimitiveType::Cylinder, "Yellow Post", nullptr, yellow, {3.2f, 1.0f, 3.0f}, {0.6f, 1, 0.6f});
    Part(PrimitiveType::Cube, "Crate A", nullptr, wood, {-3.6f, 0.4f, 3.4f}, {0.8f, 0.8f, 0.8f}, {0, -15, 0});
    // Stacked on Crate A: that one is 0.8 high and centred at 0.4, so its top is at 0.8, and this
    // centre lies another 0.4 up.
    Part(PrimitiveType::Cube, "Crate B", nullptr, wood, {-3.5f, 1.2f, 3.4f}, {0.8f, 0.8f, 0.8f}, {0, 10, 0});

    c.person = GameObject::Create("Person");
    // The body parts are children of this transform, so moving or turning the person carries them
    // all along.
    Transform* p = c.person->GetTransform();
    p->SetLocalPosition({-0.4f, 0, 1.2f});
    p->SetLocalEulerAngles({0, 200, 0});
    Part(PrimitiveType::Capsule, "Body", p, shirt, {0, 1.15f, 0}, {0.5f, 0.42f, 0.34f});
    Part(PrimitiveType::Sphere, "Head", p, skin, {0, 1.82f, 0}, {0.34f, 0.36f, 0.34f});
    Part(PrimitiveType::Capsule, "Left Leg", p, trousers, {-0.13f, 0.42f, 0}, {0.19f, 0.42f, 0.19f});
    Part(PrimitiveType::Capsule, "Right Leg", p, trousers, {0.13f, 0.42f, 0}, {0.19f, 0.42f, 0.19f});
    Part(PrimitiveType::Capsule, "Left Arm", p, skin, {-0.36f, 1.17f, 0}, {0.13f, 0.34f, 0.13f}, {0, 0, -12});
    Part(PrimitiveType::Capsule, "Right Arm", p, skin, {0.36f, 1.17f, 0}, {0.13f, 0.34f, 0.13f}, {0, 0, 12});
    // The floor, five props and six body parts. Nothing counts them automatically, so adding or
    // removing a Part call above means changing this number.
    c.meshRenderers = 12;

    // Built shapes in front: a vase, a ring, a traffic cone, a rounded crate, a ramp and a star.
    {
        MeshBuilderParams vase;
        // The outline starts on the axis at the base, swells and narrows up to the rim at 0.9,
        // then returns to the axis at 0.86, closing the top with a shallow dip.
        vase.profile = {{0, 0}, {0.22f, 0}, {0.34f, 0.22f}, {0.3f, 0.42f}, {0.16f, 0.68f}, {0.15f, 0.8f}, {0.22f, 0.9f}, {0, 0.86f}};
        vase.segments = 28;
        Built(MeshBuilderType::Lathe, vase, "Vase", blue, {-1.7f, 0, -4.4f}, {0, 0, 0});
        MeshBuilderParams ring;
        ring.radius = 0.42f, ring.tube = 0.12f, ring.segments = 32, ring.sides = 14;
        // Stands on edge: the height 0.54 is the ring radius 0.42 plus the tube radius 0.12, so it
        // just touches the floor.
        Built(MeshBuilderType::Torus, ring, "Ring", yellow, {0.1f, 0.54f, -5.2f}, {90, 20, 0});
        MeshBuilderParams cone;
        cone.radius = 0.3f, cone.topRadius = 0.04f, cone.height = 0.85f, cone.segments = 24;
        // Centred on its origin, so it is raised by half its height: 0.85 / 2 = 0.425. The rounded
        // crate and the ramp follow the same rule, while the vase profile already starts at 0.
        Built(MeshBuilderType::Cone, cone, "Traffic Cone", red, {1.55f, 0.425f, -4.4f}, {0, 0, 0});
        MeshBuilderParams crate;
        crate.size = {0.8f, 0.7f, 0.8f}, crate.radius = 0.12f, crate.segments = 3;
        Built(MeshBuilderType::RoundedBox, crate, "Rounded Crate", wood, {-1.0f, 0.35f, -2.6f}, {0, 25, 0});
        MeshBuilderParams ramp;
        ramp.size = {0.9f, 0.45f, 1.2f};
        Built(MeshBuilderType::Wedge, ramp, "Ramp", shirt, {1.1f, 0.225f, -2.4f}, {0, -30, 0});
        MeshBuilderParams star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting straight up and alternating between tip and
            // notch: i = 0 gives (0, 0.42), i = 1 gives about (-0.11, 0.15).
            const float a = Mathf::PI / 2 + float(i) * Mathf::PI / 5, r = i % 2 == 0 ? 0.42f : 0.18f;
            star.outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
        star.depth = 0.16f;
        Built(MeshBuilderType::Extrusion, star, "Star", yellow, {0.1f, 0.5f, -3.3f}, {0, -15, 0});
        // One for each Built call in this block, bringing the count to 18.
        c.meshRenderers += 6;
    }

    c.fountain = GameObject::Create("Fountain");
    // Just above the Red Crate, whose top is at height 1.
    c.fountain->GetTransform()->SetLocalPosition({1.8f, 1.05f, 0.2f});
    auto* ps = c.fountain->AddComponent<ParticleSystem>();
    auto& main = ps->Main();
    main.loop = true;
    main.duration = 2;
    main.startLifetime = MinMaxFloat(0.9f, 1.4f);
    main.startSpeed = MinMaxFloat(2.5f, 3.5f);
    main.startSize = MinMaxFloat(0.12f, 0.25f);
    main.startColor = MinMaxColor(Color{1, 0.55f, 0.1f, 1}, Color{1, 0.9f, 0.3f, 1});
    main.gravityModifier = 0.45f;
    main.simulationSpace = ParticleSimulationSpace::World;
    // With lifetimes of 0.9 to 1.4 seconds, 45 a second settles at somewhere between 40 and 63
    // live particles.
    ps->Emission().rateOverTime = MinMaxFloat(45.0f);
    ps->Shape().shapeType = ParticleShapeType::Cone;
    ps->Shape().angle = 18;
    ps->Shape().radius = 0.15f;
    ps->Shape().rotation = {-90, 0, 0};
    ps->ColorOverLifetime().enabled = true;
    ps->ColorOverLifetime().color.keys = {{0, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.8f}}, {1, {1, 1, 1, 0}}};
    // Start over with a fixed seed, as the scene file's system does when it first plays.
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->SetRandomSeed(7);
    ps->Play();

    // Rows of extra props behind the sandbox, as many as asked.
    Material* palette[] = {red, blue, yellow, wood, shirt};
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule};
    // The count is tested, while i numbers only the extras from 0: a total of 20 adds two props.
    for (int i = 0; c.meshRenderers < totalMeshRenderers; ++i, ++c.meshRenderers) {
        const int perRow = 16;
        // Centres each row of 16 on x = 0: the first prop is at -10.5 and the last at 10.5. The
        // integer division below starts a new row every 16 props, at z = 6, 7.6 and so on.
        float x = (i % perRow - perRow / 2 + 0.5f) * 1.4f;
        float z = 6.0f + (i / perRow) * 1.6f;
        PrimitiveType shape = shapes[i % 4];
        float h = shape == PrimitiveType::Cylinder || shape == PrimitiveType::Capsule ? 0.5f : 0.35f;
        // Four shapes against five colours repeat a pairing only after 20 props. The 37-degree
        // step varies the turn: prop 10 gets 370 % 360 = 10 degrees.
        Part(shape, "Prop", nullptr, palette[i % 5], {x, h, z}, {0.7f, 0.7f, 0.7f}, {0, float(i * 37 % 360), 0});
    }
    return c;
}

}  // namespace Engine::Sandbox
