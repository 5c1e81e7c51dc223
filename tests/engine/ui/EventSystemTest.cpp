// The event system: which object a touch reaches (canvas sorting order, hierarchy, canvas groups,
// raycast targets, the nearest handler), and the order of press, drag and release events.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/core/Screen.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace UITest;

namespace {
// The middle of a 1280x720 screen, the size the full-screen zones below are given.
constexpr Vector2 Center{640, 360};
}

TEST(EventSystem, TapReachesTheCanvasWithTheHigherSortingOrder) {
    // Both canvases cover the same point; the order they were made in must not decide.
    struct Case {
        int firstOrder, secondOrder;
        bool firstWins;
    };
    // The first two pairs swap the winner, so neither "first made" nor "last made" passes both.
    // The third has a negative order, which must rank below 0.
    for (const Case c : {Case{5, 1, true}, Case{1, 5, false}, Case{-3, 0, false}}) {
        // A fresh world for each pair keeps the canvases of the previous pair from catching the
        // tap.
        Testing::HeadlessWorld world;
        Camera* cam = MakeCamera();
        MakeEventSystem();
        Canvas* first = MakeCanvas("First", c.firstOrder, cam);
        Canvas* second = MakeCanvas("Second", c.secondOrder, cam);
        auto* a = MakeImage("A", first->GetTransform(), Center, {200, 200})->GetGameObject()->AddComponent<Recorder>();
        auto* b = MakeImage("B", second->GetTransform(), Center, {200, 200})->GetGameObject()->AddComponent<Recorder>();
        world.Tap(0, Center);
        // The trace lasts until the end of the loop body, so a failure below reports which pair of
        // orders it came from.
        SCOPED_TRACE(std::to_string(c.firstOrder) + " vs " + std::to_string(c.secondOrder));
        Recorder* winner = c.firstWins ? a : b;
        Recorder* loser = c.firstWins ? b : a;
        // Summary lists the event names in the order they arrived and folds repeated drags into
        // one word; Count gives the real number.
        EXPECT_EQ(winner->Summary(), "down up click");
        EXPECT_TRUE(loser->events.empty());
    }
}

// Under spans x 540 to 740 and Over x 590 to 790. The first tap at 640 lies in both and goes to
// the later sibling; the second at 560 lies in Under alone.
TEST(EventSystem, WithinACanvasTheLaterSiblingIsOnTop) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* under = MakeImage("Under", canvas->GetTransform(), Center, {200, 200})->GetGameObject()->AddComponent<Recorder>();
    auto* over = MakeImage("Over", canvas->GetTransform(), Center + Vector2(50, 0), {200, 200})->GetGameObject()->AddComponent<Recorder>();
    world.Tap(0, Center);
    EXPECT_EQ(over->Count("click"), 1);
    EXPECT_EQ(under->Count("click"), 0);
    world.Tap(0, Center - Vector2(80, 0));  // only the lower one is there
    EXPECT_EQ(under->Count("click"), 1);
}

// Either condition is enough to let a touch through: alpha 0 does so even when the group blocks
// raycasts, and blocking switched off does so at full alpha. Half alpha still blocks.
TEST(EventSystem, FadedOrNonBlockingCanvasGroupLetsTouchesThrough) {
    struct Case {
        const char* name;
        float alpha;
        bool blocksRaycasts;
        bool reachesTop;
    };
    for (const Case c : {Case{"alpha 0", 0.0f, true, false}, Case{"blocks off", 1.0f, false, false}, Case{"half alpha", 0.5f, true, true},
                         Case{"alpha 0, blocks off", 0.0f, false, false}}) {
        SCOPED_TRACE(c.name);
        Testing::HeadlessWorld world;
        Camera* cam = MakeCamera();
        MakeEventSystem();
        Canvas* back = MakeCanvas("Back", 0, cam);
        Canvas* front = MakeCanvas("Front", 10, cam);
        auto* below = MakeImage("Below", back->GetTransform(), Center, {300, 300})->GetGameObject()->AddComponent<Recorder>();
        // The group sits on a parent of the touched image, as a screen's root group would.
        auto* panel = MakeRect("Panel", front->GetTransform(), {0, 0}, {0, 0});
        // Anchors at opposite corners with zero size stretch the panel over the whole canvas, so
        // Center means the same point inside it as on the canvas.
        panel->SetAnchorMin({0, 0});
        panel->SetAnchorMax({1, 1});
        auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
        group->SetAlpha(c.alpha);
        group->SetBlocksRaycasts(c.blocksRaycasts);
        auto* topRecorder = MakeImage("Top", panel, Center, {300, 300})->GetGameObject()->AddComponent<Recorder>();
        world.Tap(0, Center);
        EXPECT_EQ(topRecorder->Count("click"), c.reachesTop ? 1 : 0);
        // The two counts are opposites: each tap must reach exactly one of the images, neither
        // both nor none.
        EXPECT_EQ(below->Count("click"), c.reachesTop ? 0 : 1);
    }
}

