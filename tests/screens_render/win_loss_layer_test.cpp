// The win and loss layers in a real window: stars over the frame by their values, flowers in
// the counts the keys allow growing and then drifting from edge to edge, the darkening, the
// crying face and its tears stepped frame by frame, buttons that appear after a second and
// call their actions through the view, the back key acting as the leave button at once, and
// the log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "data/language.h"
#include "data/profile.h"
#include "platform/os.h"
#include "scene/CCAnimate.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "screens/loss_layer.h"
#include "screens/notice.h"
#include "screens/screen_layout.h"
#include "screens/win_layer.h"
#include "screens_render/layer_support.h"
#include "view/dim_layer.h"

using namespace scenegraph;
using layer_test::Calls;
using layer_test::LayerTest;

namespace {

// The text ends inside its section and sets no flower keys, so the flower tests can append their
// own lines to it and have them read as part of [GameLvlDone].
const char* const kWinKeys =
    "[GameLvlDone]\n"
    "$spr_back_spos: {0.5, 0.5}\n"
    "$spr_text_spos: {0.5, 0.15}\n"
    "$spr_stars_pos: {0.5, 0.45}\n"
    "$btn_btn1_spos: {0.75, 0.8}\n"
    "$btn_btn2_spos: {0.5, 0.8}\n"
    "$btn_btn3_spos: {0.25, 0.8}\n"
    "$spr_btn_enclr: #FFFFFF\n";

// Passing false for next leaves nextAction null, and that null is what the button test relies on
// to get a disabled first button. Retry and leave are set in both cases.
WinResult Result(uint8_t a, uint8_t b, uint8_t c, bool next) {
    WinResult result;
    result.starValues[0] = a, result.starValues[1] = b, result.starValues[2] = c;
    result.nextAction = next ? layer_test::Next : nullptr;
    result.retryAction = layer_test::Retry;
    result.exitAction = layer_test::Leave;
    return result;
}

// One coordinate close to an edge line is enough, and the other is not checked: (400, 479.995)
// counts as on the edge. The tolerance of 0.01 absorbs float rounding at the end of a move.
bool OnEdge(const CCPoint& p) {
    const float e = 0.01f;
    return std::fabs(p.x) < e || std::fabs(p.x - 800) < e || std::fabs(p.y) < e ||
           std::fabs(p.y - 480) < e;
}

}  // namespace

TEST_F(LayerTest, WinStarsShowTheirValuesOverTheFrame) {
    struct Case {
        uint8_t values[3];
        std::vector<const char*> pictures;  // after the frame
    };
    // The picture number is 3 * place + value, with places counted from 0. In {1, 2, 0} the second
    // star gives 3 * 1 + 2 = 5. A value of 0 adds no sprite, so the stars after a skipped place
    // move up in the list: in {9, 1, 0} the second place's picture 4 becomes Star(1).
    const Case cases[] = {
        {{2, 0, 0}, {"gui_u-star2"}},
        {{3, 3, 3}, {"gui_u-star3", "gui_u-star6", "gui_u-star9"}},
        {{1, 2, 0}, {"gui_u-star1", "gui_u-star5"}},
        {{0, 0, 0}, {}},
        {{9, 1, 0}, {"gui_u-star4"}},  // a value without a picture shows nothing
    };
    WriteInterface(kWinKeys);
    for (const Case& c : cases) {
        CWinGameLayer* win =
            CWinGameLayer::create(Result(c.values[0], c.values[1], c.values[2], true));
        ASSERT_NE(win, nullptr);
        // The extra one is the frame, which is Star(0). This has to stop the test on a mismatch,
        // because the loop below indexes the stars by the expected count.
        ASSERT_EQ(win->StarCount(), 1 + c.pictures.size());
        const CCSize box = win->Panel()->getContentSize();
        // The key's y of 0.45 is measured from the top, while node positions grow upwards, so the
        // expected height is 1 - 0.45 = 0.55 of the panel.
        const CCPoint at(box.width * 0.5f, box.height * 0.55f);
        EXPECT_TRUE(layer_test::Shows(win->Star(0), "gui_u-star0"));
        EXPECT_TRUE(layer_test::Near(win->Star(0)->getPosition(), at));
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            CCSprite* star = win->Star(unsigned(i + 1));
            EXPECT_TRUE(layer_test::Shows(star, c.pictures[i])) << c.pictures[i];
            // Full-size overlays: the canvas's centre sits where the frame's does.
            EXPECT_TRUE(layer_test::Near(layer_test::WorldCentreOf(star),
                                         layer_test::WorldCentreOf(win->Star(0)), 0.5f));
        }
    }
}

