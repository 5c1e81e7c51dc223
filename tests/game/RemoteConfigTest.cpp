/*
 * Applies JSON texts on top of the live GameSettings object and checks which members change, which
 * stay, and what is logged. Nested objects are filled in place, while lists are swapped whole. A
 * text that fails halfway leaves its earlier members applied. The tests compare against values
 * read just before the call, so they hold whatever the settings contain at that point. The last
 * test asks the resolver directly for the rules behind this: how each kind of member is created
 * and merged.
 */
#include <gtest/gtest.h>

#include "engine/testing/HeadlessWorld.h"
#include "game/GameSettings.h"
#include "game/RemoteConfig.h"
#include "host/AppHost.h"

using namespace Engine;
using namespace Glowshot;
using NimbusTools::RemoteConfig::RemoteConfigUtils;

namespace {
// Dereferences the instance without a check, so every test here creates its HeadlessWorld before
// the first call.
GameSettings& Settings() { return *GameSettings::Instance(); }
constexpr const char* FailureEntry = "Failed to apply remote config. See details below.";
}  // namespace

TEST(RemoteConfig, EmptyTextChangesNothingAndLogsNothing) {
    Testing::HeadlessWorld world;
    const float speed = Settings().GlowSpeed();
    EXPECT_TRUE(RemoteConfigUtils::ApplyRemoteConfig(Settings(), ""));
    EXPECT_EQ(Settings().GlowSpeed(), speed);
    EXPECT_EQ(world.Log().Count(LogKind::Error), 0u);
}

TEST(RemoteConfig, MembersMatchByNameThenRegardlessOfCaseAndNestedObjectsFillInPlace) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    const auto* economy = s.EconomySettings();
    ASSERT_NE(economy, nullptr);
    // Copies are taken because economy points at the live object, which the apply fills in place;
    // reading the old values through it afterwards would compare the object with itself.
    const int money = economy->ResultMoney(), base = economy->ResultBaseEarnedStars();
    const auto steps = economy->UnlockSteps();
    const float carSpeed = s.CarMaxSpeed();
    // One text covers three rules: _GLOWSPEED finds its member despite the case, _economySettings
    // changes a single inner member and leaves its siblings, and the unknown name is ignored
    // without turning the result to false.
    EXPECT_TRUE(RemoteConfigUtils::ApplyRemoteConfig(s, R"({"_GLOWSPEED": 12, "_economySettings": {"_resultRewardStars": 7}, "_noSuchMember": 1})"));
    EXPECT_EQ(s.GlowSpeed(), 12.0f);
    EXPECT_EQ(s.CarMaxSpeed(), carSpeed);
    EXPECT_EQ(s.EconomySettings()->ResultRewardStars(), 7);
    EXPECT_EQ(s.EconomySettings()->ResultMoney(), money);
    EXPECT_EQ(s.EconomySettings()->ResultBaseEarnedStars(), base);
    EXPECT_EQ(s.EconomySettings()->UnlockSteps(), steps);
}

TEST(RemoteConfig, ListsAreReplacedWholeWithCodeDefaultsInTheirElements) {
    Testing::HeadlessWorld world;
    GameSettings& s = Settings();
    // An enum member may be given by name ("Forest") or by number (2, which reads back as
    // Demolition).
    EXPECT_TRUE(RemoteConfigUtils::ApplyRemoteConfig(s, R"({"_levels": [{"_target": "a", "_location": "Forest"}, {"_location": 2}],
                                                          "_economySettings": {"_unlockSteps": [3, 4]}})"));
    ASSERT_EQ(s.Levels().size(), 2u);
    EXPECT_EQ(s.Levels()[0].Location(), GameplayLocationType::Forest);
    EXPECT_EQ(s.Levels()[1].Location(), GameplayLocationType::Demolition);
    // Neither element mentions this member, so the value comes from a newly built element, not
    // from the level that stood at this index before.
    EXPECT_EQ(s.Levels()[0].AutoFinishRadius(), 5.0f);
    EXPECT_EQ(s.Levels()[1].PremiumProjectileType(), ProjectileType::None);
    // The list rule also holds inside a merged object: the result is exactly 3, 4, with nothing
    // appended to the old steps.
    EXPECT_EQ(s.EconomySettings()->UnlockSteps(), (std::vector<int>{3, 4}));
}

