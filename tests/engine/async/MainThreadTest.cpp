/*
 * Tests the static queue that carries work to the main thread. Posted callbacks wait there until
 * Pump runs them, and a poll stays in it and is called at each Pump until it returns true. The
 * queue is shared by the whole process, so the fixture empties it before and after each test. The
 * test body runs on the thread that counts as main and pumps by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/async/MainThread.h"
#include "engine/core/Log.h"

using namespace Engine;

namespace {
class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::Reset(); }
    void TearDown() override { MainThread::Reset(); }
};
}  // namespace

TEST_F(MainThreadTest, PostedWorkRunsInOrderAtTheNextPump) {
    std::vector<int> ran;
    MainThread::Post([&] {
        ran.push_back(1);
        MainThread::Post([&] { ran.push_back(3); });  // posted during a pump: the next one
    });
    MainThread::Post([&] { ran.push_back(2); });
    // Post only queues the callback, even when called on the main thread.
    EXPECT_TRUE(ran.empty());
    MainThread::Pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    MainThread::Pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadTest, AThrowingItemIsLoggedAndTheRestRuns) {
    LogCapture log;
    Debug::SetEchoToStderr(false);
    bool after = false;
    MainThread::Post([] { throw std::runtime_error("posted work failed"); });
    MainThread::Post([&] { after = true; });
    MainThread::Pump();
    Debug::SetEchoToStderr(true);
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.Contains(LogKind::Exception, "posted work failed"));
}

TEST_F(MainThreadTest, WorkerThreadsPostAndOnlyTheMainThreadPumps) {
    EXPECT_TRUE(MainThread::IsMainThread());
    std::vector<int> ran;
    bool workerIsMain = true;
    bool workerPumpRefused = false;
    std::thread worker([&] {
        workerIsMain = MainThread::IsMainThread();
        // The index is captured by value, since the callbacks run long after the loop has ended.
        for (int i = 0; i < 100; ++i) MainThread::Post([&ran, i] { ran.push_back(i); });
        try {
            MainThread::Pump();
        } catch (const std::exception&) {
            workerPumpRefused = true;
        }
    });
    // Joining first makes the plain, unsynchronised flags and the vector readable here without a
    // race.
    worker.join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(workerPumpRefused);
    EXPECT_TRUE(ran.empty());
    MainThread::Pump();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

TEST_F(MainThreadTest, PollsRunEachPumpUntilDoneAndResetDropsEverything) {
    int polled = 0;
    // Returns false at 1 and 2 and true at 3, so the fourth Pump no longer calls it.
    MainThread::AddPoll([&] { return ++polled == 3; });
    MainThread::Pump();
    MainThread::Pump();
    MainThread::Pump();
    MainThread::Pump();
    EXPECT_EQ(polled, 3);
    EXPECT_EQ(MainThread::PendingCount(), 0u);

    bool ran = false;
    MainThread::Post([&] { ran = true; });
    MainThread::AddPoll([&] {
        ran = true;
        return true;
    });
    // One posted callback and one poll both count as pending.
    EXPECT_EQ(MainThread::PendingCount(), 2u);
    MainThread::Reset();
    MainThread::Pump();
    EXPECT_FALSE(ran);
}
