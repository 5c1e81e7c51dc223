/*
 * Checks the conversion between numbers and text in both directions. The first test compares
 * formatted floats, doubles and an integer with literal strings, then sends float text back
 * through the parser and expects the very same value. The second feeds the parser good and bad
 * text and checks the returned flag together with the output variable, for double, float and int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/NumberText.h"

using namespace Engine;

TEST(NumberText, PrintsWithAPointInTheShortestOrAskedForm) {
    struct Case {
        std::string got, expected;
    };
    // The digit count is an upper limit for Format but exact for Fixed: 2.0 with 2 gives "2",
    // while Fixed turns 3.1 into "3.10". The tie 1.25 goes to the even digit, "1.2", and -0.001
    // rounds to zero, which must not keep its minus sign.
    for (const Case& c : {Case{NumberText::Format(1.5f), "1.5"}, Case{NumberText::Format(0.1f), "0.1"}, Case{NumberText::Format(0.1), "0.1"},
                          Case{NumberText::Format(100.0f), "100"}, Case{NumberText::Format(-0.0f), "0"},
                          Case{NumberText::Format(2.0 / 3, 2), "0.67"}, Case{NumberText::Format(2.0, 2), "2"},
                          Case{NumberText::Format(1.25, 1), "1.2"}, Case{NumberText::Format(-0.001, 2), "0"},
                          Case{NumberText::Fixed(3.1, 2), "3.10"}, Case{NumberText::Fixed(12.0, 0), "12"},
                          Case{NumberText::Format(1234567), "1234567"},
                          Case{NumberText::Format(std::numeric_limits<float>::quiet_NaN()), "NaN"},
                          Case{NumberText::Format(-std::numeric_limits<double>::infinity()), "-Infinity"}})
        EXPECT_EQ(c.got, c.expected);
    // Every float reads back from its text exactly.
    for (float f : {0.1f, 1.0f / 3, 7.038531e-26f, 3.4028235e38f, -1.17549435e-38f}) {
        float back = 0;
        ASSERT_TRUE(NumberText::TryParse(NumberText::Format(f), back)) << NumberText::Format(f);
        EXPECT_EQ(back, f);
    }
}

TEST(NumberText, ReadsPointOrCommaAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    for (const Case& c : {Case{"1.5", true, 1.5}, Case{"1,5", true, 1.5}, Case{" -2,25 ", true, -2.25}, Case{"+3", true, 3},
                          Case{".5", true, 0.5}, Case{"3e2", true, 300}, Case{"0", true, 0}, Case{"", false, 0}, Case{"  ", false, 0},
                          Case{"1.5x", false, 0}, Case{"1,5,0", false, 0}, Case{"1.000,5", false, 0}, Case{"1 000", false, 0},
                          Case{"inf", false, 0}, Case{"nan", false, 0}, Case{"+-1", false, 0}, Case{"1e999", false, 0},
                          Case{"-", false, 0}, Case{"0x10", false, 0}}) {
        // No good case expects -7, so an unchanged variable can't pass for a parsed one.
        double d = -7;
        EXPECT_EQ(NumberText::TryParse(c.text, d), c.ok) << c.text;
        EXPECT_EQ(d, c.ok ? c.value : -7) << c.text << ": a refused text leaves the value alone";
    }
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the range check
    // must follow the output type.
    float f = 0;
    EXPECT_FALSE(NumberText::TryParse("1e39", f)) << "beyond a float";
    EXPECT_TRUE(NumberText::TryParse("2,5", f));
    EXPECT_EQ(f, 2.5f);

    int i = 0;
    EXPECT_TRUE(NumberText::TryParse(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(NumberText::TryParse("+3", i));
    EXPECT_EQ(i, 3);
    // The integer overload is stricter than the double one: "3e2", "1.5" and "1,5"-style text are
    // refused rather than converted or cut off.
    for (const char* bad : {"1.5", "1,0", "12abc", "", "99999999999", "++1", "3e2"}) EXPECT_FALSE(NumberText::TryParse(bad, i)) << bad;
    // The type of the fallback picks the kind of parsing: int for 9, float for 1.0f.
    EXPECT_EQ(NumberText::ParseOr("x", 9), 9);
    EXPECT_EQ(NumberText::ParseOr("0,25", 1.0f), 0.25f);
}
