/*
 * Finds runs of smiles at or above the level's chain mood, makes chains of them, and takes chains
 * apart when a smile drops out. A new chain waits in the forming list until the first smile
 * attached to it moves it to the chain list. A smile holds one membership per direction, so
 * linking it to a newer chain replaces the older one in place. Joining a first chain or leaving
 * the last one calls ChangeNeighbourChains, which can lead back here, so chains are passed by
 * identity. CleanupChains drops the emptied ones when the nesting ends.
 */
#include "game/chains.h"

#include <vector>

#include "game/board_rules.h"
#include "game/game_level.h"
#include "game/game_log.h"

namespace {

// The scans in InvalidateChainInsert walk outward until this fails, so a cell without a smile ends
// a run just as a mood below the chain mood does.
bool Qualifies(const GameLevel& level, int column, int row) {
    const SmileState* smile = level.SmileAt(column, row);
    return smile && smile->RawMood() >= int(level.chainMood);
}

void Record(GameLevel& level, ChangeKind kind, int cell, uint32_t chain, uint32_t other = 0,
            int parts = 0) {
    BoardChange change;
    change.kind = kind;
    change.cell = int16_t(cell);
    change.chain = chain;
    change.other = other;
    change.to = int16_t(parts);
    level.changes.push_back(change);
}

// A new chain, not in the level's list until a smile joins it.
uint32_t MakeChain(GameLevel& level, int column, int row, uint8_t direction, int length) {
    ChainNode chain;
    chain.id = int16_t(level.turnCounter);
    chain.startColumn = int16_t(column);
    chain.startRow = int16_t(row);
    chain.direction = direction;
    chain.length = uint16_t(length);
    // The serial is raised before use, so counting up from 0 gives the first chain identity 1 and
    // leaves 0 free to mean no chain, as FormChain's grewFrom does.
    chain.identity = ++level.chainSerial;
    // FindChain also searches the forming list, so the chain can be found by its identity before
    // any smile has joined it.
    level.forming.push_back(chain);
    return chain.identity;
}

// A chain that no smile joined never makes the list: it goes at once.
void DropIfUnlisted(GameLevel& level, uint32_t identity) {
    for (auto it = level.forming.begin(); it != level.forming.end(); ++it)
        if (it->identity == identity) {
            level.forming.erase(it);
            return;
        }
}

void LowerCount(GameLevel& level, uint32_t identity) {
    ChainNode* chain = FindChain(level, identity);
    // The count is unsigned and DetachChain may lower it twice for one smile, so without the test
    // for 0 it would wrap to 255.
    if (chain && chain->memberCount > 0) --chain->memberCount;
}

void AddReferences(GameLevel& level, uint32_t identity, int step) {
    if (ChainNode* chain = FindChain(level, identity)) chain->references = uint16_t(chain->references + step);
}

// The chain a membership of the smile in that direction refers to, 0 for none.
int MembershipIndex(const SmileState& smile, uint8_t direction, GameLevel& level) {
    // The result is a slot number in the smile's memberships, not a chain identity, and -1 when no
    // slot matches. Direction is known only through the chain itself, so a slot whose chain can no
    // longer be found is passed over.
    for (int i = 0; i < smile.membershipCount; ++i) {
        const ChainNode* chain = FindChain(level, smile.memberships[i].chain);
        if (chain && chain->direction == direction) return i;
    }
    return -1;
}

struct ChainSpan {
    int column, row, length;
    bool horizontal;
};

ChainSpan SpanOf(const ChainNode& chain) {
    return {chain.startColumn, chain.startRow, chain.length, chain.direction == kDirRight};
}

// Links every smile of a new chain's cells with it.
void LinkCells(GameLevel& level, uint32_t identity, const ChainSpan& span, bool logCells) {
    for (int k = 0; k < span.length; ++k) {
        const int column = span.column + (span.horizontal ? k : 0);
        const int row = span.row + (span.horizontal ? 0 : k);
        if (logCells) GameLog("gleamix: linking {%d, %d} with 0x%.8X", column, row, identity);
        // Attaching the first smile moves the chain out of the forming list. For a smile already
        // in a chain of this direction, the attach swaps the membership over and lowers the older
        // chain's counts.
        if (level.SmileAt(column, row)) AttachChain(level, level.IndexOf(column, row), identity);
    }
}

// Detaches a chain from the smiles of a run of cells.
void UnlinkCells(GameLevel& level, uint32_t identity, int column, int row, int length,
                 bool horizontal) {
    for (int k = 0; k < length; ++k) {
        const int c = column + (horizontal ? k : 0), r = row + (horizontal ? 0 : k);
        if (level.SmileAt(c, r)) DetachChain(level, level.IndexOf(c, r), identity);
    }
}

// One side of a split: a part shorter than the chain length dissolves, a longer one becomes
// a chain of its own. The messages name the side; column/row is the part's first cell.
// True when the part lives on as a chain.
bool SplitPart(GameLevel& level, uint32_t identity, const char* side, const char* kind,
               int firstColumn, int firstRow, int lastColumn, int lastRow, int length,
               bool horizontal, int chainColumn, int chainRow) {
    // With a chain length of 3, a horizontal chain of 7 from column 0 that loses column 2 leaves 2
    // cells on the left, which dissolve, and 0 + 7 - 2 - 1 = 4 on the right, which become a new
    // chain from column 3.
    if (length < int(level.chainLength)) {
        GameLog("gleamix: Removing %s %s sub-chain {%d, %d} - {%d, %d}", side, kind, firstColumn,
                firstRow, lastColumn, lastRow);
        UnlinkCells(level, identity, firstColumn, firstRow, length, horizontal);
        return false;
    }
    GameLog("gleamix: Creating %s %s sub-chain {%d, %d} - {%d, %d}", side, kind, firstColumn,
            firstRow, lastColumn, lastRow);
    const uint32_t part =
        MakeChain(level, chainColumn, chainRow, horizontal ? kDirRight : kDirDown, length);
    // Recorded before the linking, so the new chain appears in the change list ahead of whatever
    // the linking appends. The old identity goes along as the chain it came from.
    Record(level, ChangeKind::ChainFormed, level.IndexOf(chainColumn, chainRow), part, identity);
    LinkCells(level, part, {chainColumn, chainRow, length, horizontal}, false);
    DropIfUnlisted(level, part);
    return true;
}

// The chains of a smile's memberships, first to last, copied: nested mood changes may
// relink the smile while its chains are processed (chains stay listed until the outermost
// mood change has finished).
std::vector<uint32_t> MembershipChains(const SmileState& smile) {
    std::vector<uint32_t> chains;
    for (int i = 0; i < smile.membershipCount; ++i) chains.push_back(smile.memberships[i].chain);
    return chains;
}

// A rising smile's run in one direction becomes a chain; it grows from the chain of the
// first of its smiles that was in one.
void FormChain(GameLevel& level, int cell, int column, int row, uint8_t direction, int length) {
    const bool horizontal = direction == kDirRight;
    const uint32_t identity = MakeChain(level, column, row, direction, length);
    GameLog("gleamix: created linking chain 0x%.8X", identity);
    // The search has to come before LinkCells, which overwrites the memberships it reads. Only
    // chains of the same direction count, so a crossing chain is never taken as the origin.
    uint32_t grewFrom = 0;
    for (int k = 0; k < length && !grewFrom; ++k) {
        const SmileState* s = level.SmileAt(column + (horizontal ? k : 0), row + (horizontal ? 0 : k));
        if (!s) continue;
        for (int i = 0; i < s->membershipCount; ++i) {
            const ChainNode* old = FindChain(level, s->memberships[i].chain);
            if (old && old->direction == direction) grewFrom = old->identity;
        }
    }
    Record(level, ChangeKind::ChainFormed, cell, identity, grewFrom);
    LinkCells(level, identity, {column, row, length, horizontal}, true);
    GameLog("gleamix: chain linking done");
    DropIfUnlisted(level, identity);
}

}  // namespace

