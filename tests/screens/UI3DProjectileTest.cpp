// Projectile previews inside a screen canvas: every kind's model loads, takes a fill shader and
// shows the fill it was given; the fill animates, completes white and follows a moving model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"
#include "host/AppHost.h"
#include "screens/ResultScreen.h"
#include "screens/TryScreen.h"
#include "screens/UI3DItem.h"
#include "screens/UI3DProjectile.h"
#include "services/AdsService.h"
#include "ui/UIScreenLayout.h"

using namespace Engine;
using namespace Glowshot;

namespace {
/// A screen-space canvas drawn by an orthographic UI camera, the way screens are drawn.
struct PreviewRig {
    // Declared first, so it is built before the constructor body creates any object and destroyed
    // after the other members. The camera and canvas pointers are plain references into it and own
    // nothing.
    Testing::HeadlessWorld world;
    Camera* cam = nullptr;
    Canvas* canvas = nullptr;
    PreviewRig() {
        auto* camGo = GameObject::Create("UICamera");
        camGo->SetLayer(5);
        cam = camGo->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(Screen::Height() * 0.5f);
        cam->SetNearClipPlane(0.3f);
        cam->SetFarClipPlane(1000.0f);
        auto* go = RectTransform::CreateUIObject("Screen");
        go->SetLayer(5);
        canvas = go->AddComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(cam);
        // The distance has to fall between the camera's clip planes, here 0.3 and 1000, or the
        // canvas plane would lie outside what the camera can see.
        canvas->SetPlaneDistance(400);
        // Called last, once mode, camera and distance are set, because tests hang anchors under
        // the canvas before the first world step.
        canvas->UpdatePlacement();
    }
    // Each call makes a new anchor, so a test can move or scale one model's parent without
    // touching another model.
    Transform* Anchor() {
        auto* go = RectTransform::CreateUIObject("Anchor", canvas->GetTransform());
        go->SetLayer(5);
        return go->GetTransform();
    }
    // Reads only the first material of the first renderer. Both lists must be non-empty, since
    // front() has no result to give otherwise.
    static Color FillColorOf(UI3DProjectile* p) {
        return p->Renderers().front()->GetMaterials().front()->GetColor(UI3DProjectile::_FillColor);
    }
};

/// Rewarded videos that never answer: the screens here are only looked at.
class SilentAds final : public NimbusTools::IAdsService {
public:
    bool IsInterstitialAvailable(const std::string&) override { return false; }
    void ShowInterstitial(const std::string&, NimbusTools::AdsImpressionCallback) override {}
    // Reports a video as available although showing one does nothing and drops its callback, so
    // code that checks availability takes the branch where an ad can be offered.
    bool IsRewardedVideoAvailable(const std::string&) override { return true; }
    void ShowRewardedVideo(const std::string&, NimbusTools::AdsImpressionCallback) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
};

// Supplies the application host that the screens run against. The host is attached first and the
// ad service is then bound in its container, all before a test shows a screen, so the binding is
// in place by the time a screen could ask for it.
struct ScreenRig {
    Testing::HeadlessWorld world;
    std::shared_ptr<Arbor::ApplicationHost::IAppHost> host;
    ScreenRig() {
        host = Arbor::AppHost::CreateDefault()->Build();
        Arbor::AppHost::AttachAppHost(host);
        Arbor::Ioc::CreateService<SilentAds>(host->ServiceContainer(), std::make_shared<SilentAds>())
            .ExclusivelyBindTo<NimbusTools::IAdsService>()
            .AsSingleton();
    }
    // Steps the world until a screen of type T can be found, giving up at the limit of 30. The
    // lookup is repeated after the wait, so a screen that never appears comes back as null;
    // callers must assert on it before use.
    template <class T>
    T* WaitFor() {
        world.StepUntil([] { return NimbusTools::UIScreenLayout::FindScreen<T>() != nullptr; }, 30);
        return NimbusTools::UIScreenLayout::FindScreen<T>();
    }
};
}  // namespace