TEST_F(LayerTest, WinFlowerCountsStayWithinTheKeysAndTheBatch) {
    struct Case {
        const char* count;
        int least, most;
    };
    const Case cases[] = {
        {"{10, 20}", 10, 20}, {"{0, 0}", 0, 0},
        {"{5, 5}", 5, 5},     {"{300, 400}", 255, 255},  // clamped to 0..255
        {"{-5, -1}", 0, 0},
    };
    // The number of flowers is drawn at random within the key's range. A fixed seed makes a
    // failing draw repeat on the next run.
    platform::SeedRandom(7);
    for (const Case& c : cases) {
        WriteInterface(std::string(kWinKeys) + "$spr_flowcount: " + c.count + "\n");
        // Several layers are made for one key because a single draw could fall inside the range by
        // luck.
        for (int i = 0; i < 5; ++i) {
            CWinGameLayer* win = CWinGameLayer::create(Result(1, 0, 0, true));
            const int n = int(win->Flowers()->getChildrenCount());
            EXPECT_GE(n, c.least) << c.count;
            EXPECT_LE(n, c.most) << c.count;
            EXPECT_EQ(win->Flowers()->getTexture(), ListSpriteTexture("gui_u-backw"));
        }
    }
}

TEST_F(LayerTest, WinFlowersGrowThenDriftFromEdgeToEdge) {
    // Equal ends in spr_flowcount fix the number at 6, so the loops below can index the flowers
    // directly. The other ranges are left open, and the checks on them are bounds instead of exact
    // values.
    WriteInterface(std::string(kWinKeys) +
                   "$spr_flowcount: {6, 6}\n$spr_growdelay: {0.5, 1.0}\n"
                   "$spr_growfades: {10, 200}\n$spr_flowsizes: {1.0, 1.5}\n"
                   "$spr_flowspeed: {400.0, 800.0}\n");
    platform::SeedRandom(11);
    CWinGameLayer* win = CWinGameLayer::create(Result(1, 0, 0, true));
    Show(win);
    CCArray* flowers = win->Flowers()->getChildren();
    ASSERT_EQ(flowers->count(), 6u);
    for (unsigned i = 0; i < 6; ++i) {
        CCSprite* f = static_cast<CCSprite*>(flowers->objectAtIndex(i));
        EXPECT_FLOAT_EQ(f->getScale(), 0.f);
        EXPECT_EQ(f->getOpacity(), 10);
        EXPECT_GE(f->getZOrder(), 1);
        EXPECT_LE(f->getZOrder(), 999);
    }
    // The first frame of an action starts its clock, so eleven frames give ten steps of 0.1 s,
    // which is the longest growth of 1.0 s. The scale bounds leave 0.01 on both sides for
    // rounding.
    Frames(11, 0.1f);  // grown: scale and opacity reached
    for (unsigned i = 0; i < 6; ++i) {
        CCSprite* f = static_cast<CCSprite*>(flowers->objectAtIndex(i));
        EXPECT_GE(f->getScale(), 0.99f);
        EXPECT_LE(f->getScale(), 1.51f);
        // The bound holds on both sides of the switch from growing to drifting: growth ends at
        // opacity 200, which is also above 128.
        EXPECT_GE(f->getOpacity(), 128) << "drifting opacities are 128 to 255";
    }
    // Every drift leg ends on an edge of the visible area: watch each flower over many legs.
    std::vector<int> edges(6, 0);
    // Ten seconds are watched in short steps, and positions are sampled after each one, because a
    // flower touches an edge just where one leg ends and the next begins.
    for (int frame = 0; frame < 600; ++frame) {
        nextFrame(1.f / 60);
        for (unsigned i = 0; i < 6; ++i)
            if (OnEdge(static_cast<CCNode*>(flowers->objectAtIndex(i))->getPosition())) ++edges[i];
    }
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_GT(edges[i], 0) << "flower " << i << " never reached an edge";
}

