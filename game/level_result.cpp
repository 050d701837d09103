/*
 * Turns a won level into stored progress and the offers that follow from it. RecordWin packs the
 * star slots, caps them and stores the count, then reads the variant's totals back from the
 * profile, so the record must come before the loop. Those totals and the mission's star costs go
 * through LevelUnlocked to decide whether the next level is offered.
 */
#include "game/level_result.h"

#include <algorithm>

#include "data/profile.h"
#include "game/mission_desc.h"

void PackWinStars(const GameLevel& level, uint8_t values[3], int* earned) {
    for (int i = 0; i < 3; ++i) values[i] = level.starSlots[i];
    // Gaps close without reordering: 0, 3, 1 becomes 3, 0, 1 here and 3, 1, 0 in the last step.
    if (values[0] == 0) {
        if (values[1] != 0) {
            values[0] = values[1];
            values[1] = 0;
        } else if (values[2] != 0) {
            values[0] = values[2];
            values[2] = 0;
        }
    }
    if (values[1] == 0 && values[2] != 0) {
        values[1] = values[2];
        values[2] = 0;
    }
    *earned = (values[0] != 0) + (values[1] != 0) + (values[2] != 0);
}

bool LevelUnlocked(const std::vector<uint16_t>& starCosts, int level, uint32_t variantStars,
                   bool previousWon) {
    const size_t index = size_t(level - 1);
    if (level < 1 || index >= starCosts.size()) return false;
    return starCosts[index] <= variantStars || (level > 1 && previousWon);
}

WinOutcome RecordWin(const GameLevel& level, uint8_t mission, uint16_t levelNumber,
                     uint8_t variant, int maxStars) {
    WinOutcome out;
    PackWinStars(level, out.starValues, &out.starsEarned);
    // The cap cuts from the back: with maxStars 2, values 3, 2, 1 become 3, 2, 0 and the count
    // drops to 2. A negative cap acts as 0.
    for (int i = std::max(0, maxStars); i < 3; ++i) {
        if (out.starValues[i] != 0) --out.starsEarned;
        out.starValues[i] = 0;
    }
    const MissionDesc desc = LoadMissionDesc(mission, variant);
    ZSP_Get();
    out.levelCount = CountMissionLevels(mission);
    const int record = ZSP_RecordResult(mission, levelNumber, variant, uint8_t(out.starsEarned));
    out.recorded = record != ZSP_NOTHING_STORED;
    out.saved = record == ZSP_STORED_SAVED;
    // Variants above 2 add no stars and never finish the mission.
    bool allWon = variant <= 2;
    for (uint16_t n = 1; n <= out.levelCount; ++n) {
        const uint16_t* word = ZSP_LevelWord(mission, n);
        if (!word) {
            // A level without a word counts as not won.
            allWon = false;
            continue;
        }
        if (variant <= 2) {
            out.variantStars += ZSP_Stars(*word, variant);
            if (*word & ZSP_NotWonFlag(variant)) allWon = false;
        }
    }
    // The level just won opens the next one, as the level select shows it.
    out.nextOffered = levelNumber < out.levelCount &&
                      LevelUnlocked(desc.starCosts, levelNumber + 1, out.variantStars, true);
    out.missionFinished = levelNumber == out.levelCount && allWon;
    return out;
}
