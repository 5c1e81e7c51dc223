/*
 * Tests coroutine tasks whose waits end in the main-thread pump. A coroutine runs at once up to
 * its first unfinished wait, then continues when Frame moves the clock and pumps, or when a
 * completion source or a cancellation ends what it awaits. The helper coroutines produce each kind
 * of ending, and Record turns what an awaiter sees into a plain Outcome. The clock and the queue
 * are shared state, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/MainThread.h"
#include "engine/async/Task.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

// Frames are driven by hand: the frame clock, then the main-thread pump, as the loop does.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        MainThread::Reset();
    }
    // Runs after the test body has returned, so its locals are gone. Reset drops the waits still
    // queued without resuming them, which keeps coroutines from writing through pointers to those
    // locals.
    void TearDown() override {
        MainThread::Reset();
        Time::Reset();
    }
    // The clock has to move before the pump: a second Pump within the same frame neither ends a
    // NextFrame wait nor repeats a WaitUntil check.
    static void Frame(float dt = 1.0f / 60.0f) {
        Time::BeginFrame(dt);
        MainThread::Pump();
    }
};

/// What the awaiting code saw.
struct Outcome {
    // Stays empty while the recording coroutine is still suspended, which tells "not finished yet"
    // apart from "none".
    std::string caught;  // "canceled", "runtime_error: <what>", or "none"
    int value = 0;
};

Task<int> Immediate(int v) { co_return v; }

// With zero frames the loop body is skipped and the task has already ended when the call returns.
Task<int> AfterFrames(int frames, int v) {
    for (int i = 0; i < frames; ++i) co_await Tasks::NextFrame();
    co_return v;
}

// The task is taken by value and so lives in the coroutine frame, but the Outcome is a bare
// pointer and must outlive the wait. Exceptions of other types are not caught here and end the
// returned task instead.
Task<void> Record(Task<int> inner, Outcome* out) {
    try {
        out->value = co_await inner;
        out->caught = "none";
    } catch (const OperationCanceledException&) {
        // The cancellation handler comes before the runtime_error one, so a cancellation is
        // recorded as such whatever base class it has.
        out->caught = "canceled";
    } catch (const std::runtime_error& e) {
        out->caught = std::string("runtime_error: ") + e.what();
    }
}

Task<int> ThrowNow() {
    throw std::runtime_error("boom now");
    // Not reached, but the co_return makes this function a coroutine. Without it the throw would
    // go straight to the caller instead of into the returned task.
    co_return 0;
}
Task<int> ThrowLater() {
    co_await Tasks::NextFrame();
    // No co_return is needed here, as the co_await above already makes this a coroutine.
    throw std::runtime_error("boom later");
}
Task<int> CancelLater() {
    co_await Tasks::NextFrame();
    throw OperationCanceledException();
}
Task<int> DelayThen(CancellationToken token) {
    // Ten seconds is far more than the few short frames the tests step, so in them only the token
    // ends this wait.
    co_await Tasks::Delay(10.0, token);
    co_return 1;
}

}  // namespace

TEST_F(TaskTest, RunsSynchronouslyUntilTheFirstRealWait) {
    std::vector<std::string> steps;
    // The vector is passed as a parameter because parameters are copied into the coroutine frame,
    // while lambda captures stay in the lambda object and would dangle if that object died before
    // the coroutine resumed.
    auto body = [](std::vector<std::string>* s) -> Task<int> {
        s->push_back("start");
        co_await Immediate(1);  // already ended: no suspension
        s->push_back("after ready await");
        co_await Tasks::NextFrame();
        s->push_back("next frame");
        co_return 7;
    };
    Task<int> t = body(&steps);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "after ready await"}));
    EXPECT_EQ(t.Status(), TaskStatus::Running);
    // Asking a running task for its result throws. Blocking here could not work, since the pump
    // that would finish the task runs on this same thread.
    EXPECT_THROW(t.Result(), InvalidOperationException);  // never blocks

    Frame();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result(), 7);

    Task<int> done = Immediate(3);
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    EXPECT_EQ(done.Result(), 3);
}

TEST_F(TaskTest, NextFrameNeverResumesInTheFrameItWasAskedFor) {
    Frame();  // inside frame 1
    int resumed = 0;
    auto loop = [](int* n) -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await Tasks::NextFrame();
            ++*n;
        }
    };
    // The first wait is requested inside frame 1, so it can end in frame 2 at the earliest.
    Task<void> t = loop(&resumed);
    MainThread::Pump();  // a second pump inside the same frame
    EXPECT_EQ(resumed, 0);
    Frame();
    EXPECT_EQ(resumed, 1);  // re-awaiting inside the pump waits for the following frame
    MainThread::Pump();
    EXPECT_EQ(resumed, 1);
    // Frames 3 and 4 supply the two remaining steps, one each, and the loop then ends.
    Frame();
    Frame();
    EXPECT_EQ(resumed, 3);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(TaskTest, FaultsAndCancellationReachTheAwaitingCode) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing. The
        // source is handed in so that a case can tie its task to the token that the loop cancels
        // later.
        Task<int> (*make)(CancellationTokenSource&);
        std::string caught;
        TaskStatus innerStatus;
    };
    const Case cases[] = {
        {"fault before the first wait", [](CancellationTokenSource&) { return ThrowNow(); }, "runtime_error: boom now",
         TaskStatus::Faulted},
        {"fault after a frame", [](CancellationTokenSource&) { return ThrowLater(); }, "runtime_error: boom later",
         TaskStatus::Faulted},
        {"cancellation thrown by the body", [](CancellationTokenSource&) { return CancelLater(); }, "canceled",
         TaskStatus::Canceled},
        {"delay cancelled by its token", [](CancellationTokenSource& s) { return DelayThen(s.Token()); }, "canceled",
         TaskStatus::Canceled},
        {"ready-made fault",
         [](CancellationTokenSource&) { return Tasks::FromException<int>(std::runtime_error("given")); },
         "runtime_error: given", TaskStatus::Faulted},
        {"ready-made cancellation", [](CancellationTokenSource&) { return Tasks::FromCanceled<int>(); }, "canceled",
         TaskStatus::Canceled},
        {"success", [](CancellationTokenSource&) { return AfterFrames(1, 5); }, "none", TaskStatus::RanToCompletion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case left queued, so that each case starts with an empty
        // queue.
        MainThread::Reset();
        CancellationTokenSource source;
        Outcome out;
        Task<int> inner = c.make(source);
        Task<void> outer = Record(inner, &out);
        // The frame-based cases end in this first frame: the two late throws, and AfterFrames(1,
        // 5) with its value. The delay is still waiting, so the Cancel below is what ends it,
        // while for the tasks that have already ended the Cancel changes nothing.
        Frame();
        source.Cancel();
        Frame();
        EXPECT_EQ(out.caught, c.caught);
        EXPECT_EQ(inner.Status(), c.innerStatus);
        // A stored exception exists only for a fault. A canceled task reports null here, so code
        // that reads Exception must check the status or the pointer first.
        EXPECT_EQ(inner.Exception() != nullptr, c.innerStatus == TaskStatus::Faulted);
        EXPECT_TRUE(outer.IsCompletedSuccessfully());  // the awaiting code handled it
    }
}

TEST_F(TaskTest, UnhandledFaultTravelsUpEveryAwaitingLevel) {
    // When the inner task faults, the co_await rethrows, the addition is skipped and this
    // coroutine ends with the same exception.
    auto middle = [](Task<int> inner) -> Task<int> { co_return 1 + co_await inner; };
    auto top = [](Task<int> inner) -> Task<void> { co_await inner; };
    Task<int> source = ThrowLater();
    Task<int> mid = middle(source);
    Task<void> root = top(mid);
    // One frame is enough for all three levels: the source throws in the pump, and each awaiter is
    // resumed as the task below it ends.
    Frame();
    ASSERT_TRUE(root.IsFaulted());
    EXPECT_TRUE(mid.IsFaulted());
    try {
        // Result rethrows the original exception with its type and message, two levels above the
        // throw.
        root.Result();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom later");
    }

    // Cancellation travels as cancellation, not as a fault.
    Task<void> canceled = top(middle(CancelLater()));
    Frame();
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_EQ(canceled.Exception(), nullptr);
    EXPECT_THROW(canceled.Result(), OperationCanceledException);
}

TEST_F(TaskTest, DelayRunsOnRealTimeAndStopsAtOnceWhenCancelled) {
    Time::SetTimeScale(0);  // scaled time stands still; a delay counts real seconds
    Task<void> delay = Tasks::Delay(0.1);
    // Two frames make 0.08 s, short of 0.1 s, and the third brings the total to 0.12 s.
    Frame(0.04f);
    Frame(0.04f);
    EXPECT_FALSE(delay.IsCompleted());
    Frame(0.04f);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());

    CancellationTokenSource source;
    std::vector<std::string> steps;
    auto waiter = [](CancellationToken token, std::vector<std::string>* s) -> Task<void> {
        try {
            co_await Tasks::Delay(3600, token);
            s->push_back("elapsed");
        } catch (const OperationCanceledException&) {
            s->push_back("canceled");
        }
    };
    Task<void> t = waiter(source.Token(), &steps);
    Frame();
    EXPECT_TRUE(steps.empty());
    source.Cancel();  // on the main thread the awaiter resumes inside Cancel
    EXPECT_EQ(steps, (std::vector<std::string>{"canceled"}));
    Frame();
    // A cancelled delay must not stay queued for its full hour.
    EXPECT_EQ(MainThread::PendingCount(), 0u);  // the finished wait left the queue

    // An already cancelled token never starts the wait; zero seconds never waits.
    EXPECT_TRUE(Tasks::Delay(1, source.Token()).IsCanceled());
    EXPECT_TRUE(Tasks::Delay(0).IsCompletedSuccessfully());
    EXPECT_THROW(Tasks::Delay(-1), ArgumentException);
    EXPECT_TRUE(Tasks::NextFrame(source.Token()).IsCanceled());
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool ready = false;
    // The predicate captures locals by reference and is called again on later frames, so those
    // locals must outlive the wait.
    Task<void> t = Tasks::WaitUntil([&] {
        ++checks;
        return ready;
    });
    EXPECT_EQ(checks, 1);  // checked at once
    Frame();
    // The extra Pump belongs to the same frame and does not call the predicate again, so the count
    // goes from 1 to 2 and not to 3.
    MainThread::Pump();
    EXPECT_EQ(checks, 2);
    ready = true;
    // Changing the flag does not wake the task; it is noticed at the next frame's check, which is
    // the third.
    EXPECT_FALSE(t.IsCompleted());
    Frame();
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(checks, 3);

    EXPECT_TRUE(Tasks::WaitUntil([] { return true; }).IsCompletedSuccessfully());

    bool throwNow = false;
    // The flag is still false during the immediate first check, so the task starts waiting and the
    // throw comes later, inside the pump. It has to end the task rather than escape from Frame.
    Task<void> faulty = Tasks::WaitUntil([&]() -> bool {
        if (throwNow) throw std::runtime_error("predicate failed");
        return false;
    });
    throwNow = true;
    Frame();
    EXPECT_TRUE(faulty.IsFaulted());

    CancellationTokenSource source;
    Task<void> canceled = Tasks::WaitUntil([] { return false; }, source.Token());
    // The wait ends inside Cancel, with no frame needed in between.
    source.Cancel();
    EXPECT_TRUE(canceled.IsCanceled());
}

// Coroutine awaiters and ContinueWith callbacks share one order, the order in which they were
// attached, so neither kind is served first.
TEST_F(TaskTest, AwaitersAndContinuationsRunInAttachOrder) {
    TaskCompletionSource<int> source;
    Task<int> shared = source.GetTask();
    std::vector<std::string> order;
    auto awaiter = [](Task<int> t, std::vector<std::string>* o, std::string name) -> Task<void> {
        int v = co_await t;
        o->push_back(name + "=" + std::to_string(v));
    };
    Task<void> a = awaiter(shared, &order, "a");
    shared.ContinueWith([&] { order.push_back("callback"); });
    Task<void> b = awaiter(shared, &order, "b");
    source.SetResult(4);  // on the main thread: everything runs inside SetResult
    EXPECT_EQ(order, (std::vector<std::string>{"a=4", "callback", "b=4"}));

    // A task kept and awaited later gives the same value again.
    Task<void> late = awaiter(shared, &order, "late");
    EXPECT_EQ(order.back(), "late=4");
}

TEST_F(TaskTest, ContinueWithCarriesResultsAndFaults) {
    TaskCompletionSource<int> source;
    Task<int> t = source.GetTask();
    // The callback receives the finished task, and its return type decides the type of the new
    // task: 21 doubled becomes the string "42".
    Task<std::string> text = t.ContinueWith([](const Task<int>& done) { return std::to_string(done.Result() * 2); });
    // An exception from the callback ends the task that ContinueWith returned. It does not reach
    // the caller of SetResult, and the other continuations still run.
    Task<void> fails = t.ContinueWith([] { throw std::runtime_error("continuation failed"); });
    Task<void> cancels = t.ContinueWith([] { throw OperationCanceledException(); });
    source.SetResult(21);
    EXPECT_EQ(text.Result(), "42");
    EXPECT_TRUE(fails.IsFaulted());
    EXPECT_TRUE(cancels.IsCanceled());

    // On a task that has already ended (the usual fault logger), the callback runs at once.
    Task<int> faulted = Tasks::FromException<int>(std::runtime_error("lost?"));
    std::string seen;
    faulted.ContinueWith([&](const Task<int>& done) {
        try {
            // rethrow_exception needs a non-null pointer, which holds here because the task is
            // faulted.
            std::rethrow_exception(done.Exception());
        } catch (const std::exception& e) {
            seen = e.what();
        }
    });
    EXPECT_EQ(seen, "lost?");
    // A default-constructed Task has nothing behind it to attach to, so this throws instead of
    // dropping the callback.
    EXPECT_THROW(Task<int>().ContinueWith([] {}), InvalidOperationException);
}

// The thread that completes a task does not run its awaiters unless it is the main thread. From a
// worker the continuation is posted, and the next Pump resumes it, so game code after a co_await
// needs no locking of its own against that worker.
TEST_F(TaskTest, CompletionOnAnotherThreadResumesOnTheMainThread) {
    TaskCompletionSource<int> source;
    std::thread::id resumedOn;
    std::thread::id continuedOn;
    auto awaiter = [](Task<int> t, std::thread::id* where) -> Task<int> {
        int v = co_await t;
        *where = std::this_thread::get_id();
        co_return v;
    };
    Task<int> t = awaiter(source.GetTask(), &resumedOn);
    source.GetTask().ContinueWith([&] { continuedOn = std::this_thread::get_id(); });
    std::thread worker([&] { source.SetResult(9); });
    worker.join();
    EXPECT_FALSE(t.IsCompleted());  // posted, not run on the worker
    // A default-constructed id stands for no thread, so this shows that the awaiter has not run on
    // any thread yet.
    EXPECT_EQ(resumedOn, std::thread::id());
    MainThread::Pump();
    EXPECT_EQ(t.Result(), 9);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_EQ(continuedOn, std::this_thread::get_id());

    // A cancellation requested on another thread also lands on the main thread.
    CancellationTokenSource cancel;
    Outcome out;
    Task<void> waiting = Record(DelayThen(cancel.Token()), &out);
    std::thread canceller([&] { cancel.Cancel(); });
    canceller.join();
    // The cancellation has been requested, but its effect waits in the queue, so Record has
    // written nothing yet.
    EXPECT_EQ(out.caught, "");
    MainThread::Pump();
    EXPECT_EQ(out.caught, "canceled");
}

TEST_F(TaskTest, CompletionSourceEndsItsTaskOnce) {
    TaskCompletionSource<void> source;
    EXPECT_TRUE(source.TrySetResult());
    // The first ending wins. The Try forms report a lost attempt with false, while the plain
    // setters throw.
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(), InvalidOperationException);
    EXPECT_TRUE(source.GetTask().IsCompletedSuccessfully());

    TaskCompletionSource<std::string> failing;
    failing.SetException(std::make_exception_ptr(std::logic_error("bad")));
    EXPECT_FALSE(failing.TrySetResult("late"));
    EXPECT_TRUE(failing.GetTask().IsFaulted());
    // The exception comes back with its own type, here logic_error, not wrapped in another one.
    EXPECT_THROW(failing.GetTask().Result(), std::logic_error);
    // A null exception is rejected with a throw even though this source has already ended, where a
    // valid argument would only give false.
    EXPECT_THROW(failing.TrySetException(nullptr), ArgumentNullException);

    EXPECT_THROW(Task<int>().Result(), InvalidOperationException);
    Outcome out;
    // The returned task can be discarded because Record runs to its end inside this call, so the
    // outcome is filled in before the next line.
    Record(Task<int>(), &out);  // awaiting an unset task is an error, not a hang
    EXPECT_EQ(out.caught, "runtime_error: Awaited a task that was never set.");
}

TEST_F(TaskTest, DroppedWaitsFreeTheirAwaitersWithoutResumingThem) {
    // Lives as a local inside a coroutine frame, so its destructor tells when that frame is
    // destroyed, whether the body finished or was dropped at a wait.
    struct Flag {
        bool* destroyed;
        ~Flag() { *destroyed = true; }
    };
    bool innerFreed = false, outerFreed = false, resumed = false;
    auto inner = [](bool* freed, bool* r) -> Task<int> {
        Flag f{freed};
        co_await Tasks::NextFrame();
        *r = true;
        co_return 1;
    };
    auto outer = [](Task<int> t, bool* freed, bool* r) -> Task<void> {
        Flag f{freed};
        co_await t;
        *r = true;
    };
    Task<int> in = inner(&innerFreed, &resumed);
    Task<void> out = outer(in, &outerFreed, &resumed);
    // Dropping the queued frame wait destroys the inner coroutine, and with it goes the only thing
    // that could have completed the task the outer one awaits, so the outer frame is freed as
    // well.
    MainThread::Reset();  // what the harness does between tests
    EXPECT_TRUE(innerFreed);
    EXPECT_TRUE(outerFreed);
    EXPECT_FALSE(resumed);
    // An abandoned task is not turned into a fault or a cancellation; it just stays unfinished.
    EXPECT_FALSE(in.IsCompleted());
    Frame();
    EXPECT_FALSE(resumed);

    // A completion source dropped without an answer frees its awaiters the same way, and a
    // late awaiter of the abandoned task is freed at once instead of being kept forever.
    bool tcsAwaiterFreed = false, lateFreed = false;
    // Declared outside the block so that the task handle outlives its completion source.
    Task<int> orphan;
    {
        TaskCompletionSource<int> source;
        orphan = source.GetTask();
        // The returned task is discarded, yet the coroutine stays suspended on the orphan until
        // the source goes out of scope.
        outer(orphan, &tcsAwaiterFreed, &resumed);
    }
    EXPECT_TRUE(tcsAwaiterFreed);
    outer(orphan, &lateFreed, &resumed);
    EXPECT_TRUE(lateFreed);
    EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, HarnessFramesDriveTasks) {
    Testing::HeadlessWorld world;
    std::vector<std::string> steps;
    auto boot = [](std::vector<std::string>* s) -> Task<void> {
        s->push_back("start");
        co_await Tasks::NextFrame();
        s->push_back("frame");
        co_await Tasks::Delay(0.5);
        s->push_back("half second");
    };
    Task<void> t = boot(&steps);
    world.Step();
    EXPECT_EQ(steps.back(), "frame");
    // The delay starts in the frame that wrote "frame". After 0.4 s it is still short of its half
    // second, and the next 0.2 s carries it past.
    world.Advance(0.4f);
    EXPECT_EQ(steps.back(), "frame");
    world.Advance(0.2f);
    EXPECT_TRUE(t.IsCompletedSuccessfully());

    // Left waiting when the world goes: the harness drops it cleanly.
    Task<void> pending = Tasks::Delay(100);
    (void)pending;
}