TEST(WinFlowers, ALegHeadsForTheFarSideAndRotationsAreNormalised) {
    const CCRect area(0, 0, 800, 480);
    platform::SeedRandom(3);
    for (int i = 0; i < 200; ++i) {
        // Near the top edge: the next leg ends on the bottom edge or on a side.
        const CCPoint top = FlowerTarget(area, CCPoint(400, 470));
        EXPECT_TRUE(top.y == 0 || top.x == 0 || top.x == 800) << top.x << ", " << top.y;
        const CCPoint low = FlowerTarget(area, CCPoint(400, 10));
        EXPECT_TRUE(low.y == 480 || low.x == 0 || low.x == 800);
        const CCPoint left = FlowerTarget(area, CCPoint(10, 240));
        EXPECT_TRUE(left.x == 800 || left.y == 0 || left.y == 480);
        const CCPoint right = FlowerTarget(area, CCPoint(790, 240));
        EXPECT_TRUE(right.x == 0 || right.y == 0 || right.y == 480);
    }
    struct Case {
        float rotation, expected;
    };
    const Case cases[] = {{-30, 0}, {0, 0}, {359.5f, 359.5f}, {360, 0}, {725.7f, 5}, {90, 90}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(NormalisedFlowerRotation(c.rotation), c.expected);
    // A rotation far beyond any integer (from a grow angle in the data) still lands on a turn.
    for (float huge : {1e20f, 3e38f}) {
        const float turned = NormalisedFlowerRotation(huge);
        EXPECT_GE(turned, 0.f) << huge;
        EXPECT_LT(turned, 360.f) << huge;
    }
}

TEST_F(LayerTest, WinButtonsAppearAfterASecondAndCallTheirActions) {
    WriteInterface(kWinKeys);
    CWinGameLayer* win = CWinGameLayer::create(Result(2, 1, 0, false));
    Show(win);
    for (unsigned i = 0; i < 3; ++i) EXPECT_FALSE(win->Button(i)->isVisible()) << i;
    ClickNode(win->Button(1));  // hidden: nothing happens
    // Only 0.1 s has passed, well short of the second, so a recorded call here could only come
    // from a button that is still hidden.
    Frames(1, 0.1f);
    EXPECT_TRUE(Calls().empty());
    BackKey();  // the back key acts already
    EXPECT_EQ(Calls(), (std::vector<std::string>{"leave"}));
    // Together with the earlier frame this makes 1.1 s, just past the moment when the buttons
    // appear.
    Frames(10, 0.1f);
    for (unsigned i = 0; i < 3; ++i) EXPECT_TRUE(win->Button(i)->isVisible()) << i;
    // Without a next action the button still appears with the others, but disabled and with its
    // disabled picture.
    EXPECT_FALSE(win->Button(0)->isEnabled()) << "no next level";
    EXPECT_TRUE(win->Button(0)->getDisabledImage()->isVisible());
    for (unsigned i : {0u, 1u, 2u}) {
        ClickNode(win->Button(i));
        Frames(1);
    }
    // The first "leave" is the back key's from before. The click on the disabled button 0 adds
    // nothing, so three clicks add two entries.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"leave", "retry", "leave"}));
}

TEST_F(LayerTest, WinNextButtonCallsNextWhenOffered) {
    WriteInterface(kWinKeys);
    CWinGameLayer* win = CWinGameLayer::create(Result(3, 0, 0, true));
    Show(win);
    Frames(11, 0.1f);
    EXPECT_TRUE(win->Button(0)->isEnabled());
    ClickNode(win->Button(0));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"next"}));
}

