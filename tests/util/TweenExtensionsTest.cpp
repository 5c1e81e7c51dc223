/*
 * Runs the tween helpers in a headless world: a test builds its objects, starts a tween, moves the
 * clock on with Advance or Step, and compares the transform, colour or material value with the
 * expected one. Several start values are checked before the first advance, because those helpers
 * change their target in the call itself. Final checks come after more time than the tween's
 * nominal length, so they see the end state and not the last frame before it. The world is created
 * before the objects in each test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "util/TweenExtensions.h"

using namespace NimbusTools;
using Engine::Vector3;

namespace {
// Compares axis by axis, so a failure shows which component is off; checks taken in mid-tween pass
// a wider eps.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
Engine::CanvasGroup* MakeGroup(const Vector3& at) {
    auto* go = Engine::GameObject::Create("Panel");
    go->GetTransform()->SetLocalPosition(at);
    return go->AddComponent<Engine::CanvasGroup>();
}
}  // namespace

TEST(TweenExtensions, ShowStartsShiftedAndClearThenReturnsOnRealTimeAndHideEndsBackInPlace) {
    Engine::Testing::HeadlessWorld world;
    auto* group = MakeGroup({10, 20, 0});
    Engine::Time::SetTimeScale(0);  // screens animate while the game is paused
    auto [move, fade] = TweenExtensions::TweenShow(group, {0, -100, 0}, 0.3f);
    // The shift is added to the resting place at once: 20 - 100 = -80, before any time has passed.
    ExpectNear(group->GetTransform()->LocalPosition(), {10, -80, 0});
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    world.Advance(0.4f);
    ExpectNear(group->GetTransform()->LocalPosition(), {10, 20, 0});
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(move.IsActive());

    auto hide = TweenExtensions::TweenHide(group, {0, -100, 0}, 0.3f);
    world.Advance(0.15f);
    EXPECT_LT(group->GetTransform()->LocalPosition().y, 20.0f);
    world.Advance(0.3f);
    // 0.15 + 0.3 = 0.45 s is past the 0.3 s, so the hide is over. The panel must be back at its
    // resting place, or the next show would measure its shift from the wrong spot.
    ExpectNear(group->GetTransform()->LocalPosition(), {10, 20, 0});
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // The scale is set through a static call and not on the world, so it is put back for whatever
    // runs next in the process.
    Engine::Time::SetTimeScale(1);
}

TEST(TweenExtensions, BouncesShadesAndDropsEndWhereTheyShould) {
    Engine::Testing::HeadlessWorld world;
    auto* image = Engine::GameObject::Create("Icon")->AddComponent<Engine::Image>();
    Engine::Transform* t = image->GetTransform();

    TweenExtensions::TweenBounceSimple(t, 0.9f, 0.2f);
    // Half of the 0.2 s, where the scale turns round at 0.9; the wide tolerance allows for a frame
    // that misses the exact turning point.
    world.Advance(0.1f);
    ExpectNear(t->LocalScale(), {0.9f, 0.9f, 0.9f}, 0.03f);
    world.Advance(0.12f);
    ExpectNear(t->LocalScale(), {1, 1, 1});

    // A start scale other than 1 tells putting the old scale back apart from resetting it to 1.
    t->SetLocalScale({0.8f, 0.8f, 0.8f});
    TweenExtensions::TweenShade(image, 0.3f);
    world.Advance(0.15f);
    // A linear run from 0.8 to 1.5 would be at only 1.15 here, so the bound also needs an ease
    // that is ahead at half time.
    EXPECT_GT(t->LocalScale().x, 1.2f);  // on its way to 1.5
    world.Advance(0.3f);
    ExpectNear(t->LocalScale(), {0.8f, 0.8f, 0.8f});  // put back exactly
    EXPECT_NEAR(image->GetColor().a, 0.0f, 1e-4f);

    t->SetLocalScale({1, 1, 1});
    auto drop = TweenExtensions::TweenShowDrop(image, 0.4f);
    ExpectNear(t->LocalScale(), {1.2f, 1.2f, 1.2f});
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f);
    world.Advance(0.5f);
    ExpectNear(t->LocalScale(), {1, 1, 1});
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);

    auto bounce = TweenExtensions::TweenShowBounce(image, 0.4f, 1.1f);
    ExpectNear(t->LocalScale(), {0.1f, 0.1f, 0.1f});
    world.Advance(0.2f);
    EXPECT_NEAR(t->LocalScale().x, 1.1f, 0.05f);  // the peak at the in-part
    world.Advance(0.3f);
    ExpectNear(t->LocalScale(), {1, 1, 1});
    EXPECT_TRUE(TweenExtensions::TryKill(bounce.Bounce) == false);  // already finished

    auto hideBounce = TweenExtensions::TweenHideBounce(image, 0.3f);
    world.Advance(0.4f);
    ExpectNear(t->LocalScale(), {0.1f, 0.1f, 0.1f});
}

TEST(TweenExtensions, ShakeLoopsGrowTheirSwingWhileTheStepsSlowDown) {
    Engine::Testing::HeadlessWorld world;
    auto* t = Engine::GameObject::Create("Badge")->GetTransform();
    auto seq = TweenExtensions::TweenShakeLoops(t, 20, 0.1f, 0.3f, 2, 0);
    // Steps last lerp(0.1, 0.3, k/8) for k = 0..7: 0.1, 0.125, ... 0.275, in total 1.5 s.
    EXPECT_NEAR(seq.Duration(), 1.5f, 1e-4f);
    // The first four of the eight steps last 0.1 + 0.125 + 0.15 + 0.175 = 0.55 s, so 0.5 s is
    // still inside the first of the two loops.
    world.Advance(0.5f);  // in the first loop: amplitude factor 0, no swing at all
    EXPECT_NEAR(t->LocalRotation().z, 0.0f, 1e-4f);
    auto swing = [t] {
        const float z = Engine::Rotations::ToEuler(t->LocalRotation()).z;  // in [0, 360)
        // Folds a swing to the other side onto the same scale: 350 degrees counts as 10.
        return z > 180 ? 360 - z : z;
    };
    float maxAngle = 0;
    // Looks after every step and keeps the largest angle, since a single look could miss the peak.
    for (int i = 0; i < 80; ++i) {
        world.Step();
        maxAngle = std::max(maxAngle, swing());
    }
    EXPECT_NEAR(maxAngle, 10.0f, 0.8f);  // the second loop swings at half the value
    // With zero loops there are no steps, so the sequence is empty and lasts no time.
    auto none = TweenExtensions::TweenBounceLoops(t, 0.2f, 0.1f, 0.2f, 0);
    EXPECT_NEAR(none.Duration(), 0.0f, 1e-6f);
}

TEST(TweenExtensions, FlyToArrivesAlongABentPath) {
    Engine::Testing::HeadlessWorld world;
    auto* t = Engine::GameObject::Create("Coin")->GetTransform();
    t->SetPosition({0, 0, 0});
    TweenExtensions::TweenFlyTo(t, {10, 0, 0}, 0.5f, 1, 2);
    world.Advance(0.25f);
    EXPECT_GT(t->Position().y, 0.5f);  // bent towards +y for direction 1
    world.Advance(0.35f);
    ExpectNear(t->Position(), {10, 0, 0});
}

TEST(TweenExtensions, MaterialFloatsFadesAndTryKill) {
    Engine::Testing::HeadlessWorld world;
    auto* lit = Engine::Material::Create(Engine::Shader::Find("Glowshot/Lit"));
    const int id = Engine::Shader::PropertyToID("_AlphaColor");
    // The same property id is tried on two materials: this one yields an empty optional, the next
    // one a tween.
    EXPECT_FALSE(TweenExtensions::TweenFloat(lit, 0.5f, id, 0.2f).has_value());
    auto* text = Engine::Material::Create(Engine::Shader::Find("TextMesh/Alpha"));
    auto tween = TweenExtensions::TweenFloat(text, 0.25f, id, 0.2f);
    // Stops the test here on failure, since the value check below means nothing without a tween.
    ASSERT_TRUE(tween.has_value());
    world.Advance(0.3f);
    EXPECT_FLOAT_EQ(text->GetFloat(id), 0.25f);

    auto* shadow = Engine::GameObject::Create("Label")->AddComponent<Engine::Shadow>();
    shadow->SetEffectColor({0, 0, 0, 1});
    Engine::Tween fade = TweenExtensions::TweenFade(shadow, 0.0f, 0.2f);
    EXPECT_TRUE(TweenExtensions::TryKill(fade));
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(TweenExtensions::TryKill(fade));  // empty now
    world.Advance(0.3f);
    EXPECT_FLOAT_EQ(shadow->EffectColor().a, 1.0f);  // killed before it moved
}
