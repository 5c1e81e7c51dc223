#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "StoreKillPayload.h"
#include "engine/store/SqliteKeyValueStore.h"

using namespace Engine;

namespace {

/// Starts the writer on `path` with its stdout on a pipe; returns the read end.
pid_t SpawnWriter(const std::string& path, int* readEnd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(STORE_KILL_WRITER, STORE_KILL_WRITER, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    *readEnd = fds[0];
    return pid;
}

/// Reads complete lines from `fd`, keeping the largest number reported.
struct Reports {
    std::string partial;
    long long last = 0;
    long long count = 0;
    void Feed(const char* data, ssize_t n) {
        partial.append(data, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = partial.find('\n')) != std::string::npos) {
            last = std::max(last, std::stoll(partial.substr(0, end)));
            ++count;
            partial.erase(0, end + 1);
        }
    }
};

}  // namespace

// The writer reports a value only after SetString returned; whatever the moment of the kill, the
// store must open intact and hold that value or the one being written when it died.
TEST(StoreKill, CommittedWritesSurviveSigkill) {
    char dirTemplate[] = "/tmp/glowshot-store-kill-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::filesystem::path dir = dirTemplate;
    std::string path = (dir / "store.db").string();

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> killAfterMs(0, 40);
    Reports reports;
    long long previous = 0;  // what the store held before this round
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fd = -1;
        pid_t pid = SpawnWriter(path, &fd);
        ASSERT_GT(pid, 0);

        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(random));
        char buffer[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
                ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0) break;  // the writer ended on its own: reported below
                reports.Feed(buffer, n);
            }
        }
        kill(pid, SIGKILL);
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) reports.Feed(buffer, n);
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited with " << WEXITSTATUS(status);

        std::string error;
        auto store = SqliteKeyValueStore::Open(path, &error);
        ASSERT_TRUE(store) << error;
        long long stored = std::stoll(store->GetString("counter", "0"));
        // At most one write past the last report (or past the previous round's value) can have
        // committed without being reported.
        long long floor = std::max(reports.last, previous);
        EXPECT_GE(stored, floor) << "a reported write was lost";
        EXPECT_LE(stored, floor + 1) << "more was stored than was ever written";
        previous = stored;
        if (stored > 0) {
            std::string payload = store->GetString("payload", "");
            EXPECT_TRUE(payload == KillTestPayload(stored) || payload == KillTestPayload(stored + 1))
                << "payload torn or stale for counter " << stored;
        }
    }
    EXPECT_GT(reports.count, 0) << "the writer never got to write; the test proved nothing";
    std::filesystem::remove_all(dir);
}
