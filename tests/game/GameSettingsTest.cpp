/*
 * Checks the settings object in two ways: the values the shipped asset holds, and the lookup rules
 * over catalogues and tables the tests build themselves. Tests that need the shared instance first
 * create a HeadlessWorld and then fetch the instance, mostly through Settings(); those on a
 * standalone Level or boost table run without a world. SettingsWithLevels() swaps the catalogue
 * inside that shared instance, so a change made by one test lasts until another world is built.
 * Many tests run a table of Case rows and stream the input or name into the failure message, which
 * tells the rows apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/Exceptions.h"
#include "engine/json/JsonSerializer.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"
#include "game/GameSaveData.h"
#include "game/GameSettings.h"

using namespace Engine;
using namespace Glowshot;
using Level = GameSettings::Level;

namespace {
// Turns a missing instance into an exception, which gtest reports as a failure of the running
// test; dereferencing null could end the whole test program. Create the world before calling it,
// as the tests here do.
GameSettings& Settings() {
    GameSettings* settings = GameSettings::Instance();
    if (!settings) throw std::runtime_error("no GameSettings instance");
    return *settings;
}

// The tag, spawn point and location are fixed, so levels made here differ by family alone.
Level Regular(ProjectileBaseType family) { return Level(family, {"t"}, "spawn", GameplayLocationType::Gameplay); }
// With the default None the level is premium but names no projectile of its own, which is enough
// for tests that just count or skip premium levels.
Level Premium(ProjectileBaseType family, ProjectileType premiumType = ProjectileType::None) {
    Level level = Regular(family);
    level.SetIsPremium(true);
    level.SetPremiumProjectileType(premiumType);
    return level;
}

// The shipped settings with their catalogue replaced (the instance is rebuilt by the next world).
GameSettings& SettingsWithLevels(std::vector<Level> levels) {
    // A reference to the shared instance comes back, not a copy. A test can keep it and call this
    // function again to swap the catalogue under it, as the wrap-around test does.
    GameSettings& s = Settings();
    s.Levels() = std::move(levels);
    return s;
}

// Walks the enum itself, so the expected counts built from it grow with the enum. A value added
// there without matching settings then fails the tests that use this. Callers exclude None and
// Count, which stand for no real entry.
template <class E>
std::vector<E> ValuesBut(std::initializer_list<E> excluded) {
    std::vector<E> out;
    for (E e : Enums::Values<E>())
        if (std::find(excluded.begin(), excluded.end(), e) == excluded.end()) out.push_back(e);
    return out;
}
}  // namespace

TEST(ShippedGameSettings, CatalogueCoversEveryLocationAndFamily) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    // Rules out the fallback settings, which start with an empty catalogue and would make the
    // counts below meaningless.
    EXPECT_FALSE(world.Log().ContainsPart(LogKind::Warning, "code defaults"));
    // The 20 levels are the 17 regular and 3 premium ones counted further down, so adding a level
    // means changing two of these numbers.
    EXPECT_EQ(s.Levels().size(), 20u);

    // The sets drop duplicates, so their sizes give the number of distinct locations and families
    // in the catalogue.
    std::set<GameplayLocationType> locations;
    std::set<ProjectileBaseType> families;
    int premium = 0;
    for (const Level& level : s.Levels()) {
        SCOPED_TRACE(level.LocationScene() + " " + level.TargetText());
        locations.insert(level.Location());
        families.insert(level.GetProjectileBaseType());
        EXPECT_TRUE(GameSettings::IsLocationScene(level.LocationScene()));
        EXPECT_FALSE(level.GetTargets().empty());
        EXPECT_FALSE(level.Spawnpoint().empty());
        // None is the answer for a family without an entry in the unlock list, so this catches a
        // level whose family has nothing to play with.
        EXPECT_NE(s.GetDefaultProjectileType(level.GetProjectileBaseType()), ProjectileType::None);
        if (level.IsPremium()) {
            ++premium;
            // The premium projectile must belong to the level's own family. A premium level that
            // names no type fails here too, because the base type of None is None.
            EXPECT_EQ(s.GetProjectileBaseType(level.PremiumProjectileType()), level.GetProjectileBaseType());
        }
        // Generated levels can be made for every place and family the catalogue plays.
        EXPECT_EQ(s.GetRandomLevel(level.Location(), level.GetProjectileBaseType(), 3).GetTargets().size(), 1u);
    }
    EXPECT_EQ(locations.size(), ValuesBut({GameplayLocationType::None}).size());
    EXPECT_EQ(families.size(), 5u);
    EXPECT_EQ(premium, 3);
    EXPECT_EQ(s.RegularLevels().size(), 17u);
    // GetLevel counts from zero, and the tag text joins the tags with a comma and no blank.
    EXPECT_EQ(s.GetLevel(0).TargetText(), "r1,dummy");
    EXPECT_EQ(s.GetLevel(0).GetStars(), (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
    EXPECT_TRUE(s.GetLevel(0).IsAutoFinishEnabled());
    EXPECT_EQ(s.GetLevel(0).AutoFinishRadius(), 6.0f);
    EXPECT_TRUE(s.GetLevel(9).GetStars().empty());  // the car level lays a navigation trail
    // The argument is a level number counted from one. Forty is more than twice the 17 regular
    // levels, so the map has to pass the end of the catalogue repeatedly without throwing.
    for (int r = 1; r <= 40; ++r) EXPECT_NO_THROW(s.GetLevelsMapData(r));
}

// Pins the shipped unlock order, prices and words, so a deliberate change of balance in the asset
// has to be made here as well.
TEST(ShippedGameSettings, UnlockListEconomyAndWords) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    const auto& unlock = s.GetProjectilesforUnlock();
    std::set<ProjectileType> listed;
    for (const auto& entry : unlock) {
        // insert() reports false for a type already in the set, which makes a duplicate entry
        // fail. Together with the size check after the loop, this shows that the types other than
        // None are listed exactly once.
        EXPECT_TRUE(listed.insert(entry.Type()).second) << Enums::ToString(entry.Type());
        const bool heldMove = entry.BaseType() == ProjectileBaseType::Car || entry.BaseType() == ProjectileBaseType::Animal;
        EXPECT_EQ(entry.MoveOnHold(), heldMove) << Enums::ToString(entry.Type());
    }
    EXPECT_EQ(listed.size(), ValuesBut({ProjectileType::None}).size());
    const std::map<ProjectileBaseType, ProjectileType> defaults = {{ProjectileBaseType::Strike, ProjectileType::Glow},
                                                                  {ProjectileBaseType::Electric, ProjectileType::Hairdryer},
                                                                  {ProjectileBaseType::Pyro, ProjectileType::Gasoline},
                                                                  {ProjectileBaseType::Car, ProjectileType::Car},
                                                                  {ProjectileBaseType::Animal, ProjectileType::Raccoon}};
    for (auto [family, type] : defaults) EXPECT_EQ(s.GetDefaultProjectileType(family), type);
    // Comparing vectors checks the order as well as the content, with the family's default type
    // first.
    EXPECT_EQ(s.GettProjectileSkinsByType(ProjectileBaseType::Strike),
              (std::vector<ProjectileType>{ProjectileType::Glow, ProjectileType::Watermelon, ProjectileType::WaterBasket}));
    EXPECT_EQ(s.GetLastUnlockableProjectile(), ProjectileType::RaccoonPink);
    EXPECT_EQ(s.StartProjectile(), ProjectileType::Glow);

    for (ProjectileType type : ValuesBut({ProjectileType::None})) {
        const auto* visual = s.GetPerfectConfig(type);
        // ASSERT leaves the test at a missing entry, so the lines below never dereference null.
        ASSERT_NE(visual, nullptr) << Enums::ToString(type);
        EXPECT_NE(visual->Icon(), nullptr);
        EXPECT_FALSE(visual->Name().empty());
    }
    EXPECT_EQ(s.GetPerfectConfig(ProjectileType::Glow)->Name(), "Glow Orb");
    for (GameplayLocationType location : ValuesBut({GameplayLocationType::None})) EXPECT_NE(s.GetLocationIcon(location), nullptr);
    for (ProjectileBaseType family : ValuesBut({ProjectileBaseType::Count, ProjectileBaseType::None})) {
        const auto* visual = s.GetLevelMapVisual(family);
        ASSERT_NE(visual, nullptr);
        EXPECT_NE(visual->Icon(), nullptr);
    }
    // Colour channels run from 0 to 1: the hex byte 0x3D is 61, and 61 / 255 is about 0.239. The
    // tolerance absorbs rounding.
    EXPECT_NEAR(s.GetLevelMapVisual(ProjectileBaseType::Strike)->BackColor().r, 0x3D / 255.0f, 1e-3f);
    for (TargetType target : ValuesBut({TargetType::Count, TargetType::None})) {
        const auto* words = s.GetPerfectConfig(target);
        ASSERT_NE(words, nullptr) << Enums::ToString(target);
        EXPECT_EQ(words->Perfects().size(), 3u);
    }

    const auto* economy = s.EconomySettings();
    ASSERT_NE(economy, nullptr);
    EXPECT_EQ(economy->ResultBaseEarnedStars(), 10);
    EXPECT_EQ(economy->ResultRewardStars(), 15);
    // These are the first step and one far along; clamping to the end of the list is tested on a
    // short list in UnlockStepForClampsToTheList.
    EXPECT_EQ(economy->UnlockStepFor(0), 50);
    EXPECT_EQ(economy->UnlockStepFor(100), 15);
    EXPECT_EQ(s.CoinDistance(), 4.0f);
    EXPECT_EQ(s.RateAppLevel(), 3);
    EXPECT_EQ(s.GlowSpeed(), 10.0f);

    // Step 3, then every fourth step past the table, is paid by an ad.
    for (int step : {3, 7, 11}) {
        EXPECT_EQ(s.GetSpeedBoostCurrency(step), CurrencyType::Ads) << step;
        EXPECT_EQ(s.GetPowerBoostCurrency(step), CurrencyType::Ads) << step;
    }
    EXPECT_EQ(s.GetSpeedBoostCurrency(6), CurrencyType::Stars);
    // A decimal such as 2.7 has no exact float form, hence the comparison that tolerates the last
    // few bits.
    EXPECT_FLOAT_EQ(s.GetSpeedBoostValue(6), 2.7f);
    EXPECT_EQ(s.GetPowerBoostPrice(7), 180);
}

TEST(GameSettings, LevelLookupsWrapAroundTheCatalogue) {
    Testing::HeadlessWorld world;
    std::vector<Level> ten;
    // The tag carries the level's index, so TargetText() tells which level a lookup returned.
    for (int i = 0; i < 10; ++i) ten.push_back(Level(ProjectileBaseType::Strike, {"t" + std::to_string(i)}, "s", GameplayLocationType::Gameplay));
    GameSettings& s = SettingsWithLevels(ten);
    struct Case {
        int index;
        std::string target;
    };
    // Indices wrap around ten levels: 10 gives 0 and 23 gives 3. A negative index counts back from
    // the end, so -1 gives 9, whereas a bare C++ remainder would stay at -1.
    for (const Case& c : {Case{10, "t0"}, Case{23, "t3"}, Case{0, "t0"}, Case{9, "t9"}, Case{-1, "t9"}}) {
        EXPECT_EQ(s.GetLevel(c.index).TargetText(), c.target) << c.index;
    }

    // The premium level in the middle drops out, leaving Strike at 0 and Car at 1. Index 3 is then
    // 3 mod 2 = 1, the Car, and index 4 wraps to 0, the Strike.
    SettingsWithLevels({Regular(ProjectileBaseType::Strike), Premium(ProjectileBaseType::Pyro), Regular(ProjectileBaseType::Car)});
    EXPECT_EQ(s.RegularLevels().size(), 2u);
    EXPECT_EQ(s.GetRegularLevel(3).GetProjectileBaseType(), ProjectileBaseType::Car);
    EXPECT_EQ(s.GetRegularLevel(4).GetProjectileBaseType(), ProjectileBaseType::Strike);

    SettingsWithLevels({Premium(ProjectileBaseType::Pyro)});
    // With premium levels alone there is no regular level to wrap onto, so the lookup throws. The
    // same holds below for an empty catalogue.
    EXPECT_THROW(s.GetRegularLevel(0), InvalidOperationException);
    SettingsWithLevels({});
    EXPECT_THROW(s.GetLevel(0), InvalidOperationException);
}

// Commas, blanks, tabs and line breaks all separate tags, and runs of them yield no empty tag.
// Order and repeats are kept, so "waiter waiter mayor" stays three tags.
TEST(GameSettings, TagTextsSplitAtCommasAndBlanks) {
    struct Case {
        std::string text;
        std::vector<std::string> tags;
    };
    for (const Case& c : {Case{"guard, bust,,obelisk", {"guard", "bust", "obelisk"}}, Case{"", {}}, Case{" , ,", {}},
                          Case{"waiter waiter mayor", {"waiter", "waiter", "mayor"}}, Case{"a\tb\nc", {"a", "b", "c"}},
                          Case{"  lone  ", {"lone"}}}) {
        Level level;
        level.SetTargetText(c.text);
        EXPECT_EQ(level.GetTargets(), c.tags) << c.text;
    }
    Level level(ProjectileBaseType::Pyro, {"bbq", "fireworks"}, "road", GameplayLocationType::Level_Explosion1);
    EXPECT_EQ(level.TargetText(), "bbq,fireworks");
    // The scene name is the spelling of the enum value, so renaming a location value also changes
    // which scene it refers to.
    EXPECT_EQ(level.LocationScene(), "Level_Explosion1");
    level.SetStars({"A1", "A2"});
    EXPECT_EQ(level.GetStars(), (std::vector<std::string>{"A1", "A2"}));
}

// The order of choice is the premium type on a premium level, then the level's fixed type, then
// the player's selection for the family. None at one stage passes the choice to the next.
TEST(GameSettings, LevelProjectileResolution) {
    Testing::HeadlessWorld world;
    GameSaveData* save = GameSaveData::Instance();
    struct Case {
        const char* name;
        bool premium;
        ProjectileType premiumType, fixedType, expected;
    };
    for (const Case& c : {Case{"premium without its type plays the fixed one", true, ProjectileType::None, ProjectileType::Toaster, ProjectileType::Toaster},
                          Case{"premium type wins", true, ProjectileType::Flatiron, ProjectileType::Toaster, ProjectileType::Flatiron},
                          Case{"a regular level ignores the premium type", false, ProjectileType::Flatiron, ProjectileType::None, ProjectileType::Hairdryer},
                          Case{"nothing fixed: the player's selection", false, ProjectileType::None, ProjectileType::None, ProjectileType::Hairdryer}}) {
        Level level = Regular(ProjectileBaseType::Electric);
        level.SetIsPremium(c.premium);
        level.SetPremiumProjectileType(c.premiumType);
        level.SetProjectileType(c.fixedType);
        EXPECT_EQ(level.GetProjectileType(), c.expected) << c.name;
    }
    // Toaster belongs to the Electric family, so once selected it replaces Hairdryer, the family's
    // default that the rows above expect from a fresh save.
    save->SetCurrentProjectile(ProjectileType::Toaster);
    EXPECT_EQ(Regular(ProjectileBaseType::Electric).GetProjectileType(), ProjectileType::Toaster);
}

TEST(GameSettings, BoostTablesGrowPastTheirEnd) {
    GameSettings::BoostContainer table;
    // A row holds value, currency and price, and its position is the step.
    table.Values() = {{0, CurrencyType::Stars, 10}, {1, CurrencyType::Bucks, 20}, {2, CurrencyType::Stars, 30}};
    // Past the last row, each further step adds 1 to the value and 5 to the price.
    table.SetIncrements(1, 5);
    struct Case {
        int step;
        float value;
        int price;
        CurrencyType currency;
    };
    // The last row is step 2 with value 2 and price 30. Step 4 lies two past it: 2 + 2 * 1 = 4 and
    // 30 + 2 * 5 = 40. Step 7 lies five past it, giving 7 and 55. A negative step reads row 0.
    for (const Case& c : {Case{0, 0, 10, CurrencyType::Stars}, Case{1, 1, 20, CurrencyType::Bucks}, Case{3, 3, 35, CurrencyType::Ads},
                          Case{4, 4, 40, CurrencyType::Stars}, Case{7, 7, 55, CurrencyType::Ads}, Case{-2, 0, 10, CurrencyType::Stars}}) {
        EXPECT_FLOAT_EQ(table.GetValue(c.step), c.value) << c.step;
        EXPECT_EQ(table.GetPrice(c.step), c.price) << c.step;
        EXPECT_EQ(table.GetCurrency(c.step), c.currency) << c.step;
    }
    // Without a last row there is nothing to grow from, so the lookup throws and gives no zero.
    GameSettings::BoostContainer empty;
    EXPECT_THROW(empty.GetValue(1), InvalidOperationException);
}

TEST(GameSettings, UnlockStepForClampsToTheList) {
    GameSettings::GameEconomySettings economy;
    EXPECT_EQ(economy.UnlockStepFor(3), 5);  // the code default [5]
    economy.SetUnlockSteps({5, 10});
    struct Case {
        int i, step;
    };
    // Unlike the level lookups, this one does not wrap: 7 takes the last entry, 10, and -1 the
    // first, 5.
    for (const Case& c : {Case{7, 10}, Case{-1, 5}, Case{0, 5}, Case{1, 10}}) EXPECT_EQ(economy.UnlockStepFor(c.i), c.step) << c.i;
    // An empty list leaves no entry to clamp to.
    economy.SetUnlockSteps({});
    EXPECT_THROW(economy.UnlockStepFor(0), InvalidOperationException);
}

// The map cuts the regular levels into blocks and marks a position when its family differs from
// the one before it and it lies after the current level.
TEST(GameSettings, LevelsMapMarksUpcomingFamilyChangesOfTheBlock) {
    Testing::HeadlessWorld world;
    // Sixteen regular levels (plus a premium one that the map skips): Strike everywhere except a
    // Pyro level at block position 2 and a Car run from position 5 of the second block.
    std::vector<Level> levels;
    for (int i = 0; i < 16; ++i) {
        ProjectileBaseType family = ProjectileBaseType::Strike;
        if (i == 8 + 2) family = ProjectileBaseType::Pyro;
        if (i >= 8 + 5) family = ProjectileBaseType::Car;
        levels.push_back(Regular(family));
        // The extra level shifts the later ones by one place in the catalogue, so a map that
        // counted premium levels would put its markers at the wrong positions.
        if (i == 3) levels.push_back(Premium(ProjectileBaseType::Animal));
    }
    GameSettings& s = SettingsWithLevels(levels);
    ASSERT_EQ(s.LevelsMapCount(), 8);

    // Level numbers start at one: (11 - 1) mod 8 = 2, and the block covers regular levels 8 to 15.
    LevelsMapData data = s.GetLevelsMapData(11);
    EXPECT_EQ(data.LevelsCount, 8);
    EXPECT_EQ(data.CurrentLevelIndex, 2);
    EXPECT_EQ(data.CurrentLocationType, GameplayLocationType::Gameplay);
    // These levels all play at Gameplay, so Forest cannot have been read from the catalogue.
    EXPECT_EQ(data.NextLocationType, GameplayLocationType::Forest);
    // Position 2 (Pyro) is the current level and 3 (back to Strike) is later: marked; 5 (Car) too.
    EXPECT_EQ(data.LevelMapObjectsData, (std::vector<LevelMapObjectData>{{3, ProjectileBaseType::Strike}, {5, ProjectileBaseType::Car}}));

    // Level 9 opens the same block at position 0, so the Pyro level at position 2 is now ahead and
    // gets a marker as well.
    data = s.GetLevelsMapData(9);
    EXPECT_EQ(data.CurrentLevelIndex, 0);
    EXPECT_EQ(data.LevelMapObjectsData,
              (std::vector<LevelMapObjectData>{{2, ProjectileBaseType::Pyro}, {3, ProjectileBaseType::Strike}, {5, ProjectileBaseType::Car}}));

    // The third block wraps to the catalogue's start again: all Strike, no marker.
    data = s.GetLevelsMapData(17);
    EXPECT_EQ(data.CurrentLevelIndex, 0);
    EXPECT_TRUE(data.LevelMapObjectsData.empty());

    // A block size of zero turns blocks off: the index is simply 11 - 1 = 10, nothing is marked,
    // and no division by zero may happen.
    s.SetLevelsMapCount(0);
    data = s.GetLevelsMapData(11);
    EXPECT_EQ(data.CurrentLevelIndex, 10);
    EXPECT_TRUE(data.LevelMapObjectsData.empty());
}

// The match is exact in case and length, with no trimming of blanks. Main is a scene of the game
// but not a location.
TEST(GameSettings, LocationSceneNamesMatchExactly) {
    struct Case {
        const char* name;
        bool expected;
    };
    for (const Case& c : {Case{"Forest", true}, Case{"Level_Raccoon_Party", true}, Case{"Gameplay", true}, Case{"forest", false},
                          Case{"FOREST", false}, Case{"Main", false}, Case{"", false}, Case{"Forest ", false}}) {
        EXPECT_EQ(GameSettings::IsLocationScene(c.name), c.expected) << c.name;
    }
}

// The same index must bring the same target on repeated calls.
TEST(GameSettings, GeneratedLevelsAreSeededByTheirIndex) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    // One location is set up, with four tags for Strike and an empty list for Pyro.
    s.LevelGenerationSets() = {{GameplayLocationType::Gameplay, {{ProjectileBaseType::Strike, {"a", "b", "c", "d"}}, {ProjectileBaseType::Pyro, {}}}}};
    std::set<std::string> picks;
    for (int index = 0; index < 30; ++index) {
        // None leaves the location open, and with a single set it can become Gameplay alone. The
        // next check then also demands that choosing the location does not change which target is
        // drawn.
        Level level = s.GetRandomLevel(GameplayLocationType::None, ProjectileBaseType::Strike, index);
        EXPECT_EQ(level.GetTargets(), s.GetRandomLevel(GameplayLocationType::Gameplay, ProjectileBaseType::Strike, index).GetTargets());
        ASSERT_EQ(level.GetTargets().size(), 1u);
        picks.insert(level.GetTargets()[0]);
        EXPECT_EQ(level.Location(), GameplayLocationType::Gameplay);
        EXPECT_TRUE(level.Spawnpoint().empty());
        EXPECT_FALSE(level.IsPremium());
    }
    // A generator that returned one fixed tag would pass the equality checks above; thirty indices
    // over four tags must give some variety.
    EXPECT_GT(picks.size(), 1u);
    // A family listed without targets still yields a level, one with no targets, while a location
    // without a generation set throws.
    EXPECT_TRUE(s.GetRandomLevel(GameplayLocationType::Gameplay, ProjectileBaseType::Pyro, 1).GetTargets().empty());
    EXPECT_THROW(s.GetRandomLevel(GameplayLocationType::Forest, ProjectileBaseType::Strike, 1), InvalidOperationException);
}

// These lookups do not throw on a miss. They answer None, an empty list, false or null, so callers
// have to test the result.
TEST(GameSettings, UnlockListLookupsAnswerNoneForWhatTheyDoNotList) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    EXPECT_EQ(s.GetProjectileBaseType(ProjectileType::Toaster), ProjectileBaseType::Electric);
    EXPECT_EQ(s.GetProjectileBaseType(ProjectileType::None), ProjectileBaseType::None);
    EXPECT_EQ(s.GetDefaultProjectileType(ProjectileBaseType::Count), ProjectileType::None);
    EXPECT_TRUE(s.GettProjectileSkinsByType(ProjectileBaseType::None).empty());
    EXPECT_TRUE(s.GetMoveOnHold(ProjectileBaseType::Animal));
    EXPECT_FALSE(s.GetMoveOnHold(ProjectileBaseType::Pyro));
    EXPECT_FALSE(s.GetMoveOnHold(ProjectileBaseType::None));
    EXPECT_EQ(s.GetLevelMapVisual(ProjectileBaseType::None), nullptr);
    EXPECT_EQ(s.GetPerfectConfig(TargetType::Count), nullptr);
}

TEST(GameSettings, NearestLockedProjectileSkipsOwnedAndAvailableOnes) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    GameSaveData* save = GameSaveData::Instance();
    ASSERT_NE(s.NearestLockedProjectile(), nullptr);
    EXPECT_EQ(s.NearestLockedProjectile()->Type(), ProjectileType::Watermelon);
    // Making a type available is enough to skip it, and so is unlocking it, as the Toaster shows
    // below. The answer moves from Watermelon to Toaster to Cake.
    save->MakeAvailableProjectile(ProjectileType::Watermelon);
    EXPECT_EQ(s.NearestLockedProjectile()->Type(), ProjectileType::Toaster);
    save->UnlockProjectile(ProjectileType::Toaster, "result", 2);
    EXPECT_EQ(s.NearestLockedProjectile()->Type(), ProjectileType::Cake);
    // With the whole list available nothing is left to offer, and the answer is null.
    for (const auto& entry : s.GetProjectilesforUnlock()) save->MakeAvailableProjectile(entry.Type());
    EXPECT_EQ(s.NearestLockedProjectile(), nullptr);
}

TEST(GameSettings, RemoteConfigurationSeesOnlyJsonFields) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    const std::string text = Json::Serialize(s);
    // The search text has no blank after the colon, so compact output is part of what is expected.
    EXPECT_NE(text.find("\"_glowSpeed\":10"), std::string::npos);
    EXPECT_NE(text.find("\"_levels\":["), std::string::npos);
    // The closing quote in the last name makes it match a whole key, not a longer key that merely
    // starts the same way.
    for (const char* hidden : {"_unlockAllProducts", "_projectileVisuals", "_isDevelopmentBuild", "_debugTryProjectile", "_locations\""})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    // Fields that the text leaves out keep their values. A known field that is not open to JSON is
    // passed over without an error, and the fields around it still apply.
    Json::PopulateObject(R"({"_glowSpeed": 14, "_unlockAllProducts": true, "_useJoystick": true})", s);
    EXPECT_EQ(s.GlowSpeed(), 14.0f);
    EXPECT_TRUE(s.UseJoystick());
    EXPECT_FALSE(s.UnlockAllProducts());
}

TEST(GameSettings, MissingOrBrokenAssetFallsBackToCodeDefaults) {
    const auto dir = std::filesystem::temp_directory_path() / "glowshot-settings-fallback";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* fileText;  // null: no file at all
        LogKind logged;
    };
    for (const Case& c : {Case{"missing", nullptr, LogKind::Warning}, Case{"not JSON", "{ nope", LogKind::Exception},
                          Case{"unknown field", R"({"type": "GameSettings", "fields": {"_glowSpeeed": 3}})", LogKind::Exception}}) {
        SCOPED_TRACE(c.name);
        // The folder is shared by the cases, so the file of the previous case has to go first.
        std::filesystem::remove(dir / "GameSettings.asset.json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the settings are loaded.
        if (c.fileText) std::ofstream(dir / "GameSettings.asset.json") << c.fileText;
        Testing::HeadlessWorld world;
        // The root is set after the world is built and before the instance is asked for, so that
        // the load looks in this folder.
        Resources::SetRoot(dir.string());
        GameSettings* s = GameSettings::Instance();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(NimbusTools::NimbusGameSettings<>::Instance(), s);
        EXPECT_GT(world.Log().Count(c.logged), 0u);
        EXPECT_TRUE(s->Levels().empty());
        // The fallback has no economy object, so code that reads it must cope with null.
        EXPECT_EQ(s->EconomySettings(), nullptr);
        EXPECT_EQ(s->GlowSpeed(), 10.0f);
        EXPECT_THROW(s->GetLevel(0), InvalidOperationException);
        EXPECT_THROW(s->GetSpeedBoostValue(0), InvalidOperationException);
        EXPECT_EQ(NimbusTools::NimbusGameSettings<>::GetInstance(false), s);  // kept for the process
    }
    std::filesystem::remove_all(dir);
}

TEST(NimbusGameSettings, DeveloperSwitchesReset) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    s.SetIsDevelopmentBuild(true);
    // Both switches are moved away from their defaults first, console off and ads simulation on;
    // otherwise a Reset() that did nothing could pass.
    s.GetDevelopmentBuildSettings().SetDevConsoleEnabled(false);
    s.GetDevelopmentBuildSettings().SetAdsSimulationEnabled(true);
    s.Reset();
    EXPECT_FALSE(s.IsDevelopmentBuild());
    EXPECT_TRUE(s.GetDevelopmentBuildSettings().IsDevConsoleEnabled());
    EXPECT_FALSE(s.GetDevelopmentBuildSettings().IsAdsSimulationEnabled());
}
