// The camera rig's turns, limits, roll and pitch; the game camera's field of view; the touch zone,
// the joystick's direction and slow-down factor; the game controller feeding both.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/PointerEventData.h"
#include "gameplay/GameCamera.h"
#include "gameplay/GamepadInput.h"
#include "gameplay/Joystick.h"
#include "gameplay/TargetCamera.h"
#include "engine/render/Shader.h"
#include "GameplayFixture.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {

// DeltaAngle from 0 folds the Euler angle into -180 to 180, so a turn to the left reads as -30 and
// not 330, and the tests can compare signed yaw.
float Yaw(Transform* t) { return Mathf::DeltaAngle(0, Rotations::ToEuler(t->Rotation()).y); }
// Local angles leave out the turns of the parents, so the rig's yaw does not leak into the roll or
// pitch; wrapping keeps the sign that the roll test needs for -maxRoll.
float LocalRoll(Transform* t) { return WrapEulerAngles(t->LocalEulerAngles()).z; }
float LocalPitch(Transform* t) { return WrapEulerAngles(t->LocalEulerAngles()).x; }

TEST(GameplayCamera, HalfScreenDragAtSensitivity100TurnsFiftyDegrees) {
    GameplayWorld w;
    w.UseLevel(ProjectileType::Glow);
    TouchZone* zone = w.session.zone;
    ASSERT_NE(zone, nullptr);
    zone->SetSensivity(100);
    PointerEventData e;
    e.SetDelta({float(Screen::Width()) / 2, 0});
    // The handler is called directly and no world step follows, so the turn has to be applied
    // inside the call. The expected yaw is the dragged share of the width times the sensitivity:
    // 540 / 1080 * 100 = 50.
    zone->OnDrag(e);
    EXPECT_NEAR(Yaw(w.Rig()->GetTransform()), 50.0f, 0.01f);
}

TEST(GameplayCamera, YawFarOffALimitSnapsBackOntoTheAxis) {
    GameplayWorld w;
    w.UseLevel(ProjectileType::Glow);
    // The session returns whatever this field holds when asked, so the limit can be set after
    // UseLevel. It allows 45 degrees to either side of +z, which is yaw 0.
    w.session.limits = CameraLimits{true, {0, 0, 1}, 45};
    w.Rig()->Rotate({90, 0});
    EXPECT_NEAR(Yaw(w.Rig()->GetTransform()), 0.0f, 0.01f);
    w.Rig()->Rotate({30, 0});  // inside the limit: kept
    EXPECT_NEAR(Yaw(w.Rig()->GetTransform()), 30.0f, 0.01f);
    // Both pulls fit the excess divided by the limit: at 90 degrees (90 - 45) / 45 = 1 goes all
    // the way back to 0, while at 60 degrees 15 / 45 goes a third of the way, to about 40. The
    // checks accept anything between 30 and 60.
    w.Rig()->Rotate({30, 0});  // 60 degrees: pulled a third of the way back
    EXPECT_LT(Yaw(w.Rig()->GetTransform()), 60.0f);
    EXPECT_GT(Yaw(w.Rig()->GetTransform()), 30.0f);
}

TEST(GameplayCamera, ZeroDeltaChangesNothingAndCarsAndAnimalsNeverPitch) {
    struct Case {
        ProjectileType type;
        bool pitches;
    };
    for (Case c : {Case{ProjectileType::Glow, true}, Case{ProjectileType::Car, false}, Case{ProjectileType::Raccoon, false}}) {
        GameplayWorld w;
        w.UseLevel(c.type);
        GameplayCamera* rig = w.Rig();
        rig->Rotate({0, 0});
        EXPECT_FLOAT_EQ(Yaw(rig->GetTransform()), 0.0f);
        EXPECT_FLOAT_EQ(LocalRoll(rig->RollAnchor()), 0.0f);
        rig->Rotate({0, 20});
        EXPECT_NEAR(std::fabs(LocalPitch(rig->PitchAnchor())), c.pitches ? 20.0f : 0.0f, 0.01f) << Enums::ToString(c.type);
        rig->Rotate({0, 200});
        EXPECT_LE(std::fabs(LocalPitch(rig->PitchAnchor())), 45.01f);
    }
}

TEST(GameplayCamera, RollStaysWithinItsMaximumAndSpringsBack) {
    GameplayWorld w;
    w.UseLevel(ProjectileType::Glow);
    GameplayCamera* rig = w.Rig();
    const float maxRoll = GameSettings::Instance()->CameraRollMaxAngle();
    // The turns run back to back with no world step, so the spring has no time to pull the roll
    // back between them. A turn to the right rolls negative.
    for (int i = 0; i < 20; ++i) rig->Rotate({40, 0});
    EXPECT_NEAR(LocalRoll(rig->RollAnchor()), -maxRoll, 0.01f);
    // Twice as many turns as before, because the roll starts at -maxRoll and has to cross the
    // whole range to +maxRoll.
    for (int i = 0; i < 40; ++i) rig->Rotate({-40, 0});
    EXPECT_NEAR(LocalRoll(rig->RollAnchor()), maxRoll, 0.01f);
    w.world.Advance(10);
    EXPECT_LT(std::fabs(LocalRoll(rig->RollAnchor())), 0.5f);
}

