/*
 * Copies prefab templates and live objects and checks what the copy points at, where it lands and
 * which hooks run. The central rule is that a reference to something inside the copied hierarchy
 * moves to the matching copy, while a reference to anything outside stays as it was. Probe
 * components record their hooks in the shared Calls() log, so tests clear it after building their
 * originals and then compare the whole list. The fixture's world must exist before any object is
 * made.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestComponents.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;
using namespace SceneTests;

namespace {
struct InstantiateTest : ::testing::Test {
    Testing::HeadlessWorld world;
    void SetUp() override {
        Resources::SetRoot(std::string(GLOWSHOT_TEST_DIR) + "/fixtures/resources");
        // The log is shared between tests, so entries from an earlier one would break the exact
        // comparisons.
        Calls().clear();
    }
};

// Follows the fixed Lid/Hinge path of the crate prefab without null checks, so it fits the crate
// and its copies and nothing else.
Probe* HingeOf(GameObject* crate) { return crate->GetTransform()->Find("Lid/Hinge")->GetGameObject()->GetComponent<Probe>(); }

// Positions that went through a rotated parent carry rounding errors, hence a distance limit in
// place of equality.
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; }
}  // namespace

TEST_F(InstantiateTest, CopyOfAPrefabPointsAtItsOwnObjectsNeverAtTheTemplate) {
    GameObject* crate = Resources::Load<GameObject>("Props/Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(crate->IsTemplate());
    GameObject* copy = Instantiate(crate);

    EXPECT_EQ(copy->Name(), "Crate (Clone)");
    EXPECT_EQ(copy->GetScene(), SceneManager::GetActiveScene());
    Probe* probe = copy->GetComponent<Probe>();
    Probe* hinge = HingeOf(copy);
    EXPECT_EQ(probe->_peer.Get(), hinge);
    EXPECT_EQ(probe->_target.Get(), copy->GetTransform()->Find("Lid")->GetGameObject());
    ASSERT_EQ(probe->_links.size(), 1u);
    EXPECT_EQ(probe->_links[0].probe.Get(), hinge);  // inside a list of structs too
    EXPECT_EQ(probe->_links[0].weight, 0.5f);
    EXPECT_EQ(hinge->_peer.Get(), probe);
    EXPECT_EQ(hinge->_anchor.Get(), copy->GetTransform()->Find("Lid"));
    // References outside the copied hierarchy (an asset here) stay as they are.
    EXPECT_EQ(probe->_settings.Get(), Resources::Load<TestSettings>("Settings/Level1"));
    EXPECT_EQ(copy->GetComponent<Mover>()->_velocity, Vector3(1, 0, 0));
    EXPECT_EQ(copy->GetTransform()->Find("Lid")->LocalPosition(), Vector3(0, 1, 0));

    // Awake ran once per copied probe, after every field was copied and with the peer in the scene.
    EXPECT_EQ(probe->awakeCount, 1);
    EXPECT_EQ(probe->fieldsLoadedBeforeAwake, 1);
    EXPECT_TRUE(probe->peerLiveAtAwake);
    EXPECT_TRUE(hinge->peerLiveAtAwake);
    // The order counts: a component gets Awake and OnEnable together before the next one wakes,
    // and the parent comes before its child.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"crate.Awake", "crate.OnEnable", "hinge.Awake", "hinge.OnEnable"}));
    // The template is untouched.
    EXPECT_EQ(crate->Name(), "Crate");
    EXPECT_EQ(crate->GetComponent<Probe>()->awakeCount, 0);
    EXPECT_EQ(crate->GetComponent<Probe>()->_peer.Get(), HingeOf(crate));
}

TEST_F(InstantiateTest, CopiesLiveObjectsWithFlagsAndRemapsOnlyWhatIsInside) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    root->SetTag("Player");
    root->SetLayer(8);
    root->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* rootProbe = root->AddComponent<Probe>();
    rootProbe->_label = "root";
    rootProbe->_target = outside;
    rootProbe->SetEnabled(false);
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    child->GetTransform()->SetLocalPosition({0, 3, 0});
    auto* childProbe = child->AddComponent<Probe>();
    childProbe->_label = "child";
    childProbe->_peer = rootProbe;
    child->SetActive(false);
    // Drops whatever the originals logged while they were built, so the list below holds the
    // copy's hooks alone.
    Calls().clear();

    // A component copy returns the copy's corresponding component.
    Probe* copyProbe = Instantiate(rootProbe);
    GameObject* copy = copyProbe->GetGameObject();
    EXPECT_NE(copy, root);
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 8);
    EXPECT_FALSE(copyProbe->Enabled());
    // _target led outside the hierarchy, while the child's _peer below led to the root's probe and
    // has to follow the copy.
    EXPECT_EQ(copyProbe->_target.Get(), outside);  // outside the copy: unchanged
    GameObject* copyChild = copy->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_FALSE(copyChild->ActiveSelf());
    EXPECT_EQ(copyChild->Name(), "Child");
    EXPECT_EQ(copyChild->GetComponent<Probe>()->_peer.Get(), copyProbe);
    // Awake for the disabled root probe, nothing for the inactive child, no OnEnable at all.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"root.Awake"}));

    // Copying a child alone: its reference to the old parent is outside the copy now.
    GameObject* childCopy = Instantiate(child);
    // The peer is the original root's probe, not the one in the earlier copy.
    EXPECT_EQ(childCopy->GetComponent<Probe>()->_peer.Get(), rootProbe);
    EXPECT_EQ(childCopy->GetTransform()->Parent(), nullptr);
    // The root's x of 1 and the child's local y of 3 add up to (1, 3, 0).
    EXPECT_TRUE(Near(childCopy->GetTransform()->Position(), {1, 3, 0}));  // without a parent: the world pose
}

TEST_F(InstantiateTest, PlacesTheCopyUnderAParentOrAtAPose) {
    GameObject* crate = Resources::Load<GameObject>("Props/Crate");
    GameObject* holder = GameObject::Create("Holder");
    // The holder is both moved and turned, so a mix-up of local and world space would show in the
    // results.
    holder->GetTransform()->SetPosition({10, 0, 0});
    holder->GetTransform()->SetRotation(Rotations::Euler(0, 90, 0));

    GameObject* local = Instantiate(crate, holder->GetTransform());
    EXPECT_EQ(local->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_TRUE(Near(local->GetTransform()->LocalPosition(), {0, 0, 0}));

    GameObject* lid = crate->GetTransform()->Find("Lid")->GetGameObject();
    // If the pose were taken as local to the holder, the lid would end up at (10, 1, 0).
    GameObject* kept = Instantiate(lid, holder->GetTransform(), true);  // world pose kept: (0, 1, 0)
    EXPECT_TRUE(Near(kept->GetTransform()->Position(), {0, 1, 0}));

    // The pose given is in world space even with a parent, so the holder's offset of 10 does not
    // show up in the position.
    GameObject* posed = Instantiate(crate, Vector3{0, 5, 0}, Rotations::Euler(0, 180, 0), holder->GetTransform());
    EXPECT_TRUE(Near(posed->GetTransform()->Position(), {0, 5, 0}));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::abs(glm::dot(posed->GetTransform()->Rotation(), Rotations::Euler(0, 180, 0))), 1.0f, 1e-5f);

    Mover* mover = Instantiate(crate->GetComponent<Mover>(), Vector3{2, 0, 0}, Rotations::Euler(0, 0, 0));
    EXPECT_EQ(mover->GetGameObject()->GetScene(), SceneManager::GetActiveScene());
    EXPECT_TRUE(Near(mover->GetTransform()->Position(), {2, 0, 0}));
    EXPECT_EQ(mover->_velocity, Vector3(1, 0, 0));
}

TEST_F(InstantiateTest, RefusesWhatItCannotCopyWithoutLeavingAnything) {
    // The cast names the overload to call; a bare nullptr would not say which type is meant.
    EXPECT_THROW(Instantiate(static_cast<GameObject*>(nullptr)), ArgumentException);
    GameObject* odd = GameObject::Create("Odd");
    odd->AddComponent<Probe>();
    // The type that cannot be copied comes after a Probe that can, so the empty log shows that the
    // Probe did not wake before the refusal.
    odd->AddComponent<Unregistered>();
    Calls().clear();
    // A half-made copy left in the scene would raise this number.
    int before = world.DefaultScene()->RootCount();
    EXPECT_THROW(Instantiate(odd), NotSupportedException);
    EXPECT_EQ(world.DefaultScene()->RootCount(), before);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(InstantiateTest, TemplateCopiesStayOutOfScenes) {
    GameObject* crate = Resources::Load<GameObject>("Props/Crate");
    // Filled with pairs from an original object to its counterpart in the copy.
    std::unordered_map<const Object*, Object*> map;
    // The result is an owning pointer, because no scene holds the copy and it lives only as long
    // as this variable.
    auto copy = InstantiateTemplate(*crate, &map);
    EXPECT_TRUE(copy->IsTemplate());
    // Unlike Instantiate, this keeps the name without the clone suffix.
    EXPECT_EQ(copy->Name(), "Crate");
    EXPECT_EQ(map.at(crate), copy.get());
    EXPECT_EQ(copy->GetComponent<Probe>()->_peer.Get(), HingeOf(copy.get()));
    EXPECT_TRUE(Calls().empty());
}
