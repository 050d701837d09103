// The idle benchmark's profile: every level of mission 1 won with three stars in each
// variant, so that no arrow of the level select hints at a level still to win.
// Usage: bench_idle_profile FILE   (from the build folder: it reads the levels from assets.zpk)
#include <cstdio>

#include "data/profile.h"
#include "data/zpk_container.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_idle_profile FILE\n");
        return 2;
    }
    if (ZPK_Open() != 1) {
        std::fprintf(stderr, "bench_idle_profile: no assets.zpk here\n");
        return 1;
    }
    ZSP_UseFile(argv[1]);
    ZSP_Get();
    const uint8_t levels = ZSP_LevelCount(1);
    for (uint8_t variant = 0; variant < 3; ++variant)
        for (uint16_t level = 1; level <= levels; ++level) ZSP_RecordResult(1, level, variant, 3);
    if (ZSP_LastSaveFailed()) {
        std::fprintf(stderr, "bench_idle_profile: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
