/*
 * Applies the rules of play to a GameLevel: touches, turn costs, mood changes, gazes, decay, bonus
 * stars and the end of the level. TouchCell hands a touch to the smile or star rule; an accepted
 * one charges its cost to turnCounter and then ticks the whole board through TickAllCells. Mood
 * changes go through SetMood, which can call itself by way of ApplyGaze and AddMoodDelta, so one
 * tap may ripple over several smiles. What happens is appended to level.changes in order, refusals
 * included. SetupBoard must run before StartBoardClock, since the first tick reads the star
 * thresholds drawn there.
 */
#include "game/board_rules.h"

#include <algorithm>
#include <cstdint>

#include "game/chains.h"
#include "game/game_log.h"
#include "platform/os.h"

namespace {

// A mood's push on the smile it looks at.
int GazeEffect(int mood) {
    // Mood 5 is neutral. Raw moods outside 1 to 9 give the same answer as clamped ones, so callers
    // may pass either.
    return mood >= 6 ? 1 : (mood <= 4 ? -1 : 0);
}

int ClampMood(int mood) {
    return std::min(9, std::max(1, mood));
}

int8_t SaturateToByte(int value) {
    return int8_t(std::clamp(value, int(INT8_MIN), int(INT8_MAX)));
}

// Cell -1 stands for the whole level and source -1 for no causing cell. The meaning of detail
// depends on the kind: the MoodCause for MoodChanged, the Refusal for Refused.
void Record(GameLevel& level, ChangeKind kind, int cell, int from = 0, int to = 0,
            uint8_t detail = 0, int source = -1) {
    BoardChange change;
    change.kind = kind;
    change.cell = int16_t(cell);
    change.from = int16_t(from);
    change.to = int16_t(to);
    change.detail = detail;
    change.source = int16_t(source);
    level.changes.push_back(change);
}

SmileState& Smile(GameLevel& level, int cell) {
    return level.cells[size_t(cell)].smile;
}

// The smile a gaze from cell looks at, -1 for none (no gaze, off the board, not a smile).
int LookedAt(const GameLevel& level, int cell, uint8_t gaze) {
    if (gaze == 0) return -1;
    const BoardCell& c = level.cells[size_t(cell)];
    // Bits on both axes give a diagonal step. Should opposite bits be set together, left wins over
    // right and up over down.
    const int dx = (gaze & kDirLeft) ? -1 : ((gaze & kDirRight) ? 1 : 0);
    const int dy = (gaze & kDirUp) ? -1 : ((gaze & kDirDown) ? 1 : 0);
    const int target = level.IndexOf(c.column + dx, c.row + dy);
    return target >= 0 && level.cells[size_t(target)].IsSmile() ? target : -1;
}

void LogChains(const GameLevel& level) {
    if (!GameLogEnabled()) return;
    int index = 0;
    for (const ChainNode& c : level.chains)
        GameLog("%%%% chain #%d: %d = D:%d XY{%d, %d} L|%d| U:%d", index++, int(c.identity),
                c.direction, c.startColumn, c.startRow, c.length, c.memberCount);
}

// A successful tap, turn or collection: the clock restarts its tick and every cell ticks.
void SpendTurns(GameLevel& level, uint16_t cost) {
    level.tickAccumulator = 0;
    level.tickPending = true;
    level.turnCounter = uint16_t(level.turnCounter + cost);
}

void TouchSmile(GameLevel& level, int cell, uint8_t direction) {
    SmileState& smile = Smile(level, cell);
    if (direction == 0 && smile.canTap) {
        GameLog("-------- ");
        // Taken before SetMood so the refusal can name its reason. Raw 9 wants 10 and reports
        // AlreadyAtNine; SetMood also refuses when raw plus one is still below 1, such as base 2
        // with delta -4, and that reports CannotBeTapped.
        const int wanted = smile.RawMood() + 1;
        if (!SetMood(level, cell, smile.baseMood + 1, true, MoodCause::Tap, -1)) {
            RecordRefusal(level, cell, wanted > 9 ? Refusal::AlreadyAtNine : Refusal::CannotBeTapped);
            return;
        }
        ++level.tapsUsed;
        SpendTurns(level, level.tapCost);
        // Must come after the turn cost and before the tick: the smile then has age 0 when
        // TickSmile looks at it, instead of perhaps decaying on the very tap that lifted it.
        if (level.tapResetsDecay) Smile(level, cell).decayStamp = level.turnCounter;
        TickAllCells(level);
        PlayGameSound("sfx_objtaps");
        return;
    }
    if (direction == 0) {
        RecordRefusal(level, cell, Refusal::CannotBeTapped);
        return;
    }
    if (!smile.canTurn) {
        RecordRefusal(level, cell, Refusal::CannotTurn);
        return;
    }
    // TurnTo has already recorded the reason when it returns 0, so none is added here, and a
    // refused turn costs nothing.
    if (!TurnTo(level, cell, direction)) return;
    ++level.turnsUsed;
    SpendTurns(level, level.turnCost);
    if (level.turnResetsDecay) Smile(level, cell).decayStamp = level.turnCounter;
    TickAllCells(level);
    PlayGameSound("sfx_objturn");
}

void TouchStar(GameLevel& level, int cell, uint8_t direction) {
    StarState& star = level.cells[size_t(cell)].star;
    if (direction != 0) {
        RecordRefusal(level, cell, Refusal::CannotTurn);
        return;
    }
    if (star.stage < 0) {
        RecordRefusal(level, cell, Refusal::NoStarShown);
        return;
    }
    // Stages 2, 1 and 0 are worth 3, 2 and 1, so a quickly collected star counts most. The value
    // is never 0, which lets 0 mark a free slot below.
    const int value = star.stage + 1;
    // During setup these slots count candidate holders; in play they hold collected values, filled
    // in order of collection rather than by star number.
    for (uint8_t& slot : level.starSlots) {
        if (slot == 0) {
            slot = uint8_t(value);
            break;
        }
    }
    // Cleared before the tick below, so TickStar sees an empty holder and may show its next star
    // at once if the threshold has been reached.
    star.shownStar = kNoStar;
    star.stage = -1;
    Record(level, ChangeKind::StarCollected, cell, 0, value);
    ++level.tapsUsed;
    SpendTurns(level, level.starTapCost);
    TickAllCells(level);
    PlayGameSound("sfx_bonusup");
}

// Decays a tappable smile by one base step when its age reaches decayPeriod; smiles that can't be
// tapped keep their base here.
void TickSmile(GameLevel& level, int cell) {
    SmileState& smile = Smile(level, cell);
    if (!smile.canTap) return;
    // The cast keeps the age right when the 16-bit counter wraps: counter 2 with stamp 65534 gives
    // 4.
    if (uint16_t(level.turnCounter - smile.decayStamp) < level.decayPeriod) return;
    // Stamped before the outcome is known, so a blocked or refused decay also waits a full period.
    // Surplus age is dropped: with period 3 and age 5 the smile loses one step and starts again
    // from 0.
    smile.decayStamp = level.turnCounter;
    if (level.block && smile.RawMood() == 9) return;
    GameLog("-------- ");
    SetMood(level, cell, smile.baseMood - 1, true, MoodCause::Decay, -1);
}

// Either ages the star on show or brings out the next one, not both in one tick. A star appears at
// stage 2, drops a stage per starStagePeriod and goes when the stage falls below 0.
void TickStar(GameLevel& level, int cell) {
    StarState& star = level.cells[size_t(cell)].star;
    const uint16_t now = level.turnCounter;
    if (star.shownStar != kNoStar) {
        if (uint16_t(now - star.stageStamp) >= level.starStagePeriod) {
            --star.stage;
            star.stageStamp = now;
            if (star.stage < 0) {
                star.shownStar = kNoStar;
                Record(level, ChangeKind::StarGone, cell);
                PlayGameSound("sfx_bonusdr");
            } else {
                Record(level, ChangeKind::StarStage, cell, star.stage + 1, star.stage);
            }
        }
        return;
    }
    if (star.nextStar == kNoStar || star.thresholds[star.nextStar] > now) return;
    const uint16_t shownThreshold = star.thresholds[star.nextStar];
    star.shownStar = star.starIds[star.nextStar];
    uint8_t next = kNoStar;
    // Queues the held star with the smallest threshold strictly above the one just shown. With
    // thresholds 10, 30 and 20 all held, showing star 0 first picks star 1, then replaces it with
    // star 2; star 1 follows later.
    for (int j = 0; j < 3; ++j) {
        if (!(star.starMask & (1 << j)) || star.thresholds[j] <= shownThreshold) continue;
        if (next == kNoStar || star.thresholds[j] < star.thresholds[next]) next = uint8_t(j);
    }
    star.nextStar = next;
    star.stage = 2;
    star.stageStamp = now;
    Record(level, ChangeKind::StarAppeared, cell, 0, star.shownStar);
    PlayGameSound("sfx_bonusap");
}

// Random assignment of the three bonus stars: holders are visited in cell order, and each
// draw gives the current holder the star with chance 1 in the number of candidates left.
void SetupStar(GameLevel& level, int cell) {
    StarState& star = level.cells[size_t(cell)].star;
    uint8_t* slots = level.starSlots;
    bool taken = false;
    uint16_t lowestTaken = 0xFFFF;
    for (int i = 0; i < 3; ++i) {
        const uint8_t bit = uint8_t(1 << i);
        const int candidates = slots[i];
        if (candidates > 0 && (star.starMask & bit)) {
            // With 4 candidates, a draw below 8192 scales to 0 and wins. A single candidate gets 0
            // from any draw below 32768, so the last holder able to carry a star receives it.
            const int r = int(platform::NextRandom(&level.randomState) / 32768.0 * candidates);
            if (r != 0) {
                // Losing lowers the count, so the next holder draws with a better chance: 1 in 4
                // becomes 1 in 3.
                slots[i] = uint8_t(candidates - 1);
                star.starMask &= uint8_t(~bit);
                star.thresholds[i] = 0xFFFF;
                continue;
            }
            slots[i] = 0;
            star.thresholds[i] = level.starThresholds[i];
            // nextStar ends up as the won star with the lowest threshold, the first to appear.
            if (!taken || star.thresholds[i] < lowestTaken) star.nextStar = uint8_t(i);
            taken = true;
            lowestTaken = std::min(lowestTaken, star.thresholds[i]);
            // This holder keeps one star; it withdraws from later stars that other holders
            // can still carry.
            for (int f = i; f < 3; ++f) {
                // Star f == i is left alone because its slot was just set to 0. A slot of 1 means
                // this holder is the last candidate, so it stays in and can end up with more than
                // one star.
                if ((star.starMask & (1 << f)) && slots[f] > 1) {
                    --slots[f];
                    star.starMask &= uint8_t(~(1 << f));
                    star.thresholds[f] = 0xFFFF;
                }
            }
        } else {
            star.starMask &= uint8_t(~bit);
            star.thresholds[i] = 0xFFFF;
        }
    }
    star.shownStar = kNoStar;
    // The mask now holds just the stars won. Without any, nextStar must be kNoStar, which TickStar
    // tests before using it as an index.
    if (!(star.starMask & 7)) star.nextStar = kNoStar;
}

}  // namespace

