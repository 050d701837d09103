/*
 * Keeps one process-wide state, which Random advances by the same step callers can apply to their
 * own.
 */
#include "platform/os.h"

namespace platform {

namespace {
uint32_t g_randomState = 1;  // the classic default seed
}

void SeedRandom(uint32_t seed) { g_randomState = seed; }

int Random() {
    return NextRandom(&g_randomState);
}

uint32_t RandomState() { return g_randomState; }
void SetRandomState(uint32_t state) { g_randomState = state; }

int NextRandom(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    // From state 1 the new state is 2745024, whose bits 16 to 30 give 41.
    return int((*state >> 16) & 0x7FFF);
}

}  // namespace platform
