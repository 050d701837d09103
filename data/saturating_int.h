// Numbers read from data files (layouts, sprite lists, levels) turned into integers. A float
// in a file can be anything, 1e20 or NaN included, and converting a float that does not fit
// its integer type is undefined: every such conversion goes through here.
#pragma once

#include <cmath>
#include <cstdint>

// The value truncated toward zero and kept within [lowest, highest]; NaN counts as 0 (kept
// within the range too).
inline int64_t SaturatingInt(double value, int64_t lowest, int64_t highest) {
    if (std::isnan(value)) value = 0;
    // double(highest) may round up past highest (INT64_MAX does): compare before converting.
    if (value <= double(lowest)) return lowest;
    if (value >= double(highest)) return highest;
    return int64_t(value);
}

// An 8-bit colour or opacity channel from a fraction of 255.
inline uint8_t ChannelFromFraction(double fraction) {
    return uint8_t(SaturatingInt(fraction * 255, 0, 255));
}
