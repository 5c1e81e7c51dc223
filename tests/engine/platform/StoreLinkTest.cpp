/*
 * Checks how a store link is built, recorded and passed on. The store page address is made from
 * the application identifier and goes through Application::OpenURL, which records it and, if an
 * opener is set, hands it over. DesktopLinks is called directly to show how it reads a link's
 * scheme and what it logs when it does not open one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/DesktopLinks.h"
#include "engine/platform/StoreLink.h"
#include "engine/testing/HeadlessWorld.h"

using namespace Engine;

TEST(StoreLink, OpensTheStorePageOfThisApplicationThroughOpenUrl) {
    Testing::HeadlessWorld world;
    EXPECT_EQ(StoreLink::StorePageUrl(), "market://details?id=" + Application::Identifier());
    EXPECT_TRUE(StoreLink::OpenStorePage());
    ASSERT_EQ(Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(Application::OpenedURLs()[0], "market://details?id=com.glowshot.game");
    EXPECT_TRUE(world.Log().Contains(LogKind::Log, "Application.OpenURL: market://details?id=com.glowshot.game"));
}

TEST(StoreLink, HeadlessRunsOnlyRecordLinksAndAWindowHandsThemToItsOpener) {
    Testing::HeadlessWorld world;
    std::vector<std::string> handed;
    StoreLink::OpenStorePage();  // no opener in a headless run: recorded, nothing else
    EXPECT_EQ(world.Log().Count(LogKind::Warning), 0u);
    Application::SetUrlOpener([&](const std::string& url) { handed.push_back(url); });
    Application::OpenURL("https://example.org/glowshot");
    // The opener holds a reference to the local vector, so it is removed before that goes out of
    // scope.
    Application::SetUrlOpener(nullptr);
    EXPECT_EQ(handed, std::vector<std::string>{"https://example.org/glowshot"});
    // Both links count, the store page from before the opener was set and the one it received.
    EXPECT_EQ(Application::OpenedURLs().size(), 2u);
}

TEST(StoreLink, LinksNothingOnTheDesktopOpensGetAWarning) {
    Testing::HeadlessWorld world;
    // Schemes come back in lower case; a missing colon, a leading digit or nothing before the
    // colon gives an empty one.
    for (auto [url, scheme] : {std::pair{"market://details?id=com.glowshot.game", "market"}, {"HTTPS://x.org", "https"}, {"no link", ""},
                               {"1abc:x", ""}, {":x", ""}})
        EXPECT_EQ(DesktopLinks::SchemeOf(url), scheme) << url;
    DesktopLinks::Open("market://details?id=com.glowshot.game");  // no desktop program claims market:
    EXPECT_TRUE(world.Log().Contains(LogKind::Warning,
                                     "Not opening market://details?id=com.glowshot.game: no program on this machine opens market: links."));
    DesktopLinks::Open("details?id=x");
    EXPECT_TRUE(world.Log().ContainsPart(LogKind::Warning, "it is not a link"));
}
