// Chains: straight runs of smiles whose moods reach the level's chain mood. Built and split
// incrementally as moods cross the chain mood; chain records are freed only once the
// outermost mood change has finished.
#pragma once

#include <cstdint>

struct GameLevel;
class CSmile;

struct ChainNode {
    int16_t id = 0;  // turn counter when created
    int16_t startColumn = 0;
    int16_t startRow = 0;
    uint8_t direction = 0;  // 2 horizontal, 8 vertical
    uint16_t length = 0;
    ChainNode* next = nullptr;
    uint8_t memberCount = 0;  // as the rules count it (the dump shows it)
    // Bookkeeping of this program: the identity in log lines, whether the chain is in the
    // level's list, and how many memberships refer to it (a chain is freed only when both
    // its member count and this are 0).
    uint32_t identity = 0;
    bool listed = false;
    uint16_t references = 0;
};

struct ChainMembership {
    int16_t stamp = 0;
    ChainNode* chain = nullptr;
    ChainMembership* previous = nullptr;
    ChainMembership* next = nullptr;
};

void InvalidateChainInsert(CSmile* smile);
void InvalidateChainRemove(CSmile* smile);
// hold: raise the nesting; final: free every chain; neither: lower the nesting and clean up
// when it reaches 0.
void CleanupChains(GameLevel* level, bool hold, bool final);
// Frees a smile's memberships without touching any chain (the level is being released).
void FreeMemberships(ChainMembership* first);
