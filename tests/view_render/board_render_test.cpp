// Boards of the built container drawn in a real window: every mood with every gaze, at each
// sprite quality, with and without shader effects. Checked by pixels where a fault would show
// (faces centred on their cells, the decay clock's darkened sector, the chain glow) and
// written to the build folder as view_board_<quality>_<effects>.png for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "data/zpk_container.h"
#include "game/level_clock.h"
#include "game/game_log.h"
#include "render/render_support.h"
#include "scene/CCGLProgram.h"
#include "scene/CCShaderCache.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "support/board_stage.h"

using namespace scenegraph;
using render_test::RenderTest;
using render_test::Rgba;

namespace {

// Rows: the nine gazes; columns: moods 1 to 9. The last three rows cannot be tapped, turned
// or either (other mask tints, no clocks).
std::string EveryMoodAndGaze() {
    const char* gazes[9] = {"<>", "<<", "^^", ">>", "__", "<^", ">^", "<_", ">_"};
    const char states[9] = {'O', 'O', 'O', 'O', 'O', 'O', 'N', 'U', 'S'};
    std::string field;
    for (int row = 0; row < 9; ++row) {
        for (int mood = 1; mood <= 9; ++mood)
            field += std::string(gazes[row]) + char('0' + mood) + states[row] + " ";
        field += "\n";
    }
    return "$ctime:1000$decay:4$chlen:2$chmod:9$chadd:0$happy:99$light:#FFC060"
           "$layer:\"bkg_a1\"$field:\"" +
           field + "\"";
}

int Brightness(const Rgba& p) {
    return (p.r + p.g + p.b) / 3;
}

struct QualityCase {
    int qualityObjs;
    uint8_t quality;
    const char* name;
};

class BoardRender : public RenderTest, public testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(render_test::OpenBuiltContainer());
        SetGameLogEnabled(false);
    }
    void TearDown() override {
        RenderTest::TearDown();
        SetGameLogEnabled(true);
    }
    // A point at a clock angle (degrees from twelve, clockwise) and radius around a centre.
    static CCPoint AtClock(const CCPoint& centre, double degrees, double radius) {
        const double a = degrees * M_PI / 180;
        return CCPoint(float(centre.x + radius * std::sin(a)),
                       float(centre.y + radius * std::cos(a)));
    }
    Rgba At(CCImage* frame, const CCPoint& p) const { return designPixel(frame, p.x, p.y); }
};

const QualityCase kQualities[4] = {
    {0, SPRQ_LOWRES, "lowres"},
    {1, SPRQ_NORMAL, "normal"},
    {2, SPRQ_SHIRES, "shires"},
    {3, SPRQ_XHDRES, "xhdres"},
};

