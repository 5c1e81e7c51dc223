/*
 * Checks how factories hand out copies of template objects, take them back and keep them for
 * reuse. Create looks for a fitting product in the pool first and copies a template only when
 * there is none; Destroy on a product gives it back to its factory instead of deleting it. The
 * pool type decides what a return means: keep the product, keep it and also list it for unloading,
 * or destroy it. Objects the engine destroys are gone only after a world step, so tests that
 * expect this step first and look through a Ref.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/HeadlessWorld.h"
#include "engine/tween/Tweens.h"
#include "util/Factory.h"
#include "util/FactoryManager.h"
#include "util/FactoryProductCollection.h"
#include "util/MultyFactory.h"
#include "util/TypedFactory.h"

using namespace Engine;
using namespace NimbusTools;

namespace {
// Counts how often it is enabled, which tells a product that was reused from one that was only
// copied.
class Crate : public TypedFactoryProduct {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};
class CrateFactory : public TypedFactory<CrateFactory, Crate> {};
// Makes the same product as CrateFactory but is a type of its own, which shows that Instance is
// kept per factory class.
class OtherFactory : public TypedFactory<OtherFactory, Crate> {};

class Spark : public FactoryProduct {};
class SparkFactory : public Factory<SparkFactory, Spark> {};

class Leaf : public MultyFactoryProduct {};
class LeafFactory : public MultyFactory<LeafFactory, Leaf> {};
}  // namespace

ENGINE_COMPONENT(Crate)
ENGINE_COMPONENT(CrateFactory)
ENGINE_COMPONENT(OtherFactory)
ENGINE_COMPONENT(Spark)
ENGINE_COMPONENT(SparkFactory)
ENGINE_COMPONENT(Leaf)
ENGINE_COMPONENT(LeafFactory)

namespace {
// A crate factory with templates of type index 2 and 3 (kept outside the scene, as prefabs are).
struct Yard {
    // Declared first, so the world exists before the templates and the factory and outlives the
    // members below.
    Testing::HeadlessWorld world;
    std::vector<std::unique_ptr<GameObject>> templates;
    CrateFactory* factory = nullptr;

    explicit Yard(FactoryPoolType mode = FactoryPoolType::Default) {
        factory = GameObject::Create("Crates")->AddComponent<CrateFactory>();
        factory->SetPoolType(mode);
        std::vector<Ref<TypedFactoryProduct>> prefabs;
        // The type indices differ from the list positions 0 and 1, so a factory that mistook one
        // for the other would fail at once.
        for (int type : {2, 3}) {
            auto t = GameObject::CreateTemplate("Crate" + std::to_string(type));
            auto* crate = t->AddComponent<Crate>();
            crate->SetTypeIndex(type);
            prefabs.emplace_back(crate);
            // Moving the unique_ptr does not move the object it owns, so the reference already
            // stored in prefabs stays valid. The yard must keep the templates for as long as the
            // factory copies them.
            templates.push_back(std::move(t));
        }
        factory->SetPrefabs(std::move(prefabs));
    }
    std::size_t Active() { return factory->ActiveProducts().size(); }
    std::size_t Pooled() { return factory->Pool().size(); }
};
}  // namespace

TEST(TypedFactory, ReturnedProductIsReusedForTheSameTypeIndex) {
    Yard yard;
    Crate* crate = yard.factory->Create(3);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->TypeIndex(), 3);
    // With no parent given, a new copy goes under the factory's own transform.
    EXPECT_EQ(crate->GetTransform()->Parent(), yard.factory->GetTransform());
    EXPECT_EQ(yard.Active(), 1u);

    // Destroy here returns the product: it is switched off and moved from the active list to the
    // pool, so the pointer can still be used.
    crate->Destroy();
    EXPECT_FALSE(crate->GetGameObject()->ActiveSelf());
    EXPECT_EQ(yard.Active(), 0u);
    EXPECT_EQ(yard.Pooled(), 1u);

    Crate* again = yard.factory->Create(3);
    EXPECT_EQ(again, crate);
    EXPECT_TRUE(again->GetGameObject()->ActiveSelf());
    // One enable came from the first Create and one from the reuse, so a reused product gets
    // OnEnable again and can reset itself there.
    EXPECT_EQ(again->enables, 2);
    ASSERT_EQ(yard.Active(), 1u);
    // The active list holds references to the interface, so the crate is cast to it before the two
    // pointers are compared.
    EXPECT_EQ(yard.factory->ActiveProducts()[0].Get(), static_cast<IBaseFactoryProduct*>(again));
    EXPECT_EQ(yard.Pooled(), 0u);

    // Returned twice over: the second Destroy finds no factory listening and changes nothing.
    again->Destroy();
    again->Destroy();
    EXPECT_EQ(yard.Pooled(), 1u);
}

TEST(TypedFactory, PooledProductOfAnotherTypeIsNeverHandedOut) {
    Yard yard;
    Crate* two = yard.factory->Create(2);
    two->Destroy();
    Crate* three = yard.factory->Create(3);
    // The pool is not empty, but its only product has index 2. A request for 3 must copy a
    // template and leave that product pooled and inactive.
    EXPECT_NE(three, two);
    EXPECT_EQ(three->TypeIndex(), 3);
    ASSERT_EQ(yard.Pooled(), 1u);
    EXPECT_EQ(yard.factory->Pool()[0].Get(), two);
    EXPECT_FALSE(two->GetGameObject()->ActiveSelf());
}

TEST(TypedFactory, NewCopiesGoUnderTheGivenParentAndReusedOnesKeepTheirs) {
    Yard yard;
    Transform* shelf = GameObject::Create("Shelf")->GetTransform();
    Transform* other = GameObject::Create("Other")->GetTransform();
    Crate* crate = yard.factory->Create(2, shelf);
    EXPECT_EQ(crate->GetTransform()->Parent(), shelf);
    crate->Destroy();
    // The pooled crate is reused, so the parent passed here has no effect and it stays under the
    // shelf.
    EXPECT_EQ(yard.factory->Create(2, other)->GetTransform()->Parent(), shelf);
}

TEST(TypedFactory, UnknownTypeIndexFailsAndRegistersNothing) {
    Yard yard;
    // No template has index 7. The exception has to come before anything is listed as active, or
    // the factory would count a product that does not exist.
    EXPECT_THROW(yard.factory->Create(7), ArgumentException);
    EXPECT_EQ(yard.Active(), 0u);
    // A pooled product of an index still serves after its template is gone.
    Crate* crate = yard.factory->Create(3);
    crate->Destroy();
    // The pool is searched before the templates, so an empty template list matters only when a new
    // copy is needed.
    yard.factory->SetPrefabs({});
    EXPECT_EQ(yard.factory->Create(3), crate);
}

TEST(TypedFactory, DisabledModeCopiesEveryTimeAndDestroysReturns) {
    Yard yard(FactoryPoolType::Disabled);
    EXPECT_TRUE(yard.factory->DontUsePool());
    Crate* crate = yard.factory->Create(3);
    // The Ref can tell that its object has been destroyed; the raw pointer must not be used after
    // the step below.
    Ref<Crate> first(crate);
    crate->Destroy();
    yard.world.Step();
    EXPECT_TRUE(first.IsMissing());
    EXPECT_EQ(yard.Pooled(), 0u);
    Crate* next = yard.factory->Create(3);
    EXPECT_TRUE(next->GetGameObject()->ActiveSelf());
    EXPECT_EQ(yard.Active(), 1u);
}

TEST(TypedFactory, UnloadableModeFreesExactlyThePooledProducts) {
    Yard yard(FactoryPoolType::Unloadable);
    // Two crates of index 3 will be returned while the one of index 2 stays out, so the unload has
    // both kinds to tell apart.
    Ref<Crate> a(yard.factory->Create(3)), b(yard.factory->Create(3)), kept(yard.factory->Create(2));
    a->Destroy();
    b->Destroy();
    // In this mode a returned product is in the pool and on the unload list at once, so both lists
    // have to be kept in step.
    EXPECT_EQ(yard.factory->ProductsToUnload().size(), 2u);

    yard.factory->UnloadInactiveProducts();
    yard.world.Step();
    EXPECT_TRUE(a.IsMissing());
    EXPECT_TRUE(b.IsMissing());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->GetGameObject()->ActiveSelf());
    EXPECT_EQ(yard.Active(), 1u);
    EXPECT_EQ(yard.Pooled(), 0u);
    EXPECT_TRUE(yard.factory->ProductsToUnload().empty());

    // Reuse takes a product off the unload list again.
    Crate* fresh = yard.factory->Create(3);
    EXPECT_NE(fresh, a.Get());
    fresh->Destroy();
    EXPECT_EQ(yard.factory->ProductsToUnload().size(), 1u);
    // If the product stayed on the list after its reuse, the next unload would destroy a crate
    // that is in use.
    EXPECT_EQ(yard.factory->Create(3), fresh);
    EXPECT_TRUE(yard.factory->ProductsToUnload().empty());
}

TEST(TypedFactory, ReturnAllProductsEmptiesTheActiveList) {
    // Holds what each pool type should leave behind after all five products are returned.
    struct Case {
        FactoryPoolType mode;
        std::size_t pooled;
        std::size_t toUnload;
        bool destroyed;
    };
    for (const Case& c : {Case{FactoryPoolType::Default, 5, 0, false}, Case{FactoryPoolType::Unloadable, 5, 5, false},
                          Case{FactoryPoolType::Disabled, 0, 0, true}}) {
        SCOPED_TRACE(Enums::ToString(c.mode));
        Yard yard(c.mode);
        std::vector<Ref<Crate>> crates;
        // The indices go 2, 3, 2, 3, 2, so products of both templates are out together.
        for (int i = 0; i < 5; ++i) crates.emplace_back(yard.factory->Create(2 + i % 2));
        // Every return shortens the active list, so going through it carelessly would skip
        // products; the count of 0 proves that none was left.
        yard.factory->ReturnAllProducts();
        yard.world.Step();
        EXPECT_EQ(yard.Active(), 0u);
        EXPECT_EQ(yard.Pooled(), c.pooled);
        EXPECT_EQ(yard.factory->ProductsToUnload().size(), c.toUnload);
        for (auto& crate : crates) EXPECT_EQ(crate.IsMissing(), c.destroyed);
    }
}

TEST(TypedFactory, UnloadingAHandedOutProductDestroysIt) {
    Yard yard;
    Ref<Crate> crate(yard.factory->Create(2));
    // Unload destroys the crate even in the default mode, which would pool it on Destroy, and also
    // takes it off the active list.
    crate->Unload();
    yard.world.Step();
    EXPECT_TRUE(crate.IsMissing());
    EXPECT_EQ(yard.Active(), 0u);
}

TEST(FactoryProduct, DestroyWithoutAFactoryLeavesTheObjectInTheScene) {
    Testing::HeadlessWorld world;
    auto* crate = GameObject::Create("Loose")->AddComponent<Crate>();
    // This crate came from no factory, so nobody is there to take it back: Destroy leaves it
    // active and the object is not deleted.
    crate->Destroy();
    world.Step();
    EXPECT_TRUE(crate->GetGameObject()->ActiveSelf());
}

TEST(FactoryProduct, DestroyWithDelayReturnsInactiveProductsAtOnceAndOthersAfterTheDelay) {
    Yard yard;
    Crate* sleeping = yard.factory->Create(2);
    // Switching the object off does not return it: the factory still counts it as handed out until
    // DestroyWithDelay gives it back.
    sleeping->GetGameObject()->SetActive(false);
    sleeping->DestroyWithDelay(2);
    EXPECT_EQ(yard.Pooled(), 1u);

    Crate* awake = yard.factory->Create(3);
    awake->DestroyWithDelay(2);
    // 1.9 s is just short of the delay of 2 s, and the next 0.2 s bring the total to 2.1 s, just
    // past it.
    yard.world.Advance(1.9f);
    EXPECT_TRUE(awake->GetGameObject()->ActiveSelf());
    yard.world.Advance(0.2f);
    EXPECT_FALSE(awake->GetGameObject()->ActiveSelf());
    EXPECT_EQ(yard.Pooled(), 2u);
    EXPECT_EQ(yard.Active(), 0u);
}

TEST(FactoryProduct, DestroyStopsItsTweensWithoutCompletingThem) {
    Yard yard;
    Crate* crate = yard.factory->Create(2);
    bool completed = false;
    float value = 0;
    // Destroy finds the tweens to stop by their target, so the crate must be set as the target
    // here.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(crate).OnComplete([&] { completed = true; });
    yard.world.Step(3);
    ASSERT_TRUE(Tweens::IsTweening(crate));
    crate->Destroy();
    EXPECT_FALSE(Tweens::IsTweening(crate));
    // 1.5 s is longer than the whole tween, so a tween that was still running would have reached 1
    // and called OnComplete.
    yard.world.Advance(1.5f);
    EXPECT_FALSE(completed);
    EXPECT_LT(value, 1.0f);
}

TEST(FactoryProduct, OutlivingItsFactoryIsHarmless) {
    Yard yard;
    // The crate gets a parent outside the factory; as a child of the factory it would be destroyed
    // along with it.
    Transform* elsewhere = GameObject::Create("Elsewhere")->GetTransform();
    Crate* crate = yard.factory->Create(2, elsewhere);
    Object::DestroyImmediate(yard.factory->GetGameObject());
    // The factory is gone, so the return must not reach into it; the crate simply stays active,
    // like one that never had a factory.
    crate->Destroy();
    EXPECT_TRUE(crate->GetGameObject()->ActiveSelf());
}

TEST(FactoryBase, InstanceFindsTheSceneFactoryAndLooksAgainOnceItIsGone) {
    Testing::HeadlessWorld world;
    // Finding nothing must not be remembered, or the factory created next would not be found.
    EXPECT_EQ(CrateFactory::Instance(), nullptr);
    auto* first = GameObject::Create("A")->AddComponent<CrateFactory>();
    auto* other = GameObject::Create("B")->AddComponent<OtherFactory>();
    EXPECT_EQ(CrateFactory::Instance(), first);
    EXPECT_EQ(OtherFactory::Instance(), other);
    auto* second = GameObject::Create("C")->AddComponent<CrateFactory>();
    EXPECT_EQ(CrateFactory::Instance(), first);  // cached
    // The cached factory is destroyed on the spot, so the next Instance call has to notice that
    // and search the scene again.
    Object::DestroyImmediate(first->GetGameObject());
    EXPECT_EQ(CrateFactory::Instance(), second);
}

TEST(Factory, SingleTemplateReusesAnyPooledProduct) {
    Testing::HeadlessWorld world;
    auto templ = GameObject::CreateTemplate("Spark");
    auto* factory = GameObject::Create("Sparks")->AddComponent<SparkFactory>();
    // Without a template and with an empty pool there is nothing to hand out, so Create throws
    // instead of returning null.
    EXPECT_THROW(factory->Create(), ArgumentException);
    factory->SetPrefab(templ->AddComponent<Spark>());
    Spark* a = factory->Create();
    Spark* b = factory->Create();
    EXPECT_NE(a, b);
    b->Destroy();
    a->Destroy();
    EXPECT_EQ(factory->Create(), b);  // first returned, first reused
    EXPECT_EQ(factory->ActiveProducts().size(), 1u);
}

TEST(MultyFactory, PoolsPerTemplateAndRemembersTheIndex) {
    Testing::HeadlessWorld world;
    std::vector<std::unique_ptr<GameObject>> templates;
    std::vector<Ref<MultyFactoryProduct>> prefabs;
    for (int i = 0; i < 3; ++i) {
        templates.push_back(GameObject::CreateTemplate("Leaf" + std::to_string(i)));
        prefabs.emplace_back(templates.back()->AddComponent<Leaf>());
    }
    auto* factory = GameObject::Create("Leaves")->AddComponent<LeafFactory>();
    factory->SetPrefabs(prefabs);
    // The template is drawn at random for each Create; the seed makes the sequence repeatable.
    factory->SetSeed(7);

    std::vector<Leaf*> leaves;
    for (int i = 0; i < 12; ++i) leaves.push_back(factory->Create());
    // Counts the copies made from each template, to compare with the pools once everything has
    // been returned.
    std::size_t perIndex[3] = {0, 0, 0};
    for (Leaf* leaf : leaves) {
        ASSERT_GE(leaf->Index(), 0);
        ASSERT_LT(leaf->Index(), 3);
        // A copy is named after its template, so the name proves that the stored index belongs to
        // the template really used.
        EXPECT_EQ(leaf->GetGameObject()->Name(), "Leaf" + std::to_string(leaf->Index()) + " (Clone)");
        ++perIndex[leaf->Index()];
    }
    for (Leaf* leaf : leaves) leaf->Destroy();
    // Each leaf has to go back to the pool of its own index; one shared pool could not give these
    // counts.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(factory->PooledCount(k), perIndex[k]);

    // Everything comes from the pool now: nothing new is copied.
    for (int i = 0; i < 6; ++i) {
        Leaf* reused = factory->Create();
        // Comparing with the twelve earlier pointers shows that the leaf is one of them and not a
        // new copy.
        EXPECT_NE(std::find(leaves.begin(), leaves.end(), reused), leaves.end());
    }
}

TEST(FactoryProductCollection, ForgetsProductsAsTheyReturn) {
    Yard yard;
    FactoryProductCollection<TypedFactoryProduct> live;
    Crate* a = yard.factory->Create(2);
    Crate* b = yard.factory->Create(3);
    live.Add(a);
    live.Add(b);
    // Adding a product twice must not list it twice, so the count stays at 2.
    live.Add(a);
    EXPECT_EQ(live.Count(), 2u);
    a->Destroy();
    // The collection hears of the return by itself and drops the entry, so its owner never has to
    // clean up after products that went back.
    EXPECT_EQ(live.Products(), std::vector<TypedFactoryProduct*>{b});
    // Removing a product only ends the tracking. Its later return still reaches the factory but
    // finds nothing to change in the collection.
    live.Remove(b);
    b->Destroy();
    EXPECT_EQ(live.Count(), 0u);
    EXPECT_EQ(yard.Pooled(), 2u);  // the factory still took both back
}

TEST(FactoryManager, DrivesEveryFactoryOnItsObject) {
    Testing::HeadlessWorld world;
    auto templ = GameObject::CreateTemplate("Crate");
    auto* crateTemplate = templ->AddComponent<Crate>();
    auto* holder = GameObject::Create("Factories");
    // The holder is inactive while components are added, so both factories and the pool type are
    // in place when the manager is first enabled.
    holder->SetActive(false);
    auto* crates = holder->AddComponent<CrateFactory>();
    auto* others = holder->AddComponent<OtherFactory>();
    others->SetPoolType(FactoryPoolType::Unloadable);
    auto* manager = holder->AddComponent<FactoryManager>();
    holder->SetActive(true);
    // Both factories share one template. Its type index was never set, and Create(0) below finds
    // it, so 0 is the index it starts with.
    crates->SetPrefabs({Ref<TypedFactoryProduct>(crateTemplate)});
    others->SetPrefabs({Ref<TypedFactoryProduct>(crateTemplate)});
    EXPECT_EQ(FactoryManager::Instance(), manager);

    crates->Create(0);
    // Held through a Ref because this product is to be destroyed by the unload, which a raw
    // pointer could not show.
    Ref<Crate> other(others->Create(0));
    manager->ReturnAllProducts();
    EXPECT_TRUE(crates->ActiveProducts().empty());
    EXPECT_TRUE(others->ActiveProducts().empty());
    manager->UnloadInactiveProducts();
    world.Step();
    EXPECT_TRUE(other.IsMissing());
    // The unload reaches both factories, but only the one in unloadable mode gives up its product;
    // the default one keeps its crate pooled.
    EXPECT_EQ(crates->Pool().size(), 1u);
}