void RecordRefusal(GameLevel& level, int cell, Refusal reason) {
    Record(level, ChangeKind::Refused, cell, 0, 0, uint8_t(reason));
}

// Sets the base or the delta of one smile and carries the effects on to gazes, chains and the
// happy count. Returns 0, changing no mood, when a base value is unchanged or would take the raw
// mood out of 1 to 9; a delta is always accepted.
int SetMood(GameLevel& level, int cell, int value, bool asBase, MoodCause cause, int source) {
    LogChains(level);
    SmileState* smile = &Smile(level, cell);
    const int oldBase = smile->baseMood, oldDelta = smile->moodDelta;
    int newBase = oldBase, newDelta = oldDelta;
    if (asBase) {
        if (value == oldBase) return 0;
        if (value + oldDelta < 1 || value + oldDelta > 9) return 0;
        newBase = value;
    } else {
        // Moods are kept in bytes: a huge chain bonus saturates there. Wrapping round would
        // turn a lift into a drop, and the chains the smile leaves and rejoins would lift it
        // again for ever.
        newDelta = SaturateToByte(value);
        // The base gives way so that the raw mood stops at 9. Base 7 with delta 3 becomes base 6,
        // and stays 6 when the delta later returns to 0. There is no such correction at the
        // bottom: base 3 with delta -5 stays raw -2 and counts as mood 1.
        if (oldBase + newDelta >= 10) newBase = 9 - newDelta;
    }
    CleanupChains(level, true, false);
    const int8_t storedBase = int8_t(newBase), storedDelta = int8_t(newDelta);
    const int oldMood = ClampMood(oldBase + oldDelta);
    const int newMood = ClampMood(storedBase + storedDelta);
    smile->moodStamp = level.turnCounter;
    // Stored before ApplyGaze, because the push may travel round and change this same smile again;
    // the nested call must start from the new values.
    smile->baseMood = storedBase;
    smile->moodDelta = storedDelta;
    Record(level, ChangeKind::MoodChanged, cell, oldMood, newMood, uint8_t(cause), source);
    ApplyGaze(level, cell, smile->gaze, smile->gaze, oldMood, newMood);
    const int chainMood = level.chainMood;
    // Chains are touched just when the clamped mood crosses chainMood. With chainMood 6, going 5
    // to 6 inserts, 6 to 5 removes, and 6 to 7 does neither.
    if (newMood >= chainMood && oldMood < chainMood) InvalidateChainInsert(level, cell);
    if (oldMood >= chainMood && newMood < chainMood) InvalidateChainRemove(level, cell);
    CleanupChains(level, false, false);

    if (newMood == 1) {
        // The negative count is a lasting mark of loss: the check below then keeps later or
        // enclosing calls from counting or declaring victory.
        level.happyCount = -1;
        DeclareLoss(level);
        return 1;
    }
    if (level.happyCount < 0) return 1;
    // Each call counts its own crossing of 9, so nested changes to the same smile add up
    // correctly.
    if (oldMood == 9 && newMood < 9) --level.happyCount;
    if (oldMood < 9 && newMood == 9) ++level.happyCount;
    if (level.happyCount >= level.happyTarget) DeclareVictory(level);
    return 1;
}

