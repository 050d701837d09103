// Where the board lies on the 800 x 480 design area and at which sprite quality it is drawn:
// the quality is chosen for the cell size the window's frame gives (and the "QualityObjs"
// setting), the cells are sized after the cell template "spr_maprect" at that quality.
#pragma once

#include <cstdint>

#include "scene/CCGeometry.h"

struct GameLevel;

// The design area is 800 x 480 points; the top kStatusBandHeight points show the level's goal
// and progress, and the board is laid out in the kBoardAreaHeight points below them.
constexpr float kStatusBandHeight = 40;
constexpr float kBoardAreaHeight = 480 - kStatusBandHeight;
// The pixels of a frame's height the board has (the band above it takes the rest).
int BoardAreaPixels(int frameHeight);

struct BoardLayout {
    uint8_t columns = 0, rows = 0;
    float halfCellWidth = 0, halfCellHeight = 0;
    float mapScaleX = 1, mapScaleY = 1;  // source size of "spr_maprect" over its rectangle
    float mapWidth = 1, mapHeight = 1;   // rectangle size of "spr_maprect"
    float boardLeft = 0, boardTop = 0;   // x of the left edge, y of the top edge (y grows up)
    uint8_t spriteQuality = 1;
};

// The board's sprite quality on the quality ladder for a frame and a cell template, with the
// cell size in pixels it was chosen for.
uint8_t ChooseBoardQuality(int frameWidth, int frameHeight, int columns, int rows,
                           float minObjectScale, int qualityObjs, int* cellWidth, int* cellHeight);
// Chooses the quality for the frame (logging "zorvane: Cell size: ..."), makes it the
// current sprite quality and lays the board out at it.
BoardLayout LayOutBoard(const GameLevel& level, int frameWidth, int frameHeight, int qualityObjs);
// The same for the view's frame (the design size without a view) and the "QualityObjs"
// setting of the application configuration.
BoardLayout LayOutBoardInView(const GameLevel& level);
// Centre of a cell in design coordinates (whole half cells, as objects are placed).
scenegraph::CCPoint CellCentre(const BoardLayout& layout, int column, int row);
