// Chains: straight runs of smiles whose moods reach the level's chain mood. Built and split
// incrementally as moods cross the chain mood; a chain that loses its members goes only once
// the outermost mood change has finished.
//
// Chains are values in the level's list, named by their identity: a membership holds the
// identity, and every lookup goes through the list (a nested mood change may add chains, so
// no reference into the list outlives a rule call).
#pragma once

#include <cstdint>

struct GameLevel;

struct ChainNode {
    int16_t id = 0;  // turn counter when created
    int16_t startColumn = 0;
    int16_t startRow = 0;
    uint8_t direction = 0;  // 2 horizontal, 8 vertical
    uint16_t length = 0;
    uint8_t memberCount = 0;  // as the rules count it (the dump shows it)
    uint32_t identity = 0;    // printed in log lines; names the chain in memberships
    // Memberships that refer to the chain: it goes when both this and its member count are
    // 0 (counts can reach 0 early when a split detaches a smile twice).
    uint16_t references = 0;
};

// The chain of that identity, listed or still being linked; null when it has gone.
ChainNode* FindChain(GameLevel& level, uint32_t identity);

void InvalidateChainInsert(GameLevel& level, int cell);
void InvalidateChainRemove(GameLevel& level, int cell);
void AttachChain(GameLevel& level, int cell, uint32_t chain);
void DetachChain(GameLevel& level, int cell, uint32_t chain);
// hold: raise the nesting; final: free every chain; neither: lower the nesting and clean up
// when it reaches 0.
void CleanupChains(GameLevel& level, bool hold, bool final);
