#include "engine/async/MainThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    std::vector<std::function<bool()>> polls;
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    // Bumped by Reset, so a pump in progress stops running what it had already taken out.
    std::atomic<std::uint64_t> generation{0};
    bool pumping = false;  // main thread only
};

// Never destroyed: work dropped at process exit could otherwise run destructors of coroutine
// frames after the log and the object system are gone.
Queue& TheQueue() {
    static Queue* queue = new Queue();
    return *queue;
}

// Created while the library loads, so the loading thread is the main thread.
[[maybe_unused]] const bool registered = (TheQueue(), ResetHooks::Register("MainThread", [] { MainThread::Reset(); }), true);

}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

void MainThread::AddPoll(std::function<bool()> poll) {
    if (!poll) return;
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.polls.push_back(std::move(poll));
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == TheQueue().mainThread.load(); }

std::size_t MainThread::PendingCount() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.work.size() + q.polls.size();
}

void MainThread::Pump() {
    auto& q = TheQueue();
    if (!IsMainThread()) throw InvalidOperationException("MainThread::Pump must be called on the main thread.");
    if (q.pumping) return;
    q.pumping = true;
    struct Clear {
        Queue& q;
        ~Clear() { q.pumping = false; }
    } clear{q};

    std::vector<std::function<void()>> work;
    std::vector<std::function<bool()>> polls;
    std::uint64_t generation;
    {
        std::lock_guard lock(q.mutex);
        work.swap(q.work);
        polls.swap(q.polls);
        generation = q.generation.load();
    }

    for (auto& item : work) {
        if (q.generation.load() != generation) return;
        try {
            item();
        } catch (...) {
            Debug::LogCurrentException();
        }
        item = nullptr;  // release captures now, in order
    }

    std::vector<std::function<bool()>> waiting;
    for (auto& poll : polls) {
        if (q.generation.load() != generation) return;
        bool done = true;
        try {
            done = poll();
        } catch (...) {
            Debug::LogCurrentException();
        }
        if (!done) waiting.push_back(std::move(poll));
        else poll = nullptr;
    }

    std::lock_guard lock(q.mutex);
    if (q.generation.load() != generation) return;
    // Polls still waiting keep their place ahead of those added during this pump.
    waiting.insert(waiting.end(), std::make_move_iterator(q.polls.begin()), std::make_move_iterator(q.polls.end()));
    q.polls.swap(waiting);
    // `waiting` now holds moved-from functions only; destroying it under the lock is harmless.
}

void MainThread::Reset() {
    auto& q = TheQueue();
    // Dropping an item can free coroutine frames whose destructors post again; repeat a few times.
    for (int round = 0; round < 8; ++round) {
        std::vector<std::function<void()>> work;
        std::vector<std::function<bool()>> polls;
        {
            std::lock_guard lock(q.mutex);
            work.swap(q.work);
            polls.swap(q.polls);
            q.generation.fetch_add(1);
            q.mainThread.store(std::this_thread::get_id());
        }
        if (work.empty() && polls.empty()) break;
        work.clear();
        polls.clear();
    }
}

}  // namespace Engine
