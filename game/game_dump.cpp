/*
 * Writes a level's state to the game log as text: a list of its chains, a grid of the chains each
 * smile belongs to, and a grid of moods and gazes. Each grid row is built up as one string from
 * fixed-width pieces and logged whole, so the columns line up. The level is only read.
 */
#include "game/game_dump.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game_level.h"
#include "game/game_log.h"

namespace {

// Arrows for the four straight directions; anything else shows as `other`.
const char* ArrowText(int value, const char* other) {
    switch (value) {
        case 1:
            return "<<";
        case 2:
            return ">>";
        case 4:
            return "^^";
        case 8:
            return "vv";
        default:
            return other;
    }
}

const char* ChainDirectionText(int value) { return ArrowText(value, "@@"); }
// The two spaces are as wide as an arrow, so a gaze of 0 or one with several flags leaves a gap
// without shifting the row.
const char* GazeText(int value) { return ArrowText(value, "  "); }

// Each piece is cut at 95 characters by the buffer, while the line itself can grow with the board.
// The arguments go straight to snprintf, so their types must match the format.
template <class... Args>
void Append(std::string& line, const char* format, Args... args) {
    char cell[96];
    std::snprintf(cell, sizeof cell, format, args...);
    line += cell;
}

// The chain of a smile's d-th membership (from 0, in joining order), or null.
const ChainNode* MembershipChain(const GameLevel* level, const SmileState* smile, int depth) {
    // A depth past the last membership gives null, and so does an identity that is not in the
    // chain list. The caller prints both as an empty cell.
    if (!smile || depth >= smile->membershipCount) return nullptr;
    const uint32_t identity = smile->memberships[depth].chain;
    for (const ChainNode& chain : level->chains)
        if (chain.identity == identity) return &chain;
    return nullptr;
}

void DumpChainStates(const GameLevel* level) {
    for (int r = 0; r < level->rows; ++r) {
        std::string line;
        if (r == 0) {
            for (int c = 0; c < level->columns; ++c) Append(line, "|       X= %.2d       ", c);
            GameLog("  Y= |%s|", line.c_str());
        }
        line.clear();
        for (int c = 0; c < level->columns; ++c) line += "|-------------------";
        GameLog("  ---|%s|", line.c_str());
        // Each pass prints one text line for the board row, holding every smile's membership at
        // that depth. A row where some smile is in two chains takes two lines, and a row without
        // chains still gets one.
        for (int depth = 0;; ++depth) {
            line.clear();
            bool more = false;
            for (int c = 0; c < level->columns; ++c) {
                const SmileState* smile = level->SmileAt(c, r);
                const ChainNode* chain = MembershipChain(level, smile, depth);
                if (!chain) {
                    line += "|                   ";
                    continue;
                }
                // One digit each for length and member count makes the piece 20 characters, the
                // same as the rule and the heading; longer numbers push the rest of the row to the
                // right.
                Append(line, "| 0x%.8X %s%d(%d) ", chain->identity,
                       ChainDirectionText(chain->direction), chain->length, chain->memberCount);
                more = more || depth + 1 < smile->membershipCount;
            }
            if (depth == 0)
                GameLog("  %.2d |%s|", r, line.c_str());
            else
                GameLog("     |%s|", line.c_str());
            if (!more) break;
        }
    }
}

void DumpObjectStates(const GameLevel* level) {
    for (int r = 0; r < level->rows; ++r) {
        std::string line;
        if (r == 0) {
            for (int c = 0; c < level->columns; ++c) Append(line, "|       X= %.2d  ", c);
            GameLog("  Y= |%s|", line.c_str());
        }
        line.clear();
        for (int c = 0; c < level->columns; ++c) {
            const SmileState* s = level->SmileAt(c, r);
            if (!s) {
                line += "|              ";
                continue;
            }
            // The signs are printed apart from the absolute values so that 0 also carries one: a
            // base of 5 and a delta of -2 show as (+5-2), a delta of 0 as +0. The number after the
            // bracket is the chain neighbour count.
            Append(line, "| %s %d (%s%d%s%d)%d ", GazeText(s->gaze), s->RawMood(),
                   s->baseMood < 0 ? "-" : "+", std::abs(int(s->baseMood)),
                   s->moodDelta < 0 ? "-" : "+", std::abs(int(s->moodDelta)),
                   int(s->chainNeighbours));
        }
        GameLog("  %.2d |%s|", r, line.c_str());
    }
}

}  // namespace

void DumpGameState(const GameLevel* level) {
    if (!level) return;
    // Whole seconds, with the rest dropped: 1999 ms shows as 1. Both values are taken once and
    // used in the opening and closing lines.
    const unsigned turn = level->turnCounter, seconds = level->elapsedTime / 1000;
    GameLog("\nDumpGameState ----------------- Turn: %.2u, Time: %u\n", turn, seconds);
    // Chains that have lost their members but still wait for CleanupChains are listed too, though
    // the grid below shows only chains that a smile still names.
    for (const ChainNode& c : level->chains)
        GameLog(":: CHAIN 0x%.8X (%.2d):  {%.2d, %.2d} %s %d (%d)", c.identity, c.id,
                c.startColumn, c.startRow, ChainDirectionText(c.direction), c.length,
                c.memberCount);
    GameLog("\n\n:: Chains states");
    DumpChainStates(level);
    GameLog("\n\n:: Object states");
    DumpObjectStates(level);
    GameLog("\nDumpGameState ================= Turn: %.2u, Time: %u\n", turn, seconds);
}
