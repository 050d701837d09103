// Random boards played with random taps, swipes and clock steps, under AddressSanitizer:
// chains build, merge, split and dissolve in nested cascades, and are checked after every
// move (see play_driver.h).
#include <cstdio>
#include <cstdlib>

#include "play_driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetGameLogEnabled(false);
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!play_driver::Play(data, size)) std::abort();
    return 0;
}
