// Renderers: the material copies GetMaterial makes go with the renderer, however it ends.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

TEST(Renderer, CopiesOfARendererThatNeverWokeDieWithIt) {
    // A part switched off from the start (a hat a skin does not wear) never wakes, so it gets no
    // OnDestroy; a copy made for it must not outlive it (a level's worth left behind every level).
    struct Case {
        const char* label;
        bool activeFirst;
    } cases[] = {{"awake", true}, {"never active", false}};
    for (const Case& c : cases) {
        Testing::HeadlessWorld world;
        auto* parent = GameObject::Create("Parent");
        if (!c.activeFirst) parent->SetActive(false);
        auto* part = Primitives::Create(PrimitiveType::Cube, "Part", parent->GetTransform());
        Ref<Material> copy(part->GetComponent<MeshRenderer>()->GetMaterial());
        ASSERT_TRUE(copy) << c.label;
        Object::Destroy(parent);
        world.Step(2);
        EXPECT_TRUE(copy.IsMissing()) << c.label;
    }
}
