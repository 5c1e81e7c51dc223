// Cameras: projections, screen conversions, and what the pipeline gives each camera to draw.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// The pose is set before the Camera component is added. The object has no parent, so the local
// pose is also the world pose, and with the default angles the camera looks along +Z.
Camera* MakeCamera(Vector3 pos, Vector3 euler = {0, 0, 0}) {
    auto* go = GameObject::Create("Camera");
    go->GetTransform()->SetLocalPosition(pos);
    go->GetTransform()->SetLocalEulerAngles(euler);
    return go->AddComponent<Camera>();
}

// Returns the names in the order Collect put the items, so comparing with a literal list checks
// the draw order as well as the selection. An item without a renderer, such as one from a draw
// item source, appears as "item".
std::vector<std::string> Drawn(const Camera& cam) {
    std::vector<DrawItem> items;
    RenderPipeline::Collect(cam, items);
    std::vector<std::string> names;
    for (auto& i : items) names.push_back(i.renderer ? i.renderer->GetGameObject()->Name() : "item");
    return names;
}
}  // namespace

TEST(Camera, ScreenConversionsRoundTrip) {
    Testing::HeadlessWorld world;
    Screen::SetSize(800, 600);
    // The cases cross both projections with full and partial viewports and with turned cameras.
    // The second viewport covers x 400 to 800 and y 150 to 450 of the 800 x 600 screen.
    struct Case {
        bool ortho;
        Rect viewport;
        Vector3 euler;
    } cases[] = {
        {false, {0, 0, 1, 1}, {0, 0, 0}},
        {false, {0.5f, 0.25f, 0.5f, 0.5f}, {20, -35, 10}},
        {true, {0, 0, 1, 1}, {0, 90, 0}},
        {true, {0.1f, 0.1f, 0.3f, 0.8f}, {-10, 0, 45}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera({1, 2, -5}, c.euler);
        cam->SetOrthographic(c.ortho);
        cam->SetRect(c.viewport);
        // Here x and y are screen pixels and z is the distance along the view. (10, 590) lies
        // outside the second viewport, so the conversions must extend past the viewport edges
        // without clamping.
        for (Vector3 screen : {Vector3{400, 300, 7}, Vector3{10, 590, 0.5f}, Vector3{700, 20, 40}}) {
            Vector3 world = cam->ScreenToWorldPoint(screen);
            Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, screen.x, 1e-2f);
            EXPECT_NEAR(back.y, screen.y, 1e-2f);
            EXPECT_NEAR(back.z, screen.z, 1e-3f);
            Ray ray = cam->ScreenPointToRay(screen);
            // This is the point on the ray's line nearest to the world point. The dot product is a
            // distance only if the direction has unit length, so a ray with an unnormalised
            // direction fails here too.
            Vector3 along = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
            EXPECT_NEAR(glm::length(along - world), 0.0f, 1e-3f) << "the ray passes through the point";
        }
        // The camera goes at once, so each case runs with no camera left from the one before.
        Object::DestroyImmediate(cam->GetGameObject());
    }
}

TEST(Camera, PointsAheadAndBehind) {
    Testing::HeadlessWorld world;
    Screen::SetSize(640, 480);
    Camera* cam = MakeCamera({0, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 320, 1e-3f);
    EXPECT_NEAR(centre.y, 240, 1e-3f);
    // The z of a screen point is the distance in front of the camera in world units, not a 0 to 1
    // depth value.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 240) << "up is up on screen";
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 320) << "right is right on screen";
    // The sign of z is what tells a caller that a point is behind the camera; x and y alone do not
    // show it.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0) << "behind the camera";
    // The top edge of the view at distance d is d * tan(fov / 2) up.
    float top = 10 * std::tan(glm::radians(cam->FieldOfView() / 2));
    // Screen y counts up from the bottom, so the top edge is 480, the full height. This also fixes
    // the field of view as the vertical angle: at 60 degrees the top would be 10 x 0.577 = 5.77
    // up.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 480, 1e-2f);
}

TEST(Camera, FieldOfViewConversionsInvertEachOther) {
    for (float aspect : {0.5625f, 1.0f, 1.7778f})
        for (float v : {20.0f, 60.0f, 100.0f}) {
            // The usual relation is tan(h / 2) = aspect x tan(v / 2), so 60 degrees at 1.7778
            // gives about 91.5 across. Both angles are in degrees.
            float h = Camera::VerticalToHorizontalFieldOfView(v, aspect);
            EXPECT_NEAR(Camera::HorizontalToVerticalFieldOfView(h, aspect), v, 1e-3f);
        }
    // In a square view the two angles are the same.
    EXPECT_NEAR(Camera::VerticalToHorizontalFieldOfView(60, 1), 60, 1e-4f);
}

TEST(Camera, MainIsTheTaggedOneAndCamerasDrawByDepth) {
    Testing::HeadlessWorld world;
    // The camera with the higher depth is made first, so the order checked below cannot come from
    // creation order.
    Camera* ui = MakeCamera({0, 0, 0});
    ui->SetDepth(10);
    Camera* game = MakeCamera({0, 0, 0});
    game->SetDepth(-1);
    // Two enabled cameras exist, but without the tag neither counts as the main one.
    EXPECT_EQ(Camera::Main(), nullptr);
    game->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), game);
    auto all = Camera::AllCameras();
    // An ASSERT, because the next lines index into the list.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], game);
    EXPECT_EQ(all[1], ui);
    // Disabling takes a camera out of both lookups, though its object keeps the tag.
    game->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCamerasCount(), 1);
}