// The pointer leads into one of the two vectors and holds only until that vector grows or shrinks.
// Callers that go on after attaching or detaching a smile must look the chain up again.
ChainNode* FindChain(GameLevel& level, uint32_t identity) {
    for (ChainNode& chain : level.chains)
        if (chain.identity == identity) return &chain;
    for (ChainNode& chain : level.forming)
        if (chain.identity == identity) return &chain;
    return nullptr;
}

void InvalidateChainInsert(GameLevel& level, int cell) {
    const int x = level.cells[size_t(cell)].column, y = level.cells[size_t(cell)].row;
    GameLog("gleamix: -- InvalidateChainInsert for {%d, %d} call...", x, y);
    // The four runs are measured before any chain is formed, so the vertical length does not
    // depend on what linking the horizontal chain sets off. The cell itself is not tested and
    // counts as one. With 2 qualifying smiles to the left of column 4 and 1 to the right, the run
    // is 2 + 1 + 1 = 4 long and starts at column 2.
    int left = 0, right = 0, up = 0, down = 0;
    while (Qualifies(level, x - left - 1, y)) ++left;
    while (Qualifies(level, x + right + 1, y)) ++right;
    while (Qualifies(level, x, y - up - 1)) ++up;
    while (Qualifies(level, x, y + down + 1)) ++down;
    bool made = false;
    const int horizontal = left + right + 1;
    if (horizontal >= int(level.chainLength)) {
        GameLog("gleamix: Creating horisontal chain {%d, %d} - {%d, %d}", x - left, y, x + right,
                y);
        FormChain(level, cell, x - left, y, kDirRight, horizontal);
        made = true;
    }
    const int vertical = up + down + 1;
    if (vertical >= int(level.chainLength)) {
        GameLog("gleamix: Creating vertical chain {%d, %d} - {%d, %d}", x, y - up, x, y + down);
        FormChain(level, cell, x, y - up, kDirDown, vertical);
        made = true;
    }
    // One sound is played even when the smile completes a horizontal and a vertical chain
    // together.
    if (made) PlayGameSound("sfx_lineset");
    GameLog("gleamix: == InvalidateChainInsert for {%d, %d} done...", x, y);
}