int AddMoodDelta(GameLevel& level, int cell, int amount, MoodCause cause, int source) {
    if (amount == 0) return 0;
    return SetMood(level, cell, Smile(level, cell).moodDelta + amount, false, cause, source);
}

// Tracks how many chain neighbours a smile has, but pays the bonus once. Counts 0 to 1 add it, 1
// to 2 and 2 to 1 change nothing, 1 to 0 takes it back. Returns 1 on such a crossing even when the
// bonus is 0.
int ChangeChainNeighbours(GameLevel& level, int cell, int step, int source) {
    SmileState& smile = Smile(level, cell);
    const int before = smile.chainNeighbours;
    smile.chainNeighbours = int8_t(before + step);
    const int after = smile.chainNeighbours;
    const int bonus = level.chainBonus;
    int change;
    if (before == 0 && after != 0)
        change = bonus;
    else if (before != 0 && after == 0)
        change = -bonus;
    else
        return 0;
    if (bonus != 0) SetMood(level, cell, smile.moodDelta + change, false, MoodCause::Chain, source);
    return 1;
}

// Applies step to the smiles among the eight surrounding cells, diagonals included, naming this
// cell as the source of any mood change.
void ChangeNeighbourChains(GameLevel& level, int cell, int step) {
    const int column = level.cells[size_t(cell)].column, row = level.cells[size_t(cell)].row;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (level.SmileAt(column + dx, row + dy))
                ChangeChainNeighbours(level, level.IndexOf(column + dx, row + dy), step, cell);
        }
}

