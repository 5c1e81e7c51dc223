/*
 * Checks how command line arguments become runtime options, and what a user is told when they
 * cannot. Each test hands ParseCommandLine a list of arguments without the program name and an
 * error string. A successful parse gives a result that tests true and holds the options, and a
 * refused one tests false and leaves its reason in the string. Results are therefore asserted
 * before they are read, with the reason as the failure text. The last test covers the scene name
 * check, which is called apart from the parser and answers with a message that is empty for a
 * known name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CommandLine.h"

using Glowshot::ParseCommandLine;
using Display = Engine::RuntimeOptions::Display;

// Gives many options in one call with a distinct value for each, so a value stored in the wrong
// field shows up.
TEST(CommandLine, ParsesEveryOption) {
    std::string error;
    auto cl = ParseCommandLine({"--headless", "--frames", "120", "--seconds", "2.5", "--data-dir", "/tmp/d", "--screenshot", "o.png",
                                "--remote-config", "rc.json", "--ads-settings", "ads.json", "--scene", "Sandbox", "--size", "640x360", "--dev"},
                               error);
    ASSERT_TRUE(cl) << error;
    auto& o = cl->options;
    EXPECT_EQ(o.display, Display::Headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.screenshotPath, "o.png");
    EXPECT_EQ(o.remoteConfigPath, "rc.json");
    EXPECT_EQ(o.adsSettingsPath, "ads.json");
    EXPECT_EQ(o.firstScene, "Sandbox");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_TRUE(o.development);
    EXPECT_EQ(ParseCommandLine({}, error)->options.display, Display::Window);
    // `o` still refers to the first parse, which named none of these three flags, so they must
    // have kept their false defaults.
    EXPECT_FALSE(o.stats || o.uncapped || cl->showVersion);
    EXPECT_EQ(ParseCommandLine({"--offscreen"}, error)->options.display, Display::Offscreen);
}

TEST(CommandLine, RejectsBadOptionsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The messages are compared whole, so rewording one means changing its row. Some rows pin down
    // finer rules: "--data-dir" does not swallow a following "--dev" as its value, while "-3" is
    // taken as the value of "--frames" and then refused for its range. "--size" before "--replay"
    // is refused just like "--level" after it.
    for (const Case& c : std::vector<Case>{
             {{"--no-such-option"}, "unknown option '--no-such-option'"},
             {{"--frames"}, "option --frames needs a value"},
             {{"--frames", "ten"}, "--frames needs a positive whole number, got 'ten'"},
             {{"--frames", "-3"}, "--frames needs a positive whole number, got '-3'"},
             {{"--seconds", "1s"}, "--seconds needs a positive number, got '1s'"},
             {{"--size", "100"}, "--size needs WIDTHxHEIGHT between 16 and 8192, got '100'"},
             {{"--scene", "../etc/passwd"}, "--scene takes a scene name, not a path: '../etc/passwd'"},
             {{"--headless", "--offscreen"}, "--headless and --offscreen exclude each other"},
             {{"--data-dir", "--dev"}, "option --data-dir needs a value"},
             {{"--record", "a.jsonl", "--replay", "b.jsonl"}, "--record and --replay exclude each other"},
             {{"--replay", "a.jsonl", "--level", "2"}, "--replay takes the session's options from the recording; --level cannot be given with it"},
             {{"--size", "300x600", "--replay", "a.jsonl"}, "--replay takes the session's options from the recording; --size cannot be given with it"},
             {{"--replay", "a.jsonl", "--autoplay"}, "--replay takes the session's options from the recording; --autoplay cannot be given with it"},
             {{"--autoplay", "--all", "--record", "a.jsonl"},
              "--record takes one run, and --autoplay --all plays each level in a run of its own: record a level with --autoplay --level N --record FILE"},
             {{"--replay"}, "option --replay needs a value"},
         }) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.message);
    }
}

TEST(CommandLine, RecordAndReplayTakeAFileAndLeaveTheDisplayChoice) {
    std::string error;
    auto rec = ParseCommandLine({"--level", "1", "--record", "run.jsonl", "--headless"}, error);
    ASSERT_TRUE(rec) << error;
    EXPECT_EQ(rec->recordPath, "run.jsonl");
    // Options about how the replay is shown or measured may go with "--replay"; those that shape
    // the session are refused in the table above.
    auto rep = ParseCommandLine({"--offscreen", "--replay", "run.jsonl", "--screenshot", "x.png", "--stats"}, error);
    ASSERT_TRUE(rep) << error;
    EXPECT_EQ(rep->replayPath, "run.jsonl");
    EXPECT_EQ(rep->options.display, Display::Offscreen);
}

TEST(CommandLine, DefaultsToAPortraitWindowAndTakesTheMeasuringOptions) {
    std::string error;
    auto plain = ParseCommandLine({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->options.width, 540);
    EXPECT_EQ(plain->options.height, 960);
    auto cl = ParseCommandLine({"--stats", "--uncapped", "--version"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->options.stats);
    EXPECT_TRUE(cl->options.uncapped);
    EXPECT_TRUE(cl->showVersion);
    // The usage text repeats the default size, so it has to change together with the 540 and 960
    // checked above.
    EXPECT_NE(Glowshot::Usage().find("default 540x960"), std::string::npos);
}

TEST(CommandLine, AnUnknownSceneNamesTheScenesThatExist) {
    auto names = Glowshot::SceneNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Main"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Sandbox"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(Glowshot::CheckSceneName("Sandbox"), "");
    std::string message = Glowshot::CheckSceneName("Sandbx");
    // rfind with position 0 can match only at the start, which makes this a prefix test; the scene
    // list that follows may grow without breaking it.
    EXPECT_EQ(message.rfind("there is no scene 'Sandbx'; the scenes are: ", 0), 0u) << message;
    EXPECT_NE(message.find("Main"), std::string::npos);
    EXPECT_NE(message.find("UISandbox"), std::string::npos);
}
