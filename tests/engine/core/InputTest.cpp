/*
 * Feeds key, touch, mouse and text events into Input and checks what the queries report frame by
 * frame. Events are fed between frames and take effect on the next world.Step(), which also ends
 * one-frame states such as key-down or an ended touch. A feed listener hears events as they are
 * fed, before that step. Input is reached through static calls, so the last test removes its
 * listener and block itself.
 */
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
    // With no new event the key stays held, but its down edge is over.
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
    // The delta is measured from the last frame's position: 30 - 10 = 20 and 15 - 10 = 5. A frame
    // without a move then turns the phase to Stationary.
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 5}));
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    world.TouchUp(3, {30, 15});
    // An ended touch is still counted for one frame, so that callers can see the Ended phase, and
    // is gone in the next.
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, TapWithinOneFrameStillShowsBeganThenEnded) {
    Testing::HeadlessWorld world;
    Input::FeedTouch(0, TouchPhase::Began, {5, 5});
    // Both events arrive before one step. Applied together, Began would be overwritten and the tap
    // missed, so Ended waits for the following frame.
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
    // The left button also acts as finger 0, which with fingers 1 and 2 makes three touches.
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

TEST(Input, ListenerSeesEachFedEventOnceAndABlockedLiveFeedOnlyTakesRecordedEvents) {
    Testing::HeadlessWorld world;
    std::vector<InputEvent> seen;
    Input::SetFeedListener([&](const InputEvent& e) { seen.push_back(e); });
    Input::FeedMouseButton(0, true, {10, 20});  // also finger 0, but one event
    Input::FeedMouseMove({12, 22});
    Input::FeedKey(KeyCode::W, true);
    Input::FeedTouch(2, TouchPhase::Began, {5, 6});
    Input::FeedText("hi");
    // Checked before any step, so the listener is called during the feed itself. The mouse press
    // counts once although it also makes a touch.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].kind, InputEvent::Kind::MouseButton);
    EXPECT_EQ(seen[0].position, Vector2(10, 20));
    EXPECT_EQ(seen[1].kind, InputEvent::Kind::MouseMove);
    EXPECT_EQ(seen[2].code, static_cast<int>(KeyCode::W));
    EXPECT_EQ(seen[3].code, 2);
    EXPECT_EQ(seen[4].text, "hi");
    world.Step();
    EXPECT_EQ(Input::TouchCount(), 2);

    // Blocked: live events change nothing and are not heard; recorded ones go through as fed.
    seen.clear();
    // The block covers the live feed calls, so W stays held and finger 3 never appears. The count
    // of 2 is still the mouse's finger 0 and finger 2.
    Input::SetLiveFeedBlocked(true);
    Input::FeedKey(KeyCode::W, false);
    Input::FeedTouch(3, TouchPhase::Began, {1, 1});
    world.Step();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::TouchCount(), 2);
    InputEvent up;
    up.kind = InputEvent::Kind::Key, up.code = static_cast<int>(KeyCode::W), up.down = false;
    // This path passes the block and still reaches the listener, which is why seen ends with one
    // entry.
    Input::FeedRecorded(up);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_EQ(seen.size(), 1u);
    Input::SetLiveFeedBlocked(false);
    // The listener holds a reference to the local vector seen, so it must be removed before the
    // test returns.
    Input::SetFeedListener({});
}
