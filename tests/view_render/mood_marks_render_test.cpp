// Moods told apart without colour: a row of faces of moods 1 to 9 drawn at each sprite
// quality and turned to greyscale; every two neighbouring moods differ by at least 12 of 255
// on average over the face. Written as view_moods_<quality>.png for review.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game_log.h"
#include "render/render_support.h"
#include "scene/CCImage.h"
#include "support/board_stage.h"

using namespace scenegraph;
using render_test::RenderTest;
using render_test::Rgba;

namespace {

class MoodMarksRender : public RenderTest {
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
};

double Grey(const Rgba& p) {
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
}

}  // namespace

// Each quality the quality shift can reach for a row of nine faces.
TEST_F(MoodMarksRender, NeighbouringMoodsDifferInGreyscaleAtEveryQuality) {
    // One row of smiles that do not decay, each looking ahead (no gaze mark).
    std::string field;
    for (int mood = 1; mood <= 9; ++mood) field += std::string("..") + char('0' + mood) + "S ";
    bool seen[4] = {};
    for (int shift = -3; shift <= 3; ++shift) {
        board_stage::BoardStage stage(
            "$ctime:1000$decay:60000$chlen:9$chmod:10$happy:99$field:\"" + field + "\"", shift,
            false);
        ASSERT_NE(stage.scene(), nullptr);
        const BoardLayout& layout = stage.shown()->Board().Layout();
        const uint8_t q = layout.spriteQuality;
        const int index = q == SPRQ_LOWRES ? 0 : q == SPRQ_NORMAL ? 1 : q == SPRQ_SHIRES ? 2
                                                                   : q == SPRQ_XHDRES ? 3 : -1;
        ASSERT_GE(index, 0);
        if (seen[index]) continue;
        seen[index] = true;
        SCOPED_TRACE(int(layout.spriteQuality));
        CCImage* frame = runScene(stage.scene(), 2);
        ASSERT_NE(frame, nullptr);
        const std::string shot = std::string(GLEAMIX_BUILD_DIR) + "/view_moods_q" +
                                 std::to_string(layout.spriteQuality) + ".png";
        EXPECT_TRUE(frame->saveToPNG(shot.c_str()));

        // The face disc of each cell, sampled on the same grid of offsets from its centre.
        const float radius = 0.38f * 2 * std::min(layout.halfCellWidth, layout.halfCellHeight);
        std::vector<std::vector<double>> faces;
        for (int mood = 1; mood <= 9; ++mood) {
            const CCPoint c = CellCentre(layout, mood - 1, 0);
            std::vector<double> grey;
            for (float dy = -radius; dy <= radius; dy += 1)
                for (float dx = -radius; dx <= radius; dx += 1)
                    if (dx * dx + dy * dy <= radius * radius)
                        grey.push_back(Grey(designPixel(frame, c.x + dx, c.y + dy)));
            faces.push_back(grey);
        }
        for (int mood = 1; mood < 9; ++mood) {
            const std::vector<double>& a = faces[size_t(mood - 1)];
            const std::vector<double>& b = faces[size_t(mood)];
            ASSERT_EQ(a.size(), b.size());
            double sum = 0;
            for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
            EXPECT_GE(sum / double(a.size()), 12.0) << "moods " << mood << " and " << mood + 1;
        }
    }
    for (int quality = 0; quality < 4; ++quality) EXPECT_TRUE(seen[quality]) << quality;
}