TEST_F(LayerTest, WinAndLossLogAndGoOnWithoutTheirLayout) {
    WriteInterface(kWinKeys);
    StartLog();
    Show(CWinGameLayer::create(Result(1, 0, 0, true)));
    shown->removeFromParent();
    Frames(1);
    Show(CLosGameLayer::create(layer_test::Help, layer_test::Retry, layer_test::Leave));
    shown->removeFromParent();
    Frames(1);
    // A layout that cannot be read, or that lacks the section: named, and the panels come up
    // with their defaults (a player who won still sees the panel and its buttons).
    for (const char* layout : {"[GameLvlDone\n", "[Other]$a:1"}) {
        WriteInterface(layout);
        Show(CWinGameLayer::create(Result(1, 0, 0, true)));
        ASSERT_NE(shown, nullptr) << layout;
        shown->removeFromParent();
        Frames(1);
        Show(CLosGameLayer::create(layer_test::Help, layer_test::Retry, layer_test::Leave));
        ASSERT_NE(shown, nullptr) << layout;
        shown->removeFromParent();
        Frames(1);
    }
    const std::vector<std::string> log = StopLog();
    EXPECT_EQ(Count(log, "Creating CWinGameLayer [DONE]"), 3);
    EXPECT_EQ(Count(log, "Destroying CWinGameLayer..."), 3);
    EXPECT_EQ(Count(log, "Creating CLosGameLayer [START]"), 3);
    EXPECT_EQ(Count(log, "Destroying CLosGameLayer..."), 3);
    EXPECT_EQ(Count(log,
                    "zorvane: Warning: Layout \"xdesc/interface.zcd\" can't be read; "
                    "\"GameLvlDone\" goes on with its defaults"),
              1);
    // (the first layout, the win's keys alone, lacks the loss's section too)
    EXPECT_EQ(Count(log,
                    "zorvane: Warning: Layout section \"GameLvlLose\" is missing in "
                    "\"xdesc/interface.zcd\"; the screen goes on with its defaults"),
              2);
    EXPECT_EQ(Count(log,
                    "zorvane: Warning: Layout section \"GameLvlDone\" is missing in "
                    "\"xdesc/interface.zcd\"; the screen goes on with its defaults"),
              1);
}

namespace {

// A waypoint holds x, y, rotation, scale, opacity and a time in seconds. For waypoint 0 the time
// is the period between tears, and for the later ones it is the time taken to get there. The left
// tear therefore lives 0.5 + 0.5 + 0.5 = 1.5 s. The y values count from the top of the face.
const char* const kLossKeys =
    "[GameLvlLose]\n"
    "$spr_back_spos: {0.5, 0.6}\n"
    "$spr_back_fclr: #102030\n"
    "$spr_back_fade: {20, 220}\n"
    "$spr_back_time: {1.0, 1.0}\n"
    "$spr_anim_spos: {0.25, 0.25}\n"
    "$spr_anim_fram: {3, 2}\n"
    "$spr_anim_time: {2.0, 2.0}\n"
    "$spr_tear_wait: {0.5, 1.0}\n"
    "$spr_tear_wp0l: {0.25, 0.5, 10.0, 0.5, 0.2, 2.0}\n"
    "$spr_tear_wp1l: {0.25, 0.6, 20.0, 1.0, 1.0, 0.5}\n"
    "$spr_tear_wp2l: {0.25, 0.8, 30.0, 1.0, 1.0, 0.5}\n"
    "$spr_tear_wp3l: {0.25, 1.0, 40.0, 0.5, 0.0, 0.5}\n"
    "$spr_tear_wp0r: {0.75, 0.5, 0.0, 1.0, 1.0, 3.0}\n"
    "$spr_tear_wp1r: {0.75, 0.6, 0.0, 1.0, 1.0, 1}\n"  // an integer: the key keeps its defaults
    "$spr_tear_flip: {false, true, false, true}\n";

// Treats all children of the face as tears. The pointers are not retained, so they are good only
// until a frame removes a tear; a test that looks at one later must retain it.
std::vector<CCSprite*> Tears(CLosGameLayer* loss) {
    std::vector<CCSprite*> tears;
    CCArray* children = loss->Face()->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        tears.push_back(static_cast<CCSprite*>(children->objectAtIndex(i)));
    return tears;
}

}  // namespace