TEST(RenderPipeline, CullingMaskAndViewVolumeDecideWhatIsDrawn) {
    Testing::HeadlessWorld world;
    Screen::SetSize(320, 240);
    Camera* cam = MakeCamera({0, 0, 0});
    auto* near = Primitives::Create(PrimitiveType::Cube, "Near");
    near->GetTransform()->SetLocalPosition({0, 0, 5});
    auto* onUi = Primitives::Create(PrimitiveType::Cube, "OnUI");
    // One unit farther than Near, so the expected lists name it second.
    onUi->GetTransform()->SetLocalPosition({0.5f, 0, 6});
    onUi->SetLayer(5);
    auto* behind = Primitives::Create(PrimitiveType::Cube, "Behind");
    behind->GetTransform()->SetLocalPosition({0, 0, -5});
    auto* hidden = Primitives::Create(PrimitiveType::Cube, "Disabled");
    hidden->GetTransform()->SetLocalPosition({0, 0, 7});
    // This cube is in view and on a drawn layer, so only the disabled renderer keeps it out.
    hidden->GetComponent<MeshRenderer>()->SetEnabled(false);

    EXPECT_EQ(Drawn(*cam), (std::vector<std::string>{"Near", "OnUI"}));
    // One bit per layer: this clears bit 5 and leaves the other 31 set, which drops OnUI alone.
    cam->SetCullingMask(~(1u << 5));
    EXPECT_EQ(Drawn(*cam), (std::vector<std::string>{"Near"}));
    cam->SetCullingMask(1u << 5);
    EXPECT_EQ(Drawn(*cam), (std::vector<std::string>{"OnUI"}));
    cam->SetCullingMask(0);
    EXPECT_TRUE(Drawn(*cam).empty());

    // A bounds override decides culling: a huge box keeps the one behind the camera in.
    cam->SetCullingMask(~0u);
    behind->GetComponent<MeshRenderer>()->SetBounds(Bounds({0, 0, 0}, {4000, 4000, 4000}));
    // Near, OnUI and Behind; the disabled cube stays out whatever the mask or the bounds say.
    EXPECT_EQ(Drawn(*cam).size(), 3u);
}

TEST(RenderPipeline, OpaqueNearFirstTransparentFarFirstThenBySortingOrder) {
    Testing::HeadlessWorld world;
    Screen::SetSize(320, 240);
    Camera* cam = MakeCamera({0, 0, 0});
    Material* glass = Material::Create(Shader::Find("Unlit/Transparent"));
    // The objects are placed in mixed order of depth and kind, so the expected list can only come
    // from sorting. A null material gives the solid cubes, which sort as opaque.
    auto place = [&](const char* name, float z, Material* m, int order = 0) {
        auto* go = Primitives::Create(PrimitiveType::Cube, name, nullptr, m);
        go->GetTransform()->SetLocalPosition({0, 0, z});
        go->GetComponent<MeshRenderer>()->SetSortingOrder(order);
    };
    place("FarSolid", 20, nullptr);
    place("FarGlass", 18, glass);
    place("NearGlass", 4, glass);
    place("NearSolid", 3, nullptr);
    place("TopGlass", 10, glass, 1);
    // Solids come first, by distance 3 then 20. Glass of order 0 follows from far to near, 18 then
    // 4. TopGlass is last although its 10 lies between them, because sorting order outranks
    // distance.
    EXPECT_EQ(Drawn(*cam), (std::vector<std::string>{"NearSolid", "FarSolid", "FarGlass", "NearGlass", "TopGlass"}));
}

TEST(RenderPipeline, SourcesAddItemsSortedWithRenderers) {
    Testing::HeadlessWorld world;
    Screen::SetSize(320, 240);
    Camera* cam = MakeCamera({0, 0, 0});
    Material* glass = Material::Create(Shader::Find("Unlit/Transparent"));
    auto* model = Primitives::Create(PrimitiveType::Cube, "Model", nullptr, glass);
    model->GetTransform()->SetLocalPosition({0, 0, 5});

    struct Canvas : IDrawItemSource {
        // Made when the canvas is constructed, so the canvas must be declared after the world.
        Material* material = Material::Create(Shader::Find("UI/Default"));
        const Camera* asked = nullptr;
        void CollectDrawItems(const Camera& camera, std::vector<DrawItem>& out) override {
            asked = &camera;
            DrawItem back;
            back.mesh = Mesh::GetPrimitive(PrimitiveType::Quad);
            back.material = material;
            // With no renderer to take them from, the source fills in the queue and distance that
            // place the item among the others. At distance 10 it is drawn before the model at 5.
            back.queue = material->RenderQueueValue();
            back.distance = 10;  // the canvas plane, behind the model
            out.push_back(back);
        }
    } canvas;
    RenderPipeline::AddSource(&canvas);
    EXPECT_EQ(Drawn(*cam), (std::vector<std::string>{"item", "Model"}));
    EXPECT_EQ(canvas.asked, cam);
    // The pipeline was handed the address of a local, so the source is removed before the canvas
    // goes out of scope.
    RenderPipeline::RemoveSource(&canvas);
    EXPECT_EQ(Drawn(*cam), (std::vector<std::string>{"Model"}));
}