TEST(GameplayCamera, ZoomOutSlowsTheGameplayClockAndPullsTheCameraBack) {
    GameplayWorld w;
    GameplayCamera* rig = w.Rig();
    rig->ZoomOut();
    EXPECT_FLOAT_EQ(rig->Clock()->LocalTimeScale(), 0.2f);
    // The follow factor is the inverse of the clock scale, 1 / 0.2 = 5. Both change inside the
    // call, while the camera needs the following seconds to travel.
    EXPECT_FLOAT_EQ(rig->FollowFactor(), 5.0f);
    w.world.Advance(3);
    Transform* cam = rig->GetCamera()->GetTransform();
    EXPECT_NEAR(cam->LocalPosition().z, rig->ZoomOutPosition().z, 0.2f);
    rig->ZoomIn();
    EXPECT_FLOAT_EQ(rig->Clock()->LocalTimeScale(), 1.0f);
    w.world.Advance(4);
    EXPECT_NEAR(cam->LocalPosition().z, rig->DefaultPosition().z, 0.2f);
}

TEST(GameCamera, KeepsTheHorizontalViewOnNarrowScreensAndTheSceneViewOnWideOnes) {
    Engine::Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->SetFieldOfView(60);
    Screen::SetSize(1920, 1080);
    cam->SetAspect(1920.0f / 1080.0f);
    // Size and aspect have to be in place first: the component is expected to fit the view as it
    // is added, with no call to Apply before the check.
    auto* fit = go->AddComponent<NimbusTools::GameCamera>();
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);
    Screen::SetSize(720, 1600);
    cam->SetAspect(720.0f / 1600.0f);
    float raised = -1;
    fit->FovChanged.Subscribe([&](float v) { raised = v; });
    fit->Apply();
    // By the usual relation tan(v / 2) = tan(h / 2) / aspect, 35.9834 degrees across at 0.45 needs
    // about 71.6 degrees upright, so the narrow screen opens the view beyond the scene's 60.
    EXPECT_NEAR(cam->FieldOfView(), NimbusTools::GameCamera::CalculateVerticalFov(35.9834f, 720.0f / 1600.0f), 1e-3f);
    EXPECT_FLOAT_EQ(raised, cam->FieldOfView());
    EXPECT_NEAR(NimbusTools::GameCamera::CalculateHorizontalFov(NimbusTools::GameCamera::CalculateVerticalFov(40, 0.5f), 0.5f), 40.0f, 1e-3f);
}

TEST(Joystick, SlowDownFactorDeadZones) {
    struct Case {
        Vector2 handle;
        float radius;
        float expected;
    };
    // Inactive angle 45 degrees, max tilt 1 (so v == handle).
    for (Case c : {Case{{0, 1}, 0.0f, 0.0f},          // straight up never slows, whatever the radius
                   Case{{0, -1}, 0.9f, 0.0f},         // straight down neither
                   Case{{1, 1}, 0.5f, 0.0f},          // exactly at the inactive angle
                   Case{{0.5f, 0}, 0.5f, 0.0f},       // exactly at the inactive radius
                   Case{{1, 0}, 0.5f, 1.0f},          // sideways, full pull: (45/45) * (0.5/0.5)
                   Case{{0.75f, 0}, 0.5f, 0.5f}}) {   // sideways, three quarters: 1 * 0.5
        // The factor is an angle share times a radius share. For {0.75, 0} the pull is 90 degrees
        // off the vertical, so (90 - 45) / 45 = 1, and (0.75 - 0.5) / (1 - 0.5) = 0.5. At or below
        // either threshold that share is 0, and so is the product.
        EXPECT_NEAR(JoystickSpeedInverseFactor(c.handle, c.handle, 45, c.radius), c.expected, 1e-4f) << c.handle.x << "," << c.handle.y;
    }
}

TEST(Joystick, QuadControlTurnsAtAQuarterForHalfAPullAndReleaseResets) {
    GameplayWorld w;
    SettingsOverride on(R"({"_useJoystick": true, "_useQuadJoystickControl": true, "_useQuadJoysticControlSpeed": true})",
                        R"({"_useJoystick": false, "_useQuadJoystickControl": false, "_useQuadJoysticControlSpeed": false})");
    ProjectileBase* p = w.Spawn(ProjectileType::Glow);
    Joystick* stick = Joystick::Instance();
    ASSERT_NE(stick, nullptr);
    stick->FeedStick({0.5f, 0});
    // Quad control squares the pull: 0.5 * 0.5 = 0.25, while a full pull stays 1 * 1 = 1.
    EXPECT_NEAR(stick->DirectionLength(), 0.25f, 1e-3f);
    stick->FeedStick({1, 0});
    EXPECT_NEAR(stick->DirectionLength(), 1.0f, 1e-3f);
    EXPECT_LT(p->Speed(), p->BaseSpeed());  // a hard sideways pull slows the projectile
    stick->FeedStick({0, 0});
    EXPECT_FLOAT_EQ(stick->DirectionLength(), 0.0f);
    EXPECT_FLOAT_EQ(stick->SpeedInverseFactor(), 0.0f);
    EXPECT_FLOAT_EQ(p->Speed(), p->BaseSpeed());
    EXPECT_FALSE(stick->IsStickShown());
}