int TurnTo(GameLevel& level, int cell, uint8_t gaze) {
    SmileState& smile = Smile(level, cell);
    if (!IsKnownDirection(gaze)) {
        RecordRefusal(level, cell, Refusal::UnknownDirection);
        return 0;
    }
    // When any of the upper four bits is set, they alone are checked against allowedGazes; 0x12
    // would be tested as 0x10. Otherwise the whole value is tested.
    const uint8_t test = (gaze & 0xF0) ? uint8_t(gaze & 0xF0) : gaze;
    if (!(test & level.allowedGazes)) {
        RecordRefusal(level, cell, Refusal::DirectionNotAllowed);
        return 0;
    }
    if (gaze == smile.gaze) {
        RecordRefusal(level, cell, Refusal::AlreadyTheGaze);
        return 0;
    }
    const int mood = smile.RawMood();
    const uint8_t old = smile.gaze;
    Record(level, ChangeKind::GazeTurned, cell, old, gaze);
    ApplyGaze(level, cell, old, gaze, mood, mood);
    Smile(level, cell).gaze = gaze;
    return 1;
}

int ApplyGaze(GameLevel& level, int cell, uint8_t oldGaze, uint8_t newGaze, int oldMood,
              int newMood) {
    // With an unchanged gaze only the difference in push is passed on: mood 4 to 6 gives +2, 5 to
    // 6 gives +1, and 7 to 8 gives 0, which AddMoodDelta drops, ending the ripple there.
    if (oldGaze == newGaze) {
        const int target = LookedAt(level, cell, newGaze);
        if (target >= 0)
            AddMoodDelta(level, target, GazeEffect(newMood) - GazeEffect(oldMood),
                         MoodCause::Look, cell);
        return 1;
    }
    // On a turn the old target loses the push it had been given and the new one gains it. A mood
    // of 3 therefore lifts the smile it looks away from by 1.
    const int before = LookedAt(level, cell, oldGaze);
    if (before >= 0) AddMoodDelta(level, before, -GazeEffect(oldMood), MoodCause::Look, cell);
    const int after = LookedAt(level, cell, newGaze);
    if (after >= 0) AddMoodDelta(level, after, GazeEffect(newMood), MoodCause::Look, cell);
    return 1;
}