// Walks the enum's values instead of a written list, so a newly added kind is tested without
// editing this loop. SCOPED_TRACE puts the kind's name into any failure message.
TEST(UI3DProjectile, EveryKindLoadsWithAFillShaderAndShowsTheFillItWasGiven) {
    PreviewRig rig;
    for (ProjectileType type : Enums::Values<ProjectileType>()) {
        if (type == ProjectileType::None) continue;
        SCOPED_TRACE(Enums::ToString(type));
        // The amount is passed as a percentage and read back as a fraction: 40 here is 0.4 in the
        // material and in Fill().
        UI3DProjectile* p = UI3DProjectile::InstantiateForUi(type, rig.Anchor(), 40);
        // A failed ASSERT leaves the whole test, not just this pass of the loop, so the kinds
        // after it go unchecked.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTransform()->LocalScale(), Vector3(1, 1, 1));
        ASSERT_FALSE(p->Renderers().empty());
        for (const auto& r : p->Renderers()) {
            EXPECT_EQ(r->GetGameObject()->Layer(), 5) << r->GetGameObject()->Name();
            for (Material* m : r->GetMaterials()) {
                EXPECT_TRUE(m->HasProperty(UI3DProjectile::_FillState)) << r->GetGameObject()->Name();
                EXPECT_FLOAT_EQ(m->GetFloat(UI3DProjectile::_FillState), 0.4f);
            }
        }
        EXPECT_FLOAT_EQ(p->Fill(), 0.4f);
        EXPECT_EQ(PreviewRig::FillColorOf(p), Color(0.5f, 0.5f, 0.5f, 1));
        EXPECT_LT(p->BandMin(), p->BandMax());
        // The band is read only after a step, because it is expressed in screen heights and has to
        // reflect where the model is placed in the frame.
        rig.world.Step();
        // The band's screen heights run from the model's bottom up to its top.
        const Material* m = p->Renderers().front()->DrawMaterial(0);
        const float start = m->GetFloat(UI3DProjectile::_FillStart), end = m->GetFloat(UI3DProjectile::_FillEnd);
        EXPECT_LT(start, end);
        const float y = rig.cam->WorldToScreenPoint(p->GetTransform()->Position()).y;
        // Compares the band's lower end with the model's pivot. One pixel of slack covers a model
        // whose pivot sits exactly at its bottom.
        EXPECT_LE(start, y + 1.0f);
        // Removes this kind's model before the next is made; its empty anchor stays behind until
        // the rig goes.
        Object::Destroy(p->GetGameObject());
    }
}

TEST(UI3DProjectile, FillAnimatesOverItsTimeCompletesWhiteAndFollowsAMovingModel) {
    PreviewRig rig;
    UI3DProjectile* p = UI3DProjectile::InstantiateForUi(ProjectileType::Cake, rig.Anchor(), 95);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->Fill(), 0.95f);  // at once
    rig.world.Step();
    // Asking for 105 shows that the component does not cap at full: the fill is expected to settle
    // at 1.05.
    p->UpdageFillProgress(105);
    // The two waits bracket the animation's length: still running at 0.15 s, finished by 0.45 s in
    // total.
    rig.world.Advance(0.15f);
    EXPECT_GT(p->Fill(), 0.95f);
    EXPECT_LT(p->Fill(), 1.05f);
    rig.world.Advance(0.3f);
    EXPECT_FLOAT_EQ(p->Fill(), 1.05f);
    EXPECT_FLOAT_EQ(p->Progress(), 1.05f);

    // A new request stops the running one; without animation it lands at once.
    p->UpdageFillProgress(20);
    rig.world.Advance(0.1f);
    // This call takes a fraction, while UpdageFillProgress takes a percentage. It arrives 0.1 s
    // into the run towards 0.2, and the later half-second wait would expose the old run if it were
    // still writing.
    p->UpdateProgress(0.6f, false);
    EXPECT_FLOAT_EQ(p->Fill(), 0.6f);
    rig.world.Advance(0.5f);
    EXPECT_FLOAT_EQ(p->Fill(), 0.6f);

    // Only the colour changes on completion; the fill stays at the 0.6 it had.
    p->ProjectileWasFilled();
    EXPECT_FLOAT_EQ(p->Fill(), 0.6f);
    EXPECT_EQ(PreviewRig::FillColorOf(p), Color::White());

    // Moved up the screen, the band moves with it.
    rig.world.Step();
    // The same material pointer is read again after the move, so the check relies on the band
    // being updated in place on this material.
    const Material* m = p->Renderers().front()->DrawMaterial(0);
    const float start = m->GetFloat(UI3DProjectile::_FillStart), end = m->GetFloat(UI3DProjectile::_FillEnd);
    const float before = rig.cam->WorldToScreenPoint(p->GetTransform()->Position()).y;
    auto* anchor = static_cast<RectTransform*>(p->GetTransform()->Parent());
    anchor->SetAnchoredPosition({0, 300});
    rig.world.Step();
    // The shift is measured through the camera in pixels, so the test need not know how 300 canvas
    // units map to the screen. Requiring more than 10 keeps the comparisons below from passing on
    // a model that never moved.
    const float moved = rig.cam->WorldToScreenPoint(p->GetTransform()->Position()).y - before;
    EXPECT_GT(moved, 10.0f);
    EXPECT_NEAR(m->GetFloat(UI3DProjectile::_FillStart) - start, moved, 0.5f);
    // Both ends must shift by the same amount, which also means the band keeps its height.
    EXPECT_NEAR(m->GetFloat(UI3DProjectile::_FillEnd) - end, moved, 0.5f);

    p->BounceProjectile();
    rig.world.Advance(0.12f);
    EXPECT_GT(p->GetTransform()->LocalScale().x, 1.0f);
    rig.world.Advance(0.5f);
    EXPECT_NEAR(p->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
}

