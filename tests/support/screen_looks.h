// The looks a screen test runs in: each language at the design size and in a large window.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "data/language.h"

struct Look {
    uint8_t language;
    float width, height;
    const char* name;
};

// English and Russian, at 800 x 480 and at width x height.
inline auto LooksAt(float width, float height, const char* enLarge, const char* ruLarge) {
    return testing::Values(Look{LNG_ENGLISH, 800, 480, "en_800x480"},
                           Look{LNG_RUSSIAN, 800, 480, "ru_800x480"},
                           Look{LNG_ENGLISH, width, height, enLarge},
                           Look{LNG_RUSSIAN, width, height, ruLarge});
}

inline std::string LookName(const testing::TestParamInfo<Look>& info) {
    return info.param.name;
}
