/*
 * Finds, splits and frees the runs of smiles that reach the chain mood. An insert measures the run
 * through one smile, makes a record and attaches each smile in it; a remove cuts the smile's
 * chains in two and then detaches the smile itself. Each smile reaches its chains through a list
 * of memberships, at most one per direction, while the level owns the list of chain records.
 * Detached memberships and emptied chains stay allocated until CleanupChains runs at the outermost
 * level, so pointers copied during nested changes stay valid.
 */
#include "game/chains.h"

#include <vector>

#include "game/board_objects.h"
#include "game/game_log.h"

namespace {

// Tests the unclamped mood, as a signed number. The callers scan without checking bounds, so At
// has to answer for coordinates just outside the board.
bool Qualifies(const GameLevel* level, int column, int row) {
    CBaseObj* object = level->At(column, row);
    return object && object->GetKind() == kKindSmile &&
           static_cast<CSmile*>(object)->RawMood() >= int(level->chainMood);
}

CSmile* SmileAt(const GameLevel* level, int column, int row) {
    CBaseObj* object = level->At(column, row);
    return object && object->GetKind() == kKindSmile ? static_cast<CSmile*>(object) : nullptr;
}

// The new chain starts unlisted and with zero counts. The first AttachChain puts it in the level's
// list; until then the caller owns it and must pass it to DropIfUnlisted after linking.
ChainNode* MakeChain(GameLevel* level, int column, int row, uint8_t direction, int length) {
    ChainNode* chain = new ChainNode();
    chain->id = int16_t(level->turnCounter);
    chain->startColumn = int16_t(column);
    chain->startRow = int16_t(row);
    chain->direction = direction;
    chain->length = uint16_t(length);
    chain->identity = ++level->chainSerial;
    return chain;
}

// A chain that no smile ever joined is not in the level's list: free it at once.
void DropIfUnlisted(ChainNode* chain) {
    if (!chain->listed) delete chain;
}

// Stops at 0 because DetachChain can lower the same chain twice for one smile. Without the test
// the 8-bit count would wrap to 255 and the record would outlive its members.
void LowerCount(ChainNode* chain) {
    if (chain->memberCount > 0) --chain->memberCount;
}

// Links every smile of a new chain's cells with it.
void LinkCells(GameLevel* level, ChainNode* chain, bool logCells) {
    const bool horizontal = chain->direction == kDirRight;
    for (int k = 0; k < chain->length; ++k) {
        const int column = chain->startColumn + (horizontal ? k : 0);
        const int row = chain->startRow + (horizontal ? 0 : k);
        if (logCells)
            GameLog("gleamix: linking {%d, %d} with 0x%.8X", column, row, chain->identity);
        // Cells are looked up one by one as the loop reaches them, because attaching a smile can
        // change its neighbours.
        if (CSmile* smile = SmileAt(level, column, row)) smile->AttachChain(chain);
    }
}

// Detaches a chain from the smiles of a run of cells.
void UnlinkCells(GameLevel* level, ChainNode* chain, int column, int row, int length,
                 bool horizontal) {
    for (int k = 0; k < length; ++k)
        if (CSmile* smile =
                SmileAt(level, column + (horizontal ? k : 0), row + (horizontal ? 0 : k)))
            smile->DetachChain(chain);
}

// One side of a split: a part shorter than the chain length dissolves, a longer one becomes
// a chain of its own. The messages name the side; column/row is the part's first cell.
void SplitPart(GameLevel* level, ChainNode* chain, const char* side, const char* kind,
               int firstColumn, int firstRow, int lastColumn, int lastRow, int length,
               bool horizontal, int chainColumn, int chainRow) {
    // With a chain length of 3, removing column 4 from a chain over columns 2 to 8 leaves 2 cells
    // on the left, which dissolve, and 4 on the right, which become a new chain from column 5.
    if (length < int(level->chainLength)) {
        GameLog("gleamix: Removing %s %s sub-chain {%d, %d} - {%d, %d}", side, kind, firstColumn,
                firstRow, lastColumn, lastRow);
        UnlinkCells(level, chain, firstColumn, firstRow, length, horizontal);
        return;
    }
    GameLog("gleamix: Creating %s %s sub-chain {%d, %d} - {%d, %d}", side, kind, firstColumn,
            firstRow, lastColumn, lastRow);
    ChainNode* part =
        MakeChain(level, chainColumn, chainRow, horizontal ? kDirRight : kDirDown, length);
    // These smiles still belong to the old chain in this direction, so attaching only repoints
    // their memberships. Their markers and their neighbours' counts do not change.
    LinkCells(level, part, false);
    DropIfUnlisted(part);
}

// The chains of a smile's memberships, first to last, copied: nested mood changes may
// relink the smile while its chains are processed (chain records stay alive until the
// outermost mood change has finished).
std::vector<ChainNode*> MembershipChains(const CSmile* smile) {
    std::vector<ChainNode*> chains;
    for (ChainMembership* m = smile->Memberships(); m; m = m->next) chains.push_back(m->chain);
    return chains;
}

}  // namespace

