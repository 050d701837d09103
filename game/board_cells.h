// The cells of a board as plain data: what a smile and a star holder are between two rule
// steps. Copying a cell copies all of it (no pointers), so a whole board copies as a value.
#pragma once

#include <algorithm>
#include <cstdint>

// The kinds of board objects. The model holds empty cells, smiles and star holders; the
// other codes name the sprites the view draws a smile with.
enum ObjectKind : int {
    kKindBase = 0,
    kKindEmpty = 1,
    kKindSmile = 2,
    kKindEyes = 3,
    kKindChain = 4,
    kKindStar = 5,
    kKindMask = 6,
    kKindTimer = 7,
};

constexpr uint8_t kNoStar = 255;

// A smile's place in one chain: when it joined, and the chain's identity.
struct ChainMembership {
    int16_t stamp = 0;
    uint32_t chain = 0;
};

struct SmileState {
    uint16_t decayStamp = 0;  // turn of the last decay step (or reset)
    uint16_t moodStamp = 0;   // turn of the last mood change
    int8_t moodDelta = 0;
    int8_t baseMood = 0;
    uint8_t gaze = 0;
    bool canTurn = false;
    bool canTap = false;  // such a smile also decays
    int8_t chainNeighbours = 0;
    // In order of joining; a smile is in at most one chain per direction (2 and 8).
    ChainMembership memberships[2];
    uint8_t membershipCount = 0;

    // base + delta, unclamped (what chains and sprites look at)
    int RawMood() const { return baseMood + moodDelta; }
    // clamp(base + delta, 1, 9)
    int Mood() const { return std::min(9, std::max(1, RawMood())); }
};

struct StarState {
    uint32_t reserved = 0;
    uint8_t shownStar = 0;  // the star mask until the board is set up, then the star shown
    int8_t stage = -13;     // 2, 1, 0 while a star is shown; -1 once gone or collected
    uint8_t nextStar = kNoStar;
    uint8_t starIds[3] = {0, 1, 2};
    uint16_t thresholds[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t stageStamp = 0;
    uint8_t starMask = 0;
};

struct BoardCell {
    ObjectKind kind = kKindEmpty;
    int16_t column = 0, row = 0;
    SmileState smile;  // a smile's, when kind is kKindSmile
    StarState star;    // a star holder's, when kind is kKindStar

    bool IsSmile() const { return kind == kKindSmile; }
    bool IsStar() const { return kind == kKindStar; }
};
