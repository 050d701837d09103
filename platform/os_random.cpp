#include "platform/os.h"

namespace platform {

namespace {
uint32_t g_randomState = 1;  // the classic default seed
}

void SeedRandom(uint32_t seed) { g_randomState = seed; }

int Random() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return int((g_randomState >> 16) & 0x7FFF);
}

}  // namespace platform