// A model made under a zero-scaled parent has no height on screen, so a band measured only at
// creation would stay collapsed. An identical model at full scale provides the expected height.
TEST(UI3DProjectile, AModelCreatedInAPartScaledToNothingGetsItsBandWhenItScalesIn) {
    PreviewRig rig;
    UI3DProjectile* whole = UI3DProjectile::InstantiateForUi(ProjectileType::Toaster, rig.Anchor(), 50);
    Transform* hidden = rig.Anchor();
    hidden->SetLocalScale({0, 0, 0});
    UI3DProjectile* late = UI3DProjectile::InstantiateForUi(ProjectileType::Toaster, hidden, 50);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(late, nullptr);
    auto band = [](UI3DProjectile* p) {
        const Material* m = p->Renderers().front()->DrawMaterial(0);
        return m->GetFloat(UI3DProjectile::_FillEnd) - m->GetFloat(UI3DProjectile::_FillStart);
    };
    rig.world.Step();
    const float full = band(whole);
    // Without a clearly non-zero reference, the comparisons below would hold for two collapsed
    // bands.
    EXPECT_GT(full, 10.0f);
    hidden->SetLocalScale({0.5f, 0.5f, 0.5f});  // half way through its entrance
    rig.world.Step();
    // The band follows the parent's scale on each step: if the full model's band were 200 pixels
    // high, this one should be 100.
    EXPECT_NEAR(band(late), full * 0.5f, 0.5f);
    hidden->SetLocalScale({1, 1, 1});
    rig.world.Step();
    EXPECT_NEAR(band(late), full, 0.5f);
}

TEST(UI3DProjectile, AKindWithoutAModelGivesNoPreview) {
    PreviewRig rig;
    EXPECT_EQ(UI3DProjectile::InstantiateForUi(ProjectileType::None, rig.Anchor(), 10), nullptr);
}

