/*
 * Runs SaturatingInt over fractions, huge values, infinities and NaN, and checks that each comes
 * back truncated toward zero or held at the nearer end of its range.
 */
#include "data/saturating_int.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SaturatingInt, ValuesFromDataStayInTheirRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int64_t lowest, highest, expected;
    };
    const Case cases[] = {
        {2.7, 0, 255, 2},  // truncated toward zero
        {-2.7, -10, 10, -2},
        {1e20, 0, INT64_MAX, INT64_MAX},
        {-1e20, INT64_MIN, INT64_MAX, INT64_MIN},
        {9.3e18, INT64_MIN, INT64_MAX, INT64_MAX},  // just past the largest 64-bit integer
        {inf, 0, 255, 255},
        {-inf, 0, 255, 0},
        {nan, -5, 5, 0},
        {nan, 10, 20, 10},  // NaN counts as 0, kept within the range
        {300, 0, 255, 255},
        {-1, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaturatingInt(c.value, c.lowest, c.highest), c.expected);
    }
    // Half of 255 is 127.5, so the expected 127 shows that the fraction is dropped and not rounded
    // up.
    EXPECT_EQ(ChannelFromFraction(0.5), 127);
    EXPECT_EQ(ChannelFromFraction(1e30), 255);
    EXPECT_EQ(ChannelFromFraction(-3), 0);
}