TEST(EventSystem, NonRaycastTargetGraphicAndSwitchedOffRaycasterPassTouchesOn) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 1);
    auto* below = MakeImage("Below", back->GetTransform(), Center, {300, 300})->GetGameObject()->AddComponent<Recorder>();
    Image* label = MakeImage("Label", front->GetTransform(), Center, {300, 300});
    auto* labelRecorder = label->GetGameObject()->AddComponent<Recorder>();
    label->SetRaycastTarget(false);
    world.Tap(0, Center);
    EXPECT_EQ(below->Count("click"), 1);
    // The label is made a target again so that the disabled raycaster is the only reason left for
    // the second tap to pass through.
    label->SetRaycastTarget(true);
    front->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    world.Tap(0, Center);
    // The recorder is not cleared between the taps, so 2 means one click from each.
    EXPECT_EQ(below->Count("click"), 2);
    EXPECT_TRUE(labelRecorder->events.empty());
}

namespace {
/// A touch area that draws nothing, as the game's full-screen touch zone.
class TouchArea : public MaskableGraphic {
protected:
    // The mesh is left without vertices, so a touch can find this graphic only by its rectangle.
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};
}  // namespace

// The zone fills the screen and the button, made later, lies over it at 50 to 150 in both
// directions. Each tap must count once: had the clear button let its tap through, the zone would
// have two clicks.
TEST(EventSystem, InvisibleGraphicsStillTakeTouches) {
    Testing::HeadlessWorld world;
    Camera* cam = MakeCamera();
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Screen", 0, cam);
    auto* area = MakeRect("Zone", canvas->GetTransform(), {640, 360}, {1280, 720}, {0, 0});
    area->GetGameObject()->AddComponent<TouchArea>();
    auto* zone = area->GetGameObject()->AddComponent<Recorder>();
    Image* clear = MakeImage("ClearButton", canvas->GetTransform(), {100, 100}, {100, 100});
    // A transparent colour is not the same as a group alpha of 0: the graphic is invisible but
    // still takes touches.
    clear->SetColor(Color::Clear());
    auto* button = clear->GetGameObject()->AddComponent<Recorder>();
    world.Tap(0, {700, 400});
    world.Tap(0, {100, 100});
    EXPECT_EQ(zone->Count("click"), 1);
    EXPECT_EQ(button->Count("click"), 1);
    ASSERT_NE(zone->lastData, nullptr);
    // The event carries the camera of the canvas that was hit, which handlers need to turn screen
    // positions into canvas positions.
    EXPECT_EQ(zone->lastData->PressEventCamera(), cam);
}

// The icon's centre is at (100, 50) in the 200x100 button and the label's at (20, 20) in the 40x40
// icon, so all three share Center. The tap hits the label first and the search for a handler
// climbs from there to the button.
TEST(EventSystem, NearestHandlingAncestorReceivesTheEvents) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* buttonImage = MakeImage("Button", canvas->GetTransform(), Center, {200, 100});
    auto* handler = buttonImage->GetGameObject()->AddComponent<Recorder>();
    // An icon and its label inside the button have no handlers of their own.
    auto* icon = MakeImage("Icon", buttonImage->GetTransform(), {100, 50}, {40, 40});
    MakeImage("Label", icon->GetTransform(), {20, 20}, {20, 20});
    // The canvas is an ancestor with a handler as well, which shows that the climb ends at the
    // first one found.
    auto* outer = canvas->GetGameObject()->AddComponent<Recorder>();
    world.Tap(0, Center);
    EXPECT_EQ(handler->Summary(), "down up click");
    EXPECT_TRUE(outer->events.empty()) << "only the nearest handler hears it";
    ASSERT_NE(handler->lastData, nullptr);
    // The record can still be read after the tap, but its link to the pressed object is cleared on
    // release.
    EXPECT_EQ(handler->lastData->RawPointerPress(), nullptr) << "released";
}

