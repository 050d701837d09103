/*
 * Copies a level's changing rule state into flat vectors and puts it back onto the same board
 * objects. Memberships point at chain nodes, and those nodes are replaced on a restore, so a
 * snapshot stores each membership's chain as an index into its own chain list. SaveGameState lists
 * the chains first and then walks the cells; RestoreGameState checks the snapshot, drops the
 * current chains, creates new nodes and links the memberships to them. A field added to a Save
 * here needs its line in the matching Restore too.
 */
#include "game/game_snapshot.h"

#include "game/board_objects.h"

// The one place that reaches into the objects' rule fields for saving and restoring.
struct GameSnapshotAccess {
    // The positions in chains become the stored indexes, so it must have the same order as the
    // snapshot's chains. All smiles append to one memberships vector and keep only their start and
    // count: if the first smile has two memberships and the second has one, they store 0 and 2,
    // then 2 and 1.
    static void Save(const CSmile& smile, GameSnapshot::Smile* out,
                     const std::vector<const ChainNode*>& chains,
                     std::vector<GameSnapshot::Membership>* memberships) {
        out->decayStamp = smile.m_decayStamp;
        out->moodStamp = smile.m_moodStamp;
        out->eyesEntry = smile.m_eyesEntry;
        out->moodDelta = smile.m_moodDelta;
        out->baseMood = smile.m_baseMood;
        out->gaze = smile.m_gaze;
        out->paused = smile.m_paused;
        out->chainNeighbours = smile.m_chainNeighbours;
        out->firstMembership = 0;
        out->membershipCount = 0;
        const size_t first = memberships->size();
        for (const ChainMembership* m = smile.m_memberships; m; m = m->next) {
            // A chain that is not in the list ends with an index equal to chains.size(), which
            // SnapshotFits refuses.
            uint16_t index = 0;
            while (index < chains.size() && chains[index] != m->chain) ++index;
            memberships->push_back({m->stamp, index});
        }
        out->firstMembership = uint16_t(first);
        out->membershipCount = uint16_t(memberships->size() - first);
    }

    static void Restore(CSmile* smile, const GameSnapshot::Smile& in) {
        smile->m_decayStamp = in.decayStamp;
        smile->m_moodStamp = in.moodStamp;
        smile->m_eyesEntry = in.eyesEntry;
        smile->m_moodDelta = in.moodDelta;
        smile->m_baseMood = in.baseMood;
        smile->m_gaze = in.gaze;
        smile->m_paused = in.paused;
        smile->m_chainNeighbours = in.chainNeighbours;
    }

    // Returns the list head by reference so RestoreGameState can replace the list in place;
    // Restore leaves it alone because rebuilding it needs the new chain nodes.
    static ChainMembership*& Memberships(CSmile* smile) { return smile->m_memberships; }

    static void Save(const COStar& star, GameSnapshot::Star* out) {
        out->reserved = star.m_reserved;
        out->shownStar = star.m_shownStar;
        out->stage = star.m_stage;
        out->nextStar = star.m_nextStar;
        for (int i = 0; i < 3; ++i) out->thresholds[i] = star.m_thresholds[i];
        out->stageStamp = star.m_stageStamp;
        out->starMask = star.m_starMask;
    }

    static void Restore(COStar* star, const GameSnapshot::Star& in) {
        star->m_reserved = in.reserved;
        star->m_shownStar = in.shownStar;
        star->m_stage = in.stage;
        star->m_nextStar = in.nextStar;
        for (int i = 0; i < 3; ++i) star->m_thresholds[i] = in.thresholds[i];
        star->m_stageStamp = in.stageStamp;
        star->m_starMask = in.starMask;
    }
};

bool SaveGameState(const GameLevel* level, GameSnapshot* out) {
    if (!level || level->cleanupNesting != 0) return false;
    out->smiles.clear();
    out->memberships.clear();
    out->stars.clear();
    out->chains.clear();
    std::vector<const ChainNode*> chains;
    for (const ChainNode* chain = level->chains; chain; chain = chain->next) {
        chains.push_back(chain);
        // The copied next still points into the live list, so it must not be followed from the
        // snapshot.
        out->chains.push_back(*chain);
    }
    for (const CBaseObj* object : level->cells) {
        if (!object) continue;
        // Objects of other kinds are passed over here and in RestoreGameState, so nothing of
        // theirs is put back.
        if (object->GetKind() == kKindSmile) {
            out->smiles.emplace_back();
            GameSnapshotAccess::Save(*static_cast<const CSmile*>(object), &out->smiles.back(),
                                     chains, &out->memberships);
        } else if (object->GetKind() == kKindStar) {
            out->stars.emplace_back();
            GameSnapshotAccess::Save(*static_cast<const COStar*>(object), &out->stars.back());
        }
    }
    out->elapsedTime = level->elapsedTime;
    out->tickAccumulator = level->tickAccumulator;
    out->lastTimerUpdate = level->lastTimerUpdate;
    out->chainSerial = level->chainSerial;
    out->turnCounter = level->turnCounter;
    out->turnsUsed = level->turnsUsed;
    out->tapsUsed = level->tapsUsed;
    out->happyTarget = level->happyTarget;
    out->happyCount = level->happyCount;
    for (int i = 0; i < 3; ++i) out->starSlots[i] = level->starSlots[i];
    out->tickPending = level->tickPending;
    out->end = level->end;
    return true;
}

