/*
 * Writes boards as text: a smile's gaze, mood and state become a four-character token, and a
 * generator strings random cells into a complete mission text. Its randomness comes from the
 * caller's pick, so the same answers in the same order give the same board.
 */
#include "game/board_text.h"

// Each diagonal value holds the flags of its two straight gazes plus a bit of its own: 21 is 16 +
// 4 + 1.
const uint8_t kAllGazes[9] = {0, 1, 4, 2, 8, 21, 38, 73, 138};

std::string SmileTokenText(uint8_t gaze, int mood, char state) {
    std::string token;
    switch (gaze) {
        case 1:
            token = "<<";
            break;
        case 2:
            token = ">>";
            break;
        case 4:
            token = "^^";
            break;
        case 8:
            token = "__";
            break;
        case 21:
            token = "<^";
            break;
        case 38:
            token = ">^";
            break;
        case 73:
            token = "<_";
            break;
        case 138:
            token = ">_";
            break;
        default:
            token = "<>";
            break;
    }
    // Clamped so the mood stays one digit: gaze 21, mood 12 and state O give <^9O.
    token += char('0' + (mood < 0 ? 0 : mood > 9 ? 9 : mood));
    token += state;
    return token;
}

std::string GeneratedMission(int columns, int rows, const std::string& keys,
                             const std::function<int(int)>& pick) {
    // O is listed twice, so it is drawn two times in five.
    static const char kStates[] = {'O', 'O', 'N', 'U', 'S'};
    std::string field;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int kind = pick(20);
            if (kind == 0) {
                field += "::::";
            } else if (kind == 1) {
                field += '=';
                for (int k = 0; k < 3; ++k) field += pick(2) ? '+' : '-';
            } else {
                // One draw per statement: the order of draws must not depend on the compiler.
                const uint8_t gaze = kAllGazes[pick(9)];
                const int mood = 2 + pick(8);
                const char state = kStates[pick(5)];
                field += SmileTokenText(gaze, mood, state);
            }
            field += c + 1 < columns ? ' ' : '\n';
        }
    }
    return keys + "[level001]$field:\"" + field + "\"";
}
