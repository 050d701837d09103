// The board's answers drawn in a real window: each effect changes the pixels where it
// belongs while it runs and is gone by 300 ms; a refusal only shakes (and sounds); a touch
// on an empty cell or off the board draws nothing; a beam runs from the looker to the smile
// it changed. Mid-animation frames are written to the build folder as
// view_feedback_<effect>.png for review.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game_log.h"
#include "render/render_support.h"
#include "scene/CCImage.h"
#include "support/board_stage.h"
#include "view/board_feedback.h"

using namespace scenegraph;
using render_test::RenderTest;
using render_test::Rgba;

namespace {

// Row 0: taps and an empty cell; row 1: a look cascade to the right; row 2: a 9 and an 8.
const char* const kBoard =
    "$ctime:1000$decay:60000$chlen:3$chmod:9$chadd:0$happy:99$swing:\"<<>>\"$layer:\"bkg_a1\""
    "$field:\"..4O :::: ..4O ..1O\n>>5O >>4O ..4O ..1O\n..9O ..8O ..4O ..1O\"";

std::vector<std::string>& Sounds() {
    static std::vector<std::string> sounds;
    return sounds;
}

class FeedbackRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(render_test::OpenBuiltContainer());
        SetGameLogEnabled(false);
        Sounds().clear();
        SetGameSoundHook([](const char* name) { Sounds().push_back(name); });
    }
    void TearDown() override {
        SetGameSoundHook(nullptr);
        RenderTest::TearDown();
        SetGameLogEnabled(true);
    }

    // The frame after ms of animation (60 frames a second).
    CCImage* After(int ms) {
        CCImage* frame = nullptr;
        for (int t = 0; t < ms; t += 16) frame = nextFrame(0.016f);
        return frame;
    }
    // The design points of a frame, every second point of the 800 x 480 design, with their
    // colour sums (a frame copy that outlives the next frame).
    std::vector<Rgba> Grab(CCImage* frame) const {
        std::vector<Rgba> pixels;
        for (int y = 1; y < 480; y += 2)
            for (int x = 1; x < 800; x += 2) pixels.push_back(designPixel(frame, float(x), float(y)));
        return pixels;
    }
    static bool Differs(const Rgba& a, const Rgba& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    }
    // How many grabbed points differ inside and outside a box.
    struct Diff {
        int inside = 0, outside = 0;
    };
    static Diff Compare(const std::vector<Rgba>& a, const std::vector<Rgba>& b, float left,
                        float bottom, float right, float top) {
        Diff d;
        size_t i = 0;
        for (int y = 1; y < 480; y += 2)
            for (int x = 1; x < 800; x += 2, ++i) {
                if (!Differs(a[i], b[i])) continue;
                const bool in = x >= left && x <= right && y >= bottom && y <= top;
                (in ? d.inside : d.outside)++;
            }
        return d;
    }
    static Rgba PixelAt(const std::vector<Rgba>& grab, float x, float y) {
        const int ix = std::min(399, std::max(0, int(x) / 2)), iy = std::min(239, std::max(0, int(y) / 2));
        return grab[size_t(iy) * 400 + size_t(ix)];
    }
    void Save(CCImage* frame, const char* name) {
        const std::string shot = std::string(GLEAMIX_BUILD_DIR) + "/view_feedback_" + name + ".png";
        EXPECT_TRUE(frame->saveToPNG(shot.c_str()));
    }
};

struct Box {
    float left, bottom, right, top;
};

Box CellBox(const BoardLayout& layout, int column, int row, float grow = 1.0f) {
    const CCPoint c = CellCentre(layout, column, row);
    const float hw = layout.halfCellWidth * grow, hh = layout.halfCellHeight * grow;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

}  // namespace