TEST(UI3DProjectile, TheResultScreenFillsTheNextProjectilesModelAndTheTryScreenShowsItsModelWhole) {
    ScreenRig rig;
    GameSettings* settings = GameSettings::Instance();
    const auto* next = settings->NearestLockedProjectile();
    ASSERT_NE(next, nullptr);
    // Progress and unlock number are saved before the screen is shown, as the starting fill is
    // expected to come from them. The step is then read for the same unlock number, 0.
    GameSaveData::Instance()->SetUnlockProgress(95);
    GameSaveData::Instance()->SetCurrentUnlockNumber(0);
    const int step = settings->EconomySettings()->UnlockStepFor(0);
    ResultScreen::Show({.IsWin = true, .CollectedStars = 3}, [](ResultScreenResult) {});
    ResultScreen* result = rig.WaitFor<ResultScreen>();
    ASSERT_NE(result, nullptr);
    UI3DProjectile* model = result->PreviewModel();
    ASSERT_NE(model, nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test and the name may
    // carry a suffix.
    EXPECT_EQ(model->GetGameObject()->Name().rfind("UI3DProjectile_" + Enums::ToString(next->Type()), 0), 0u);
    EXPECT_FLOAT_EQ(model->Fill(), 0.95f);  // the progress before this win, at once
    rig.world.Advance(1.5f);
    // The expectation follows the configured step: a step of 3 gives 0.98, while a step of 10
    // would make 105 and is capped at 1.0. The white fill is checked only in the case that reaches
    // 100.
    EXPECT_FLOAT_EQ(model->Fill(), std::min(95 + step, 100) / 100.0f);
    if (95 + step >= 100) EXPECT_EQ(PreviewRig::FillColorOf(model), Color::White());
    // The result screen is closed and given a second to go before the next one opens.
    result->Leave(ResultScreenOutType::Get);
    rig.world.Advance(1.0f);

    TryScreen::Show({.Type = ProjectileType::Cake}, [](TryScreenResult) {});
    TryScreen* tryScreen = rig.WaitFor<TryScreen>();
    ASSERT_NE(tryScreen, nullptr);
    ASSERT_NE(tryScreen->PreviewModel(), nullptr);
    EXPECT_FLOAT_EQ(tryScreen->PreviewModel()->Fill(), 1.0f);
}

TEST(UI3DItem, SetupMovesTheItemToTheUILayerWithTheUIShaderAndBoundsCullingCannotDrop) {
    Testing::HeadlessWorld world;
    GameObject* root = GameObject::Create("Item");
    Material* lit = Material::Create(Shader::Find("Glowshot/Lit"));
    GameObject* cube = Primitives::Create(PrimitiveType::Cube, "Body", root->GetTransform(), lit);
    auto* body = cube->GetComponent<MeshRenderer>();
    UI3DItem* item = root->AddComponent<UI3DItem>();
    item->SetMeshRender(body);
    item->SetupForUi();
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_EQ(cube->Layer(), 5);
    // Taken from the renderer after setup, this must be a different material from the shared one,
    // whose shader is checked again further down.
    Material* m = body->GetMaterials().front();
    EXPECT_EQ(m->GetShader(), Shader::Find("Corvane/UI/DefaultShader"));
    EXPECT_FLOAT_EQ(m->GetFloat(UI3DItem::_Perspective), 0.55f);
    EXPECT_FLOAT_EQ(m->GetFloat(UI3DItem::_PerspectiveNearPlane), 3.0f);
    EXPECT_FLOAT_EQ(m->GetFloat(UI3DItem::_CustomScale), 290.0f);
    EXPECT_EQ(m->GetVector(UI3DItem::_CustomLightDir), UI3DItem::UiLightDirection);
    EXPECT_EQ(body->LocalBounds().Size(), Vector3(4000, 4000, 4000));
    EXPECT_EQ(lit->GetShader(), Shader::Find("Glowshot/Lit")) << "the shared material is left alone";
    EXPECT_EQ(Mesh::GetPrimitive(PrimitiveType::Cube)->GetBounds().Size(), Vector3(1, 1, 1)) << "the shared mesh is left alone";

    // A skinned renderer keeps its mesh's box with scaled extents; a zero scale reads the
    // material's, and with none there nothing changes.
    auto* skinned = GameObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSharedMesh(Mesh::GetPrimitive(PrimitiveType::Cube));
    skinned->SetSharedMaterial(Material::Create(Shader::Find("Corvane/UI/DefaultShader")));
    skinned->SharedMaterial()->SetFloat(UI3DObject::_CustomScale, 0);
    UI3DObject::RecalculateBounds(skinned, 0);
    // Both the argument and the material's scale are zero, so there is no scale to apply and no
    // override may be left on the renderer.
    EXPECT_FALSE(skinned->HasBoundsOverride());
    skinned->SharedMaterial()->SetFloat(UI3DObject::_CustomScale, 10);
    UI3DObject::RecalculateBounds(skinned, 0);
    // The unit cube's box is 1 on each side, so the material's scale of 10 gives 10.
    EXPECT_EQ(skinned->LocalBounds().Size(), Vector3(10, 10, 10));
    UI3DObject::RecalculateBounds(nullptr, 5);  // nothing to fix

    // An unknown name yields null, so callers have to check the result.
    EXPECT_EQ(UI3DItem::InstantiateForUi("NoSuchItem"), nullptr);
}
