/*
 * Turns the texts of a level into plain values: boards, gazes, smile and star tokens, swing masks
 * and star costs. SplitTokenLines does the cutting for both SplitBoard and ParseStarCosts, while
 * the token parsers work on one token at a time. Most malformed input falls back to zero or to a
 * neutral gaze; only too many tokens or a smile token that is too short is reported as false.
 * Nothing is kept between calls.
 */
#include "game/board_notation.h"

#include <algorithm>
#include <cstdlib>

#include "game/game_level.h"

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

// A line is added when its first token turns up. Blank lines therefore vanish, and CR followed by
// LF does not count as an extra line. A null text gives no lines and succeeds.
bool SplitTokenLines(const char* text, size_t maxTokens, TokenLines* lines) {
    lines->clear();
    size_t count = 0;
    bool lineHasToken = false;
    for (const char* p = text; p && *p;) {
        if (IsLineBreak(*p)) {
            lineHasToken = false;
            ++p;
            continue;
        }
        if (IsSeparator(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (*p && !IsLineBreak(*p) && !IsSeparator(*p)) ++p;
        // Exactly maxTokens tokens still pass. One more gives false, with the tokens cut so far
        // left in lines.
        if (count >= maxTokens) return false;
        if (!lineHasToken) lines->emplace_back();
        lines->back().emplace_back(start, size_t(p - start));
        ++count;
        lineHasToken = true;
    }
    return true;
}

bool SplitBoard(const char* text, std::vector<std::string>* tokens, int* rows) {
    tokens->clear();
    *rows = 0;
    TokenLines lines;
    // On failure the caller sees no tokens and zero rows, since both were cleared above.
    if (!SplitTokenLines(text, kMaxBoardTokens, &lines)) return false;
    // Rows of unequal length are not noticed here: only the flat token list and the number of rows
    // come out.
    for (auto& line : lines)
        for (auto& token : line) tokens->push_back(std::move(token));
    *rows = int(lines.size());
    return true;
}

uint8_t DirectionOfFlags(uint8_t flags) {
    const uint8_t horizontal = flags & (kDirLeft | kDirRight);
    const uint8_t vertical = flags & (kDirUp | kDirDown);
    // Opposite flags on one axis cancel the whole direction, whatever the other axis says.
    if (horizontal == (kDirLeft | kDirRight) || vertical == (kDirUp | kDirDown)) return 0;
    // With one axis at most, the flag itself is the direction, and no flag gives 0. Diagonals have
    // codes of their own, chosen below.
    if (!horizontal || !vertical) return uint8_t(horizontal | vertical);
    if (horizontal == kDirLeft) return vertical == kDirUp ? kDirUpLeft : kDirDownLeft;
    return vertical == kDirUp ? kDirUpRight : kDirDownRight;
}

// Accepts exact codes only: 0, the four straight directions and the four diagonals. Other mixtures
// of flags are refused.
bool IsKnownDirection(uint8_t direction) {
    switch (direction) {
        case 0:
        case kDirLeft:
        case kDirRight:
        case kDirUp:
        case kDirDown:
        case kDirUpLeft:
        case kDirUpRight:
        case kDirDownLeft:
        case kDirDownRight:
            return true;
        default:
            return false;
    }
}

uint8_t ParseGaze(char first, char second) {
    auto flag = [](char c) -> uint8_t {
        switch (c) {
            case '<':
                return kDirLeft;
            case '>':
                return kDirRight;
            case '^':
                return kDirUp;
            case '_':
                return kDirDown;
            default:
                return 0;
        }
    };
    // Both characters have to be directions. "<<" looks left, "<^" and "^<" look up and left, and
    // "<>" gives 0 because its flags oppose each other.
    const uint8_t a = flag(first), b = a ? flag(second) : 0;
    if (!a || !b) return 0;
    return DirectionOfFlags(uint8_t(a | b));
}

// Characters 0 and 1 hold the gaze, 2 the mood and 3 the abilities; anything after them is
// ignored. "<^5O" is a smile of mood 5 that looks up and left and can be both turned and tapped.
bool ParseSmileToken(const std::string& token, SmileToken* out) {
    if (token.size() < 4) return false;
    out->gaze = ParseGaze(token[0], token[1]);
    // Anything but a digit reads as mood 0, without an error.
    out->mood = (token[2] >= '0' && token[2] <= '9') ? int8_t(token[2] - '0') : 0;
    switch (token[3]) {
        case 'O':
        case 'o':
            out->canTurn = true, out->canTap = true;
            break;
        case 'N':
        case 'n':
            out->canTurn = false, out->canTap = true;
            break;
        case 'U':
        case 'u':
            out->canTurn = true, out->canTap = false;
            break;
        case 'S':
        case 's':
            out->canTurn = false, out->canTap = false;
            break;
        default:
            // An unknown letter replaces the gaze already parsed with kNoGaze, yet the token still
            // counts as read.
            out->canTurn = out->canTap = false, out->gaze = kNoGaze;
            break;
    }
    return true;
}

uint8_t ParseStarToken(const std::string& token) {
    uint8_t mask = 0;
    // Character 0 is skipped and character i sets bit i - 1, so "=+-+" gives 1 + 4 = 5.
    for (size_t i = 1; i < token.size() && i <= 4; ++i)
        if (token[i] == '+') mask |= uint8_t(1 << (i - 1));
    return mask;
}

uint8_t ParseSwing(const char* text) {
    // One flag per pair of adjacent characters (the pairs overlap).
    struct Pair {
        char a, b;
        uint8_t flag;
    };
    static const Pair kPairs[] = {
        {'<', '<', 1},   {'>', '>', 2},   {'^', '^', 4},   {'_', '_', 8},
        {'<', '^', 16},  {'^', '<', 16},  {'>', '^', 32},  {'^', '>', 32},
        {'<', '_', 64},  {'_', '<', 64},  {'>', '_', 128}, {'_', '>', 128},
    };
    uint8_t mask = 0;
    if (!text) return 0;
    // "<<^" holds the pairs "<<" and "<^" and gives 1 + 16 = 17. A lone character forms no pair
    // and allows nothing. Testing text[j] first keeps an empty text from being read past its end.
    for (size_t j = 0; text[j] && text[j + 1]; ++j)
        for (const Pair& pair : kPairs)
            if (text[j] == pair.a && text[j + 1] == pair.b) mask |= pair.flag;
    return mask;
}

// The lines "10 20 30" and "40 50 60" give 10, 40, 20, 50, 30, 60: the first cost of every line,
// then the second of every line.
std::vector<uint16_t> ParseStarCosts(const char* text) {
    TokenLines lines;
    SplitTokenLines(text, SIZE_MAX, &lines);
    if (lines.empty()) return {};
    // Ragged lines are cut to the shortest one, which has at least one token because empty lines
    // were dropped.
    size_t fewest = lines[0].size();
    for (const auto& line : lines) fewest = std::min(fewest, line.size());
    // At most 255 costs are kept; the index test in the loop skips the rest.
    const size_t count = std::min<size_t>(lines.size() * fewest, 255);
    std::vector<uint16_t> costs(count, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = 0; j < fewest; ++j) {
            const size_t index = i + j * lines.size();
            // A token that does not start with a number reads as 0. Values are then limited to 16
            // bits: "-5" becomes 0 and "70000" becomes 65535.
            const long value = std::strtol(lines[i][j].c_str(), nullptr, 10);
            if (index < count) costs[index] = uint16_t(std::min(65535L, std::max(0L, value)));
        }
    return costs;
}