// Each kind of effect, played on a cell of a settled board: mid-way the cell's pixels
// differ from the board after the effect, outside the cell nothing does, and 300 ms after
// the event the board is as it was.
TEST_F(FeedbackRender, EachEffectShowsOnItsCellAndEndsWithin300Ms) {
    board_stage::BoardStage stage(kBoard, 0, true);
    ASSERT_NE(stage.scene(), nullptr);
    BoardFeedback feedback(stage.shown()->Board(), stage.scene(), 55, false);
    ASSERT_NE(feedback.Batch(), nullptr);
    const BoardLayout& layout = stage.shown()->Board().Layout();
    CCImage* frame = runScene(stage.scene(), 2);
    ASSERT_NE(frame, nullptr);
    const std::vector<Rgba> settled = Grab(After(100));

    struct Case {
        const char* name;
        FeedbackKind kind;
        int column, row;
        float grow;  // the effect may reach a little past its cell
    };
    const Case cases[] = {
        {"squash", FeedbackKind::Squash, 2, 0, 1.0f}, {"glow", FeedbackKind::Glow, 2, 0, 1.0f},
        {"pop", FeedbackKind::Pop, 0, 2, 1.7f},       {"shake", FeedbackKind::Shake, 2, 1, 1.0f},
        {"pulse", FeedbackKind::Pulse, 3, 0, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackCue cue;
        cue.kind = c.kind;
        cue.cell = int16_t(stage.level()->IndexOf(c.column, c.row));
        feedback.Play({cue});
        CCImage* mid = After(80);
        Save(mid, c.name);
        const Box box = CellBox(layout, c.column, c.row, c.grow);
        const Diff during = Compare(Grab(mid), settled, box.left, box.bottom, box.right, box.top);
        EXPECT_GT(during.inside, 20) << "the effect shows on its cell";
        EXPECT_EQ(during.outside, 0) << "and nowhere else";
        const Diff done = Compare(Grab(After(240)), settled, 0, 0, 800, 480);
        EXPECT_EQ(done.inside, 0) << "over within 300 ms of its start";
    }
    EXPECT_TRUE(Sounds().empty()) << "cues without a sound play none";
}

// Real steps: a refused tap shakes its smile and sounds the refusal, and that is all; an
// empty cell and a touch off the board change no pixel and play nothing.
TEST_F(FeedbackRender, RefusalsShakeAndEmptyTouchesDrawNothing) {
    board_stage::BoardStage stage(kBoard, 0, true);
    ASSERT_NE(stage.scene(), nullptr);
    BoardFeedback feedback(stage.shown()->Board(), stage.scene(), 55, false);
    const BoardLayout& layout = stage.shown()->Board().Layout();
    ASSERT_NE(runScene(stage.scene(), 2), nullptr);
    const std::vector<Rgba> settled = Grab(After(100));
    auto touch = [&](int column, int row) {
        stage.shown()->Touch(column, row, 0);
        feedback.Show(stage.shown()->Session().Changes());
    };

    touch(0, 2);  // already at 9
    CCImage* mid = After(64);
    Save(mid, "refused");
    const Box box = CellBox(layout, 0, 2);
    const Diff during = Compare(Grab(mid), settled, box.left, box.bottom, box.right, box.top);
    EXPECT_GT(during.inside, 20);
    EXPECT_EQ(during.outside, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{kRefusalSound});
    EXPECT_EQ(Compare(Grab(After(300)), settled, 0, 0, 800, 480).inside, 0);

    Sounds().clear();
    for (const auto& cell : {std::make_pair(1, 0), std::make_pair(9, 9)}) {
        touch(cell.first, cell.second);
        EXPECT_EQ(Compare(Grab(After(80)), settled, 0, 0, 800, 480).inside, 0)
            << cell.first << "," << cell.second;
    }
    EXPECT_TRUE(Sounds().empty());
}

// A tap that turns a looker cheerful: the beam runs from its cell to the next one's, warm;
// nothing shows on the far side of the looker.
TEST_F(FeedbackRender, TheBeamRunsFromTheLookerToItsTarget) {
    board_stage::BoardStage stage(kBoard, 0, true);
    ASSERT_NE(stage.scene(), nullptr);
    BoardFeedback feedback(stage.shown()->Board(), stage.scene(), 55, false);
    const BoardLayout& layout = stage.shown()->Board().Layout();
    ASSERT_NE(runScene(stage.scene(), 2), nullptr);
    stage.shown()->Touch(0, 1, 0);
    const std::vector<FeedbackCue> cues =
        FeedbackFor(*stage.level(), stage.shown()->Session().Changes());
    ASSERT_GE(cues.size(), 2u);
    ASSERT_EQ(cues[1].kind, FeedbackKind::Beam);
    // The settled board after the step (the faces changed), then the beam alone on it,
    // frame by frame: where it shows first, and that it is gone by 300 ms.
    const std::vector<Rgba> settled = Grab(After(100));
    feedback.Play({cues[1]});
    const CCPoint from = CellCentre(layout, 0, 1), to = CellCentre(layout, 1, 1);
    auto along = [&](float t) {
        return CCPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    };
    const CCPoint nearLooker = along(0.2f), nearTarget = along(0.8f);
    const Box behind = CellBox(layout, 0, 0);  // above the looker, as far as the target
    int lookerFirst = -1, targetFirst = -1, elsewhere = 0;
    bool warm = false;
    for (int frame = 1; frame * 16 <= 320; ++frame) {
        CCImage* image = nextFrame(0.016f);
        const std::vector<Rgba> now = Grab(image);
        if (frame == 6) Save(image, "beam");
        const Rgba l = PixelAt(now, nearLooker.x, nearLooker.y);
        const Rgba t = PixelAt(now, nearTarget.x, nearTarget.y);
        const Rgba t0 = PixelAt(settled, nearTarget.x, nearTarget.y);
        if (lookerFirst < 0 && Differs(l, PixelAt(settled, nearLooker.x, nearLooker.y)))
            lookerFirst = frame;
        if (targetFirst < 0 && Differs(t, t0)) {
            targetFirst = frame;
            warm = t.r - t.b > t0.r - t0.b;
        }
        elsewhere += Compare(now, settled, behind.left, behind.bottom, behind.right, behind.top).inside;
    }
    ASSERT_GT(lookerFirst, 0) << "the beam leaves the looker";
    ASSERT_GT(targetFirst, 0) << "and reaches the smile it changed";
    EXPECT_LT(lookerFirst, targetFirst) << "from the looker to the target";
    EXPECT_TRUE(warm) << "a beam of cheer is warm";
    EXPECT_EQ(elsewhere, 0) << "nothing on the far side of the looker";
    EXPECT_EQ(Compare(Grab(nextFrame(0.016f)), settled, 0, 0, 800, 480).inside, 0)
        << "gone within 300 ms";
}

// Reduced motion: the same cue is a flash in place, over in a tenth of a second, and the
// face does not move.
TEST_F(FeedbackRender, ReducedMotionFlashesInPlace) {
    board_stage::BoardStage stage(kBoard, 0, true);
    ASSERT_NE(stage.scene(), nullptr);
    BoardFeedback feedback(stage.shown()->Board(), stage.scene(), 55, true);
    const BoardLayout& layout = stage.shown()->Board().Layout();
    ASSERT_NE(runScene(stage.scene(), 2), nullptr);
    const std::vector<Rgba> settled = Grab(After(100));
    FeedbackCue cue;
    cue.kind = FeedbackKind::Shake;
    cue.cell = int16_t(stage.level()->IndexOf(2, 1));
    feedback.Play({cue});
    CCImage* mid = After(32);
    Save(mid, "flash");
    const Box box = CellBox(layout, 2, 1);
    EXPECT_GT(Compare(Grab(mid), settled, box.left, box.bottom, box.right, box.top).inside, 20);
    EXPECT_EQ(stage.smileAt(2, 1)->getPosition().x, CellCentre(layout, 2, 1).x);
    EXPECT_EQ(Compare(Grab(After(128)), settled, 0, 0, 800, 480).inside, 0);
}