void InvalidateChainRemove(GameLevel& level, int cell) {
    const int x = level.cells[size_t(cell)].column, y = level.cells[size_t(cell)].row;
    GameLog("gleamix: -- InvalidateChainRemove for {%d, %d} call...", x, y);
    if (level.cells[size_t(cell)].smile.membershipCount == 0) return;
    // The loop runs over a copy of the identities, because splitting can relink this smile. The
    // smile's own cell belongs to neither part of a split, so its memberships are left for the
    // last loop to remove.
    for (uint32_t identity : MembershipChains(level.cells[size_t(cell)].smile)) {
        const ChainNode* found = FindChain(level, identity);
        if (!found) continue;
        const ChainNode chain = *found;  // the list may grow while the chain splits
        // Start position along the chain's own axis: a column for a horizontal chain, a row for a
        // vertical one.
        const int s = chain.direction == kDirRight ? chain.startColumn : chain.startRow;
        const int n = chain.length;
        int parts = 0;
        if (chain.direction == kDirRight) {
            GameLog("gleamix: Splitting horisontal chain {%d, %d} - {%d, %d}", s, y, s + n - 1, y);
            const int leftLength = x - s;
            if (leftLength > 0)
                parts += SplitPart(level, identity, "left", "horisontal", s, y, x - 1, y,
                                   leftLength, true, s, chain.startRow);
            const int rightLength = s + n - x - 1;
            if (rightLength > 0)
                parts += SplitPart(level, identity, "right", "horisontal", x + 1, y,
                                   x + rightLength, y, rightLength, true, x + 1, chain.startRow);
        } else {
            GameLog("gleamix: Splitting vertical chain {%d, %d} - {%d, %d}", x, s, x, s + n - 1);
            // At the top end of the chain this is 0. Under a chain length above 0, SplitPart then
            // logs a removal and its unlink loop runs no steps.
            const int top = y - s;
            parts += SplitPart(level, identity, "top", "vertical", x, s, x, y - 1, top, false,
                               chain.startColumn, s);
            const int bottom = s + n - y - 1;
            parts += SplitPart(level, identity, "bottom", "horisontal", x, y + 1, x, y + bottom,
                               bottom, false, chain.startColumn, y + 1);
        }
        Record(level, ChangeKind::ChainSplit, cell, identity, 0, parts);
        if (level.chainLength != 0) PlayGameSound("sfx_linerem");
    }
    GameLog("gleamix: Finilize removing chains for {%d, %d}...", x, y);
    // The memberships are read again because the splits above may have changed them. Only the
    // detach that empties the smile's last slot lowers the neighbours' chain count.
    const std::vector<uint32_t> chains = MembershipChains(level.cells[size_t(cell)].smile);
    for (auto it = chains.rbegin(); it != chains.rend(); ++it) {
        GameLog("|||||||||");
        DetachChain(level, cell, *it);
    }
    GameLog("gleamix: == InvalidateChainRemove  for {%d, %d} done...", x, y);
}