TEST_F(LayerTest, LossDarkensTheBoardAndShowsTheCryingFace) {
    WriteInterface(kLossKeys);
    CLosGameLayer* loss =
        CLosGameLayer::create(layer_test::Help, layer_test::Retry, layer_test::Leave);
    Show(loss);
    CCLayerColor* dark = loss->Darkening();
    ASSERT_NE(dark, nullptr);
    EXPECT_TRUE(layer_test::ColourIs(dark->getColor(), 0x10, 0x20, 0x30));
    EXPECT_EQ(dark->getOpacity(), 20);
    EXPECT_EQ(dark->getZOrder(), 10);
    // A step of 0 draws the scene without moving the fade on, so this pixel belongs to the
    // starting opacity of 20.
    CCImage* before = nextFrame(0);
    const render_test::Rgba early = designPixel(before, 780, 20);
    // The fade takes 1.0 s, so 1.2 s is enough to end it, including the frame that starts its
    // clock.
    Frames(12, 0.1f);
    EXPECT_EQ(dark->getOpacity(), 220);
    const render_test::Rgba late = designPixel(nextFrame(0), 780, 20);
    EXPECT_LT(late.b, early.b - 60) << "the board darkened";

    CCSprite* face = loss->Face();
    EXPECT_EQ(face->getZOrder(), 100);
    // The key {0.25, 0.25} counts from the top left of 800 x 480: x is 200, and y is 480 * 0.75 =
    // 360.
    EXPECT_TRUE(layer_test::Near(face->getPosition(), CCPoint(200, 360)));
    EXPECT_TRUE(layer_test::Shows(face, "gui_u-spr1l") || layer_test::Shows(face, "gui_u-spr2l"));
    EXPECT_EQ(loss->FaceFrames(), 5u);
    // One cycle of 2 s: 3 frames of the first picture, then 2 of the second.
    int second = 0;
    // Twenty steps of 0.1 s cover one whole cycle, so the starting phase does not matter. A frame
    // lasts 2.0 / 5 = 0.4 s, which puts the second picture on screen for 0.8 s, or 8 samples, give
    // or take one at the borders.
    for (int i = 0; i < 20; ++i) {
        nextFrame(0.1f);
        second += layer_test::Shows(face, "gui_u-spr2l");
    }
    EXPECT_GE(second, 7);
    EXPECT_LE(second, 9);
}

TEST_F(LayerTest, LossTearsFollowTheirWaypointsAndAreRemovedAtTheEnd) {
    WriteInterface(kLossKeys);
    CLosGameLayer* loss =
        CLosGameLayer::create(layer_test::Help, layer_test::Retry, layer_test::Leave);
    Show(loss);
    const CCSize box = loss->Face()->getContentSize();
    // The first left tear comes after the 0.5 s wait and a 2 s period (an action's first
    // frame starts its clock, so allow a frame or two).
    int frames = 0;
    // The limit of 60 steps, or 3 s, ends the loop if no tear ever comes; the time checks below
    // then fail.
    while (Tears(loss).empty() && frames < 60) {
        nextFrame(0.05f);
        ++frames;
    }
    EXPECT_GE(frames * 0.05f, 2.45f);
    EXPECT_LE(frames * 0.05f, 2.65f);
    std::vector<CCSprite*> tears = Tears(loss);
    ASSERT_EQ(tears.size(), 1u);
    CCSprite* tear = tears[0];
    // The layer drops the tear at the end of its path, but the test still reads its parent and
    // opacity after that. The release further down balances this.
    tear->retain();
    EXPECT_TRUE(layer_test::Shows(tear, "gui_u-spr3l"));
    EXPECT_FALSE(tear->isFlipX());
    EXPECT_TRUE(tear->isFlipY());
    EXPECT_NEAR(tear->getPositionX(), box.width * 0.25f, 0.5f);
    EXPECT_NEAR(tear->getPositionY(), box.height * 0.5f, 0.5f);
    EXPECT_NEAR(tear->getRotation(), 10, 0.01f);
    EXPECT_NEAR(tear->getScale(), 0.5f, 0.01f);
    EXPECT_EQ(tear->getOpacity(), int(0.2f * 255));
    Frames(14, 0.05f);  // 0.7 s later: between waypoints 1 and 2, full size and opacity
    EXPECT_NEAR(tear->getScale(), 1.f, 0.01f);
    EXPECT_EQ(tear->getOpacity(), 255);
    // Waypoint 1 is reached after 0.5 s at 0.6 from the top, which is 0.4 of the height from
    // below, and waypoint 2 after 1.0 s at 0.2. At 0.7 s the tear must be between the two.
    EXPECT_LT(tear->getPositionY(), box.height * 0.4f);
    EXPECT_GT(tear->getPositionY(), box.height * 0.2f);
    EXPECT_GT(tear->getRotation(), 20.f);
    Frames(20, 0.05f);  // 1.7 s after it came: past waypoint 3 (at 1.5 s) it is gone
    EXPECT_EQ(tear->getParent(), nullptr);
    EXPECT_EQ(tear->getOpacity(), 0);
    tear->release();
    // The right eye's first tear comes after its 1 s wait and 3 s period, flipped as the
    // switches say, and heads for the default waypoint 1.
    while (Tears(loss).size() < 2 && frames < 120) {
        nextFrame(0.05f);
        ++frames;
    }
    bool right = false;
    for (CCSprite* t : Tears(loss))
        if (t->getPositionX() > box.width * 0.6f) {
            right = true;
            EXPECT_FALSE(t->isFlipX());
            EXPECT_TRUE(t->isFlipY());
        }
    EXPECT_TRUE(right);
}

