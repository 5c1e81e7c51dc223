// Radar and target arrow: only the first marker shows; it points from the border at targets off
// screen or behind; a wall hides the plain view; the arrow shows over a pivot and bounces.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "targets/QuestElement.h"
#include "targets/Radar.h"
#include "TargetKindFixtures.h"

using namespace Engine;
using namespace Glowshot;
using namespace Glowshot::Testing;

namespace {
// A target that does nothing: contacts raise no hit, its priority is never changed and it never
// becomes inactive. What the radar shows therefore depends only on AddTarget, RemoveTarget and
// positions.
class BoxTarget : public ProjectileTargetBehaviour<QuestElement> {
public:
    void UpdatePriorityState(const std::vector<std::string>&) override {}
    bool IsQuestTargetFor(ProjectileBaseType) const override { return true; }
    void OnProjectileEnter(IProjectile*, Collider*) override {}
    Glowshot::TargetType TargetType() const override { return Glowshot::TargetType::Breakable; }
    bool Inactive() const override { return false; }
};

// A camera left where it is created, a canvas with the radar area and a factory for the markers.
// The tests place targets at positive z to be in view and at negative z to be behind the camera.
struct RadarScene {
    Engine::Testing::HeadlessWorld world;
    Radar* radar = nullptr;
    Camera* camera = nullptr;
    RadarScene() {
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* area = GameObject::Create("RadarArea", canvas->GetTransform());
        auto* rect = area->AddComponent<RectTransform>();
        // The anchors stretch the area over the whole canvas and the negative size makes it 100
        // units smaller each way: a canvas 1000 wide gives an area 900 wide. That inset is where
        // the markers' border lies.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({-100, -100});
        radar = area->AddComponent<Radar>();
        auto* factory = GameObject::Create("Markers")->AddComponent<RadarTargetFactory>();
        factory->SetPrefabs({Ref<NimbusTools::TypedFactoryProduct>(Resources::Load<RadarTarget>("Targets/RadarTarget"))});
        world.Step();
    }
    BoxTarget* Target(const char* name, Vector3 at) {
        auto* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<BoxCollider>();
        return go->AddComponent<BoxTarget>();
    }
    // The index follows the radar's current list, so the same number can mean another marker after
    // a removal. It has to be below the number of targets.
    RadarTarget* Marker(int i) { return radar->Containers()[static_cast<std::size_t>(i)].radarTarget.Get(); }
};
}  // namespace

TEST(Radar, OnlyTheFirstMarkerShowsAndTheNextTakesOverWhenItGoes) {
    RadarScene s;
    BoxTarget* a = s.Target("A", {0, 0, 10});
    BoxTarget* b = s.Target("B", {2, 0, 10});
    s.radar->AddTarget(a);
    s.radar->AddTarget(b);
    // Removing a target that was never added must leave both entries in place.
    s.radar->RemoveTarget(s.Target("Stranger", {30, 0, 5}));  // not listed: nothing changes
    ASSERT_EQ(s.radar->Targets().size(), 2u);
    s.world.Step(3);
    EXPECT_TRUE(s.Marker(0)->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(s.Marker(1)->GetGameObject()->ActiveSelf());
    // The marker's object carries its target's name, which shows here that the first marker
    // belongs to the first target added.
    EXPECT_EQ(s.Marker(0)->GetGameObject()->Name(), "A");
    EXPECT_TRUE(s.radar->IsVisibleRadarTarget());
    EXPECT_FALSE(s.Marker(0)->OffScreen());
    // With the first target gone, the second moves to index 0, and its marker, hidden until now,
    // must show after one step.
    s.radar->RemoveTarget(a);
    s.world.Step();
    ASSERT_EQ(s.radar->Targets().size(), 1u);
    EXPECT_TRUE(s.Marker(0)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s.radar->Targets().front(), b);
}

TEST(Radar, BehindTheCameraTheMarkerSitsAtASideBorderWithItsArrow) {
    RadarScene s;
    // Behind the camera a plain projection would mirror the point and could even land on the
    // screen, so this case needs its own handling.
    s.radar->AddTarget(s.Target("Behind", {1, 0, -10}));
    s.world.Step(2);
    RadarTarget* m = s.Marker(0);
    EXPECT_TRUE(m->OffScreen());
    EXPECT_TRUE(m->Arrow()->Enabled());
    const float x = m->ScreenPoint().x;
    const Rect& limits = m->ParentRectLimits();
    // Either side border will do, within one unit: limits.x is the left one and XMax the right
    // one.
    EXPECT_TRUE(std::fabs(x - limits.x) < 1.0f || std::fabs(x - limits.XMax()) < 1.0f) << x;
}

TEST(Radar, AWallInBetweenHidesThePlainView) {
    RadarScene s;
    s.radar->AddTarget(s.Target("Hidden", {0, 0, 10}));
    auto* wall = GameObject::Create("Wall");
    // The wall reaches from -2 to 2 in x and y, halfway to the target, so it covers the straight
    // line from the camera at the origin.
    wall->GetTransform()->SetPosition({0, 0, 5});
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.5f});
    s.world.Step(2);
    // The marker still counts as on screen, because that depends on direction alone; only the
    // check for a plain view notices the wall.
    EXPECT_FALSE(s.Marker(0)->OffScreen());
    EXPECT_FALSE(s.radar->IsVisibleRadarTarget());
}

TEST(TargetArrow, ShowsOverThePivotAndBouncesOnUnscaledTime) {
    Engine::Testing::HeadlessWorld world;
    auto* arrowGo = Instantiate(Resources::Load<GameObject>("Targets/TargetArrow"));
    auto* arrow = arrowGo->GetComponent<TargetArrow>();
    ASSERT_NE(arrow, nullptr);
    world.Step();
    auto* target = GameObject::Create("T")->AddComponent<BoxTarget>();
    auto* pivot = GameObject::Create("Pivot", target->GetTransform());
    pivot->AddComponent<TargetPivot>();
    pivot->GetTransform()->SetLocalPosition({0, 2, 0});
    // The pivot is found through the TargetPivot component on a child of the target, not by the
    // child's name.
    ASSERT_EQ(arrow->FindPivot(target), pivot->GetTransform());
    arrow->ShowArrow(pivot->GetTransform()->Position());
    EXPECT_TRUE(arrow->PivotTransform()->GetGameObject()->ActiveSelf());
    world.Advance(0.25f);
    // ShowArrow was given a position and the bounce moves the arrow's own pivot locally, so the
    // height above 0.05 comes from the animation and not from where the arrow was put.
    EXPECT_GT(arrow->PivotTransform()->LocalPosition().y, 0.05f);
    arrow->HideArrow();
    EXPECT_FALSE(arrow->PivotTransform()->GetGameObject()->ActiveSelf());
}