// One object handles both press and drag here, so it still gets its click when the finger lifts
// over it. The order on release is up, click, end.
TEST(EventSystem, DragSendsBeginThenDragsThenEndOnce) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* zone = MakeImage("TouchZone", canvas->GetTransform(), Center, {1280, 720})->GetGameObject()->AddComponent<Recorder>();
    world.Drag(0, {400, 300}, {700, 300}, 10);
    EXPECT_EQ(zone->Summary(), "down begin drag up click end");
    EXPECT_EQ(zone->Count("begin"), 1);
    EXPECT_EQ(zone->Count("end"), 1);
    // The drag is made in 10 steps of 30 pixels; the bound of 9 leaves room for one step without a
    // drag event.
    EXPECT_GE(zone->Count("drag"), 9);
    // A second drag is a new begin/end pair.
    world.Drag(0, {700, 300}, {300, 500}, 5);
    EXPECT_EQ(zone->Count("begin"), 2);
    EXPECT_EQ(zone->Count("end"), 2);
}

// The distances are one pixel below and one pixel above the threshold, read from the event system
// so that the test follows a change of its default. A move of exactly the threshold is not pinned
// down.
TEST(EventSystem, MovementBelowTheDragThresholdIsStillATap) {
    Testing::HeadlessWorld world;
    EventSystem* es = MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* zone = MakeImage("Zone", canvas->GetTransform(), Center, {600, 600})->GetGameObject()->AddComponent<Recorder>();
    world.Drag(0, Center, Center + Vector2(float(es->PixelDragThreshold()) - 1.0f, 0), 3);
    EXPECT_EQ(zone->Summary(), "down up click");
    // The first gesture is cleared so that the count below belongs to the second alone.
    zone->events.clear();
    world.Drag(0, Center, Center + Vector2(float(es->PixelDragThreshold()) + 1.0f, 0), 3);
    EXPECT_EQ(zone->Count("begin"), 1);
}

TEST(EventSystem, DragHandlerAboveTakesThePressAwayFromAClickOnlyChild) {
    // A list item that only clicks, inside a list that drags: dragging the item scrolls the list
    // and must not click the item.
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* list = MakeImage("List", canvas->GetTransform(), Center, {600, 600});
    // Only the drag interfaces are implemented, not press or click. That makes the list the drag
    // target while the item remains the click target, which a Recorder on the list would blur.
    struct DragOnly : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
        std::string log;
        void OnBeginDrag(PointerEventData&) override { log += "b"; }
        void OnDrag(PointerEventData&) override {
            // Repeated drags are logged as one letter, so the expected log does not depend on the
            // number of steps.
            if (log.empty() || log.back() != 'd') log += "d";
        }
        void OnEndDrag(PointerEventData&) override { log += "e"; }
    };
    auto* dragger = list->GetGameObject()->AddComponent<DragOnly>();
    Image* item = MakeImage("Item", list->GetTransform(), {300, 300}, {200, 80});
    auto* clicks = item->GetGameObject()->AddComponent<ClickRecorder>();
    world.Drag(0, Center, Center + Vector2(0, 200), 8);
    EXPECT_EQ(dragger->log, "bde");
    EXPECT_EQ(clicks->clicks, 0);
    // A plain tap on the same spot afterwards shows that the lost click was due to the drag and
    // that the item still works.
    world.Tap(0, Center);
    EXPECT_EQ(clicks->clicks, 1);
}

// The button spans 150 to 250 in both directions and the finger lifts at (900, 600). A step after
// each change gives press, move and release a frame of their own.
TEST(EventSystem, ReleaseAwayFromThePressedObjectIsNoClick) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    Image* button = MakeImage("Button", canvas->GetTransform(), {200, 200}, {100, 100});
    auto* clicks = button->GetGameObject()->AddComponent<ClickRecorder>();
    world.TouchDown(0, {200, 200});
    world.Step();
    world.TouchMove(0, {900, 600});
    world.Step();
    world.TouchUp(0, {900, 600});
    world.Step();
    EXPECT_EQ(clicks->clicks, 0);
}

