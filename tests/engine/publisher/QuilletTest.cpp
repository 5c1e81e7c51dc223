/*
 * Checks the start of the Quillet SDK and the settings, logging and templates around it.
 * Initialisation is counted in frames, and until it is reported the remote configuration reads as
 * empty and consent as Unknown, even when both are already set. Templates registered before the
 * first frames are copied into the scene that survives scene changes, and a canvas sorter gives
 * the copies the SDK's sorting order. The state is static, so each test begins with a new
 * HeadlessWorld.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/publisher/Quillet.h"
#include "engine/publisher/QuilletAssets.h"
#include "engine/publisher/QuilletDebugWrapper.h"
#include "engine/publisher/QuilletSettings.h"
#include "engine/scene/Resources.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

namespace {
// The prefix differs from that of the ads settings tests, so equal names cannot clash when both
// run in one process.
std::string WriteTemp(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("glowshot-quillet-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path) << text;
    return path.string();
}
}  // namespace

TEST(Quillet, RemoteConfigurationAndConsentAreHiddenUntilTheSdkReportsInitialised) {
    const std::string json = R"({"_glowSpeed": 12})";
    const std::string path = WriteTemp("remote.json", json);
    auto options = Testing::HeadlessWorld::DefaultOptions();
    options.remoteConfigPath = path;
    Testing::HeadlessWorld world(options);
    // Set before initialisation on purpose: the value is kept, but reads as Unknown until the
    // third frame.
    Quillet::SetGdprApplicability(ConsentApplicability::Yes);
    // Counts how often the event is raised. Ten further steps follow the third frame, so raising
    // it again on later frames would show.
    int raised = 0;
    Quillet::Initialized().Subscribe([&] {
        ++raised;
        EXPECT_EQ(Quillet::RemoteConfigJson(), json);  // visible to whoever hears the news
    });
    // The default delay ends on the third frame, so both of these must still hide the values.
    for (int frame = 1; frame <= 2; ++frame) {
        world.Step();
        EXPECT_FALSE(Quillet::IsInitialized()) << "frame " << frame;
        EXPECT_EQ(Quillet::RemoteConfigJson(), "") << "frame " << frame;
        EXPECT_EQ(Quillet::GdprApplicability(), ConsentApplicability::Unknown) << "frame " << frame;
    }
    world.Step();
    EXPECT_TRUE(Quillet::IsInitialized());
    EXPECT_EQ(Quillet::RemoteConfigJson(), json);
    EXPECT_EQ(Quillet::GdprApplicability(), ConsentApplicability::Yes);
    world.Step(10);
    EXPECT_EQ(raised, 1);
    std::filesystem::remove(path);
}

TEST(Quillet, InitialisationDelayCanBeSetOrNeverEnd) {
    Testing::HeadlessWorld world;
    // A negative delay means that initialisation does not come, however long the game runs; 600
    // frames are ten seconds.
    Quillet::SetInitializationDelayFrames(-1);
    world.Step(600);
    EXPECT_FALSE(Quillet::IsInitialized());
    // The text is stored although it reads back as empty, and it appears below once the SDK is
    // initialised.
    Quillet::SetRemoteConfigJson("{}");
    EXPECT_EQ(Quillet::RemoteConfigJson(), "");
    // Zero takes effect inside the call, without a step.
    Quillet::SetInitializationDelayFrames(0);
    EXPECT_TRUE(Quillet::IsInitialized());
    EXPECT_EQ(Quillet::RemoteConfigJson(), "{}");
    Quillet::SetInitializationDelayFrames(-1);  // too late to take it back
    EXPECT_TRUE(Quillet::IsInitialized());
}

TEST(Quillet, UnreadableRemoteConfigurationIsReportedOnceAndCountsAsEmpty) {
    const std::string folder = (std::filesystem::temp_directory_path() / "glowshot-quillet-folder").string();
    std::filesystem::create_directories(folder);
    // Two ways to fail: a path that does not exist, and a folder, which a file stream may manage
    // to open on some systems but cannot read.
    for (const std::string& path : {std::string("/no/such/remote.json"), folder}) {
        auto options = Testing::HeadlessWorld::DefaultOptions();
        options.remoteConfigPath = path;
        Testing::HeadlessWorld world(options);
        world.Step(10);
        EXPECT_TRUE(Quillet::IsInitialized());
        EXPECT_EQ(Quillet::RemoteConfigJson(), "");
        // Asked twice because reading must not try the file again and log a second warning; the
        // warnings are counted after this.
        EXPECT_EQ(Quillet::RemoteConfigJson(), "");
        auto warnings = world.Log().Entries(LogKind::Warning);
        ASSERT_EQ(warnings.size(), 1u) << path;
        EXPECT_EQ(warnings[0].text, "Remote configuration file '" + path + "' could not be read; the game starts without remote configuration.");
    }
    std::filesystem::remove_all(folder);
}

TEST(Quillet, ConsentRevocationAndRatingPromptAreCountedAndLogged) {
    Testing::HeadlessWorld world;
    // Five frames are past the default delay of three. Any earlier, consent would read Unknown.
    world.Step(5);
    EXPECT_EQ(Quillet::GdprApplicability(), ConsentApplicability::No);  // a desktop player by default
    Quillet::ShowRateAppPrompt();
    Quillet::RevokeGdprConsent();
    EXPECT_EQ(Quillet::RateAppPrompts(), 1);
    EXPECT_EQ(Quillet::GdprConsentRevocations(), 1);
    EXPECT_TRUE(world.Log().Contains(LogKind::Log, "[Quillet] privacy consent revoked"));
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Log, "rate-app prompt requested"));
}

TEST(QuilletDebugWrapper, EachKindPassesOnlyWithItsBit) {
    struct Case { LogLevel level; std::size_t logs, warnings, errors; };
    // The levels are separate bits and not a threshold: Warnings alone lets warnings through but
    // holds errors back.
    const Case cases[] = {
        {LogLevel::None, 0, 0, 0},
        {LogLevel::Errors, 0, 0, 1},
        {LogLevel::Warnings, 0, 1, 0},
        {LogLevel::Info | LogLevel::Errors, 1, 0, 1},
        {LogLevel::Info | LogLevel::Warnings | LogLevel::Errors, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Testing::HeadlessWorld world;
        // The pass before left another level in this static setting, so the check also shows that
        // a new world resets it.
        EXPECT_EQ(QuilletDebugWrapper::Level(), LogLevel::Errors);  // where every run starts
        QuilletDebugWrapper::SetLevel(c.level);
        QuilletDebugWrapper::Log("i");
        QuilletDebugWrapper::LogWarningFormat("w {0}", 1);
        QuilletDebugWrapper::LogErrorFormat("e {0} {1}", "x", true);
        EXPECT_EQ(world.Log().Count(LogKind::Log), c.logs) << int(c.level);
        EXPECT_EQ(world.Log().Count(LogKind::Warning), c.warnings) << int(c.level);
        EXPECT_EQ(world.Log().Count(LogKind::Error), c.errors) << int(c.level);
        if (c.errors) {
            // The arguments fill {0} and {1} in turn, and the boolean true is written as True.
            EXPECT_TRUE(world.Log().Contains(LogKind::Error, "e x True"));
        }
    }
    // Placeholders may come in any order. One without an argument, {2}, one that is not a number,
    // {x}, and one too large for a 32-bit index stay in the text as they are.
    EXPECT_EQ(QuilletDebugWrapper::Format("{1}-{0}-{2}-{x}-{99999999999}", {"a", "b"}), "b-a-{2}-{x}-{99999999999}");
}

TEST(QuilletSettings, MissingAssetGivesInMemoryDefaults) {
    Testing::HeadlessWorld world;
    // No settings asset is registered, so Instance makes an object itself, and Created reports
    // that.
    QuilletSettings& s = QuilletSettings::Instance();
    EXPECT_TRUE(s.Created());
    EXPECT_TRUE(s.AutoCreateQuilletUI());
    EXPECT_TRUE(s.AutoCreateQuilletBanner());
    EXPECT_EQ(s.CanvasSortingOrder(), 2000);
    EXPECT_EQ(s.GetLogLevel(), LogLevel::Errors);
    // Compares addresses: later calls must give the same object, not new defaults each time.
    EXPECT_EQ(&QuilletSettings::Instance(), &s);
    // Unlike the settings, the assets have no default object, so callers must expect null here.
    EXPECT_EQ(QuilletAssets::Instance(), nullptr);
}

TEST(QuilletAssets, TheSdkCopiesItsTemplatesAtStartWithTheSortingOrderAndKeepsThemAcrossScenes) {
    Testing::HeadlessWorld world;
    auto ui = GameObject::CreateTemplate("QuilletUI");
    auto banner = GameObject::CreateTemplate("QuilletBanner");
    auto assets = std::make_unique<QuilletAssets>();
    // The assets get plain pointers while the test keeps the templates, so both must live until
    // the steps below have made the copies. The assets object itself is handed over to Resources.
    assets->SetTemplates(ui.get(), banner.get());
    Resources::Register(QuilletAssets::ResourceName, std::move(assets));
    std::vector<std::pair<std::string, int>> sorted;
    // The sorter is static, and the one set below refers to a local list. The old one is kept to
    // be put back at the end, so that later code does not call into a list that is gone.
    auto installed = QuilletAssets::GetCanvasSorter();
    QuilletAssets::SetCanvasSorter([&](GameObject& copy, int order) {
        sorted.emplace_back(copy.Name(), order);
        // False reports that no canvas could be sorted. That leads to the error checked below, but
        // the banner copy is kept all the same.
        return copy.Name().find("Banner") == std::string::npos;  // the banner copy has no canvas
    });
    world.Step(3);
    ASSERT_NE(QuilletAssets::CreatedUI(), nullptr);
    ASSERT_NE(QuilletAssets::CreatedBanner(), nullptr);
    EXPECT_EQ(QuilletAssets::CreatedUI()->GetScene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(sorted.size(), 2u);
    for (auto& [name, order] : sorted) EXPECT_EQ(order, 2000) << name;
    EXPECT_TRUE(world.Log().Contains(LogKind::Error, "Failed to setup canvas sorting order for " + QuilletAssets::CreatedBanner()->Name()));
    // A single error means that the UI copy, for which the sorter returned true, was not reported.
    EXPECT_EQ(world.Log().Count(LogKind::Error), 1u);
    // Copies living in the default scene would be destroyed here; the one in the DontDestroyOnLoad
    // scene must remain.
    SceneManager::UnloadSceneImmediate(world.DefaultScene());
    EXPECT_NE(QuilletAssets::CreatedUI(), nullptr);
    QuilletAssets::SetCanvasSorter(installed);
}

TEST(QuilletAssets, TheUIToolkitGivesTheCopysCanvasTheSdkSortingOrder) {
    Testing::HeadlessWorld world;
    auto ui = GameObject::CreateTemplate("QuilletUI");
    auto canvasChild = GameObject::CreateTemplate("Canvas");
    // The canvas sits on a child and not on the template's root, so the sorter has to search below
    // the copy.
    canvasChild->AddComponent<Canvas>();
    // The child is moved into the template, which owns it from here on; canvasChild must not be
    // used afterwards.
    GameObject::Adopt(std::move(canvasChild), nullptr, ui.get());
    auto assets = std::make_unique<QuilletAssets>();
    assets->SetTemplates(ui.get(), nullptr);
    Resources::Register(QuilletAssets::ResourceName, std::move(assets));
    // This test sets no sorter of its own, so the one already installed does the work.
    world.Step(3);
    ASSERT_NE(QuilletAssets::CreatedUI(), nullptr);
    Canvas* canvas = QuilletAssets::CreatedUI()->GetComponentInChildren<Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder(), 2000);
    EXPECT_TRUE(canvas->OverrideSorting());
    EXPECT_FALSE(world.Log().ContainsPart(LogKind::Error, "Failed to setup canvas sorting order for QuilletUI"));
}
