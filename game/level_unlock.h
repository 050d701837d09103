// The rule that opens a level of a mission, which the level select and the win layer both
// ask.
#pragma once

#include <cstdint>
#include <vector>

// True when level (from 1) may be played in a variant. A level needs a star cost in the
// mission's list (one without stays locked); it opens when the variant's stars reach that
// cost, or once the level before it has been won in the variant. Winning every level thus
// leads through the lessons in order, and stars let a collector go ahead.
bool LevelUnlocked(const std::vector<uint16_t>& starCosts, int level, uint32_t variantStars,
                   bool previousWon);
