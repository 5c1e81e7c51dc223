/*
 * Checks cooperative cancellation: a source issues tokens, callbacks are registered on a token,
 * and Cancel runs them on the calling thread. The registration object returned by Register
 * controls how long a callback stays attached, so the tests keep it in a variable. They cover
 * order, removal, late registration, exceptions and a removal that races with a running callback.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/core/Exceptions.h"

using namespace Engine;

TEST(CancellationToken, NoneIsNeverCancelled) {
    CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    bool ran = false;
    // A token that can never be cancelled has no use for a callback, so the registration comes
    // back inactive and the callback does not run.
    auto registration = none.Register([&] { ran = true; });
    EXPECT_FALSE(registration.Active());
    EXPECT_FALSE(ran);
    EXPECT_EQ(none, CancellationToken());
}

TEST(CancellationToken, CallbacksRunOnceInRegistrationOrder) {
    CancellationTokenSource source;
    CancellationToken token = source.Token();
    EXPECT_TRUE(token.CanBeCanceled());
    std::vector<std::string> calls;
    // The result must be kept: dropping it would unregister the callback at once, as the scoped
    // one below shows.
    auto a = token.Register([&] { calls.push_back("a"); });
    auto removed = token.Register([&] { calls.push_back("removed"); });
    auto b = token.Register([&] { calls.push_back("b"); });
    // True means the callback was removed before it could run; after it has run, the same call
    // returns false.
    EXPECT_TRUE(removed.Unregister());
    {
        auto scoped = token.Register([&] { calls.push_back("scoped"); });
    }  // unregistered by going out of scope

    source.Cancel();
    source.Cancel();  // only the first request runs callbacks
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(source.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
    EXPECT_FALSE(a.Unregister());  // it already ran

    // Registered after the request: runs at once, nothing to keep.
    auto late = token.Register([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late");
    EXPECT_FALSE(late.Active());
}

TEST(CancellationToken, EveryCallbackRunsAndTheFirstErrorIsRethrown) {
    CancellationTokenSource source;
    std::vector<int> calls;
    // Two callbacks throw unrelated types, so the catch below accepts only the first error. The
    // third must still run, which means Cancel holds the error until all callbacks are done.
    auto a = source.Token().Register([&] {
        calls.push_back(1);
        throw std::runtime_error("first");
    });
    auto b = source.Token().Register([&] {
        calls.push_back(2);
        throw std::logic_error("second");
    });
    auto c = source.Token().Register([&] { calls.push_back(3); });
    try {
        source.Cancel();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST(CancellationToken, UnregisterWaitsForACallbackRunningOnAnotherThread) {
    CancellationTokenSource source;
    std::atomic<bool> entered{false}, finished{false};
    // Held by pointer so that reset can run the destructor at a chosen moment, while the callback
    // is still busy.
    auto registration = std::make_unique<CancellationRegistration>(source.Token().Register([&] {
        entered = true;
        // Keeps the callback running long enough for reset to overlap it. A destructor that did
        // not wait would most likely return with finished still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    }));
    std::thread canceller([&] { source.Cancel(); });
    while (!entered) std::this_thread::yield();
    registration.reset();  // must not return while the callback still runs
    EXPECT_TRUE(finished);
    canceller.join();

    // A callback may drop its own registration without waiting for itself.
    CancellationTokenSource self;
    // Declared before it is assigned because the callback refers to it. The callback runs only in
    // Cancel, when own already holds the registration.
    CancellationRegistration own;
    own = self.Token().Register([&] { own.Unregister(); });
    self.Cancel();
    EXPECT_FALSE(own.Active());
}
