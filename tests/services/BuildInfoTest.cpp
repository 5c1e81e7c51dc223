/*
 * Pins how a build's version string is put together from the application version and a revision
 * number, and what is shown when the application version cannot be parsed. The first test works on
 * its own BuildInfoData. The second goes through the static BuildInfo, whose state outlives a
 * test, so it resets that state before and after.
 */
#include <gtest/gtest.h>

#include "engine/testing/HeadlessWorld.h"
#include "services/BuildInfo.h"

using namespace NimbusTools;

TEST(BuildInfo, VersionIsTheApplicationVersionWithTheRevisionAsFourthPart) {
    Engine::Testing::HeadlessWorld world;
    BuildInfoData data;
    data.SetApplicationVersionForTests("1.4");
    data.SetRevision(12);
    ASSERT_TRUE(data.Version());
    EXPECT_EQ(data.Version()->ToString(), "1.4.0.12");
    data.SetRevision(13);  // drops the cached version
    EXPECT_EQ(data.Version()->ToString(), "1.4.0.13");
    const std::pair<const char*, const char*> cases[] = {{"2", "2.0.0.13"}, {"1.2.3", "1.2.3.13"}, {"1.2.3.9", "1.2.3.13"}};
    for (auto [text, expected] : cases) {
        data.SetApplicationVersionForTests(text);
        ASSERT_TRUE(data.Version()) << text;
        EXPECT_EQ(data.Version()->ToString(), expected);
    }
    // Rejected here are empty text, an empty part, a letter prefix, a fifth part and a negative
    // part.
    for (const char* bad : {"", "1..2", "v1.0", "1.2.3.4.5", "-1.0"}) {
        data.SetApplicationVersionForTests(bad);
        EXPECT_FALSE(data.Version()) << bad;
    }
    EXPECT_TRUE(world.Log().Contains(Engine::LogKind::Warning, "Failed to parse the application version."));
}

TEST(BuildInfo, TheProjectAssetShowsTheApplicationVersionAndTheBuildsCommit) {
    Engine::Testing::HeadlessWorld world;
    BuildInfo::ResetForTests();
    EXPECT_EQ(BuildInfo::FormatedVersion(), "v0.1.0.0");
    EXPECT_FALSE(BuildInfo::CommitId().empty());  // stamped by the build
    BuildInfo::Edit().SetRevision(7).SetCommitId("abc").Save();
    EXPECT_EQ(BuildInfo::FormatedVersion(), "v0.1.0.7");
    EXPECT_EQ(BuildInfo::CommitId(), "abc");
    BuildInfo::Data().SetApplicationVersionForTests("not a version");
    EXPECT_EQ(BuildInfo::FormatedVersion(), "v");
    BuildInfo::ResetForTests();
}