void TouchCell(GameLevel& level, int cell, uint8_t direction) {
    switch (level.cells[size_t(cell)].kind) {
        case kKindSmile:
            TouchSmile(level, cell, direction);
            break;
        case kKindStar:
            TouchStar(level, cell, direction);
            break;
        default:
            GameLog("TAP");
            RecordRefusal(level, cell, Refusal::CannotBeTapped);
            break;
    }
}

void TickCell(GameLevel& level, int cell) {
    const ObjectKind kind = level.cells[size_t(cell)].kind;
    if (kind == kKindSmile) TickSmile(level, cell);
    if (kind == kKindStar) TickStar(level, cell);
}

// Doesn't advance turnCounter itself. Cells run in index order and act at once, so a later cell
// sees moods already changed by an earlier one in the same tick.
void TickAllCells(GameLevel& level) {
    Record(level, ChangeKind::Ticked, -1);
    const int count = level.CellCount();
    for (int i = 0; i < count; ++i) TickCell(level, i);
}

void SetupBoard(GameLevel& level) {
    const int count = level.CellCount();
    // A negative target means that every smile on the board must reach mood 9.
    if (level.happyTarget < 0) {
        int smiles = 0;
        for (int i = 0; i < count; ++i) smiles += level.cells[size_t(i)].IsSmile() ? 1 : 0;
        level.happyTarget = int16_t(smiles);
    }
    // Cell order matters: holders share the random state and the candidate counts, so another
    // order would deal the stars differently.
    for (int i = 0; i < count; ++i)
        if (level.cells[size_t(i)].IsStar()) SetupStar(level, i);
}

// This first tick runs without any turn cost, so a star whose threshold isn't above the starting
// counter appears right away.
void StartBoardClock(GameLevel& level) {
    level.started = 1;
    TickAllCells(level);
}

void StartBoard(GameLevel& level) {
    SetupBoard(level);
    StartBoardClock(level);
}

// The first verdict stands: once end is set, a later victory or loss is neither recorded nor sent
// to the listener. The listener is optional.
void DeclareVictory(GameLevel& level) {
    if (level.end != LevelEnd::None) return;
    level.end = LevelEnd::Won;
    Record(level, ChangeKind::LevelWon, -1);
    if (level.endListener) level.endListener->ShowWinLayer();
}

void DeclareLoss(GameLevel& level) {
    if (level.end != LevelEnd::None) return;
    level.end = LevelEnd::Lost;
    Record(level, ChangeKind::LevelLost, -1);
    if (level.endListener) level.endListener->ShowLossLayer();
}
