#include "tools/levelcheck/board_reading.h"

#include "game/board_objects.h"

namespace {

SmileOnBoard Read(const CSmile* smile, int column, int row) {
    SmileOnBoard s;
    s.column = column;
    s.row = row;
    s.mood = smile->Mood();
    s.rawMood = smile->RawMood();
    s.gaze = smile->Gaze();
    s.canTap = smile->CanTap();
    s.canTurn = smile->CanTurn();
    return s;
}

}  // namespace

bool SmileAt(const GameLevel* level, int column, int row, SmileOnBoard* out) {
    const CBaseObj* object = level->At(column, row);
    if (!object || object->GetKind() != kKindSmile) return false;
    *out = Read(static_cast<const CSmile*>(object), column, row);
    return true;
}

std::vector<SmileOnBoard> SmilesOf(const GameLevel* level) {
    std::vector<SmileOnBoard> smiles;
    for (int row = 0; row < level->rows; ++row)
        for (int column = 0; column < level->columns; ++column) {
            SmileOnBoard smile;
            if (SmileAt(level, column, row, &smile)) smiles.push_back(smile);
        }
    return smiles;
}

std::vector<CellPosition> ShownStars(const GameLevel* level) {
    std::vector<CellPosition> stars;
    for (int row = 0; row < level->rows; ++row)
        for (int column = 0; column < level->columns; ++column) {
            const CBaseObj* object = level->At(column, row);
            if (object && object->GetKind() == kKindStar &&
                static_cast<const COStar*>(object)->Stage() >= 0)
                stars.push_back({column, row});
        }
    return stars;
}