TEST_F(LayerTest, LossButtonsAppearAfterASecondAndTheBackKeyLeavesAtOnce) {
    WriteInterface(kLossKeys);
    // A null help action disables button 0, in the same way as a missing next action on the win
    // layer.
    CLosGameLayer* loss = CLosGameLayer::create(nullptr, layer_test::Retry, layer_test::Leave);
    Show(loss);
    EXPECT_FALSE(loss->Button(0)->isVisible());
    BackKey();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"leave"}));
    Frames(11, 0.1f);
    EXPECT_FALSE(loss->Button(0)->isEnabled());
    for (unsigned i : {0u, 1u, 2u}) {
        ClickNode(loss->Button(i));
        Frames(1);
    }
    // The first "leave" came from the back key while the buttons were hidden. Button 0 is disabled
    // and contributes nothing.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"leave", "retry", "leave"}));
}

// A win that could not be saved says so on its panel, once per run of failures and in the
// player's language; a win saved normally shows no notice.
TEST_F(LayerTest, AWinThatCouldNotBeSavedSaysSoOnThePanel) {
    WriteInterface(kWinKeys);
    struct Case {
        uint8_t language;
        const char* text;
    };
    const Case cases[] = {
        {LNG_ENGLISH, "Progress could not be saved: the file could not be written"},
        {LNG_RUSSIAN, "Прогресс не сохранён: файл не удалось записать"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language));
        LNG_SetLanguage(c.language);
        ZSP_ResetForTests();
        ZSP_Get();
        // The profile's folder is taken by a file: the save fails.
        const std::string folder = dataHome + "/Gleamix";
        std::remove((folder + "/profile.zsp").c_str());
        std::remove(folder.c_str());
        std::FILE* blocker = std::fopen(folder.c_str(), "w");
        ASSERT_NE(blocker, nullptr);
        std::fclose(blocker);
        ASSERT_EQ(ZSP_RecordResult(1, 1, 0, 2), ZSP_STORED_NOT_SAVED);

        StartLog();
        CWinGameLayer* win = CWinGameLayer::create(Result(2, 1, 0, true));
        ASSERT_NE(win, nullptr);
        Show(win);
        const std::vector<std::string> log = StopLog();
        EXPECT_EQ(Count(log, std::string("Showing notice: ") + c.text), 1);
        CCNode* band = win->getChildByTag(kTagNotice);
        ASSERT_NE(band, nullptr);
        CCImage* frame = nextFrame(0);
        Screenshot(std::string("win_save_notice_") + (c.language == LNG_RUSSIAN ? "ru" : "en"));
        // The band darkens the foot of the screen; the text on it is light.
        const render_test::Rgba foot = designPixel(frame, 20, 30);
        EXPECT_LT(foot.b, layer_test::kBoardB - 60);
        int light = 0;
        for (int x = 200; x < 600; x += 2) light += designPixel(frame, float(x), 44).r > 180;
        EXPECT_GT(light, 5) << "the notice's text is drawn";

        // Told once: the next panel of the same run of failures is quiet.
        EXPECT_EQ(ZSP_RecordResult(1, 2, 0, 1), ZSP_STORED_NOT_SAVED);
        CWinGameLayer* again = CWinGameLayer::create(Result(1, 0, 0, true));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getChildByTag(kTagNotice), nullptr);
        std::remove(folder.c_str());
    }
    LNG_SetLanguage(LNG_ENGLISH);
    // Saves work again: no notice.
    ZSP_ResetForTests();
    ZSP_Get();
    ASSERT_EQ(ZSP_RecordResult(1, 1, 0, 3), ZSP_STORED_SAVED);
    CWinGameLayer* saved = CWinGameLayer::create(Result(3, 0, 0, true));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getChildByTag(kTagNotice), nullptr);
}
