/*
 * Checks that the start seed is the local time in milliseconds, kept to 32 bits, with zero-based
 * months of a flat 31 days.
 */
#include <gtest/gtest.h>

#include "shell/app_delegate.h"

namespace {

TEST(StartUp, RandomSeedFromTheLocalTime) {
    // The last case totals 32227199 seconds; 32227199000 less 7 * 2^32 leaves 2162427928.
    struct Case {
        platform::LocalTime time;
        uint32_t seed;
    } cases[] = {
        {{0, 0, 0, 1, 0}, 86400000u},  // 1 January, midnight
        {{30, 15, 9, 15, 5}, 1000u * (30 + 60 * 15 + 3600 * 9 + 86400 * 15 + 2678400u * 5)},
        {{59, 59, 23, 31, 11}, 2162427928u},  // 31 December: the product wraps
    };
    for (const Case& c : cases) EXPECT_EQ(StartSeed(c.time), c.seed);
}

}  // namespace
