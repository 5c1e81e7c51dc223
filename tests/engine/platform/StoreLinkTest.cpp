#include <gtest/gtest.h>

#include "engine/core/Application.h"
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
