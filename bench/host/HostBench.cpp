// Service lookups: a singleton through the container, a cached static read, and a transient with
// three dependencies.
#include <benchmark/benchmark.h>

#include "engine/testing/HeadlessWorld.h"
#include "host/AppHost.h"
#include "host/ServiceSingleton.h"

using namespace Arbor;
using namespace Arbor::Ioc;

namespace {
// Times three ways of getting a service from the container. Booted starts a host, then registers
// A, B and C as singletons and Transient, which takes all three, as a transient. Each benchmark
// makes its own Booted before its loop, so start-up and registration stay out of the measured
// time.
struct IA {
    virtual ~IA() = default;
};
struct IB {
    virtual ~IB() = default;
};
struct IC {
    virtual ~IC() = default;
};
struct ITransient {
    virtual ~ITransient() = default;
};
struct A : IA {};
struct B : IB {};
struct C : IC {};
// The Constructors alias spells out the constructor's parameter types, since C++ cannot list them
// by itself. Change both together.
struct Transient : ITransient {
    using Constructors = Ioc::Constructors<Ctor<std::shared_ptr<IA>, std::shared_ptr<IB>, std::shared_ptr<IC>>>;
    Transient(std::shared_ptr<IA>, std::shared_ptr<IB>, std::shared_ptr<IC>) {}
};

struct Booted {
    // Declared before the host, so the world exists while the host is built and is destroyed after
    // it.
    Engine::Testing::HeadlessWorld world;
    std::shared_ptr<ApplicationHost::IAppHost> host = AppHost::CreateDefault()->Build();
    Booted() {
        ApplicationHost::RunAsync(*host);
        auto& c = host->ServiceContainer();
        CreateService<A>(c).ExclusivelyBindTo<IA>().AsSingleton();
        CreateService<B>(c).ExclusivelyBindTo<IB>().AsSingleton();
        CreateService<C>(c).ExclusivelyBindTo<IC>().AsSingleton();
        CreateService<Transient>(c).ExclusivelyBindTo<ITransient>().SetLifetime(ServiceLifetime::Transient).Apply();
    }
};

void SingletonThroughGetService(benchmark::State& state) {
    Booted b;
    auto& c = b.host->ServiceContainer();
    for (auto _ : state) benchmark::DoNotOptimize(GetService<IA>(c));
}
BENCHMARK(SingletonThroughGetService);

void CachedServiceSingletonRead(benchmark::State& state) {
    Booted b;
    // Reading once before the loop keeps a first-time lookup out of the timed reads.
    ServiceSingleton<IA>::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(ServiceSingleton<IA>::Instance());
}
BENCHMARK(CachedServiceSingletonRead);

void TransientWithThreeDependencies(benchmark::State& state) {
    Booted b;
    auto& c = b.host->ServiceContainer();
    for (auto _ : state) benchmark::DoNotOptimize(GetService<ITransient>(c));
}
BENCHMARK(TransientWithThreeDependencies);
}  // namespace

BENCHMARK_MAIN();
