/*
 * Fits the level's grid into the design area and picks the sprite quality from the window's
 * pixels. LayOutBoardInView gathers the frame size and the setting for LayOutBoard, which asks
 * ChooseBoardQuality for a quality, makes it current for all sprite lookups and only then reads
 * the cell template that gives the cells their proportions. Frame sizes are in pixels, while
 * everything in the layout's cell and board fields is in design points.
 */
#include "view/board_layout.h"

#include <algorithm>
#include <cmath>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/sprite_list.h"
#include "game/game_level.h"
#include "platform/log.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"

namespace {

int QualityObjsSetting() {
    return ReadQualityObjs(AppConfig());
}

// The frame the board is shown in: the view's, or the design size without a view.
void FrameSize(int* width, int* height) {
    *width = 800;
    *height = 480;
    // No view, or one reporting less than a pixel either way, leaves the 800 x 480 set above.
    scenegraph::CCEGLView* view = scenegraph::CCDirector::sharedDirector()->getOpenGLView();
    if (!view) return;
    const scenegraph::CCSize size = view->getFrameSize();
    if (size.width >= 1 && size.height >= 1) {
        *width = int(size.width);
        *height = int(size.height);
    }
}

}  // namespace

int BoardAreaPixels(int frameHeight) {
    // A frame 720 pixels high leaves 720 * 440 / 480 = 660 for the board.
    return int(double(frameHeight) * kBoardAreaHeight / 480);
}

uint8_t ChooseBoardQuality(int frameWidth, int frameHeight, int columns, int rows,
                           float minObjectScale, int qualityObjs, int* cellWidth, int* cellHeight) {
    // A zero, negative or non-finite scale counts as 1. A scale of 0.5 doubles the cell size used
    // for the choice, and so can raise the quality.
    const float scale = std::isfinite(minObjectScale) && minObjectScale > 0 ? minObjectScale : 1;
    auto cell = [&](int frame, int count) {
        const double v = double(frame) / std::max(1, count) / scale;
        // Clamped first, because converting a double outside the range of int is undefined.
        return int(std::min(1e9, std::max(-1e9, v)));
    };
    *cellWidth = cell(frameWidth, columns);
    *cellHeight = cell(frameHeight, rows);
    uint8_t q = SPRQ_LOWRES;
    while (q != SPRQ_XHDRES) {
        const SpriteDescriptor* map = SPR_GetSprite("spr_maprect", q);
        if (!map) break;
        // Climbs only while the cell is at least 125% of this quality's template both ways: a
        // template 64 wide needs a cell of 80. The tighter side decides.
        if (double(*cellWidth) * 100 < double(map->width) * 125 ||
            double(*cellHeight) * 100 < double(map->height) * 125)
            break;
        q = SPR_QualityUp(q);
    }
    // At most one of these loops runs: positive settings step up, negative ones down.
    for (int i = 0; i < qualityObjs; ++i) q = SPR_QualityUp(q);
    for (int i = 0; i > qualityObjs; --i) q = SPR_QualityDown(q);
    return q;
}

BoardLayout LayOutBoard(const GameLevel& level, int frameWidth, int frameHeight, int qualityObjs) {
    BoardLayout layout;
    layout.columns = level.columns;
    layout.rows = level.rows;
    int cellWidth = 0, cellHeight = 0;
    // Only the pixels below the status band count toward the cell height. The setting is held to
    // -3..3, which bounds the stepping loops.
    const uint8_t quality = ChooseBoardQuality(frameWidth, BoardAreaPixels(frameHeight),
                                               level.columns, level.rows,
                                               level.minObjectScale,
                                               std::min(3, std::max(-3, qualityObjs)), &cellWidth,
                                               &cellHeight);
    LogPrint("zorvane: Cell size: %dx%d, Map: %dx%d, Resolution: %dx%d", cellWidth, cellHeight,
             level.columns, level.rows, frameWidth, frameHeight);
    // Must come before the lookup below, which asks for quality 0, the current one.
    SPR_SetQuality(quality);
    layout.spriteQuality = quality;

    const SpriteDescriptor* map = SPR_GetSprite("spr_maprect", 0);
    float w = map ? map->width : 1, h = map ? map->height : 1;
    if (!(w > 0) || !(h > 0)) w = h = 1;  // a broken cell template: square cells
    layout.mapWidth = w;
    layout.mapHeight = h;
    layout.mapScaleX = map && map->sourceWidth > 0 ? map->sourceWidth / w : 1;
    layout.mapScaleY = map && map->sourceHeight > 0 ? map->sourceHeight / h : 1;
    // The board fills the design area below the status band, centred in it.
    const float columns = level.columns, rows = level.rows;
    const float halfArea = kBoardAreaHeight / 2;
    // Each half size is the smaller of what the width and the height allow, keeping the template's
    // proportions. A square template with 10 x 8 cells gives min(220 / 8, 400 / 10) = 27.5, so
    // boardLeft is 125 and boardTop 440.
    layout.halfCellWidth = std::min(w / h * halfArea / rows, 400 / columns);
    layout.halfCellHeight = std::min(h / w * 400 / columns, halfArea / rows);
    layout.boardLeft = 400 - layout.halfCellWidth * columns;
    layout.boardTop = halfArea + layout.halfCellHeight * rows;
    return layout;
}

BoardLayout LayOutBoardInView(const GameLevel& level) {
    int width = 800, height = 480;
    FrameSize(&width, &height);
    return LayOutBoard(level, width, height, QualityObjsSetting());
}

scenegraph::CCPoint CellCentre(const BoardLayout& layout, int column, int row) {
    // Half sizes are cut to whole points, so 27.5 becomes 27 and column 2 with boardLeft 125 is
    // centred at 125 + 5 * 27 = 260. Column and row are not checked against the board.
    const float hw = float(int(layout.halfCellWidth)), hh = float(int(layout.halfCellHeight));
    return scenegraph::CCPoint(layout.boardLeft + float(2 * column + 1) * hw,
                               layout.boardTop - float(2 * row + 1) * hh);
}
