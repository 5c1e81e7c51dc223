/*
 * Checks the service container from registration through lookup to disposal, using tiny fixture
 * types as services. Each test builds its own container, registers through a CreateService chain
 * that takes effect with AsSingleton or Apply, and then resolves with GetService, which gives null
 * for an unbound type, or GetRequiredService, which throws. Fixtures with dependencies describe
 * their constructors in a Constructors alias, since C++ has no run-time list of them; the alias
 * and the real constructors must be changed together. Many error texts are compared word for word,
 * so their wording and the qualified type names are part of the contract.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Exceptions.h"
#include "host/ServiceContainer.h"

using namespace Arbor;
using namespace Arbor::Ioc;

namespace Fixture {
struct IA {
    virtual ~IA() = default;
};
struct IB {
    virtual ~IB() = default;
};
struct IC {
    virtual ~IC() = default;
};
struct IX {
    virtual ~IX() = default;
};
struct A : IA {};
struct A2 : IA {};
struct B : IB {};
struct C : IC {};

// A -> B -> A
struct CycleB;
// Asks for IB while CycleB asks for IA. Neither class names the other, so the loop closes only
// through the bindings a test makes.
struct CycleA : IA {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IB>>>;
    explicit CycleA(std::shared_ptr<IB>) {}
};
struct CycleB : IB {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IA>>>;
    explicit CycleB(std::shared_ptr<IA>) {}
};
// The shortest possible cycle: once bound to IA, it needs itself.
struct SelfDependent : IA {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IA>>>;
    explicit SelfDependent(std::shared_ptr<IA>) {}
};

// The first constructor's parameters are a subset of the second's. The field `used` records which
// one ran, 1 or 2, so a test can tell the choice from outside.
struct Wide {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IB>>, Ctor<std::shared_ptr<IA>, std::shared_ptr<IB>>>;
    int used = 0;
    explicit Wide(std::shared_ptr<IB>) : used(1) {}
    Wide(std::shared_ptr<IA>, std::shared_ptr<IB>) : used(2) {}
};
// Both constructors take two services and neither set contains the other, {IA, IB} against {IA,
// IC}. With all three bound there is no wider one to prefer.
struct Ambiguous {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IA>, std::shared_ptr<IB>>, Ctor<std::shared_ptr<IA>, std::shared_ptr<IC>>>;
    Ambiguous(std::shared_ptr<IA>, std::shared_ptr<IB>) {}
    Ambiguous(std::shared_ptr<IA>, std::shared_ptr<IC>) {}
};
// gotX starts true and only the parameterless constructor clears it, so false proves that the
// fallback ran.
struct FallsBack {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IX>>, Ctor<>>;
    bool gotX = true;
    explicit FallsBack(std::shared_ptr<IX>) {}
    FallsBack() : gotX(false) {}
};
// Unlike FallsBack it has no second constructor, so its lookup must fail for as long as IX is
// unbound.
struct NeedsX {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IX>>>;
    explicit NeedsX(std::shared_ptr<IX>) {}
};
// Offers no Constructors alias and keeps its default constructor private. Registering it still has
// to compile and succeed; the error is expected at lookup. Make can build one because it is a
// member.
struct NoPublicConstructor {
    static NoPublicConstructor Make() { return NoPublicConstructor(); }

private:
    NoPublicConstructor() = default;
};

// Every creation resolves three services, which gives concurrent lookups more to collide on. Only
// the IA pointer is kept, for comparing across threads.
struct Transient3 {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IA>, std::shared_ptr<IB>, std::shared_ptr<IC>>>;
    std::shared_ptr<IA> a;
    Transient3(std::shared_ptr<IA> a_, std::shared_ptr<IB>, std::shared_ptr<IC>) : a(std::move(a_)) {}
};

struct Collector {
    using Constructors = Ioc::Constructors<Ctor<std::vector<std::shared_ptr<IA>>>>;
    std::vector<std::shared_ptr<IA>> all;
    explicit Collector(std::vector<std::shared_ptr<IA>> a) : all(std::move(a)) {}
};

// Not owned: it points at a vector local to the running test. Dispose writes straight through it,
// so a test sets it before a fixture can be disposed, and it is valid only until that test
// returns.
std::vector<std::string>* g_disposed = nullptr;
struct DisposableA : IA, IDisposable {
    void Dispose() override { g_disposed->push_back("A"); }
};
// The dependency on IA fixes the creation order: the IA service must exist before this one can be
// built.
struct DisposableB : IB, IDisposable {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IA>>>;
    explicit DisposableB(std::shared_ptr<IA>) {}
    void Dispose() override { g_disposed->push_back("B"); }
};
}  // namespace Fixture

using namespace Fixture;

namespace {
// Turns a thrown std::exception into its text. A call that does not throw yields the marker "(no
// error)", so a missing exception shows up as a readable string mismatch instead of passing.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(ServiceContainer, UnboundLookupIsNoneAndRequiredNamesTheType) {
    ServiceContainer c;
    EXPECT_EQ(GetService<IA>(c), nullptr);
    EXPECT_EQ(MessageOf([&] { GetRequiredService<IA>(c); }), "There is no service of type 'Fixture::IA'.");
}

// Plain bindings of one abstraction accumulate in registration order. With A and then A2 bound, a
// single lookup gives A2 and a vector lookup gives [A, A2].
TEST(ServiceContainer, LaterBindingWinsAndSequenceGivesAllInOrder) {
    ServiceContainer c;
    CreateService<A>(c).BindTo<IA>().AsSingleton();
    CreateService<A2>(c).BindTo<IA>().AsSingleton();
    auto last = GetRequiredService<IA>(c);
    EXPECT_NE(dynamic_cast<A2*>(last.get()), nullptr);
    auto all = GetService<std::vector<std::shared_ptr<IA>>>(c);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_NE(dynamic_cast<A*>((*all)[0].get()), nullptr);
    EXPECT_EQ((*all)[1], last) << "singletons are shared between lookups";
    EXPECT_EQ(GetService<std::vector<std::shared_ptr<IB>>>(c), nullptr) << "no bindings: none, not an empty list";
    auto collector = std::make_shared<Collector>(std::vector<std::shared_ptr<IA>>{});
    CreateService<Collector>(c).BindTo<Collector>().SetLifetime(ServiceLifetime::Transient).Apply();
    // A vector parameter of a constructor is filled as a vector lookup would be, so the container
    // passes in both A and A2.
    EXPECT_EQ(GetRequiredService<Collector>(c)->all.size(), 2u);
}

TEST(ServiceContainer, ExclusiveBindingFailuresLeaveEveryBindingUnchanged) {
    ServiceContainer c;
    CreateService<A>(c).BindTo<IA>().AsSingleton();
    // B would bind IB fine, but IA is taken: nothing of this registration may stick.
    EXPECT_EQ(MessageOf([&] { CreateService<B>(c).ExclusivelyBindTo<IB>().ExclusivelyBindTo<IA>().AsSingleton(); }),
              "Unable to make an exclusive binding between a service of type 'Fixture::B' and a service abstraction of type 'Fixture::IA' "
              "because the abstraction is already reserved by other services.");
    // IB came first in the failed chain and had no conflict of its own; it must still be unbound
    // because the later IA binding failed.
    EXPECT_FALSE(c.ContainsAbstraction(TypeOf<IB>()));
    CreateService<B>(c).ExclusivelyBindTo<IB>().AsSingleton();  // B itself was never registered
    // The opposite clash: IB now has an exclusive owner, so even a plain BindTo is refused, and
    // IC, named earlier in the chain, must stay free.
    EXPECT_EQ(MessageOf([&] { CreateService<C>(c).BindTo<IC>().BindTo<IB>().AsSingleton(); }),
              "Unable to make a binding between a service of type 'Fixture::C' and a service abstraction of type 'Fixture::IB' "
              "because the abstraction is already reserved by another service and marked as exclusive.");
    EXPECT_FALSE(c.ContainsAbstraction(TypeOf<IC>()));
    EXPECT_NE(dynamic_cast<B*>(GetRequiredService<IB>(c).get()), nullptr);
    // An implementation type can be registered once per container. A is refused even though IX is
    // free, and IX must not be left bound.
    EXPECT_EQ(MessageOf([&] { CreateService<A>(c).BindTo<IX>().AsSingleton(); }),
              "Unable to add a new service of type 'Fixture::A'. The service container already contains a service with the same type.");
    EXPECT_FALSE(c.ContainsAbstraction(TypeOf<IX>()));
}

TEST(ServiceContainer, OneRegistrationBindingAnAbstractionTwiceBuildsEachFromTheStoredCollection) {
    using All = std::vector<std::shared_ptr<IA>>;
    // Twice on a free abstraction: both bindings start from the empty collection, so the service is
    // bound once, and an exclusive pair does not trip over itself.
    ServiceContainer plain;
    CreateService<A>(plain).BindTo<IA>().BindTo<IA>().AsSingleton();
    // A vector lookup without bindings gives null, so this is asserted before the size is read
    // through the pointer.
    ASSERT_TRUE(GetService<All>(plain));
    EXPECT_EQ(GetService<All>(plain)->size(), 1u);

    ServiceContainer exclusive;
    CreateService<A>(exclusive).ExclusivelyBindTo<IA>().ExclusivelyBindTo<IA>().AsSingleton();
    EXPECT_NE(dynamic_cast<A*>(GetRequiredService<IA>(exclusive).get()), nullptr);
    EXPECT_EQ(GetService<All>(exclusive)->size(), 1u);
    EXPECT_NE(MessageOf([&] { CreateService<A2>(exclusive).BindTo<IA>().AsSingleton(); }).find("marked as exclusive"), std::string::npos);

    // The collection stored last is the last binding's: a plain binding after an exclusive one
    // leaves the abstraction open, and the other way round closes it.
    ServiceContainer open;
    CreateService<A>(open).ExclusivelyBindTo<IA>().BindTo<IA>().AsSingleton();
    CreateService<A2>(open).BindTo<IA>().AsSingleton();
    EXPECT_EQ(GetService<All>(open)->size(), 2u);
    ServiceContainer closed;
    CreateService<A>(closed).BindTo<IA>().ExclusivelyBindTo<IA>().AsSingleton();
    EXPECT_NE(MessageOf([&] { CreateService<A2>(closed).BindTo<IA>().AsSingleton(); }).find("marked as exclusive"), std::string::npos);

    // Over an existing binding both start from [A]: the result is [A, A2], not [A, A2, A2].
    ServiceContainer shared;
    CreateService<A>(shared).BindTo<IA>().AsSingleton();
    CreateService<A2>(shared).BindTo<IA>().BindTo<IA>().AsSingleton();
    ASSERT_EQ(GetService<All>(shared)->size(), 2u);
    EXPECT_NE(dynamic_cast<A2*>(GetRequiredService<IA>(shared).get()), nullptr);
}

TEST(ServiceContainer, CycleMessageShowsTheResolutionPathLineByLine) {
    ServiceContainer c;
    CreateService<CycleA>(c).BindTo<IA>().AsSingleton();
    CreateService<CycleB>(c).BindTo<IB>().AsSingleton();
    // IA resolves to CycleA, which needs IB; that is CycleB, which needs IA, so CycleA comes up
    // again. The path lists implementation types, not the abstractions asked for, and repeats the
    // first one to show where the loop closes.
    EXPECT_EQ(MessageOf([&] { GetService<IA>(c); }),
              "A circular dependency was detected for the service of type 'Fixture::CycleA'.\n"
              "Fixture::CycleA ->\n"
              "Fixture::CycleB ->\n"
              "Fixture::CycleA");
    ServiceContainer self;
    CreateService<SelfDependent>(self).BindTo<IA>().AsSingleton();
    EXPECT_EQ(MessageOf([&] { GetService<IA>(self); }),
              "A circular dependency was detected for the service of type 'Fixture::SelfDependent'.\n"
              "Fixture::SelfDependent ->\n"
              "Fixture::SelfDependent");
}

// IX stays unbound until the end of the test. The FallsBack and NeedsX expectations depend on
// that, so the IX registration must not move up.
TEST(ServiceContainer, ConstructorChoice) {
    ServiceContainer c;
    CreateService<A>(c).BindTo<IA>().AsSingleton();
    CreateService<B>(c).BindTo<IB>().AsSingleton();
    CreateService<C>(c).BindTo<IC>().AsSingleton();
    CreateService<Wide>(c).BindTo<Wide>().AsSingleton();
    CreateService<FallsBack>(c).BindTo<FallsBack>().AsSingleton();
    CreateService<NeedsX>(c).BindTo<NeedsX>().AsSingleton();
    CreateService<Ambiguous>(c).BindTo<Ambiguous>().AsSingleton();
    CreateService<NoPublicConstructor>(c).BindTo<NoPublicConstructor>().AsSingleton();
    EXPECT_EQ(GetRequiredService<Wide>(c)->used, 2) << "the subset constructor is passed over";
    EXPECT_FALSE(GetRequiredService<FallsBack>(c)->gotX);
    EXPECT_EQ(MessageOf([&] { GetService<NeedsX>(c); }),
              "No constructor for type 'Fixture::NeedsX' can be instantiated using services from the service container and default values.");
    // The heading is compared whole, but each candidate is searched for separately, so the order
    // in which they are listed does not matter. Parameters appear as Fixture::IA, without the
    // shared_ptr around them.
    std::string ambiguous = MessageOf([&] { GetService<Ambiguous>(c); });
    EXPECT_EQ(ambiguous.substr(0, ambiguous.find('\n')), "Unable to activate type 'Fixture::Ambiguous'. The following constructors are ambiguous:");
    EXPECT_NE(ambiguous.find("\nVoid .ctor(Fixture::IA, Fixture::IB)"), std::string::npos);
    EXPECT_NE(ambiguous.find("\nVoid .ctor(Fixture::IA, Fixture::IC)"), std::string::npos);
    EXPECT_EQ(MessageOf([&] { GetService<NoPublicConstructor>(c); }),
              "A suitable constructor for type 'Fixture::NoPublicConstructor' could not be located. Ensure the type is concrete and services "
              "are registered for all parameters of a public constructor.");
    // A failed plan is not kept: registering the missing dependency later makes it work.
    struct X : IX {};
    CreateService<X>(c).BindTo<IX>().AsSingleton();
    EXPECT_TRUE(GetService<NeedsX>(c));
}

TEST(ServiceContainer, ReadyInstancesAreReturnedAsIsAndNeverDisposed) {
    std::vector<std::string> disposed;
    g_disposed = &disposed;
    auto instance = std::make_shared<DisposableA>();
    {
        ServiceContainer c;
        // Transient would otherwise mean a new object per lookup. With a supplied instance, both
        // lookups below must give that very object.
        CreateService<DisposableA>(c, instance).BindTo<IA>().SetLifetime(ServiceLifetime::Transient).Apply();
        EXPECT_EQ(GetRequiredService<IA>(c).get(), static_cast<IA*>(instance.get()));
        EXPECT_EQ(GetRequiredService<IA>(c).get(), static_cast<IA*>(instance.get()));
        c.Dispose();
    }
    // Checked after the explicit Dispose and after the container's destruction, so neither may
    // dispose an object the caller supplied.
    EXPECT_TRUE(disposed.empty());
    // Untyped: the implementation type is the instance's run-time type.
    ServiceContainer c;
    std::shared_ptr<IA> asInterface = std::make_shared<A>();
    CreateService(c).SetImplementationInstance(asInterface).BindTo<IA>().AsSingleton();
    // The pointer handed over was typed IA, so refusing A as a duplicate proves that the type of
    // the object itself was recorded.
    EXPECT_EQ(MessageOf([&] { CreateService<A>(c).BindTo<IB>().AsSingleton(); }),
              "Unable to add a new service of type 'Fixture::A'. The service container already contains a service with the same type.");
}

TEST(ServiceContainer, DisposalInReverseCreationOrderOnceAndThenRefused) {
    std::vector<std::string> disposed;
    g_disposed = &disposed;
    ServiceContainer c;
    CreateService<DisposableA>(c).BindTo<IA>().AsSingleton();
    CreateService<DisposableB>(c).BindTo<IB>().AsSingleton();
    GetRequiredService<IB>(c);  // creates A (dependency) first, then B
    c.Dispose();
    // B holds a dependency on A, so B has to go first, while A is still usable.
    EXPECT_EQ(disposed, (std::vector<std::string>{"B", "A"}));
    // A repeated Dispose must do nothing: the record stays at two entries.
    c.Dispose();
    EXPECT_EQ(disposed.size(), 2u);
    EXPECT_THROW(GetService<IA>(c), ObjectDisposedException);
    EXPECT_THROW(CreateService<C>(c).BindTo<IC>().AsSingleton(), ObjectDisposedException);
}

TEST(ServiceContainer, ContainerAnswersForItselfAndTransientsAreNew) {
    ServiceContainer c;
    auto provider = GetRequiredService<IServiceProvider>(c);
    CreateService<A>(c).BindTo<IA>().SetLifetime(ServiceLifetime::Transient).Apply();
    // The provider was fetched before A was registered, so finding IA through it shows that it
    // sees later registrations.
    EXPECT_TRUE(GetService<IA>(*provider));
    // Both temporaries live until the end of the full expression, so the second object cannot
    // reuse the first one's address and pass for the same one.
    EXPECT_NE(GetService<IA>(c), GetService<IA>(c));
    EXPECT_TRUE(ContainsAbstraction<IServiceContainer>(c));
}

TEST(ServiceContainer, ConcurrentLookupsShareOneSingleton) {
    ServiceContainer c;
    CreateService<A>(c).BindTo<IA>().AsSingleton();
    CreateService<B>(c).BindTo<IB>().AsSingleton();
    CreateService<Fixture::C>(c).BindTo<IC>().AsSingleton();
    CreateService<Transient3>(c).BindTo<Transient3>().SetLifetime(ServiceLifetime::Transient).Apply();
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes only its own element and no lock or
    // reallocation is involved.
    std::vector<IA*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Each thread overwrites its slot 200 times and keeps the last address. The raw
            // pointer outlives the temporary Transient3 because the container still holds the
            // singleton.
            for (int k = 0; k < 200; ++k) seen[i] = GetRequiredService<Transient3>(c)->a.get();
        });
    // The threads use c and seen by reference, so all of them must finish before the results are
    // read and the container is destroyed.
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}
