// Kills a process that keeps saving progress, at random moments, and checks what the next start
// finds: the stored progress must always be readable and never older than the last save the
// process reported complete.
//
// The child (this program with --child DIR) runs the game's save path on the SQLite store in DIR:
// every step adds one coin through GameSaveData::IncMoney (which saves) and, once the save has
// returned, writes the new balance as a line to file descriptor 3. The parent kills it with
// SIGKILL after a random delay (fixed seed), reads the complete lines, and loads the progress the
// way the game does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameDataManager.h"
#include "game/GameSaveData.h"

extern char** environ;

namespace {
int g_kills = 24;
constexpr int ReportFd = 3;

[[noreturn]] void RunChild(const std::string& dir) {
    Engine::RuntimeOptions options = Engine::Testing::HeadlessWorld::DefaultOptions();
    options.dataDir = dir;
    options.memoryStore = false;
    Engine::Testing::HeadlessWorld world(options);
    Glowshot::GameSaveData* save = Glowshot::GameSaveData::Instance();
    for (int step = 0;; ++step) {
        // Progress that changes the text's length now and then, besides the balance.
        save->SetLevelIndex(save->LevelIndex() + 1);
        if (step % 7 == 0) save->MakeAvailableProjectile(static_cast<Glowshot::ProjectileType>(step % 12));
        if (step % 11 == 0) {
            Engine::Application::SetPaused(true);  // the background save path as well
            Engine::Application::SetPaused(false);
        }
        save->IncMoney(1, "kill_test");
        const std::string line = std::to_string(save->GetMoney()) + "\n";
        if (write(ReportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
    }
}

struct ChildRun {
    int lastReported = -1;  // the balance of the last complete report line
    int reports = 0;
};

// Starts a child on `dir`, kills it after `delay`, and collects its reports.
ChildRun RunAndKill(const std::string& dir, std::chrono::milliseconds delay) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Close the read end first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], ReportFd);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string childFlag = "--child";
    std::string dirArg = dir;
    char* argv[] = {self.data(), childFlag.data(), dirArg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) throw std::runtime_error(std::string("posix_spawn failed: ") + std::strerror(rc));

    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);

    ChildRun run;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        run.lastReported = std::stoi(output.substr(start, end - start));
        ++run.reports;
    }
    return run;
}

// Loads the progress as the game does at start-up, without writing anything back. Returns the
// balance; fails the test when the stored text is missing or unreadable.
int LoadLikeTheGame(const std::string& dir, bool expectStored) {
    std::string error;
    auto store = Engine::SqliteKeyValueStore::Open(dir + "/store.db", &error);
    EXPECT_TRUE(store) << error;
    if (!store) return -1;
    const bool stored = store->HasKey("GameSaveData");
    EXPECT_FALSE(store->HasKey("GameSaveData.unreadable"));
    Engine::KeyValueStore::SetCurrent(std::move(store));

    int money = -1;
    {
        Engine::LogCapture log;
        auto* save = NimbusTools::GameDataManager::Instance().Load<Glowshot::GameSaveData>();
        EXPECT_EQ(log.Count(Engine::LogKind::Exception), 0u);
        if (expectStored) {
            EXPECT_TRUE(stored);
        }
        money = save->GetMoney();
    }
    Engine::ResetHooks::RunAll();  // forget the loaded object and close the store
    Engine::KeyValueStore::CloseCurrent();
    return money;
}
}  // namespace

TEST(SaveKill, StoredProgressSurvivesKillsAtAnyMoment) {
    char name[] = "/tmp/glowshot-kill-test-XXXXXX";
    const std::string dir = mkdtemp(name);
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delayMs(30, 250);

    int completed = -1;  // the highest balance any child reported saved
    int stored = 0;      // what the last check found in the store
    int runsWithSaves = 0;
    for (int kill = 0; kill < g_kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const ChildRun run = RunAndKill(dir, std::chrono::milliseconds(delayMs(random)));
        if (run.reports > 0) ++runsWithSaves;
        const int floor = std::max(completed, stored);
        if (run.lastReported > completed) completed = run.lastReported;

        const int found = LoadLikeTheGame(dir, completed >= 0);
        // Never older than the last completed save; at most the one save whose report was cut off.
        EXPECT_GE(found, completed);
        EXPECT_GE(found, floor);
        EXPECT_LE(found, std::max(run.lastReported, floor) + 1);
        stored = found;
        if (testing::Test::HasFailure()) break;
    }
    std::printf("%d kills, %d of them while saving; last completed save: balance %d\n", g_kills, runsWithSaves, completed);
    // The kills must mostly land while the child is saving, or the test proves little.
    EXPECT_GE(runsWithSaves, g_kills / 2);
    std::filesystem::remove_all(dir);
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child") RunChild(argv[2]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--kills=", 0) == 0) g_kills = std::max(1, std::atoi(arg.c_str() + 8));
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
