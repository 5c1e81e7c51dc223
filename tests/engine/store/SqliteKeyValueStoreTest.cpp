/*
 * Checks the SQLite key-value store against real files, from plain round trips to files it must
 * refuse. Each fixture test works in its own temporary folder, and most close a store and open it
 * again, so that values are read from disk and not from the first object. An open store holds its
 * file locked, which makes the order of closing and reopening matter throughout. The last test
 * needs no file and covers how stored text is read as numbers.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {

class SqliteStoreTest : public ::testing::Test {
public:
    void SetUp() override {
        // A writable array and not a string literal, because mkdtemp puts the chosen name over the
        // X characters in place.
        char dirTemplate[] = "/tmp/glowshot-store-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        _dir = dirTemplate;
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::string PathOf(const std::string& name) const { return (_dir / name).string(); }
    std::unique_ptr<KeyValueStore> OpenOk(const std::string& path) {
        std::string error;
        auto store = SqliteKeyValueStore::Open(path, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path _dir;
};

}  // namespace

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
    std::string path = PathOf("store.db");
    {
        // The block ends the store's life and with it the lock, so the next OpenOk on the same
        // path can succeed.
        auto store = OpenOk(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Location(), path);
        EXPECT_TRUE(store->SetString("GameSaveData", R"({"level":3})"));
        EXPECT_TRUE(store->SetString("level", "1"));
        EXPECT_TRUE(store->SetString("level", "2"));  // overwrite
        EXPECT_TRUE(store->SetInt("gone", 5));
        EXPECT_TRUE(store->DeleteKey("gone"));
        EXPECT_FALSE(store->DeleteKey("gone"));  // nothing left to delete
        EXPECT_TRUE(store->SetFloat("volume", 0.25f));
    }
    {
        auto store = OpenOk(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetString("GameSaveData", ""), R"({"level":3})");
        EXPECT_EQ(store->GetInt("level"), 2);
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_FALSE(store->GetString("gone").has_value());
        EXPECT_FLOAT_EQ(store->GetFloat("volume"), 0.25f);
        // The overwritten key is listed once and the deleted one not at all.
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"GameSaveData", "level", "volume"}));
        EXPECT_TRUE(store->DeleteAll());
    }
    auto store = OpenOk(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Keys().empty());
}

TEST_F(SqliteStoreTest, KeysAndValuesAreStoredByteForByte) {
    // The entries with a NUL give their length, since building a string from a bare literal would
    // stop at the NUL: "nul", the NUL and "inside" make 3 + 1 + 6 = 10 bytes. The big value is 1
    // << 20 = 1048576 bytes.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"it's", "O'Brien said \"hi\""},
        {"Robert'); DROP TABLE entries;--", "still here"},
        {"%_*?", "wildcards are plain text"},
        {"ключ", "значение"},
        {"鍵🔑", "値 ✓ 🎯"},
        {"", "empty key"},
        {"empty value", ""},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"big", std::string(1 << 20, 'x')},
    };
    std::string path = PathOf("bytes.db");
    {
        auto store = OpenOk(path);
        ASSERT_TRUE(store);
        for (auto& [k, v] : entries) EXPECT_TRUE(store->SetString(k, v)) << k;
    }
    auto store = OpenOk(path);
    ASSERT_TRUE(store);
    for (auto& [k, v] : entries) {
        auto got = store->GetString(k);
        ASSERT_TRUE(got.has_value()) << k;
        EXPECT_EQ(*got, v) << k;
    }
    EXPECT_FALSE(store->HasKey("nul"));  // the key is not cut at its NUL
    // Equal counts show that no two keys were merged into one.
    EXPECT_EQ(store->Keys().size(), entries.size());
}

TEST_F(SqliteStoreTest, UnusableFilesAreReported) {
    struct Case {
        const char* name;
        std::function<std::string(SqliteStoreTest&)> prepare;  // returns the path to open
        const char* reason;
    };
    const Case cases[] = {
        {"not a database",
         [](SqliteStoreTest& t) {
             auto p = t.PathOf("text.db");
             // Plain text without the SQLite file header, so it cannot be taken for a database.
             WriteFile(p, std::string(8192, 'x'));
             return p;
         },
         "the file is not a database"},
        {"corrupt pages",
         [](SqliteStoreTest& t) {
             auto p = t.PathOf("corrupt.db");
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // 200 rows of about 1000 characters give roughly 200 KB, well past the 16384 bytes
             // that the damage below needs.
             sqlite3_exec(db,
                          "PRAGMA synchronous=OFF;"
                          "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                          "  INSERT INTO entries SELECT 'key' || i, printf('%.1000c', 'v') FROM n;",
                          nullptr, nullptr, nullptr);
             // Closing comes before ReadFile, so that the bytes read are those of the finished
             // database.
             sqlite3_close(db);
             std::string bytes = ReadFile(p);
             EXPECT_GT(bytes.size(), 16384u);
             // Only bytes 8192 to 16383 are overwritten. The header at the start stays whole, so
             // the file still counts as a database and the damage shows only when its pages are
             // read. The pattern varies by position: byte 8193 becomes 57351 mod 256 = 7.
             for (std::size_t i = 8192; i < 16384; ++i) bytes[i] = static_cast<char>(i * 7);
             WriteFile(p, bytes);
             return p;
         },
         "the file is corrupt"},
        {"a folder", [](SqliteStoreTest& t) { return t._dir.string(); }, "the file cannot be opened"},
        {"missing folder", [](SqliteStoreTest& t) { return t.PathOf("no/such/folder/store.db"); },
         "the file cannot be opened"},
        {"other table layout",
         [](SqliteStoreTest& t) {
             auto p = t.PathOf("foreign.db");
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // The table has the name the store uses but other columns, so a check by name alone
             // would accept it.
             sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE entries (id INTEGER, name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return p;
         },
         "the file holds a table 'entries' of another layout"},
        {"empty name", [](SqliteStoreTest&) { return std::string(); }, "no file name was given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.prepare(*this);
        // Taken before Open to compare afterwards. A folder, a missing path or no name leaves it
        // empty, and the comparison is then skipped.
        std::string before = std::filesystem::is_regular_file(path) ? ReadFile(path) : std::string();
        std::string error;
        EXPECT_EQ(SqliteKeyValueStore::Open(path, &error), nullptr);
        // Finding the reason at position 0 means the message starts with it; more detail may
        // follow.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        if (!before.empty()) {
            EXPECT_TRUE(ReadFile(path) == before) << "a file we could not use was changed";
        }
    }

    // The game goes on with an in-memory store and says why.
    LogCapture log;
    // The warning is expected, so it is kept off the test output, while the capture above still
    // records it.
    Debug::SetEchoToStderr(false);
    // Uses the text file left in the folder by the first case, so that case has to run earlier in
    // this test.
    auto fallback = KeyValueStore::OpenOrFallback(PathOf("text.db"));
    Debug::SetEchoToStderr(true);
    EXPECT_EQ(fallback->Location(), "memory");
    EXPECT_TRUE(log.ContainsPart(LogKind::Warning, "the file is not a database"));
}

TEST_F(SqliteStoreTest, AFileInUseIsReportedLockedUntilReleased) {
    std::string path = PathOf("shared.db");
    auto owner = OpenOk(path);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(owner->SetString("k", "mine"));

    std::string error;
    EXPECT_EQ(SqliteKeyValueStore::Open(path, &error, 20), nullptr);
    EXPECT_EQ(error, "the file is locked by another process");

    // Any other client is kept out too, so nothing can write behind the store's back.
    sqlite3* db = nullptr;
    // Opening succeeds even while the file is locked, because SQLite does not touch the lock until
    // a statement needs the file. The refusal therefore shows in the exec below.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(db, "SELECT * FROM entries", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Destroying the store releases the lock, without which the next open would fail as above.
    owner.reset();
    auto next = OpenOk(path);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetString("k", ""), "mine");
}

TEST_F(SqliteStoreTest, ReadOnlyAndUnreadableFilesAreReported) {
    // File permissions do not bind the superuser (CI runs as root): the checks then run in a child
    // process that gives up root for an ordinary user, to whom the store's folder and file belong.
    std::string path = PathOf("perm.db");
    // Creates the database and closes it at once, so that the child meets a file limited by its
    // permissions and not by a lock.
    OpenOk(path).reset();
    // The body runs in a child process, so giving up root does not affect the tests that follow.
    // Its exit code tells which step failed: 3 for dropping root, 1 for the read-only file, 2 for
    // the unreadable one, and 0 when both were reported as expected.
    EXPECT_EXIT(
        {
            if (geteuid() == 0) {
                const uid_t nobody = 65534;
                // The order matters: changing the owner and the group needs root, so setuid comes
                // last. The || chain stops at the first call that fails.
                if (chown(_dir.c_str(), nobody, nobody) != 0 || chown(path.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 ||
                    setuid(nobody) != 0)
                    _exit(3);
            }
            std::filesystem::permissions(path, std::filesystem::perms::owner_read);
            std::string error;
            if (SqliteKeyValueStore::Open(path, &error) || error != "the file is read-only") {
                fprintf(stderr, "read-only file: %s\n", error.c_str());
                _exit(1);
            }
            std::filesystem::permissions(path, std::filesystem::perms::none);
            if (SqliteKeyValueStore::Open(path, &error) || error.rfind("the file cannot be opened", 0) != 0) {
                fprintf(stderr, "unreadable file: %s\n", error.c_str());
                _exit(2);
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SqliteStoreTest, AnEmptyFileIsAnEmptyStore) {
    std::string path = PathOf("empty.db");
    // SQLite takes a file of zero bytes for a new database, unlike the text file above, which is
    // refused.
    WriteFile(path, "");
    auto store = OpenOk(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(store->SetString("a", "b"));
}

TEST_F(SqliteStoreTest, TheRuntimeKeepsItsStoreInTheDataFolderAndClosesItOnQuit) {
    {
        auto options = Testing::HeadlessWorld::DefaultOptions();
        options.dataDir = _dir.string();
        // The runtime has to use a file in dataDir here, as a store in memory would leave nothing
        // to reopen.
        options.memoryStore = false;
        Testing::HeadlessWorld world(options);
        EXPECT_EQ(KeyValueStore::Current().Location(), PathOf("store.db"));
        EXPECT_TRUE(KeyValueStore::Current().SetString("GameSaveData", "{}"));
        world.Step();
    }
    auto store = OpenOk(PathOf("store.db"));  // closed on quit, so not locked any more
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("GameSaveData", ""), "{}");
}

TEST(KeyValueStoreNumbers, StoredNumbersReadWholeAndInvariant) {
    MemoryKeyValueStore store;
    // The text must be the short "0.1" and still read back as exactly the same float, hence the
    // plain equality below.
    store.SetFloat("volume", 0.1f);
    EXPECT_EQ(store.GetString("volume", ""), "0.1");
    EXPECT_EQ(store.GetFloat("volume"), 0.1f);
    struct Case {
        const char* text;
        float asFloat;
        int asInt;
    };
    // The whole text has to be a number, or the fallback of -1 passed to the getter comes back:
    // "12abc" does not give 12. Spaces around it are ignored, so " 7 " gives 7. A comma counts as
    // a decimal point, so "1,5" is 1.5 as a float but no valid int.
    for (const Case& c : {Case{"1,5", 1.5f, -1}, Case{"0.5x", -1, -1}, Case{"12abc", -1, -1}, Case{" 7 ", 7, 7}, Case{"", -1, -1}}) {
        store.SetString("n", c.text);
        EXPECT_EQ(store.GetFloat("n", -1), c.asFloat) << c.text;
        EXPECT_EQ(store.GetInt("n", -1), c.asInt) << c.text;
    }
}
