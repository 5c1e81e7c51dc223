// gameplay_shot: loads the GameplaySandbox scene offscreen with one projectile kind, optionally
// steers it with an injected drag, and writes a screenshot. For looking at the projectile kinds
// and effects without the whole game.
//
//   gameplay_shot Car /tmp/car.png [frames] [dragPixels] [effect]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/testing/ImageComparison.h"
#include "gameplay/CustomVfx.h"
#include "gameplay/GameplaySandbox.h"
#include "gameplay/ProjectileBase.h"
#include "gameplay/ProjectileSpawnPointSet.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using namespace Glowshot;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gameplay_shot TYPE OUT.png [frames] [dragPixels] [effect]\n");
        return 2;
    }
    auto type = Enums::Parse<ProjectileType>(argv[1]);
    if (!type) {
        std::fprintf(stderr, "unknown projectile kind '%s'\n", argv[1]);
        return 2;
    }
    int frames = argc > 3 ? std::atoi(argv[3]) : 120;
    float drag = argc > 4 ? float(std::atof(argv[4])) : 0.0f;
    Testing::HeadlessWorld world(Testing::OffscreenOptions(720, 1280));
    GameplaySandbox::SetRequestedProjectile(*type);  // after the world: a new world resets it
    world.LoadScene("GameplaySandbox");
    world.Step(frames / 2);
    if (drag != 0) world.Drag(0, {360, 640}, {360 + drag, 640}, 20);
    if (argc > 5) {
        if (auto fx = Enums::Parse<CustomVfxType>(argv[5])) {
            Vector3 p{0, 1, 10};
            if (auto* set = FindFirstObjectOfType<ProjectileSpawnPointSet>())
                if (auto* pr = set->CurrentProjectile()) p = pr->GetTransform()->Position() + Vector3(0, 0, 4);
            CustomVfx::Create(*fx, p);
        }
    }
    world.Step(frames - frames / 2);
    for (const auto& e : world.Log().Entries())
        if (e.kind != LogKind::Log) std::fprintf(stderr, "%s\n", e.text.c_str());
    if (!RenderModule::Current() || !RenderModule::Current()->Screenshot(argv[2])) {
        std::fprintf(stderr, "no screenshot\n");
        return 1;
    }
    return 0;
}
