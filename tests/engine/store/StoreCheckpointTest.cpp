// The write-ahead log is folded into the file by the store's own thread once it grows long, and
// everything written is in the file for the next open, whether the fold happened or not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/store/SqliteKeyValueStore.h"

using namespace Engine;

TEST(StoreCheckpoint, ALongLogIsFoldedOffTheWritingThreadAndNothingIsLost) {
    char dirTemplate[] = "/tmp/glowshot-store-checkpoint-XXXXXX";
    std::filesystem::path dir = mkdtemp(dirTemplate);
    const std::string path = (dir / "store.db").string();
    std::string error;
    auto opened = SqliteKeyValueStore::Open(path, &error);
    ASSERT_TRUE(opened) << error;
    auto* store = static_cast<SqliteKeyValueStore*>(opened.get());
    EXPECT_EQ(store->CheckpointCount(), 0);
    // Enough 4 KB saves to pass the log's limit a few times over.
    std::string value(4096, 'v');
    const int saves = SqliteKeyValueStore::CheckpointPages;
    for (int i = 0; i < saves; ++i) {
        value.replace(0, 8, std::to_string(10000000 + i));
        ASSERT_TRUE(store->SetString("key" + std::to_string(i % 50), value));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (store->CheckpointCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(store->CheckpointCount(), 0);
    EXPECT_LT(std::filesystem::file_size(path + "-wal"), std::uintmax_t(64) << 20);  // the log was reused, not grown on
    opened.reset();  // stops the thread, closes the file

    auto again = SqliteKeyValueStore::Open(path, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Keys().size(), 50u);
    EXPECT_EQ(again->GetString("key" + std::to_string((saves - 1) % 50))->substr(0, 8), std::to_string(10000000 + saves - 1));
    again.reset();
    std::filesystem::remove_all(dir);
}
