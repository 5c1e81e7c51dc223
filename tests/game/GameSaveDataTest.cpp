/*
 * Checks the saved progress from GameSaveData down to the key-value store: defaults, the stored
 * JSON, lenient reading, currencies, projectiles, level counting and the moments at which
 * GameDataManager saves. Tests change the object through its own methods and often read the raw
 * text under kKey to see what was really written. A HeadlessWorld is built before the instance or
 * the current store is fetched. Restart tests let one world end and then open the same DataDir
 * again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/publisher/QuilletAnalytics.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameDataManager.h"
#include "game/GameDataManagerEventsHandler.h"
#include "game/GameSaveData.h"
#include "game/KeyValueGameDataStorage.h"

using namespace Engine;
using namespace Glowshot;
using NimbusTools::GameDataManager;
using Level = GameSettings::Level;

namespace {
const char* kKey = "GameSaveData";

std::string Stored() { return KeyValueStore::Current().GetString(kKey, ""); }
// With nothing stored, Stored() gives an empty text and the parse throws, so call this only after
// something has been saved.
nlohmann::json StoredJson() { return nlohmann::json::parse(Stored()); }

// A data folder of its own, so a second world opens the same SQLite store: a restart.
struct DataDir {
    std::filesystem::path path;
    DataDir() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/glowshot-save-test-XXXXXX";
        path = mkdtemp(name);
    }
    // Declare a DataDir before the worlds that use it: locals are destroyed in reverse order, so
    // the folder then outlives the store opened in it.
    ~DataDir() { std::filesystem::remove_all(path); }
    RuntimeOptions Options() const {
        RuntimeOptions o = Testing::HeadlessWorld::DefaultOptions();
        o.dataDir = path.string();
        // A later world can find the earlier one's progress only in a store on disk.
        o.memoryStore = false;
        return o;
    }
};

struct CurrencyEvent {
    int slot, value, change;
    std::string placement;
    // The defaulted comparison covers all four members, so an event list matches only if slot, new
    // value, change, placement and order agree.
    bool operator==(const CurrencyEvent&) const = default;
};
}  // namespace

TEST(GameSaveData, FirstLaunchGivesDefaultsAndItsSaveClearsTheFlag) {
    DataDir dir;
    {
        // The inner scope destroys this world before the second one opens the same folder, as a
        // quit and a new start would.
        Testing::HeadlessWorld world(dir.Options());
        GameSaveData* save = GameSaveData::Instance();
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->LevelIndex(), 0);
        EXPECT_EQ(save->Level(), 1);
        EXPECT_EQ(save->GetMoney(), 0);
        EXPECT_EQ(save->GetStars(), 0);
        EXPECT_TRUE(save->Currencies().empty());
        EXPECT_TRUE(save->IsHapticEnabled());
        EXPECT_FALSE(save->MuteMusic());
        EXPECT_FALSE(save->MuteSfx());
        EXPECT_FALSE(save->IsRateAppShown());
        EXPECT_TRUE(save->IsFirstLaunch());
        // Creating the defaults writes nothing; the key appears with the explicit save below.
        EXPECT_FALSE(KeyValueStore::Current().HasKey(kKey));
        save->Save();
        // The text gets false while the object in memory keeps true, so the flag holds for the
        // rest of this session and is gone in the next.
        EXPECT_EQ(StoredJson()["_isFirstLaunch"], false);
        EXPECT_TRUE(save->IsFirstLaunch());  // still the first run
        EXPECT_EQ(save, NimbusTools::NimbusGameSaveData<GameSaveData>::Instance());
    }
    Testing::HeadlessWorld world(dir.Options());
    EXPECT_FALSE(GameSaveData::Instance()->IsFirstLaunch());
    EXPECT_EQ(world.Log().Count(LogKind::Exception), 0u);
}

TEST(GameSaveData, StoredFormIsCompactJsonWithTheDocumentedMembers) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    save->SetLevelIndex(4);
    save->SetSpeedBoost(2);
    save->MakeAvailableProjectile(ProjectileType::Watermelon);
    save->UnlockProjectile(ProjectileType::Watermelon, "result", 2);
    save->SetCurrentProjectile(ProjectileType::Watermelon);
    save->SetMuteSfx(true);
    // A change of stars saves at once, and it writes the whole object, so this last call also
    // brings the changes above into the store.
    save->IncStars(5, "result_stars");

    const std::string text = Stored();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    const nlohmann::json stored = nlohmann::json::parse(text);
    std::set<std::string> members;
    for (auto& [key, value] : stored.items()) members.insert(key);
    // The match is exact on purpose: unknown members are skipped on reading, so renaming one would
    // silently lose its value from saves already written.
    EXPECT_EQ(members, (std::set<std::string>{"IsRateAppShown", "_levelIndex", "_regularLevelIndex", "_levelCollectedStars", "_unlockProgress",
                                              "_currentUnlockNumber", "_availableProjectiles", "_speedBoost", "_powerBoost", "MuteMusic",
                                              "MuteSfx", "IsHapticEnabled", "_isFirstLaunch", "_currencies", "_unlockedProjectiles",
                                              "_currentProjectile"}));
    EXPECT_EQ(stored["_levelIndex"], 4);
    // Stars are slot 1, so slot 0, the money, is padded with 0 to give [0,5].
    EXPECT_EQ(stored["_currencies"], nlohmann::json::parse("[0,5]"));
    EXPECT_EQ(stored["_availableProjectiles"], nlohmann::json::parse("[8]"));
    // Types are stored as numbers under the number of their family. Unlocking 8 in family 0
    // creates the list with the family's default, 0, in front.
    EXPECT_EQ(stored["_unlockedProjectiles"], nlohmann::json::parse(R"({"0":[0,8]})"));
    EXPECT_EQ(stored["_currentProjectile"], nlohmann::json::parse(R"({"0":8})"));
    EXPECT_EQ(stored["MuteSfx"], true);
}

TEST(GameSaveData, ReadsTextsWithExtraOrMissingMembers) {
    Testing::HeadlessWorld world;
    KeyValueStore::Current().SetString(kKey, R"({"_levelIndex":3,"SomethingNew":{"a":[1,2]},"_currencies":[40,7],)"
                                             R"("_unlockedProjectiles":{"1":[3,4]},"_currentProjectile":{"1":4},"_isFirstLaunch":false})");
    GameSaveData* save = GameSaveData::Instance();
    EXPECT_EQ(save->LevelIndex(), 3);
    EXPECT_EQ(save->GetMoney(), 40);
    EXPECT_EQ(save->GetStars(), 7);
    EXPECT_TRUE(save->IsHapticEnabled());  // missing: the default
    EXPECT_EQ(save->SpeedBoost(), 0);
    EXPECT_FALSE(save->IsFirstLaunch());
    // The text lists type 4 under family 1, which must come back as Toaster in the Electric
    // family.
    EXPECT_TRUE(save->IsProjectileUnlocked(ProjectileType::Toaster));
    EXPECT_EQ(save->GetCurrentProjectile(ProjectileBaseType::Electric), ProjectileType::Toaster);
    EXPECT_EQ(world.Log().Count(LogKind::Exception), 0u);
}

TEST(GameSaveData, UnreadableTextGivesDefaultsAndIsKeptForSupport) {
    // The prefix is 5 characters long, so this nests 100,000 objects without closing them; the
    // reader has to refuse such depth like other bad text.
    std::string deep;
    while (deep.size() < 500'000) deep += R"({"a":)";
    // A text is refused as a whole. The cut-off object with _levelIndex 5 and the one followed by
    // more characters must both give level index 0, not 5, and one bad currency discards the good
    // one beside it.
    const std::string texts[] = {"not json at all", "null", "[1,2]", "42", R"({"_levelIndex":"seven"})", R"({"_currencies":[1,"x"]})",
                                 R"({"_levelIndex":1e12})", R"({"_levelIndex":5,)", "", R"({"_levelIndex":1.5e+9999})",
                                 std::string(R"({"_levelIndex":5})") + '\0' + "garbage", deep};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        // A new world for each text makes Instance() load again; within one world it would hand
        // back the object it already has.
        Testing::HeadlessWorld world;
        KeyValueStore::Current().SetString(kKey, text);
        GameSaveData* save = GameSaveData::Instance();
        EXPECT_EQ(save->LevelIndex(), 0);
        EXPECT_TRUE(save->Currencies().empty());
        EXPECT_TRUE(save->IsFirstLaunch());
        EXPECT_EQ(world.Log().Count(LogKind::Exception), 1u);
        const std::string backupKey = NimbusTools::KeyValueGameDataStorage::UnreadableKey(kKey);
        EXPECT_EQ(backupKey, "GameSaveData.unreadable");
        EXPECT_EQ(KeyValueStore::Current().GetString(backupKey, "<none>"), text);

        // This save replaces the refused text under the main key with valid JSON, while the backup
        // must stay as it was.
        save->IncMoney(10, "test");
        EXPECT_EQ(StoredJson()["_currencies"], nlohmann::json::parse("[10]"));
        EXPECT_EQ(KeyValueStore::Current().GetString(backupKey, "<none>"), text);
    }
}

TEST(GameSaveData, CurrencySlotsPadAndRaiseTheirEvent) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    std::vector<CurrencyEvent> events;
    save->CurrencyChanged.Subscribe([&](int slot, int value, int change, const std::string& placement) {
        events.push_back({slot, value, change, placement});
    });

    EXPECT_TRUE(save->SetCurrency(3, 7, "pad"));
    // Writing slot 3 of an empty list pads slots 0 to 2 with 0; the padding raises no events of
    // its own.
    EXPECT_EQ(save->Currencies(), (std::vector<int>{0, 0, 0, 7}));
    EXPECT_TRUE(save->SetCurrency(1, 5, "first"));
    // Setting an equal value still succeeds and raises an event with change 0, so a subscriber has
    // to cope with a change of zero.
    EXPECT_TRUE(save->SetCurrency(1, 5, "same"));
    EXPECT_FALSE(save->SetCurrency(-1, 5, "negative"));
    // Both refused slots return false, raise nothing and leave the list at 4 entries; the far one
    // is also logged as an error.
    EXPECT_FALSE(save->SetCurrency(1'000'000, 5, "wild"));
    EXPECT_EQ(events, (std::vector<CurrencyEvent>{{3, 7, 7, "pad"}, {1, 5, 5, "first"}, {1, 5, 0, "same"}}));
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Error, "Currency slot 1000000"));
    EXPECT_EQ(save->Currencies().size(), 4u);

    save->SetCurrency(0, 1, "");
    save->SetCurrency(1, 2, "");
    EXPECT_EQ(save->GetCurrency(-1), 0);
    EXPECT_EQ(save->GetCurrency(9), 0);
    // The answer is the new balance and not the change: 2 + 3 = 5.
    EXPECT_EQ(save->ChangeCurrency(1, 3, "x"), 5);
    // 5 plus the largest int does not fit, so the balance stops at the largest int instead of
    // wrapping round to a negative one.
    EXPECT_EQ(save->ChangeCurrency(1, std::numeric_limits<int>::max(), "overflow"), std::numeric_limits<int>::max());
    // The static access reaches the same object, whose slot 0 was set to 1 above.
    EXPECT_EQ(NimbusTools::NimbusSaveData::GetCurrency(0), 1);
}

TEST(GameSaveData, SlotCapRefusesGrowthNeverALoadedSlot) {
    Testing::HeadlessWorld world;
    std::string slots;
    // Slot i starts with the value i, so the expected numbers can be worked out from the slot:
    // adding 5 to slot 79 gives 84.
    for (int i = 0; i < 80; ++i) slots += (i ? "," : "") + std::to_string(i);
    KeyValueStore::Current().SetString(kKey, R"({"_currencies":[)" + slots + "]}");
    GameSaveData* save = GameSaveData::Instance();
    ASSERT_EQ(save->Currencies().size(), 80u);
    std::vector<CurrencyEvent> events;
    save->CurrencyChanged.Subscribe([&](int slot, int value, int change, const std::string& placement) {
        events.push_back({slot, value, change, placement});
    });

    // Slots the save already holds are the player's: they stay usable past the cap.
    EXPECT_TRUE(save->SetCurrency(70, 1, "loaded"));
    EXPECT_EQ(save->GetCurrency(70), 1);
    EXPECT_EQ(save->ChangeCurrency(79, 5, "loaded"), 84);
    EXPECT_EQ(save->GetCurrency(79), 84);
    // Growing the list further is refused, and both calls say so the same way: nothing changes,
    // nothing is raised, and the balance answered is the one GetCurrency gives.
    EXPECT_FALSE(save->SetCurrency(80, 1, "grow"));
    EXPECT_EQ(save->ChangeCurrency(90, 5, "grow"), save->GetCurrency(90));
    EXPECT_EQ(save->GetCurrency(90), 0);
    EXPECT_EQ(save->Currencies().size(), 80u);
    // The change is the new value minus the old one, 1 - 70 = -69 and 84 - 79 = 5. The refused
    // calls left no event.
    EXPECT_EQ(events, (std::vector<CurrencyEvent>{{70, 1, -69, "loaded"}, {79, 84, 5, "loaded"}}));
}

TEST(GameSaveData, MoneyAndStarsChangesSaveAtOnce) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    std::vector<CurrencyEvent> events;
    save->CurrencyChanged.Subscribe([&](int slot, int value, int change, const std::string& placement) {
        events.push_back({slot, value, change, placement});
    });
    struct Step {
        std::function<void()> change;
        int money, stars;
    };
    // The steps build on one another, and each row holds the totals after its change. Spending 20
    // of 12 stars gives -8: a balance is not held at zero.
    for (const Step& step : {Step{[&] { save->IncMoney(100, "result"); }, 100, 0}, Step{[&] { save->IncStars(12, "CollectInGame"); }, 100, 12},
                             Step{[&] { save->DecMoney(30, "shop"); }, 70, 12}, Step{[&] { save->DecStars(20, "shop"); }, 70, -8},
                             Step{[&] { save->SetStars(3, "debug"); }, 70, 3}, Step{[&] { save->SetMoney(0, "debug"); }, 0, 3}}) {
        step.change();
        EXPECT_EQ(save->GetMoney(), step.money);
        EXPECT_EQ(save->GetStars(), step.stars);
        const nlohmann::json stored = StoredJson()["_currencies"];
        EXPECT_EQ(stored[0], step.money);
        // The stored list is only as long as the slots used so far. After the first step it is
        // [100], so a missing second entry counts as 0 stars.
        EXPECT_EQ(stored.size() > 1 ? stored[1].get<int>() : 0, step.stars);
    }
    EXPECT_EQ(events.front(), (CurrencyEvent{0, 100, 100, "result"}));
    EXPECT_EQ(events[3], (CurrencyEvent{1, -8, -20, "shop"}));
}

TEST(GameSaveData, OwnedProjectilesStartWithEachFamilysDefault) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    GameSettings* settings = GameSettings::Instance();
    for (const auto& entry : settings->GetProjectilesforUnlock()) {
        const bool isDefault = settings->GetDefaultProjectileType(entry.BaseType()) == entry.Type();
        EXPECT_EQ(save->IsProjectileUnlocked(entry.Type()), isDefault) << Enums::ToString(entry.Type());
    }
    EXPECT_FALSE(save->IsProjectileUnlocked(ProjectileType::None));
    // With the switch on, RaccoonPink counts as owned without an unlock call. It is turned off
    // again so the rest runs under ordinary ownership.
    settings->SetUnlockAllProducts(true);
    EXPECT_TRUE(save->IsProjectileUnlocked(ProjectileType::RaccoonPink));
    settings->SetUnlockAllProducts(false);

    EXPECT_EQ(save->GetCurrentProjectile(ProjectileBaseType::Pyro), ProjectileType::Gasoline);
    // Asking for the current projectile is not a pure read: Pyro, family 2, had no selection, so
    // the call above stored the default, type 5, as one.
    const nlohmann::json before = nlohmann::json::parse(NimbusTools::KeyValueGameDataStorage::ToText(*save));
    EXPECT_EQ(before["_currentProjectile"]["2"], 5);  // the default became the selection
    // Selecting does not ask for ownership: Cake has not been unlocked here and still becomes the
    // Pyro selection.
    save->SetCurrentProjectile(ProjectileType::Cake);
    EXPECT_EQ(save->GetCurrentProjectile(ProjectileBaseType::Pyro), ProjectileType::Cake);
    EXPECT_EQ(save->GetCurrentProjectile(ProjectileBaseType::None), ProjectileType::None);

    EXPECT_FALSE(save->IsProjectileAvailable(ProjectileType::Cake));
    save->MakeAvailableProjectile(ProjectileType::Cake);
    save->MakeAvailableProjectile(ProjectileType::Cake);
    // Making the same type available twice leaves a single entry.
    EXPECT_EQ(save->AvailableProjectiles(), std::vector<ProjectileType>{ProjectileType::Cake});
}

TEST(GameSaveData, UnlockingReportsTheItemOnce) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    // Only the Strike list exists yet: the second owned projectile makes the count 2.
    save->UnlockProjectile(ProjectileType::Watermelon, "result", 2);
    save->UnlockProjectile(ProjectileType::Watermelon, "result", 2);
    save->UnlockProjectile(ProjectileType::Glow, "main_menu", 2);  // the default is owned already
    save->UnlockProjectile(ProjectileType::Toaster, "main_menu", 3);  // creates Electric: Hairdryer + Toaster
    save->UnlockProjectile(ProjectileType::None, "main_menu", 2);
    const auto items = QuilletAnalytics::CustomEventsNamed("item");
    // Five calls give two events: the repeated Watermelon, the Glow already owned and None report
    // nothing.
    ASSERT_EQ(items.size(), 2u);
    // The values are the number of projectiles owned over all families, the number passed in, the
    // type and the placement. Toaster brings Hairdryer with it, so that count goes from 2 to 4.
    EXPECT_EQ(items[0].Line().find(R"("values":[2,2,"Watermelon","result"])") != std::string::npos, true) << items[0].Line();
    EXPECT_EQ(items[1].Line().find(R"("values":[4,3,"Toaster","main_menu"])") != std::string::npos, true) << items[1].Line();
    EXPECT_EQ(save->AllUnlockedProjectiles().size(), 4u);
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "Cannot unlock None"));
}

TEST(GameSaveData, RegularLevelCountsOverTheWrappingCatalogue) {
    Testing::HeadlessWorld world;
    GameSettings* settings = GameSettings::Instance();
    Level regular(ProjectileBaseType::Strike, {"t"}, "s", GameplayLocationType::Gameplay);
    Level premium = regular;
    premium.SetIsPremium(true);
    settings->Levels() = {regular, premium, regular};
    GameSaveData* save = GameSaveData::Instance();
    struct Case {
        int levelIndex, regularLevel;
    };
    // Positions 0..4 are regular, premium, regular, regular (wrapped), premium: three regular ones.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{5, 4}, Case{299, 200}, Case{-3, 0}}) {
        // The count covers positions 0 up to and including the index. For 299 that is 300
        // positions, or 100 rounds of the three levels with two regular ones each, hence 200; a
        // negative index covers none.
        save->SetLevelIndex(c.levelIndex);
        EXPECT_EQ(save->RegularLevel(), c.regularLevel) << c.levelIndex;
    }

    save->SetLevelIndex(0);
    save->IncrementLevelIndex();
    // Leaving level 0, a regular one, raises the regular index to 1; the next step leaves a
    // premium level and moves the level index alone.
    EXPECT_EQ(save->RegularLevelIndex(), 1);
    save->IncrementLevelIndex();  // leaves the premium level
    EXPECT_EQ(save->LevelIndex(), 2);
    EXPECT_EQ(save->RegularLevelIndex(), 1);
    EXPECT_FALSE(KeyValueStore::Current().HasKey(kKey));  // nothing saved by level steps
}

TEST(GameSaveData, ProgressSurvivesARestartWithOwnedProjectiles) {
    DataDir dir;
    {
        Testing::HeadlessWorld world(dir.Options());
        GameSaveData* save = GameSaveData::Instance();
        save->UnlockProjectile(ProjectileType::Toaster, "result", 2);
        save->SetCurrentProjectile(ProjectileType::Toaster);
        save->SetLevelIndex(6);
        save->SetPowerBoost(3);
        save->SetIsRateAppShown(true);
        save->SetMuteMusic(true);
        // Not saved by any of these: quitting saves them.
    }
    // The first world and its instance are gone, so the values checked below can only have come
    // from the store.
    Testing::HeadlessWorld world(dir.Options());
    GameSaveData* save = GameSaveData::Instance();
    EXPECT_TRUE(save->IsProjectileUnlocked(ProjectileType::Toaster));
    EXPECT_EQ(save->GetCurrentProjectile(ProjectileBaseType::Electric), ProjectileType::Toaster);
    EXPECT_EQ(save->LevelIndex(), 6);
    EXPECT_EQ(save->PowerBoost(), 3);
    EXPECT_TRUE(save->IsRateAppShown());
    EXPECT_TRUE(save->MuteMusic());
}

TEST(GameDataManager, SavesEverythingWhenTheApplicationGoesToTheBackground) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    world.Step();
    save->SetLevelIndex(9);
    // Level changes stay in memory; the missing key shows that the pause below is what writes
    // them.
    EXPECT_FALSE(KeyValueStore::Current().HasKey(kKey));
    Application::SetPaused(true);
    EXPECT_EQ(StoredJson()["_levelIndex"], 9);
    ASSERT_NE(GameDataManager::Instance().EventsHandler(), nullptr);
    EXPECT_EQ(GameDataManager::Instance().EventsHandler()->GetGameObject()->Name(), "GameDataManagerEventsHandler");
    Application::SetPaused(false);

    // Quitting in a later frame while still paused raises the closing notice, which saves too.
    save->SetLevelIndex(10);
    Application::SetPaused(true);
    save->SetLevelIndex(11);
    // The step puts the quit in a later frame than the pause, which the closing notice depends on.
    world.Step();
    int closing = 0;
    GameDataManager::Instance().EventsHandler()->ApplicationClosing.Subscribe([&] { ++closing; });
    world.Quit();
    EXPECT_EQ(closing, 1);
}

TEST(GameDataManager, ClosingSavesWhenNoPauseSavedInTheSameFrame) {
    DataDir dir;
    {
        Testing::HeadlessWorld world(dir.Options());
        GameSaveData::Instance()->SetLevelIndex(12);
        Application::SetPaused(true);  // an earlier background save ...
        // The step parts the save made on pausing, with 12, from the quit, so 13 can reach the
        // store only through the save made on closing.
        world.Step();
        GameSaveData::Instance()->SetLevelIndex(13);  // ... then more progress before the quit
    }
    std::string error;
    // The world has ended, so the test opens the database file directly and sees what was left on
    // disk without the game loading it.
    auto store = SqliteKeyValueStore::Open((dir.path / "store.db").string(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(nlohmann::json::parse(store->GetString(kKey, "{}"))["_levelIndex"], 13);
}

namespace {
// Stands in for a storage that holds nothing and cannot write: Load answers false, so the object
// keeps its defaults, and Save throws.
class RefusingStorage final : public NimbusTools::IGameDataStorage {
public:
    bool Load(const std::string&, NimbusTools::IGameData&) override { return false; }
    void Save(const std::string& identifier, NimbusTools::IGameData&) override {
        throw InvalidOperationException("disk full while writing " + identifier);
    }
};
}  // namespace

TEST(GameDataManager, FailedSaveIsLoggedAndLeavesTheObjectAlone) {
    Testing::HeadlessWorld world;
    // The storage is replaced before the first Instance() call, so that loading goes through it
    // too.
    GameDataManager::Instance().SetStorage(std::make_unique<RefusingStorage>());
    GameSaveData* save = GameSaveData::Instance();
    save->IncMoney(50, "test");
    EXPECT_EQ(save->GetMoney(), 50);
    EXPECT_TRUE(world.Log().Contains(LogKind::Exception, "disk full while writing GameSaveData"));
    // The exception stays inside the manager: IncMoney returned normally, the failure went to the
    // log, and a direct Save answers false. An identifier with no object behind it gives false as
    // well.
    EXPECT_FALSE(GameDataManager::Instance().Save("GameSaveData"));
    EXPECT_FALSE(GameDataManager::Instance().Save("Nothing"));
}

TEST(GameDataManager, OneObjectPerIdentifierAndTypedAccess) {
    Testing::HeadlessWorld world;
    GameDataManager& manager = GameDataManager::Instance();
    EXPECT_EQ(GameDataManager::GetIdentifierFromType<GameSaveData>(), "GameSaveData");
    GameSaveData* save = GameSaveData::Instance();
    // A blank identifier falls back to the name of the type, so this finds the object already
    // loaded instead of making a second one.
    EXPECT_EQ(manager.Load<GameSaveData>("  "), save);
    EXPECT_EQ(manager.GetData<GameSaveData>("GameSaveData"), save);
    EXPECT_EQ(manager.GetData("missing"), nullptr);
    EXPECT_EQ(manager.GetData<GameSaveData>("missing"), nullptr);

    // A data type with empty hooks, needed only to put an object of another type behind an
    // identifier.
    struct Other : NimbusTools::IGameData {
        void Fields(FieldVisitor&) override {}
        void OnAfterLoad() override {}
        void OnBeforeSave() override {}
        void OnApplicationClose() override {}
    };
    manager.Load<Other>("Other");
    // An unknown identifier gives null, but a known one asked for as the wrong type throws, from
    // GetData and Load alike.
    EXPECT_THROW(manager.GetData<GameSaveData>("Other"), InvalidCastException);
    EXPECT_THROW(manager.Load<GameSaveData>("Other"), InvalidCastException);

    try {
        // A try block instead of EXPECT_THROW lets the test compare the message too; FAIL ends the
        // test if nothing is thrown.
        NimbusTools::NimbusGameSaveData<>::SetInstance(save, "again");
        FAIL() << "a second instance was accepted";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The singleton instance already exists and cannot be replaced.");
    }
    // The refused call must not have given the object the identifier "again".
    EXPECT_EQ(save->Identifier(), "GameSaveData");
}

namespace {
struct Preferences : NimbusTools::GameDataSingleton<Preferences> {
    int volume = 5;
    // The same visit serves loading and saving, so a member left out here would be neither read
    // nor written.
    void Fields(FieldVisitor& v) override { v("volume", volume); }
};
}  // namespace
// The registered name is the one the test below expects as the store key.
ENGINE_TYPE_NAME(Preferences)

TEST(GameDataSingleton, OtherPersistedObjectsLiveUnderTheirTypeName) {
    Testing::HeadlessWorld world;
    // No save data object has been made in this world yet, and these static calls answer null or
    // false instead of creating one.
    EXPECT_EQ(NimbusTools::NimbusSaveData::Instance(), nullptr);
    EXPECT_EQ(NimbusTools::NimbusSaveData::CurrencyChanged(), nullptr);
    EXPECT_FALSE(NimbusTools::NimbusSaveData::SetCurrency(0, 1, ""));

    // The text has to be stored before the first Instance() call, which loads it; later calls
    // return the same object.
    KeyValueStore::Current().SetString("Preferences", R"({"volume":8})");
    Preferences* prefs = Preferences::Instance();
    EXPECT_EQ(prefs->volume, 8);
    EXPECT_EQ(Preferences::Instance(), prefs);
    // Assigning the field changes memory alone; the store gets the 2 with the Save call.
    prefs->volume = 2;
    prefs->Save();
    EXPECT_EQ(KeyValueStore::Current().GetString("Preferences", ""), R"({"volume":2})");
}