namespace {

// Compares object counts and index ranges, not which level the snapshot came from; the caller must
// pair the two correctly.
bool SnapshotFits(const GameLevel* level, const GameSnapshot& snapshot) {
    size_t smiles = 0, stars = 0;
    for (const CBaseObj* object : level->cells) {
        if (!object) continue;
        if (object->GetKind() == kKindSmile) ++smiles;
        if (object->GetKind() == kKindStar) ++stars;
    }
    if (smiles != snapshot.smiles.size() || stars != snapshot.stars.size()) return false;
    for (const GameSnapshot::Smile& smile : snapshot.smiles) {
        // A range may end exactly at the end of the vector: start 3 with count 2 fits five
        // memberships but not four.
        if (size_t(smile.firstMembership) + smile.membershipCount > snapshot.memberships.size())
            return false;
    }
    for (const GameSnapshot::Membership& m : snapshot.memberships)
        if (m.chain >= snapshot.chains.size()) return false;
    return true;
}

}  // namespace

bool RestoreGameState(GameLevel* level, const GameSnapshot& snapshot) {
    // Every refusal happens here, before the first change, so a false result leaves the level as
    // it was.
    if (!level || level->cleanupNesting != 0 || !SnapshotFits(level, snapshot)) return false;
    // Today's chains and detached memberships go (the final clean-up); the saved ones are
    // built anew.
    CleanupChains(level, false, true);
    // Runs parallel to snapshot.chains, so a saved index finds its new node directly.
    std::vector<ChainNode*> chains;
    // Points at the link to fill next: the level's head first, then the next field of the newest
    // node. Appending this way keeps the saved order.
    ChainNode** tail = &level->chains;
    for (const ChainNode& saved : snapshot.chains) {
        ChainNode* chain = new ChainNode(saved);
        chain->next = nullptr;
        chain->listed = true;
        *tail = chain;
        tail = &chain->next;
        chains.push_back(chain);
    }
    // The cells are walked in the same order as when saving, so the n-th saved smile or star goes
    // to the n-th one on the board.
    size_t smileIndex = 0, starIndex = 0;
    for (CBaseObj* object : level->cells) {
        if (!object) continue;
        if (object->GetKind() == kKindSmile) {
            CSmile* smile = static_cast<CSmile*>(object);
            const GameSnapshot::Smile& saved = snapshot.smiles[smileIndex++];
            GameSnapshotAccess::Restore(smile, saved);
            // A reference to the smile's own head pointer, so the assignments below change the
            // smile itself.
            ChainMembership*& list = GameSnapshotAccess::Memberships(smile);
            FreeMemberships(list);
            list = nullptr;
            // Memberships are appended behind last to keep their saved order, with previous and
            // next both linked; a count of zero leaves the list empty.
            ChainMembership* last = nullptr;
            for (int k = 0; k < saved.membershipCount; ++k) {
                const GameSnapshot::Membership& m = snapshot.memberships[saved.firstMembership + k];
                ChainMembership* membership = new ChainMembership();
                membership->stamp = m.stamp;
                membership->chain = chains[m.chain];
                membership->previous = last;
                if (last)
                    last->next = membership;
                else
                    list = membership;
                last = membership;
            }
        } else if (object->GetKind() == kKindStar) {
            GameSnapshotAccess::Restore(static_cast<COStar*>(object), snapshot.stars[starIndex++]);
        }
    }
    level->elapsedTime = snapshot.elapsedTime;
    level->tickAccumulator = snapshot.tickAccumulator;
    level->lastTimerUpdate = snapshot.lastTimerUpdate;
    level->chainSerial = snapshot.chainSerial;
    level->turnCounter = snapshot.turnCounter;
    level->turnsUsed = snapshot.turnsUsed;
    level->tapsUsed = snapshot.tapsUsed;
    level->happyTarget = snapshot.happyTarget;
    level->happyCount = snapshot.happyCount;
    for (int i = 0; i < 3; ++i) level->starSlots[i] = snapshot.starSlots[i];
    level->tickPending = snapshot.tickPending;
    // Setting end here calls no listener, which is why GameSession::Restore works out its pause
    // state afterwards.
    level->end = snapshot.end;
    return true;
}