void AttachChain(GameLevel& level, int cell, uint32_t identity) {
    for (auto it = level.forming.begin(); it != level.forming.end(); ++it) {
        if (it->identity != identity) continue;
        level.chains.push_back(*it);
        level.forming.erase(it);
        break;
    }
    // Looked up only after the move between the lists, since the move copies the node and erases
    // the old one.
    ChainNode* chain = FindChain(level, identity);
    if (!chain) return;
    const uint8_t direction = chain->direction;
    SmileState& smile = level.cells[size_t(cell)].smile;
    const int same = MembershipIndex(smile, direction, level);
    // The smile stays in a chain of this direction, so only the slot and the two chains' counts
    // change. Its neighbours are not told, and no join is recorded. A slot that already names this
    // chain returns early and is not counted twice.
    if (same >= 0) {
        ChainMembership& m = smile.memberships[same];
        if (m.chain == identity) return;
        LowerCount(level, m.chain);
        AddReferences(level, m.chain, -1);
        m.chain = identity;
        chain = FindChain(level, identity);
        ++chain->references;
        // The member count is 8 bits wide and stops at 255 instead of wrapping to 0.
        if (chain->memberCount < 255) ++chain->memberCount;
        return;
    }
    if (smile.membershipCount >= 2) return;  // one per direction: cannot happen
    smile.memberships[smile.membershipCount++] = {int16_t(level.turnCounter), identity};
    ++chain->references;
    if (chain->memberCount < 255) ++chain->memberCount;
    // The neighbours count chained smiles, not chains, so a second membership in the crossing
    // direction adds nothing.
    if (smile.membershipCount > 1) return;
    Record(level, ChangeKind::ChainJoined, cell, identity);
    // Kept last because it may add chains, after which the chain pointer above could no longer be
    // used.
    ChangeNeighbourChains(level, cell, +1);
}

void DetachChain(GameLevel& level, int cell, uint32_t identity) {
    const ChainNode* chain = FindChain(level, identity);
    if (!chain) return;
    SmileState& smile = level.cells[size_t(cell)].smile;
    const int index = MembershipIndex(smile, chain->direction, level);
    if (index < 0) return;
    // The slot is chosen by direction, so it may name a newer chain than the one given.
    const uint32_t held = smile.memberships[index].chain;
    // Later slots move down to keep joining order, which the dump relies on for its depth lines.
    for (int i = index; i + 1 < smile.membershipCount; ++i)
        smile.memberships[i] = smile.memberships[i + 1];
    --smile.membershipCount;
    smile.memberships[smile.membershipCount] = ChainMembership();
    // Both the given chain and the membership's chain lose a member (the same chain twice).
    LowerCount(level, identity);
    // Three smiles in one chain of 3 show the effect: the first detach takes the member count from
    // 3 to 1, the second to 0, while one reference remains. This is why CleanupChains tests both
    // numbers.
    LowerCount(level, held);
    AddReferences(level, held, -1);
    if (smile.membershipCount > 0) return;
    Record(level, ChangeKind::ChainLeft, cell, held);
    ChangeNeighbourChains(level, cell, -1);
}

void CleanupChains(GameLevel& level, bool hold, bool final) {
    if (!final) {
        if (hold) {
            ++level.cleanupNesting;
            return;
        }
        // At a nesting of 2 this lowers it to 1 and returns; at 1 it lowers it to 0 and goes on to
        // clean up. A call with no hold open cleans up at once.
        if (level.cleanupNesting > 0 && level.cleanupNesting-- > 1) return;
    } else {
        level.cleanupNesting = 0;
    }
    GameLog("gleamix: -- CleanupChains start...");
    std::vector<ChainNode> kept;
    // A final call keeps nothing. The smiles' memberships are not touched, and FindChain answers
    // null for identities that have gone.
    for (const ChainNode& chain : level.chains)
        if (!final && !(chain.memberCount == 0 && chain.references == 0)) kept.push_back(chain);
    level.chains.swap(kept);
    if (final) level.forming.clear();
    GameLog("gleamix: -- CleanupChains ended...");
}
