// The board's place on the design area and the sprite quality it is drawn at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/app_config.h"
#include "data/sprite_list.h"
#include "game/game_level.h"
#include "support/game_files.h"
#include "view/board_layout.h"

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;


TEST_F(GameFiles, QualityLadderAndGeometry) {
    WriteFile("assets/xdesc/spritelist.zcd", "[normal]$spr_maprect:{\"m\",0,0,100,100}");
    ASSERT_EQ(SPR_LoadList(), 1);
    int cw = 0, ch = 0;
    EXPECT_EQ(ChooseBoardQuality(520, 520, 4, 4, 1.0f, 0, &cw, &ch), SPRQ_XHDRES);
    EXPECT_EQ(cw, 130);
    EXPECT_EQ(ChooseBoardQuality(520, 520, 4, 4, 1.0f, -3, &cw, &ch), SPRQ_LOWRES);
    EXPECT_EQ(ChooseBoardQuality(496, 520, 4, 4, 1.0f, 0, &cw, &ch), SPRQ_LOWRES);  // 124 < 125
    EXPECT_EQ(ChooseBoardQuality(520, 520, 4, 4, 1.0f, 0, &cw, &ch), SPRQ_XHDRES);
    EXPECT_EQ(ChooseBoardQuality(250, 250, 2, 2, 1.0f, -1, &cw, &ch), SPRQ_SHIRES);
    EXPECT_EQ(ChooseBoardQuality(260, 240, 2, 2, 1.0f, 1, &cw, &ch), SPRQ_NORMAL);

    WriteFile("assets/xdesc/interface.zcd", "[GamingScene]$objs_min_scale:1.0");
    WriteFile("assets/xdesc/mission1.zcd",
              "[level001]$field:\"<<5O <<5O <<5O <<5O\n<<5O <<5O <<5O <<5O\n"
              "<<5O <<5O <<5O <<5O\n<<5O <<5O <<5O <<5O\"");
    GameLevel* level = LoadGameLevel(1, 1, 0);
    ASSERT_NE(level, nullptr);
    CaptureStdout();
    BoardLayout layout = LayOutBoardInView(*level);
    const std::string log = GetCapturedStdout();
    // The board has the 440 points below the 40-point status band: cells of 110 points high,
    // the board centred in that area.
    EXPECT_THAT(log, HasSubstr("zorvane: Cell size: 200x110, Map: 4x4, Resolution: 800x480\n"
                               "zorvane: Set sprite quality to SPRQ_LOWRES"));
    EXPECT_FLOAT_EQ(layout.halfCellWidth, 55);
    EXPECT_FLOAT_EQ(layout.halfCellHeight, 55);
    EXPECT_FLOAT_EQ(layout.boardLeft, 180);
    EXPECT_FLOAT_EQ(layout.boardTop, 440);
    const scenegraph::CCPoint centre = CellCentre(layout, 1, 2);
    EXPECT_FLOAT_EQ(centre.x, 180 + 3 * 55);
    EXPECT_FLOAT_EQ(centre.y, 440 - 5 * 55);
    EXPECT_EQ(layout.spriteQuality, SPRQ_LOWRES);
    WriteFile("config.zcd", "$QualityObjs:2");  // two steps up the ladder
    ResetAppConfigForTests();                    // as a new run would load it
    layout = LayOutBoardInView(*level);
    EXPECT_EQ(layout.spriteQuality, SPRQ_SHIRES);
    ReleaseGameLevel(level);
    EXPECT_EQ(LoadGameLevel(2, 1, 0), nullptr);  // no mission file
}
