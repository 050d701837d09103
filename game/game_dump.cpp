/*
 * Prints a level to the game log as text tables. DumpGameState lists the chains itself, then
 * passes the level to DumpChainStates and DumpObjectStates, which walk the grid row by row. Both
 * build a table line in one string from fixed-width cells and log it whole; a cell with nothing to
 * show becomes blanks of the same width, so the columns stay aligned.
 */
#include "game/game_dump.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/board_objects.h"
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

// A value other than 1, 2, 4 or 8 falls through to "@@"; kDirUpLeft, for example, is 21 and
// matches no case.
const char* ChainDirectionText(int value) { return ArrowText(value, "@@"); }
const char* GazeText(int value) { return ArrowText(value, "  "); }

template <class... Args>
void Append(std::string& line, const char* format, Args... args) {
    // A cell longer than 95 characters is cut by snprintf instead of overrunning the buffer.
    char cell[96];
    std::snprintf(cell, sizeof cell, format, args...);
    line += cell;
}

const CSmile* SmileAt(const GameLevel* level, int column, int row) {
    const CBaseObj* object = level->At(column, row);
    // The kind test has to come before the cast. Positions off the board and objects of another
    // kind give null.
    return object && object->GetKind() == kKindSmile ? static_cast<const CSmile*>(object) : nullptr;
}

// Depth 0 is the first membership. A null smile and a list that ends too early both return null,
// so the caller prints a blank for either.
const ChainMembership* MembershipAt(const CSmile* smile, int depth) {
    const ChainMembership* m = smile ? smile->Memberships() : nullptr;
    for (; m && depth > 0; --depth) m = m->next;
    return m;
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
        // One text line per depth: the first shows the first membership of each cell, the next the
        // second, until no cell in the row has a further one. A longest list of three gives three
        // lines; a row without memberships still gets one.
        for (int depth = 0;; ++depth) {
            line.clear();
            bool more = false;
            for (int c = 0; c < level->columns; ++c) {
                const ChainMembership* m = MembershipAt(SmileAt(level, c, r), depth);
                if (!m) {
                    line += "|                   ";
                    continue;
                }
                const ChainNode* chain = m->chain;
                Append(line, "| 0x%.8X %s%d(%d) ", chain->identity,
                       ChainDirectionText(chain->direction), chain->length, chain->memberCount);
                more = more || m->next;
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
            const CSmile* s = SmileAt(level, c, r);
            if (!s) {
                line += "|              ";
                continue;
            }
            // The sign is printed apart from the absolute value so that zero also has one and the
            // width holds: base 2 with delta -1 prints as (+2-1).
            Append(line, "| %s %d (%s%d%s%d)%d ", GazeText(s->Gaze()), s->RawMood(),
                   s->BaseMood() < 0 ? "-" : "+", std::abs(int(s->BaseMood())),
                   s->MoodDelta() < 0 ? "-" : "+", std::abs(int(s->MoodDelta())),
                   int(s->ChainNeighbours()));
        }
        GameLog("  %.2d |%s|", r, line.c_str());
    }
}

}  // namespace

void DumpGameState(const GameLevel* level) {
    if (!level) return;
    // Whole seconds, rounded down: 1999 gives 1. The opening and closing lines print the same two
    // values.
    const unsigned turn = level->turnCounter, seconds = level->elapsedTime / 1000;
    GameLog("\nDumpGameState ----------------- Turn: %.2u, Time: %u\n", turn, seconds);
    for (const ChainNode* c = level->chains; c; c = c->next)
        GameLog(":: CHAIN 0x%.8X (%.2d):  {%.2d, %.2d} %s %d (%d)", c->identity, c->id,
                c->startColumn, c->startRow, ChainDirectionText(c->direction), c->length,
                c->memberCount);
    GameLog("\n\n:: Chains states");
    DumpChainStates(level);
    GameLog("\n\n:: Object states");
    DumpObjectStates(level);
    GameLog("\nDumpGameState ================= Turn: %.2u, Time: %u\n", turn, seconds);
}
