/*
 * Builds a row of check boxes from a hand-made template and checks how the handler creates, ticks
 * and animates them. Row wires a handler to one box, Initialize makes the row from it, and the
 * tests read the boxes' states and scales. Each test declares its world before the Row, because
 * the row's objects are created in it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "targets/CheckBox.h"

using namespace Engine;
using namespace Glowshot;

namespace {
/// A handler with a box template: a canvas group and an icon child, the template kept inactive.
struct Row {
    CheckBoxHandler* handler = nullptr;
    Row() {
        auto* root = GameObject::Create("Boxes");
        handler = root->AddComponent<CheckBoxHandler>();
        auto* box = GameObject::Create("Box", root->GetTransform());
        box->AddComponent<CanvasGroup>();
        auto* icon = GameObject::Create("Icon", box->GetTransform());
        icon->AddComponent<Image>();
        auto* cb = box->AddComponent<CheckBox>();
        cb->SetParts(box->GetComponent<CanvasGroup>(), icon->GetComponent<Image>(), nullptr, nullptr);
        box->SetActive(false);
        handler->SetTemplate(cb);
    }
    std::vector<CheckBoxState> States() const {
        std::vector<CheckBoxState> out;
        for (auto& b : handler->Boxes()) out.push_back(b->State());
        return out;
    }
};

}  // namespace

TEST(CheckBoxHandler, InitializeReplacesTheBoxesAndTicksInOrder) {
    Testing::HeadlessWorld world;
    Row row;
    row.handler->Initialize(4);
    // The second call has to replace the first row and not add to it: 4 and 3 would make 7 boxes,
    // but 3 are expected, with no step in between.
    row.handler->Initialize(3);
    ASSERT_EQ(row.handler->Boxes().size(), 3u);
    EXPECT_EQ(row.handler->GetTransform()->ChildCount(), 4);  // the template and three boxes
    // Five completions meet three boxes, so the last two find nothing left to tick and must do no
    // harm.
    for (int i = 0; i < 5; ++i) row.handler->CheckBoxComplete();
    EXPECT_EQ(row.States(), (std::vector<CheckBoxState>(3, CheckBoxState::Success)));
    CheckBox* first = row.handler->Boxes()[0].Get();
    EXPECT_TRUE(first->Icon()->GetGameObject()->ActiveSelf());
    first->ResetBox();
    EXPECT_EQ(first->State(), CheckBoxState::Active);
    EXPECT_FALSE(first->Icon()->GetGameObject()->ActiveSelf());
}

TEST(CheckBoxHandler, BoxesShowLeftToRightOnUnscaledTimeAndHideAgain) {
    Testing::HeadlessWorld world;
    Row row;
    row.handler->Initialize(3);
    // The boxes begin at scale 0, so a new row stays unseen until ShowBoxes.
    for (auto& b : row.handler->Boxes()) EXPECT_EQ(b->GetTransform()->LocalScale().x, 0.0f);
    Time::SetTimeScale(0.0f);  // slow motion never holds the HUD
    row.handler->ShowBoxes();
    world.Advance(0.22f);
    EXPECT_NEAR(row.handler->Boxes()[0]->GetTransform()->LocalScale().x, 1.0f, 0.05f);
    auto scale = [&](int i) { return row.handler->Boxes()[i]->GetTransform()->LocalScale().x; };
    // The boxes start one after another, so at this moment the third is still smaller than the
    // second while the first is almost full size.
    EXPECT_LT(scale(2), scale(1));
    world.Advance(0.3f);
    for (auto& b : row.handler->Boxes()) EXPECT_NEAR(b->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
    row.handler->HideBoxes();
    world.Advance(0.6f);
    for (auto& b : row.handler->Boxes()) EXPECT_NEAR(b->GetTransform()->LocalScale().x, 0.0f, 1e-3f);
    // The time scale is global, so it is put back for the tests that run after this one.
    Time::SetTimeScale(1.0f);
}