TEST(Joystick, HeldStickKeepsTurningTheRigAndOutsideTouchStillAllowsMotion) {
    GameplayWorld w;
    SettingsOverride on(R"({"_useJoystick": true})", R"({"_useJoystick": false})");
    w.UseLevel(ProjectileType::Glow);
    // A press in the top part of the screen (outside the stick's area) shows no stick.
    w.world.TouchDown(0, {float(Screen::Width()) / 2, float(Screen::Height()) * 0.9f});
    // A touch takes effect when the world steps, so each change of touch here is followed by a
    // step before anything is checked.
    w.world.Step();
    EXPECT_TRUE(w.session.zone->MotionAllowed());
    EXPECT_FALSE(Joystick::Instance()->IsStickShown());
    w.world.TouchUp(0, {float(Screen::Width()) / 2, float(Screen::Height()) * 0.9f});
    w.world.Step();
    EXPECT_FALSE(w.session.zone->MotionAllowed());

    // A press in the stick's area shows the stick there; a drag pulls the handle and keeps turning.
    const Vector2 press{float(Screen::Width()) / 2, float(Screen::Height()) * 0.25f};
    w.world.TouchDown(0, press);
    w.world.Step();
    EXPECT_TRUE(Joystick::Instance()->IsStickShown());
    for (int i = 1; i <= 8; ++i) {
        w.world.TouchMove(0, press + Vector2(30.0f * i, 0));
        w.world.Step();
    }
    EXPECT_GT(Joystick::Instance()->Direction().x, 0.9f);
    EXPECT_GT(Joystick::Instance()->DirectionLength(), 0.5f);
    const float turning = Yaw(w.Rig()->GetTransform());
    w.world.Step(10);
    EXPECT_GT(Yaw(w.Rig()->GetTransform()), turning + 0.5f);  // a held pull keeps turning the rig
    w.world.TouchUp(0, press + Vector2(240, 0));
    w.world.Step();
    EXPECT_FALSE(Joystick::Instance()->IsStickShown());
    EXPECT_FLOAT_EQ(Joystick::Instance()->DirectionLength(), 0.0f);
    // Puts the yaw back to 0, so that the check on the controller's turn cannot pass on what the
    // touch left behind.
    w.Rig()->GetTransform()->SetRotation(Rotations::Identity());

    GamepadInput::Feed({1, 0}, false);
    w.world.Step(30);
    EXPECT_GT(Yaw(w.Rig()->GetTransform()), 1.0f);
    GamepadInput::ClearFeed();
    // This step lets the cleared input take effect before the yaw is noted; otherwise the last
    // turning frame could count as drift.
    w.world.Step();
    const float yaw = Yaw(w.Rig()->GetTransform());
    w.world.Step(10);
    EXPECT_NEAR(Yaw(w.Rig()->GetTransform()), yaw, 1e-3f);  // a resting stick turns nothing
}

TEST(TouchZone, ControllerStickDragsAndTheAButtonHoldsTheScreen) {
    GameplayWorld w;
    w.UseLevel(ProjectileType::Glow);
    int downs = 0;
    w.session.zone->PointerDown.Subscribe([&] { ++downs; });
    GamepadInput::Feed({0.8f, 0}, true);
    w.world.Step(30);
    EXPECT_TRUE(w.session.zone->MotionAllowed());
    // The button stays down through 30 steps but counts as one press: the event marks the change
    // to held, not the frames.
    EXPECT_EQ(downs, 1);
    EXPECT_GT(Yaw(w.Rig()->GetTransform()), 5.0f);
    GamepadInput::Feed({0.05f, 0}, false);  // inside the dead zone
    w.world.Step();
    const float yaw = Yaw(w.Rig()->GetTransform());
    w.world.Step(10);
    EXPECT_FALSE(w.session.zone->MotionAllowed());
    EXPECT_NEAR(Yaw(w.Rig()->GetTransform()), yaw, 1e-3f);
    // The fed input belongs to the class and not to the world, so it is cleared here to keep it
    // from reaching the next test.
    GamepadInput::ClearFeed();
}

}  // namespace

namespace {

TEST(TargetCamera, SetsTheGlowColourAndDrawsWithTheGlowShader) {
    GameplayWorld w;
    // Nothing has chosen a level or stepped the world, so the shader and the colour must be set up
    // while the fixture instantiates its prefabs.
    auto* target = FindFirstObjectOfType<TargetCamera>();
    ASSERT_NE(target, nullptr);
    Camera* glow = target->GetComponent<Camera>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->ReplacementShader(), Shader::Find("Glowshot/Glow"));
    EXPECT_EQ(Shader::GetGlobalColor("_GlowColor"), Color(0, 1, 0, 1));
}

}  // namespace
