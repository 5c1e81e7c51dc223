/*
 * Checks the show and hide helpers and the drag component in a headless world. The first test
 * builds a screen with an icon and a plain child, and expects the kind of target to decide whose
 * alpha changes, while the scale that changes is the target's own. The second calls the drag
 * handlers directly and records which callbacks ran and what the cancel flags say afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "util/Draggable.h"
#include "util/Helpers.h"

using namespace Engine;
using Glowshot::Draggable;
using Glowshot::Helpers;

namespace {
// Adds nothing to Behaviour: it serves as the sender, and as a target that is neither an image nor
// a canvas group.
struct Panel : Behaviour {};
}  // namespace

TEST(ElementTransition, FadesTheTargetsOwnAlphaByKindAndRunsInRealTime) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Screen");
    go->AddComponent<RectTransform>();
    auto* sender = go->AddComponent<Panel>();
    auto* group = go->AddComponent<CanvasGroup>();
    auto* imageGo = GameObject::Create("Icon", go->GetTransform());
    imageGo->AddComponent<RectTransform>();
    auto* image = imageGo->AddComponent<Image>();
    auto* other = GameObject::Create("Plain", go->GetTransform())->AddComponent<Panel>();

    Time::SetTimeScale(0);  // screen animations do not wait for the game's time
    Helpers::HideElement(sender, group, 0.2f, 0.2f);
    Helpers::HideElement(sender, image, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f) << "a time of 0 sets the value at once";
    // Hiding flattens x and y only; z stays at 1.
    EXPECT_EQ(imageGo->GetTransform()->LocalScale(), (Vector3{0, 0, 1}));
    world.Advance(0.3f);
    EXPECT_NEAR(group->Alpha(), 0.0f, 1e-4f);
    EXPECT_EQ(go->GetTransform()->LocalScale(), (Vector3{0, 0, 1}));

    // A target that is neither fades the sender's canvas group.
    Helpers::ShowElement(sender, other, 0.0f, 0.0f);
    // The alpha that changed belongs to the sender's group, although the target was another
    // object.
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(other->GetTransform()->LocalScale(), (Vector3{1, 1, 1}));
}

TEST(Draggable, EveryCallbackRunsAndAnyTrueCancels) {
    Testing::HeadlessWorld world;
    auto* drag = GameObject::Create("Zone")->AddComponent<Draggable>();
    std::vector<std::string> calls;
    // The comma operator records the call first and then returns the bool as the callback's
    // answer.
    drag->AddDragBegan([&](PointerEventData&) { return calls.push_back("a"), true; });
    auto second = drag->AddDragBegan([&](PointerEventData&) { return calls.push_back("b"), false; });
    PointerEventData data(nullptr);
    drag->OnBeginDrag(data);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})) << "all run even after one returned true";
    // The answers were true, then false, so the flag holds "any true" and not the last answer.
    EXPECT_TRUE(drag->isDragBeganCancelled);
    drag->RemoveDragBegan(second);
    drag->OnDrag(data);
    EXPECT_FALSE(drag->isDraggedCancelled) << "an empty list cancels nothing";
    drag->OnBeginDrag(data);
    // Two calls from the first round plus one now, as only the first callback is still registered.
    EXPECT_EQ(calls.size(), 3u);
}
