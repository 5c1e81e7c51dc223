#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

TEST(Input, KeyDownAndUpLastOneFrame) {
    Testing::HeadlessWorld world;
    world.PressKey(KeyCode::D);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    world.ReleaseKey(KeyCode::D);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

TEST(Input, TouchPhasesAcrossFrames) {
    Testing::HeadlessWorld world;
    world.TouchDown(3, {10, 10});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    world.TouchMove(3, {30, 15});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 5}));
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    world.TouchUp(3, {30, 15});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, TapWithinOneFrameStillShowsBeganThenEnded) {
    Testing::HeadlessWorld world;
    Input::FeedTouch(0, TouchPhase::Began, {5, 5});
    Input::FeedTouch(0, TouchPhase::Ended, {5, 5});
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, MouseIsTouchZeroAndMultiTouchSwitchLimitsToFirstFinger) {
    Testing::HeadlessWorld world;
    Input::FeedMouseButton(0, true, {100, 50});
    world.TouchDown(1, {200, 50});
    world.TouchDown(2, {300, 50});
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 3);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::SetMultiTouchEnabled(false);
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}