TEST(EventSystem, PointerRecordFollowsTheFingerAndKeepsThePressPosition) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* zone = MakeImage("Zone", canvas->GetTransform(), Center, {1280, 720})->GetGameObject()->AddComponent<Recorder>();
    world.TouchDown(3, {100, 100});
    world.Step();
    // The pointer is kept across frames and is read again even after the release, so the event
    // system must not free or replace the record in between.
    PointerEventData* record = zone->lastData;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->PointerId(), 3);
    EXPECT_EQ(record->PointerPress(), zone->GetGameObject());
    world.TouchMove(3, {160, 120});
    world.Step();
    // The record handed out at the press stays valid and current.
    EXPECT_EQ(zone->lastData, record);
    EXPECT_EQ(record->Position(), Vector2(160, 120));
    // Delta is the move since the previous frame, (160, 120) - (100, 100), while the press
    // position stays where the finger went down.
    EXPECT_EQ(record->Delta(), Vector2(60, 20));
    EXPECT_EQ(record->PressPosition(), Vector2(100, 100));
    EXPECT_TRUE(record->Dragging());
    world.TouchUp(3, {160, 120});
    world.Step();
    EXPECT_FALSE(record->IsPressed());
}

// Both fingers go down before a single step and lift before another, so one frame has to handle
// two presses and keep their targets apart.
TEST(EventSystem, TwoFingersPressTwoObjects) {
    Testing::HeadlessWorld world;
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* left = MakeImage("Left", canvas->GetTransform(), {200, 360}, {300, 300})->GetGameObject()->AddComponent<Recorder>();
    auto* right = MakeImage("Right", canvas->GetTransform(), {1000, 360}, {300, 300})->GetGameObject()->AddComponent<Recorder>();
    world.TouchDown(0, {200, 360});
    world.TouchDown(1, {1000, 360});
    world.Step();
    world.TouchUp(0, {200, 360});
    world.TouchUp(1, {1000, 360});
    world.Step();
    EXPECT_EQ(left->Summary(), "down up click");
    EXPECT_EQ(right->Summary(), "down up click");
}

TEST(EventSystem, SwitchedOffItReleasesHeldFingersAndIgnoresTouches) {
    Testing::HeadlessWorld world;
    EventSystem* es = MakeEventSystem();
    Canvas* canvas = MakeCanvas("Overlay", 0);
    auto* zone = MakeImage("Zone", canvas->GetTransform(), Center, {1280, 720})->GetGameObject()->AddComponent<Recorder>();
    world.TouchDown(0, {300, 300});
    world.Step();
    world.TouchMove(0, {400, 300});
    world.Step();
    // The rest of the test needs a finger held in the middle of a drag, so it stops here if that
    // state was not reached.
    ASSERT_EQ(zone->Summary(), "down begin drag");
    // An advertisement takes the screen: nothing may stay pressed or dragging.
    es->SetEnabled(false);
    // There is no step between switching off and this check: SetEnabled itself has to send up and
    // end. No click is sent, as the finger was not lifted.
    EXPECT_EQ(zone->Summary(), "down begin drag up end");
    world.TouchMove(0, {500, 300});
    world.Step();
    world.TouchUp(0, {500, 300});
    world.Step();
    // A different finger is tried as well, so the silence is not just a matter of finger 0 being
    // ignored.
    world.Tap(1, Center);
    EXPECT_EQ(zone->Summary(), "down begin drag up end") << "no events while switched off";

    // Back on while a finger is still down from before: that finger is ignored until it lifts.
    world.TouchDown(0, Center);
    world.Step();
    es->SetEnabled(true);
    world.TouchMove(0, Center + Vector2(100, 0));
    world.Step();
    world.TouchUp(0, Center + Vector2(100, 0));
    world.Step();
    EXPECT_EQ(zone->Summary(), "down begin drag up end");
    // The finger has lifted since, so a new press by the same id counts again. The total of 1 also
    // proves that neither the forced release nor the ignored finger made a click.
    world.Tap(0, Center);
    EXPECT_EQ(zone->Count("click"), 1);
}

// The camera is moved and turned by 30 degrees, so canvas and world axes no longer line up and a
// hit cannot be found from world x and y. The target spans 950 to 1050 by 150 to 250 in screen
// pixels; the second tap at y = 300 misses it.
TEST(EventSystem, TouchesReachACanvasSeenThroughAPerspectiveCamera) {
    Testing::HeadlessWorld world;
    auto* camGo = GameObject::Create("Perspective");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(60);
    camGo->GetTransform()->SetPosition({10, 5, -3});
    camGo->GetTransform()->SetLocalEulerAngles({0, 30, 0});
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Screen", 0, cam, 50);
    Canvas::ForceUpdateCanvases();
    auto* target = MakeImage("Target", canvas->GetTransform(), {1000, 200}, {100, 100})->GetGameObject()->AddComponent<Recorder>();
    world.Tap(0, {1000, 200});
    world.Tap(0, {1000, 300});  // outside
    EXPECT_EQ(target->Count("click"), 1);
}
