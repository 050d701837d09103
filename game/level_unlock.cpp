/*
 * Opens a level on stars or on a previous win; level 1 has no predecessor, so only stars open it.
 */
#include "game/level_unlock.h"

#include <cstddef>

bool LevelUnlocked(const std::vector<uint16_t>& starCosts, int level, uint32_t variantStars,
                   bool previousWon) {
    const size_t index = size_t(level - 1);
    if (level < 1 || index >= starCosts.size()) return false;
    return starCosts[index] <= variantStars || (level > 1 && previousWon);
}