TEST_P(BoardRender, EveryMoodAndGazeDrawsItsFaceClockAndGlow) {
    const QualityCase& q = kQualities[std::get<0>(GetParam())];
    const bool shaders = std::get<1>(GetParam());
    board_stage::BoardStage stage(EveryMoodAndGaze(), q.qualityObjs, shaders);
    ASSERT_NE(stage.scene(), nullptr);
    GameLevel* level = stage.level();
    const BoardLayout& layout = stage.shown()->Board().Layout();
    ASSERT_EQ(layout.spriteQuality, q.quality);
    ASSERT_EQ(stage.layers().faces->getChildrenCount(), 81u) << "every mood and gaze has a face";

    CCImage* frame = runScene(stage.scene(), 2);
    ASSERT_NE(frame, nullptr);
    // The glow's place beside the happy smile at the right end of row 0, before any chain.
    CSmile* happy = stage.smileAt(8, 0);
    const CCPoint happyCentre = CellCentre(layout, 8, 0);
    const float faceRadius = 0.45f * 2 * float(int(layout.halfCellWidth)) * 88 / 96;
    const CCPoint glowPoint = AtClock(happyCentre, 60, faceRadius * 1.1);
    const Rgba glowBefore = At(frame, glowPoint);
    // A corner of the timer's picture of the smile that will be tapped, outside its ring and
    // glow: the clock leaves it alone, before and after the picture changes.
    CSTime* tapped = stage.smileAt(7, 0)->Timer();
    const float quadHalf = 0.5f * tapped->FrameInfo().sourceWidth * tapped->getScale();
    const CCPoint corner = AtClock(CellCentre(layout, 7, 0), 315, 0.92 * std::sqrt(2.0) * quadHalf);
    const Rgba cornerBefore = At(frame, corner);

    // Two turns of game time: every decaying clock has swept half its ring.
    for (int i = 0; i < 130; ++i) {
        stage.shown()->Frame(16);
        frame = nextFrame(1.f / 60);
    }
    ASSERT_EQ(level->turnCounter, 2);
    // A tap lifts the mood-8 smile of row 0 to 9: a chain with its happy neighbour glows.
    stage.shown()->Touch(7, 0, 0);
    ASSERT_TRUE(happy->ChainMarker()->isVisible());
    for (int i = 0; i < 3; ++i) frame = nextFrame(1.f / 60);
    const std::string shot = std::string(GLEAMIX_BUILD_DIR) + "/view_board_" + q.name + "_" +
                             (shaders ? "shaders" : "plain") + ".png";
    EXPECT_TRUE(frame->saveToPNG(shot.c_str()));

    // Faces sit on their cell centres: both cheeks show the same face colour, unlike the
    // background between the cells.
    for (int mood : {1, 5, 9}) {
        const CCPoint c = CellCentre(layout, mood - 1, 4);
        const Rgba left = At(frame, CCPoint(c.x - 0.6f * faceRadius, c.y - 0.35f * faceRadius));
        const Rgba right = At(frame, CCPoint(c.x + 0.6f * faceRadius, c.y - 0.35f * faceRadius));
        EXPECT_TRUE(render_test::ColourNear(left, right.r, right.g, right.b, 12))
            << "mood " << mood << ": the face is off its centre";
        const Rgba gap = At(frame, CCPoint(c.x + float(int(layout.halfCellWidth)) - 1,
                                           c.y + float(int(layout.halfCellHeight)) - 1));
        EXPECT_GT(std::abs(Brightness(left) - Brightness(gap)) + std::abs(left.b - gap.b), 12)
            << "mood " << mood << ": a face colour is expected, not the background";
    }
    // Mood is told by colour too: slate blue at 1, golden orange at 9.
    const CCPoint sad = CellCentre(layout, 0, 4), glad = CellCentre(layout, 8, 4);
    const Rgba sadCheek = At(frame, CCPoint(sad.x - 0.6f * faceRadius, sad.y - 0.35f * faceRadius));
    const Rgba gladCheek =
        At(frame, CCPoint(glad.x - 0.6f * faceRadius, glad.y - 0.35f * faceRadius));
    EXPECT_GT(sadCheek.b, sadCheek.r);
    EXPECT_GT(gladCheek.r, gladCheek.b + 60);

    // The clock of a decaying smile (row 1, mood 5): half swept from twelve o'clock, so its
    // ring is darker at three than at nine; a smile that cannot be tapped shows no clock.
    CSTime* timer = stage.smileAt(4, 1)->Timer();
    const float ring = 21.0f / 48 * timer->FrameInfo().sourceWidth * timer->getScale();
    const CCPoint ticking = CellCentre(layout, 4, 1);
    const int swept = Brightness(At(frame, AtClock(ticking, 90, ring)));
    const int unswept = Brightness(At(frame, AtClock(ticking, 270, ring)));
    EXPECT_LT(swept + 25, unswept) << "the swept half is darkened";
    const CCPoint frozen = CellCentre(layout, 4, 7);
    EXPECT_NEAR(Brightness(At(frame, AtClock(frozen, 90, ring))),
                Brightness(At(frame, AtClock(frozen, 270, ring))), 12)
        << "no clock on a smile that does not decay";

    // The chain glow shows beside the happy smile, in the warm light of the level.
    const Rgba glowNow = At(frame, glowPoint);
    EXPECT_GT(glowNow.r - glowNow.b, glowBefore.r - glowBefore.b + 20) << "the chain marker glows";
    const Rgba cornerNow = At(frame, corner);
    EXPECT_TRUE(
        render_test::ColourNear(cornerNow, cornerBefore.r, cornerBefore.g, cornerBefore.b, 10))
        << "the timer's picture leaves its corners untouched after a new mood";

    // Draw calls: five batches, the background, the overlay, then the timers: with shaders
    // one per decaying smile, without them its sprite and its polygon.
    int decaying = 0;
    for (int i = 0; i < level->CellCount(); ++i) {
        const BoardCell& o = level->cells[size_t(i)];
        decaying += o.IsSmile() && o.smile.canTap;
    }
    const unsigned calls = CCDirector::sharedDirector()->getDrawCallsOfLastFrame();
    EXPECT_EQ(calls, 5u + 2u + unsigned(decaying) * (shaders ? 1u : 2u) - 1u)
        << "(the star batch is empty and draws nothing)";
}

