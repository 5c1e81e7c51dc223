#pragma once
// Image tests: an offscreen world's options, a skip where the machine cannot draw, and a comparison
// of a render with a committed reference PNG. Software rasterisers differ in the
// last bits, so small per-pixel noise and a few outliers along edges pass; a moved, unlit, missing
// or recoloured picture does not. GLOWSHOT_UPDATE_REFERENCE=1 rewrites the reference. Header-only,
// for test executables (it uses GoogleTest's assertions).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Texture.h"
#include "engine/render/RenderModule.h"
#include "engine/testing/HeadlessWorld.h"

/// Skips the test where no offscreen drawing context could be made (the GL tests still run here).
#define GLOWSHOT_REQUIRE_OFFSCREEN()                                                                \
    do {                                                                                            \
        if (!::Engine::RenderModule::Current() || !::Engine::RenderModule::Current()->DrawsPixels()) \
            GTEST_SKIP() << "no offscreen drawing context on this machine";                         \
    } while (0)

namespace Engine::Testing {

/// A headless world's options, drawing offscreen at this size.
inline RuntimeOptions OffscreenOptions(int width, int height) {
    RuntimeOptions o = HeadlessWorld::DefaultOptions();
    o.display = RuntimeOptions::Display::Offscreen;
    o.width = width;
    o.height = height;
    return o;
}

/// `outlierDifference`: a channel difference above it makes a pixel an outlier.
inline void ExpectImageMatchesReference(const Texture2D& image, const std::string& referencePath, const std::string& label, int outlierDifference = 24) {
    const std::string actual =
        (std::filesystem::temp_directory_path() / (std::filesystem::path(referencePath).stem().string() + "." + label + ".actual.png")).string();
    RenderModule::WritePng(image, actual);
    if (std::getenv("GLOWSHOT_UPDATE_REFERENCE")) RenderModule::WritePng(image, referencePath);
    std::unique_ptr<Texture2D> expected;
    ASSERT_NO_THROW(expected = Texture2D::LoadFromFile(referencePath)) << "reference missing; the render is at " << actual;
    ASSERT_EQ(expected->Width(), image.Width());
    ASSERT_EQ(expected->Height(), image.Height());
    double sum = 0;
    int outliers = 0;
    const auto& a = expected->Pixels();
    const auto& b = image.Pixels();
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        sum += d;
        if (d > outlierDifference) ++outliers;
    }
    const double pixels = double(a.size() / 4);
    EXPECT_LT(sum / pixels, 2.0) << label << ": mean difference too large; the render is at " << actual;
    EXPECT_LT(outliers / pixels, 0.01) << label << ": too many differing pixels; the render is at " << actual;
}

}  // namespace Engine::Testing
