/*
 * Pins the easing functions and the keyed curve to known numbers. The named curves are compared
 * with a table at three inner points, then checked for exact ends, clamped time and the fallbacks
 * for odd input. The keyed curve is tested apart from them: interpolation between keys, held
 * values outside them, and curves with no key, one key, coinciding keys or infinite slopes. The
 * tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Enum.h"
#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurve.h"

using namespace Engine;

namespace {
// One row per curve. The test reads `at` by fixed index, so the order counts: InQuad holds 0.0625,
// 0.25 and 0.5625, the squares of the three times.
struct EaseSamples {
    Ease ease;
    float at[3];  // values at t = 0.25, 0.5, 0.75
};

// Reference values of the textbook curves (back overshoot 1.70158, elastic period 0.3, in-out
// elastic 0.45, in-out back overshoot x 1.525).
const std::vector<EaseSamples> Samples = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},
    {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
    {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},
    {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
    {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
    {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},
    {Ease::InQuart, {0.003906f, 0.062500f, 0.316406f}},
    {Ease::OutQuart, {0.683594f, 0.937500f, 0.996094f}},
    {Ease::InOutQuart, {0.031250f, 0.500000f, 0.968750f}},
    {Ease::InQuint, {0.000977f, 0.031250f, 0.237305f}},
    {Ease::OutQuint, {0.762695f, 0.968750f, 0.999023f}},
    {Ease::InOutQuint, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InExpo, {0.005524f, 0.031250f, 0.176777f}},
    {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},
    {Ease::InOutExpo, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
    {Ease::OutCirc, {0.661438f, 0.866025f, 0.968246f}},
    {Ease::InOutCirc, {0.066987f, 0.500000f, 0.933013f}},
    {Ease::InElastic, {-0.005524f, -0.015625f, 0.088388f}},
    {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.011969f, 0.500000f, 0.988031f}},
    {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},
    {Ease::OutBack, {0.817410f, 1.087698f, 1.064137f}},
    {Ease::InOutBack, {-0.099682f, 0.500000f, 1.099682f}},
    {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},
    {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
    {Ease::InOutBounce, {0.117188f, 0.500000f, 0.882812f}},
};
}  // namespace

// The tolerance covers the table's rounding to six decimals. The loop walks the table and not the
// enum, so a new curve is compared here once it has a row.
TEST(Easing, EveryCurveMatchesReferenceValues) {
    for (const auto& s : Samples) {
        SCOPED_TRACE(Enums::ToString(s.ease));
        EXPECT_NEAR(Easing::Evaluate(s.ease, 0.25f), s.at[0], 2e-5f);
        EXPECT_NEAR(Easing::Evaluate(s.ease, 0.5f), s.at[1], 2e-5f);
        EXPECT_NEAR(Easing::Evaluate(s.ease, 0.75f), s.at[2], 2e-5f);
    }
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
    for (auto ease : Enums::Values<Ease>()) {
        SCOPED_TRACE(Enums::ToString(ease));
        // Equality is exact at the ends, where a bare formula can miss: 2^(10(t - 1)) for InExpo
        // gives about 0.001 at t = 0.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(ease, -3.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 7.0f), 1.0f);
    }
    // NaN fails every ordered comparison, so a plain clamp can let it through; the result has to
    // be the start value.
    EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Unset and an unknown number fall back differently: at 0.3 OutQuad gives 1 - 0.7 * 0.7 = 0.51,
// while 999 has to give 0.3.
TEST(Easing, UnsetMeansTheFixedDefaultOutQuad) {
    EXPECT_EQ(Easing::Default, Ease::OutQuad);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::Unset, t), Easing::Evaluate(Ease::OutQuad, t));
    // A number read from a file that names no curve still animates (linearly).
    EXPECT_FLOAT_EQ(Easing::Evaluate(static_cast<Ease>(999), 0.3f), 0.3f);
}

TEST(EaseCurve, HermiteBetweenKeysAndHeldOutside) {
    // Keys at 0 and 1 with slope 0: the smoothstep curve 3t^2 - 2t^3.
    EaseCurve smooth({{1, 1, 0, 0}, {0, 0, 0, 0}});  // given out of order: sorted on the way in
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(2.0f), 1.0f);

    // An authored bounce: overshoot to 1.2 at 0.6, settle at 1.
    EaseCurve bounce;
    bounce.AddKey({0, 0, 2, 2});
    bounce.AddKey({1, 1, 0, 0});
    // Added last but due in the middle, so AddKey has to keep the keys sorted by time.
    bounce.AddKey({0.6f, 1.2f, 0, 0});
    ASSERT_EQ(bounce.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(bounce.Keys()[1].time, 0.6f);
    EXPECT_FLOAT_EQ(bounce.Evaluate(0.6f), 1.2f);
    // Halfway between the keys 1.2 and 1 with flat slopes, the curve is at about 1.1.
    EXPECT_GT(bounce.Evaluate(0.8f), 1.0f);

    EXPECT_FLOAT_EQ(EaseCurve::Linear().Evaluate(0.37f), 0.37f);
}

TEST(EaseCurve, DegenerateCurvesFallBackWithoutFailing) {
    EXPECT_FLOAT_EQ(EaseCurve().Evaluate(0.4f), 0.4f);  // no keys: linear
    // One key leaves nothing to interpolate, so its value holds even before its time.
    EXPECT_FLOAT_EQ(EaseCurve({{0.5f, 0.7f, 0, 0}}).Evaluate(0.1f), 0.7f);
    float inf = std::numeric_limits<float>::infinity();
    // Infinite slopes between two keys make a step: 0.2 is held instead of blending towards 1.
    EaseCurve stepped({{0, 0.2f, 0, inf}, {1, 1, inf, 0}});
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.5f), 0.2f);
    // Two keys at time 0 enclose a span of zero length, and dividing by it would give NaN or
    // infinity. Which of the two values wins is left open.
    EaseCurve sameTime({{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}});
    EXPECT_TRUE(std::isfinite(sameTime.Evaluate(0.0f)));
}
