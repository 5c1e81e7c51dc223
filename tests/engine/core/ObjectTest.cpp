/*
 * Checks how references, lookups and scenes treat objects as they are created, moved and
 * destroyed. Ref is tested as a handle that turns false when its object dies and throws an error
 * when used after that. Object::Destroy needs a world.Step() before its effect shows, while
 * DestroyImmediate and UnloadSceneImmediate act at once. The lookup tests build small hierarchies
 * and compare results in order, since that order follows the siblings.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// Has no tie to the engine's object types, so lookups and Ref must get from this interface to the
// component behind it.
struct ITarget {
    virtual ~ITarget() = default;
    virtual int Points() const = 0;
};
class TargetBehaviour : public Behaviour, public ITarget {
public:
    int Points() const override { return 7; }
};
// Overrides no hooks. It only gives the lookups something to find that does not implement ITarget.
class Plain : public Behaviour {};
}  // namespace

TEST(Ref, TellsUnsetFromDestroyed) {
    Testing::HeadlessWorld world;
    Ref<GameObject> never;
    EXPECT_FALSE(never);
    EXPECT_FALSE(never.WasSet());
    EXPECT_FALSE(never.IsMissing());

    auto* go = GameObject::Create("Doomed");
    Ref<GameObject> ref(go);
    // Taken while the object lives, to show later that a reference to a component fails along with
    // the object that owned it.
    Ref<Transform> transform(go->GetTransform());
    EXPECT_TRUE(ref);
    Object::Destroy(go);
    EXPECT_TRUE(ref) << "still reachable until the end of the frame";
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsMissing());
    EXPECT_FALSE(transform) << "components die with their object";
    // Both references test false, but using them throws different types: one was set and lost its
    // object, the other was never set.
    EXPECT_THROW((void)ref->Name(), MissingReferenceException);
    EXPECT_THROW((void)never->Name(), NullReferenceException);
}

TEST(Ref, SlotReuseDoesNotRevive) {
    Testing::HeadlessWorld world;
    auto* a = GameObject::Create("A");
    Ref<GameObject> ref(a);
    Object::DestroyImmediate(a);
    // New objects may take the freed slot; the old handle must stay dead.
    for (int i = 0; i < 10; ++i) GameObject::Create("B");
    EXPECT_FALSE(ref);
}

TEST(Ref, InterfaceReferenceFollowsObjectLifetime) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("T");
    auto* t = go->AddComponent<TargetBehaviour>();
    // With two base classes, the interface pointer may differ in address from the component's own,
    // so the reference cannot rely on equal addresses to follow its lifetime.
    Ref<ITarget> ref(static_cast<ITarget*>(t));
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->Points(), 7);
    Object::DestroyImmediate(go);
    EXPECT_FALSE(ref);
}

TEST(Lookup, InterfaceInParentFindsImplementerAbove) {
    Testing::HeadlessWorld world;
    auto* root = GameObject::Create("Root");
    root->AddComponent<TargetBehaviour>();
    auto* mid = GameObject::Create("Mid", root->GetTransform());
    mid->AddComponent<Plain>();
    auto* leaf = GameObject::Create("Leaf", mid->GetTransform());
    // The search climbs from Leaf past Mid, which has only a Plain, up to Root. GetComponent below
    // looks at the leaf alone and finds nothing.
    ITarget* found = leaf->GetComponentInParent<ITarget>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Points(), 7);
    EXPECT_EQ(leaf->GetComponent<ITarget>(), nullptr);
}

TEST(Lookup, FindObjectsOfTypeInHierarchyOrderAndInactiveOnRequest) {
    Testing::HeadlessWorld world;
    auto* a = GameObject::Create("A");
    auto* pa = a->AddComponent<Plain>();
    auto* b = GameObject::Create("B");
    auto* child = GameObject::Create("B1", b->GetTransform());
    auto* pc = child->AddComponent<Plain>();
    auto* c = GameObject::Create("C");
    auto* pcc = c->AddComponent<Plain>();
    c->SetActive(false);
    // C is inactive and its component is left out unless true is passed. The one on B1 counts as
    // after A because its parent B comes after A.
    EXPECT_EQ(FindObjectsOfType<Plain>(), (std::vector<Plain*>{pa, pc}));
    EXPECT_EQ(FindObjectsOfType<Plain>(true), (std::vector<Plain*>{pa, pc, pcc}));
    // Reordering the roots changes the result order at once, so the search follows the hierarchy
    // and not the order of creation.
    b->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(FindObjectsOfType<Plain>(), (std::vector<Plain*>{pc, pa}));
    EXPECT_EQ(FindFirstObjectOfType<Plain>(), pc);
    EXPECT_EQ(GameObject::Find("B/B1"), child);
    EXPECT_EQ(GameObject::Find("C"), nullptr) << "inactive objects are not found";
}

TEST(Objects, EveryObjectKnowsItsSceneAndTemplatesHaveNone) {
    Testing::HeadlessWorld world;
    auto* go = GameObject::Create("Live");
    EXPECT_EQ(go->GetScene(), SceneManager::GetActiveScene());
    auto tmpl = GameObject::CreateTemplate("Template");
    EXPECT_EQ(tmpl->GetScene(), nullptr);
    // On a live object this call would wake the component before returning. A template has no
    // scene, and its component stays asleep.
    tmpl->AddComponent<Plain>();
    EXPECT_FALSE(tmpl->GetComponent<Plain>()->IsAwake()) << "templates never run hooks";
}

TEST(Objects, DontDestroyOnLoadSurvivesSingleLoadOfOtherScenes) {
    Testing::HeadlessWorld world;
    auto* keeper = GameObject::Create("Keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    auto* other = GameObject::Create("Other");
    // The raw pointer other is of no use once the scene is unloaded, so the references are what
    // can be asked afterwards.
    Ref<GameObject> k(keeper), o(other);
    SceneManager::UnloadSceneImmediate(world.DefaultScene());
    EXPECT_TRUE(k);
    EXPECT_FALSE(o);
    EXPECT_EQ(keeper->GetScene(), SceneManager::DontDestroyOnLoadScene());
}

TEST(Objects, DestroyingComponentRunsItsHooksOnly) {
    Testing::HeadlessWorld world;
    struct Flagged : Behaviour {
        // Points to a variable outside the component, which is gone by the time of the check. It
        // has no initial value and must be set before the component is destroyed.
        bool* destroyed;
        void OnDestroy() override { *destroyed = true; }
    };
    bool destroyed = false;
    auto* go = GameObject::Create("Host");
    auto* f = go->AddComponent<Flagged>();
    f->destroyed = &destroyed;
    Object::Destroy(f);
    world.Step();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(go->GetComponent<Flagged>(), nullptr);
    EXPECT_NE(go->GetTransform(), nullptr);
}

TEST(Ref, FaultsNameTheReferencedType) {
    Testing::HeadlessWorld world;
    // Turns a thrown error into its text. A call that does not throw gives "(no error)", so the
    // comparison fails with a readable difference.
    auto message = [](auto&& use) -> std::string {
        try {
            use();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    };
    Ref<GameObject> never;
    auto* go = GameObject::Create("Doomed");
    Ref<GameObject> gone(go);
    Object::DestroyImmediate(go);
    EXPECT_EQ(message([&] { (void)never->Name(); }), "This GameObject reference was never given an object.");
    EXPECT_EQ(message([&] { (void)gone->Name(); }), "This GameObject reference outlived its object: it was destroyed; test the reference before use.");
}