TEST_F(RenderTest, EveryClockOfTheBoardSharesOneProgram) {
    ASSERT_TRUE(render_test::OpenBuiltContainer());
    SetGameLogEnabled(false);
    CCShaderCache::sharedShaderCache()->loadDefaultShaders();  // the engine's own, built once
    const unsigned long before = CCGLProgram::linkedPrograms();
    board_stage::BoardStage stage(EveryMoodAndGaze(), 0, true);
    ASSERT_NE(stage.scene(), nullptr);
    // the chain glow's program (with the level's light) and one clock for all 81 smiles
    EXPECT_EQ(CCGLProgram::linkedPrograms() - before, 2u);
    CCGLProgram* shared = stage.smileAt(0, 0)->Timer()->getShaderProgram();
    ASSERT_NE(shared, nullptr);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            EXPECT_EQ(stage.smileAt(column, row)->Timer()->getShaderProgram(), shared);
    {
        board_stage::BoardStage again(EveryMoodAndGaze(), 0, true);
        EXPECT_EQ(CCGLProgram::linkedPrograms() - before, 3u) << "the next board's glow only";
    }
    SetGameLogEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(QualitiesAndEffects, BoardRender,
                         testing::Combine(testing::Values(0, 1, 2, 3), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::string(kQualities[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "Shaders" : "Plain");
                         });

}  // namespace

namespace {

// The shipped "GamingScene" keys reach the level (a key of the wrong shape would silently
// keep its default, which shows stars appearing and leaving at once).
TEST(ShippedBoardKeys, TintTheMasksAndAnimateTheStars) {
    ASSERT_EQ(chdir(GLEAMIX_BUILD_DIR), 0);
    ASSERT_EQ(ZPK_Open(), 1) << "assets.zpk must be built";
    SetGameLogEnabled(false);
    board_stage::BoardStage stage("$field:\"<>5O =+++\"", 0, false);
    SetGameLogEnabled(true);
    ASSERT_NE(stage.level(), nullptr);
    const GameLevel& level = *stage.level();
    EXPECT_EQ(level.stateColours[0].b, 255);
    EXPECT_LT(level.stateColours[1].g, 255) << "no-look is tinted";
    EXPECT_LT(level.stateColours[2].r, 255) << "frozen is tinted";
    EXPECT_LT(level.stateColours[3].b, 255) << "immobile is tinted";
    const StarDisplay& k = level.starDisplay;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(k.size[i][1], 0.1f) << "animation " << i + 1 << " takes time";
        EXPECT_GT(k.fade[i][1], 0.1f) << "animation " << i + 1 << " takes time";
    }
    EXPECT_LT(k.size[0][0], 1.0f) << "a star grows as it appears";
    EXPECT_LT(k.wait3, 10.0f) << "a broken star does not linger";
    EXPECT_TRUE(k.moveOn);
    EXPECT_LT(k.move[1], 0.0f) << "a collected star flies upwards";
    EXPECT_NE(k.shak[0], k.shak[2]) << "the broken star swings";
    EXPECT_NE(k.tong[4], 0.0f);
}

}  // namespace
