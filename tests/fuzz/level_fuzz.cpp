// The level loader fed arbitrary mission files: every key of every kind, any board text.
// A level that loads is started and every cell is tapped and swiped once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/board_rules.h"
#include "game/chains.h"
#include "game/game_level.h"
#include "game/game_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetGameLogEnabled(false);
    std::freopen("/dev/null", "w", stdout);  // the configuration loader's own lines
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t variant = data[0] % 3;
    const uint16_t levelNumber = uint16_t(1 + (data[0] >> 2) % 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    GameLevel* level = BuildGameLevelFromText(text, levelNumber, variant);
    if (!level) return 0;
    StartBoard(*level);
    for (int i = 0; i < level->CellCount() && level->end == LevelEnd::None; ++i) {
        TouchCell(*level, i, 0);
        TouchCell(*level, i, kDirRight);
    }
    CleanupChains(*level, false, true);
    ReleaseGameLevel(level);
    return 0;
}