TEST(RemoteConfig, FailureLogsTheEntryAndKeepsWhatWasAppliedBeforeIt) {
    struct Case {
        const char* text;
        // True when the text is an object that fails partway, after _glowSpeed has already been
        // set.
        bool glowChanged;
    };
    // The first three texts have no object at the top, so nothing is applied. In the last, members
    // are taken in order: 12 and 20 are stored, "fast" is not a number and stops the run, and the
    // 9 for _coinDistance is never reached.
    for (Case c : {Case{R"(not json at all)", false}, Case{R"([1, 2])", false}, Case{R"("text")", false},
                   Case{R"({"_glowSpeed": 12, "_carMaxSpeed": 20, "_racoonSpeed": "fast", "_coinDistance": 9})", true}}) {
        // A new world for each case, so that the exception count of 1 belongs to this text alone.
        Testing::HeadlessWorld world;
        GameSettings& s = Settings();
        const float glow = s.GlowSpeed(), coin = s.CoinDistance(), racoon = s.RacoonSpeed();
        EXPECT_FALSE(RemoteConfigUtils::ApplyRemoteConfig(s, c.text)) << c.text;
        EXPECT_TRUE(world.Log().Contains(LogKind::Error, FailureEntry)) << c.text;
        EXPECT_EQ(world.Log().Count(LogKind::Exception), 1u) << c.text;
        EXPECT_EQ(s.GlowSpeed(), c.glowChanged ? 12.0f : glow) << c.text;
        if (c.glowChanged) {
            EXPECT_EQ(s.CarMaxSpeed(), 20.0f);
        }
        EXPECT_EQ(s.RacoonSpeed(), racoon);
        EXPECT_EQ(s.CoinDistance(), coin) << c.text;
    }
}

TEST(RemoteConfig, BuilderFormsCheckTheirArgumentsAndSkipAnEmptyText) {
    Testing::HeadlessWorld world;
    auto builder = Arbor::AppHost::CreateDefault();
    GameSettings* none = nullptr;
    EXPECT_THROW(NimbusTools::RemoteConfig::ApplyRemoteConfig(*builder, none, std::function<std::string()>([] { return std::string(); })),
                 ArgumentNullException);
    // The settings are valid here, so only the empty function can cause the throw. An empty
    // string, below, counts as nothing to apply rather than as a missing argument.
    EXPECT_THROW(NimbusTools::RemoteConfig::ApplyRemoteConfig(*builder, &Settings(), std::function<std::string()>()), ArgumentNullException);
    EXPECT_NO_THROW(NimbusTools::RemoteConfig::ApplyRemoteConfig(*builder, &Settings(), std::string()));
}

TEST(RemoteConfig, ResolverClassifiesTheSettingsMembers) {
    using namespace NimbusTools::RemoteConfig;
    Testing::HeadlessWorld world;
    std::vector<RemoteConfigMember> members;
    Engine::WithStructValue(Settings(), [&](StructValue& sv) { members = RemoteConfigRuntimeContractResolver().Members(sv); });
    // Returns a pointer into members, valid only while that vector is left unchanged.
    auto find = [&](const std::string& name) -> const RemoteConfigMember* {
        for (auto& m : members)
            if (m.name == name) return &m;
        return nullptr;
    };
    using R = RemoteConfigRuntimeContractResolver;
    struct Case {
        const char* name;
        bool value, array;
        R::CreationRule rule;
        MergeStrategy strategy;
    };
    // Plain values and lists are replaced; only the nested object joins, which is why its
    // unmentioned members survive an apply.
    for (Case c : {Case{"_glowSpeed", true, false, R::CreationRule::Reuse, MergeStrategy::Replace},
                   Case{"_useJoystick", true, false, R::CreationRule::Reuse, MergeStrategy::Replace},
                   Case{"_startProjectile", true, false, R::CreationRule::Reuse, MergeStrategy::Replace},
                   Case{"_levels", false, true, R::CreationRule::Replace, MergeStrategy::Replace},
                   Case{"_economySettings", false, false, R::CreationRule::Reuse, MergeStrategy::Join}}) {
        const RemoteConfigMember* m = find(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(R::IsValue(*m), c.value) << c.name;
        EXPECT_EQ(R::IsArray(*m), c.array) << c.name;
        EXPECT_EQ(R::IsObject(*m), !c.value && !c.array) << c.name;
        EXPECT_EQ(R::CreationRuleOf(*m), c.rule) << c.name;
        EXPECT_EQ(R::GetDefaultMergeStrategy(*m), c.strategy) << c.name;
    }
    // A text is enumerable: replaced, never merged character by character.
    EXPECT_TRUE(R::IsArray(RemoteConfigMember{"_text", FieldKind::String, FieldFlags::None}));
    EXPECT_FALSE(R::HasJsonPropertyAttribute(RemoteConfigMember{"_hidden", FieldKind::Number, FieldFlags::NoJson}));
}