void InvalidateChainInsert(CSmile* smile) {
    GameLevel* level = smile->Level();
    const int x = smile->Column(), y = smile->Row();
    GameLog("gleamix: -- InvalidateChainInsert for {%d, %d} call...", x, y);
    // The smile's own cell is not tested; the + 1 below counts it in. If columns 2, 3 and 5
    // qualify around x = 4, left is 2 and right is 1, giving a chain of 4 cells from column 2. All
    // four sides are measured before any linking starts.
    int left = 0, right = 0, up = 0, down = 0;
    while (Qualifies(level, x - left - 1, y)) ++left;
    while (Qualifies(level, x + right + 1, y)) ++right;
    while (Qualifies(level, x, y - up - 1)) ++up;
    while (Qualifies(level, x, y + down + 1)) ++down;
    bool made = false;
    const int horizontal = left + right + 1;
    if (horizontal >= int(level->chainLength)) {
        GameLog("gleamix: Creating horisontal chain {%d, %d} - {%d, %d}", x - left, y, x + right,
                y);
        ChainNode* chain = MakeChain(level, x - left, y, kDirRight, horizontal);
        GameLog("gleamix: created linking chain 0x%.8X", chain->identity);
        LinkCells(level, chain, true);
        GameLog("gleamix: chain linking done");
        DropIfUnlisted(chain);
        made = true;
    }
    const int vertical = up + down + 1;
    if (vertical >= int(level->chainLength)) {
        GameLog("gleamix: Creating vertical chain {%d, %d} - {%d, %d}", x, y - up, x, y + down);
        ChainNode* chain = MakeChain(level, x, y - up, kDirDown, vertical);
        GameLog("gleamix: created linking chain 0x%.8X", chain->identity);
        LinkCells(level, chain, true);
        GameLog("gleamix: chain linking done");
        DropIfUnlisted(chain);
        made = true;
    }
    // One sound, even when a horizontal and a vertical chain appear together.
    if (made) PlayGameSound("sfx_lineset");
    GameLog("gleamix: == InvalidateChainInsert for {%d, %d} done...", x, y);
}

// The smile must still hold its memberships here, since they tell which chains to split. Both
// sides are dealt with first and the smile leaves its chains last.
void InvalidateChainRemove(CSmile* smile) {
    GameLevel* level = smile->Level();
    const int x = smile->Column(), y = smile->Row();
    GameLog("gleamix: -- InvalidateChainRemove for {%d, %d} call...", x, y);
    if (!smile->Memberships()) return;
    for (ChainNode* chain : MembershipChains(smile)) {
        const int s = chain->direction == kDirRight ? chain->startColumn : chain->startRow;
        const int n = chain->length;
        if (chain->direction == kDirRight) {
            GameLog("gleamix: Splitting horisontal chain {%d, %d} - {%d, %d}", s, y, s + n - 1, y);
            const int leftLength = x - s;
            if (leftLength > 0)
                SplitPart(level, chain, "left", "horisontal", s, y, x - 1, y, leftLength, true, s,
                          chain->startRow);
            const int rightLength = s + n - x - 1;
            if (rightLength > 0)
                SplitPart(level, chain, "right", "horisontal", x + 1, y, x + rightLength, y,
                          rightLength, true, x + 1, chain->startRow);
        } else {
            GameLog("gleamix: Splitting vertical chain {%d, %d} - {%d, %d}", x, s, x, s + n - 1);
            const int top = y - s;
            // An empty part needs no test here: with length 0 the unlink loop does nothing, and if
            // the chain length is 0 too, the new record gets no members and is dropped.
            SplitPart(level, chain, "top", "vertical", x, s, x, y - 1, top, false,
                      chain->startColumn, s);
            const int bottom = s + n - y - 1;
            SplitPart(level, chain, "bottom", "horisontal", x, y + 1, x, y + bottom, bottom, false,
                      chain->startColumn, y + 1);
        }
        if (level->chainLength != 0) PlayGameSound("sfx_linerem");
    }
    GameLog("gleamix: Finilize removing chains for {%d, %d}...", x, y);
    // Copied afresh, because the splits above may have changed which chains the smile belongs to.
    const std::vector<ChainNode*> chains = MembershipChains(smile);
    for (auto it = chains.rbegin(); it != chains.rend(); ++it) {
        GameLog("|||||||||");
        smile->DetachChain(*it);
    }
    GameLog("gleamix: == InvalidateChainRemove  for {%d, %d} done...", x, y);
}

// Joins a chain, listing it on its first member. A smile already in another chain of that
// direction moves over to the new one; otherwise it gains a membership at the end of its list.
void CSmile::AttachChain(ChainNode* chain) {
    GameLevel* level = m_level;
    if (!chain->listed) {
        ChainNode** tail = &level->chains;
        while (*tail) tail = &(*tail)->next;
        *tail = chain;
        chain->listed = true;
    }
    ChainMembership* last = nullptr;
    for (ChainMembership* m = m_memberships; m; m = m->next) {
        last = m;
        if (m->chain->direction != chain->direction) continue;
        // Joining the same chain again must not count the smile twice.
        if (m->chain == chain) return;
        LowerCount(m->chain);
        --m->chain->references;
        m->chain = chain;
        ++chain->references;
        // Held at 255 so that a long chain cannot wrap round to 0 members.
        if (chain->memberCount < 255) ++chain->memberCount;
        return;
    }
    ChainMembership* membership = new ChainMembership();
    membership->stamp = int16_t(level->turnCounter);
    membership->chain = chain;
    membership->previous = last;
    if (last)
        last->next = membership;
    else
        m_memberships = membership;
    ++chain->references;
    if (chain->memberCount < 255) ++chain->memberCount;
    // A smile that was already in a crossing chain shows its marker and has been counted by its
    // neighbours. Only the first membership may do either.
    if (last) return;
    if (m_chainMarker) m_chainMarker->setVisible(true);
    // Comes last, so that the membership is fully linked if this leads to further mood changes.
    ChangeNeighbourChains(+1);
}

// Finds the membership by direction, not by chain, so it also removes one that has since been
// moved to another chain. Does nothing when the smile has none in that direction.
void CSmile::DetachChain(ChainNode* chain) {
    ChainMembership* m = m_memberships;
    while (m && m->chain->direction != chain->direction) m = m->next;
    if (!m) return;
    if (m->previous)
        m->previous->next = m->next;
    else
        m_memberships = m->next;
    if (m->next) m->next->previous = m->previous;
    // Both the given chain and the membership's chain lose a member (the same chain twice).
    LowerCount(chain);
    LowerCount(m->chain);
    --m->chain->references;
    // The record moves to the level's pending list, reusing its next pointer, and is freed by
    // CleanupChains.
    m->previous = nullptr;
    m->next = m_level->pendingMemberships;
    m_level->pendingMemberships = m;
    // While a chain in the other direction remains, the marker stays and the neighbours keep their
    // count.
    if (m_memberships) return;
    if (m_chainMarker) m_chainMarker->setVisible(false);
    ChangeNeighbourChains(-1);
}

// Each hold needs one matching release. After two holds the nesting is 2: the first release lowers
// it to 1 and returns, the second lowers it to 0 and cleans up. A release at 0 cleans up without
// going below 0.
void CleanupChains(GameLevel* level, bool hold, bool final) {
    if (!level) return;
    if (!final) {
        if (hold) {
            ++level->cleanupNesting;
            return;
        }
        if (level->cleanupNesting > 0 && level->cleanupNesting-- > 1) return;
    } else {
        level->cleanupNesting = 0;
    }
    GameLog("gleamix: -- CleanupChains start...");
    // A chain goes when no member counts it and no membership still refers to it (counts
    // can reach 0 early when a split detaches a smile twice).
    for (ChainNode** link = &level->chains; *link;) {
        // Walking by the address of the link lets the first chain be removed like any other. A
        // final cleanup also deletes chains that memberships still point to, so those pointers
        // must not be followed afterwards.
        ChainNode* chain = *link;
        if (final || (chain->memberCount == 0 && chain->references == 0)) {
            *link = chain->next;
            delete chain;
        } else {
            link = &chain->next;
        }
    }
    FreeMemberships(level->pendingMemberships);
    level->pendingMemberships = nullptr;
    GameLog("gleamix: -- CleanupChains ended...");
}

// Takes ownership of the whole list; null is fine. The caller must clear its own pointer, and the
// chain pointers are never read.
void FreeMemberships(ChainMembership* first) {
    while (first) {
        ChainMembership* next = first->next;
        delete first;
        first = next;
    }
}
