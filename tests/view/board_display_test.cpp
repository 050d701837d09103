// What the board objects show, without a window: the decay clock's fraction, uniforms and
// swept polygon, the timers of a running board, and the bonus stars' animations stepped
// frame by frame through the director.
#include "view/board_display.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "game/game_test_support.h"
#include "support/shown_session.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCScene.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureCache.h"
#include "scene/ccRenderFrame.h"
#include "support/temp_dir.h"

using scenegraph::CCPoint;
using scenegraph::CCRect;
using scenegraph::ccVertex2F;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr double kPi = 3.14159265358979;

// ---------------------------------------------------------------- the clock's arithmetic

TEST(TimerClock, FractionSweepsFromTheStepToTheNextDecay) {
    struct Case {
        const char* what;
        int d, decay;
        uint32_t tick;
        double elapsed, atStep;
        float fraction;
    } cases[] = {
        {"a quarter at the first of four turns", 1, 4, 1000, 11, 11, 0.25f},
        {"half at the second", 2, 4, 1000, 12, 12, 0.5f},
        {"halfway through the second turn", 1, 4, 1000, 12.5, 11, 0.625f},
        {"the remaining turns at the nominal pace close the circle", 1, 4, 1000, 14, 11, 1.0f},
        {"a late tick does not overrun", 1, 4, 1000, 20, 11, 1.0f},
        {"at the stamp", 0, 4, 500, 3, 3, 0.0f},
        {"no decay period: nothing swept", 3, 0, 1000, 5, 1, 0.0f},
        {"no tick period: the swept turns only", 1, 4, 0, 5, 1, 1.0f},
        {"due now", 4, 4, 1000, 5, 5, 1.0f},
        {"overdue", 7, 4, 1000, 5, 5, 1.0f},
    };
    for (const Case& c : cases) {
        const float f = TimerFraction(c.d, c.decay, c.tick, c.elapsed, c.atStep);
        EXPECT_NEAR(f, c.fraction, 1e-5) << c.what;
    }
}

TEST(TimerClock, ShaderIntervalReachesAFullTurnWhenTheStepIsDue) {
    // decay 4 turns of 1 s, one turn gone at nominal time 10 s
    ClockInterval c = ClockUniforms(1, 4, 1000, 10);
    EXPECT_NEAR(c.phase + c.speed * 10, kPi / 2, 1e-4) << "the elapsed angle now";
    EXPECT_NEAR(c.phase + c.speed * 13, 2 * kPi, 1e-4) << "a full turn when due";
    EXPECT_NEAR(c.speed, kPi / 2, 1e-5);
    // no decay period: no clock
    c = ClockUniforms(2, 0, 1000, 10);
    EXPECT_EQ(c.phase, 0);
    EXPECT_EQ(c.speed, 0);
    // due now, or a zero tick period: the full turn stands still, never infinite
    for (uint32_t tick : {1000u, 0u}) {
        c = ClockUniforms(4, 4, tick, 10);
        EXPECT_NEAR(c.phase, 2 * kPi, 1e-5);
        EXPECT_EQ(c.speed, 0);
    }
}

std::string Text(const std::vector<ccVertex2F>& points) {
    std::string s;
    for (const ccVertex2F& p : points) {
        char item[48];
        std::snprintf(item, sizeof item, "(%.2f,%.2f)", std::round(p.x * 100) / 100 + 0.0,
                      std::round(p.y * 100) / 100 + 0.0);
        s += item;
    }
    return s;
}

TEST(TimerClock, SweptPolygonStartsAtTwelveAndTurnsClockwise) {
    const CCRect square(0, 0, 48, 48);
    const CCPoint middle(24, 24);
    struct Case {
        const char* what;
        CCRect rect;
        CCPoint centre;
        float fraction;
        std::string points;
    } cases[] = {
        {"nothing yet", square, middle, 0, ""},
        {"an eighth ends on the top-right corner", square, middle, 0.125f,
         "(24.00,24.00)(24.00,0.00)(48.00,0.00)"},
        {"a quarter: twelve to three", square, middle, 0.25f,
         "(24.00,24.00)(24.00,0.00)(48.00,0.00)(48.00,24.00)"},
        {"a half: twelve to six", square, middle, 0.5f,
         "(24.00,24.00)(24.00,0.00)(48.00,0.00)(48.00,48.00)(24.00,48.00)"},
        {"three quarters: to nine", square, middle, 0.75f,
         "(24.00,24.00)(24.00,0.00)(48.00,0.00)(48.00,48.00)(0.00,48.00)(0.00,24.00)"},
        {"all of it", square, middle, 1, "(48.00,0.00)(48.00,48.00)(0.00,48.00)(0.00,0.00)"},
        // a picture further into its atlas, its centre off the middle
        {"a quarter of a rectangle in an atlas", CCRect(100, 50, 40, 20), CCPoint(110, 60), 0.25f,
         "(110.00,60.00)(110.00,50.00)(140.00,50.00)(140.00,60.00)"},
        {"a centre outside is pulled onto the picture", square, CCPoint(-10, 24), 0.5f,
         "(0.00,24.00)(0.00,0.00)(48.00,0.00)(48.00,48.00)(0.00,48.00)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(SweptPolygon(c.rect, c.centre, c.fraction)), c.points) << c.what;
}

TEST(SpriteRules, AnchorAndTextureCentreFollowTheUntrimmedImage) {
    SpriteDescriptor d;
    d.pixelUnits = 1;
    // a 40 x 30 rectangle trimmed from a 60 x 60 canvas, 5 from the left, 10 from the top
    d.x = 100, d.y = 200, d.width = 40, d.height = 30;
    d.offsetX = 5, d.offsetY = 10, d.sourceWidth = 60, d.sourceHeight = 60;
    const CCPoint anchor = CentredAnchor(d);
    EXPECT_FLOAT_EQ(anchor.x, 25.0f / 40);  // canvas centre x 30 lies 25 into the rectangle
    EXPECT_FLOAT_EQ(anchor.y, 10.0f / 30);  // 30 from the top: 20 down, 10 up from its bottom
    const CCPoint centre = TextureCentre(d, 512, 256, 1, 1);
    EXPECT_FLOAT_EQ(centre.x, (30 + 100 - 5) / 512.0f);
    EXPECT_FLOAT_EQ(centre.y, (30 + 200 - 10) / 256.0f);
    // fractions are taken in pixels of the texture first
    SpriteDescriptor f;
    f.x = 0.25f, f.y = 0.5f, f.width = 0.5f, f.height = 0.25f;
    f.sourceWidth = 0.5f, f.sourceHeight = 0.25f;
    const SpriteDescriptor p = DescriptorInPixels(f, 200, 400);
    EXPECT_TRUE(p.pixelUnits);
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.height, 100);
    EXPECT_FLOAT_EQ(CentredAnchor(p).x, 0.5f);
    EXPECT_FLOAT_EQ(CentredAnchor(p).y, 0.5f);
    // opacities: the integer part of factor x 255, its low byte
    EXPECT_EQ(OpacityFromFactor(1), 255);
    EXPECT_EQ(OpacityFromFactor(0.5f), 127);
    EXPECT_EQ(OpacityFromFactor(2), uint8_t(510 & 0xFF));
    EXPECT_EQ(OpacityFromFactor(std::numeric_limits<float>::infinity()), 0);
}

TEST(BoardShaders, RefuseToLoadWhenShaderEffectsAreOff) {
    GameLevel level;
    BoardView board(level, BoardLayout(), BoardLayers(), false);
    CaptureStdout();
    EXPECT_EQ(BuildObjectUniforms(&board), nullptr);
    EXPECT_TRUE(LoadBoardShader("obj_smile", 1, false).empty());
    EXPECT_TRUE(LoadBoardShader("obj_chain", 3, false).empty());
    const std::string log = GetCapturedStdout();
    EXPECT_THAT(log, HasSubstr("zorvane: Error - impossible create Objects Uniforms, as shaders "
                               "where disabled.\n"));
    EXPECT_THAT(log, HasSubstr("zorvane: Error - impossible to load vertex shader \"obj_smile\", "
                               "that where disabled.\n"));
    EXPECT_THAT(log, HasSubstr("zorvane: Error - impossible to load fragment shader "
                               "\"obj_chain\", that where disabled.\n"));
}

// ---------------------------------------------------------------- a shown board

// Records what the timers ask of their wipes.
struct WipeLog {
    static std::vector<ccVertex2F>& Last() {
        static std::vector<ccVertex2F> points;
        return points;
    }
    static int& Made() {
        static int made = 0;
        return made;
    }
    static void Install() {
        Last().clear();
        Made() = 0;
        TimerWipeHooks hooks;
        hooks.create = [](scenegraph::CCTexture2D*, const scenegraph::ccColor4B& colour) {
            EXPECT_EQ(colour.a, 128);
            ++Made();
            return scenegraph::CCNode::create();
        };
        hooks.setPoints = [](scenegraph::CCNode*, const std::vector<ccVertex2F>& points,
                             const CCRect&) { Last() = points; };
        SetTimerWipeHooks(hooks);
    }
};

// A board on plain nodes of a running scene (so actions run), with a sprite list whose
// pictures sit in textures made in memory.
class DisplayedBoard : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        std::string list = "[normal]$spr_maprect:{\"m\",0,0,100,100}";
        list += "$spr_chain_m:{\"c\",0,0,116,116}";
        for (int m = 1; m <= 9; ++m) {
            const std::string n = std::to_string(m);
            list += "$spr_smile_" + n + ":{\"f\",0,0,88,88}";
            list += "$spr_smask_" + n + ":{\"k\",0,0,48,48}";
            list += "$spr_eyes_" + n + "x:{\"e\",0,0,88,88}";
        }
        const char* stars[6] = {"1x", "2x", "3x", "4x", "5x", "6x"};
        for (int i = 0; i < 6; ++i)
            list += std::string("$spr_star_") + stars[i] + ":{\"s\"," + std::to_string(i * 60) +
                    ",0,60,60}";
        WriteFile("assets/xdesc/spritelist.zcd", list);
        SPR_LoadList();
        for (const char* sprite : {"spr_maprect", "spr_chain_m", "spr_smile_1", "spr_smask_1",
                                   "spr_eyes_1x", "spr_star_1x"})
            AddTexture(SPR_GetSprite(sprite, 0)->path, 360, 128);
        scene_ = scenegraph::CCScene::create();
        for (scenegraph::CCNode** layer : {&layers_.chains, &layers_.stars, &layers_.masks,
                                        &layers_.faces, &layers_.eyes, &layers_.timers}) {
            *layer = scenegraph::CCNode::create();
            scene_->addChild(*layer);
        }
        director_->runWithScene(scene_);
        director_->runFrame(0);
        WipeLog::Install();
    }
    void TearDown() override {
        session_.reset();
        SetTimerWipeHooks(TimerWipeHooks());
        director_->end();
        director_->runFrame(0);
        scenegraph::CCTextureCache::sharedTextureCache()->removeAllTextures();
        SPR_FreeList();
        SPR_SetQuality(SPRQ_NORMAL);
        ZPK_ResetForTests();
    }
    static void AddTexture(const char* key, int w, int h) {
        std::vector<unsigned char> pixels(size_t(w) * h * 4, 255);
        scenegraph::CCImage* image = new scenegraph::CCImage();
        image->autorelease();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), int(pixels.size()),
                                             scenegraph::CCImage::kFmtRawData, w, h, 8));
        scenegraph::CCTextureCache::sharedTextureCache()->addUIImage(image, key);
    }
    // A board with level keys, the star display set by `stars` before the board starts.
    void Show(const std::string& keys, const std::string& field, bool shaders = false,
              void (*stars)(StarDisplay&) = nullptr) {
        ZSP_UseMemoryOnly();
        GameLevel* level = BuildLevel(keys + "$field:\"" + field + "\"");
        ASSERT_NE(level, nullptr);
        if (stars) stars(level->starDisplay);
        session_ = std::make_unique<ShownSession>(level, layers_, shaders);
    }
    GameLevel* Level() { return session_->Level(); }
    // Game time with timers refreshed as without shaders, in 10 ms frames.
    void Play(uint32_t milliseconds) {
        for (uint32_t t = 0; t < milliseconds; t += 10) session_->Frame(10);
    }
    // Frames of the director (actions), the first one starting what was just run.
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) director_->runFrame(dt);
    }
    // Advances game time frame by frame until the turn counter reaches a value.
    void PlayToTurn(uint16_t turn) {
        for (int i = 0; i < 100000 && Level()->turnCounter != turn; ++i)
            session_->Frame(10);
    }
    // The falling or flying star in the star layer (below the holders), if any.
    scenegraph::CCNode* NewestStarEffect() {
        scenegraph::CCArray* children = layers_.stars->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            auto* child = static_cast<scenegraph::CCNode*>(children->objectAtIndex(i));
            if (child->getZOrder() < 0) return child;
        }
        return nullptr;
    }

    ScopedWorkingDir dir_;
    QuietLog quiet_;
    scenegraph::CCDirector* director_ = scenegraph::CCDirector::sharedDirector();
    scenegraph::CCScene* scene_ = nullptr;
    BoardLayers layers_;
    std::unique_ptr<ShownSession> session_;
};

TEST_F(DisplayedBoard, WipeDarkensAQuarterThenHalfAfterTheStamp) {
    // decay 4, one second a turn; a tap at turn 10 stamps the smile (dtaps, free taps)
    Show("$ctime:1000$decay:4$dtaps:true$ctaps:0$happy:99", "<>5O");
    CSmile* smile = session_->SmileAt(0, 0);
    ASSERT_NE(smile->Timer(), nullptr);
    EXPECT_EQ(WipeLog::Made(), 1);
    Play(10000);
    ASSERT_EQ(Level()->turnCounter, 10);
    session_->Touch(0, 0, 0);
    ASSERT_EQ(smile->Model().decayStamp, 10);
    // the board shows the tap's step once it is done: the clock starts from the new stamp
    EXPECT_TRUE(WipeLog::Last().empty()) << "nothing swept at the stamp";
    Play(20);
    PlayToTurn(11);
    // the ring of the test list: 48 x 48 at the atlas origin
    EXPECT_EQ(Text(WipeLog::Last()), "(24.00,24.00)(24.00,0.00)(48.00,0.00)(48.00,24.00)");
    PlayToTurn(12);
    EXPECT_EQ(Text(WipeLog::Last()),
              "(24.00,24.00)(24.00,0.00)(48.00,0.00)(48.00,48.00)(24.00,48.00)");
    EXPECT_TRUE(smile->Timer()->isVisible());
    EXPECT_EQ(smile->Timer()->getOpacity(), 0) << "the timer's own picture stays transparent";
    EXPECT_EQ(WipeLog::Made(), 1) << "one polygon per timer, reused";
}

TEST_F(DisplayedBoard, ClocksStandStillWhereNothingDecays) {
    // a happy smile under block, a frozen smile that cannot be tapped
    Show("$ctime:100$decay:4$block:true$happy:99", "<>9O <>5U <>5O", true);
    for (int column = 0; column < 3; ++column) {
        CSTime* timer = session_->SmileAt(column, 0)->Timer();
        const bool runs = column == 2;
        EXPECT_EQ(timer->isVisible(), runs) << column;
        const ClockInterval& clock = timer->Display().interval;
        EXPECT_EQ(clock.speed != 0, runs) << column;
    }
    // without shaders the wipe of the blocked smile shows nothing
    session_.reset();
    Show("$ctime:100$decay:4$block:true$happy:99", "<>9O", false);
    Play(500);
    EXPECT_TRUE(WipeLog::Last().empty());
    EXPECT_FALSE(session_->SmileAt(0, 0)->Timer()->isVisible());
}

TEST_F(DisplayedBoard, ShaderClockRestartsAtEveryDecayStep) {
    Show("$ctime:100$decay:2$happy:99", "<>7O", true);
    CSmile* smile = session_->SmileAt(0, 0);
    const ClockInterval before = smile->Timer()->Display().interval;
    EXPECT_GT(before.speed, 0);
    Play(250);  // two turns: the smile decays and its clock starts again from twelve
    ASSERT_EQ(smile->Model().Mood(), 6);
    const ClockInterval after = smile->Timer()->Display().interval;
    const double now = scenegraph::CurrentRenderFrameClock().seconds;
    const double swept = after.phase + after.speed * now;
    EXPECT_TRUE(std::isfinite(swept));
    EXPECT_LT(swept, kPi / 2) << "not a full ring after the step";
    EXPECT_GE(swept, 0);
}

TEST_F(DisplayedBoard, ChainMarkersPulseOnlyWithoutShaders) {
    Show("$light:#FF8040$happy:99", "<>5S", false);
    CChain* marker = session_->SmileAt(0, 0)->ChainMarker();
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(marker->numberOfRunningActions(), 1u);
    EXPECT_EQ(marker->getColor().r, 255);
    EXPECT_EQ(marker->getColor().g, 128);
    EXPECT_EQ(marker->getColor().b, 64);
    session_.reset();
    Show("$light:#FF8040$happy:99", "<>5S", true);
    EXPECT_EQ(session_->SmileAt(0, 0)->ChainMarker()->numberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- stars

// Star keys for the tests: appearance from 20 % size and transparent, grown in 0.5 s and
// faded in over 1 s.
void AppearKeys(StarDisplay& k) {
    k.scale = 0.8f;
    k.size[0][0] = 0.2f, k.size[0][1] = 0.5f;
    k.fade[0][0] = 0.0f, k.fade[0][1] = 1.0f;
}

TEST_F(DisplayedBoard, StarGrowsAndFadesInTogetherOrInTurn) {
    for (bool inTurn : {false, true}) {
        SCOPED_TRACE(inTurn ? "one after the other" : "together");
        session_.reset();
        static bool s_sync;
        s_sync = inTurn;
        Show("$ctime:100$stars:{2,900,900}$osdec:100$happy:99", "=+-- <>5S", false,
             [](StarDisplay& k) {
                 AppearKeys(k);
                 k.sync[0] = s_sync;
             });
        COStar* star = session_->StarAt(0, 0);
        const float z = star->CellScale() * 0.8f;
        EXPECT_FALSE(star->isVisible());
        Play(250);  // turn 2
        ASSERT_EQ(star->Model().stage, 2);
        EXPECT_TRUE(star->isVisible());
        EXPECT_FLOAT_EQ(star->getScale(), 0.2f * z);
        EXPECT_EQ(star->getOpacity(), 0);
        Frames(1, 0);  // the animation starts
        Frames(1, 0.25f);
        if (inTurn) {  // fading first
            EXPECT_NEAR(star->getOpacity(), 64, 1);
            EXPECT_FLOAT_EQ(star->getScale(), 0.2f * z);
            Frames(3, 0.25f);  // 1 s: faded in, the growth starts
            EXPECT_EQ(star->getOpacity(), 255);
            Frames(1, 0.25f);
            EXPECT_NEAR(star->getScale(), 0.6f * z, 1e-4);
        } else {
            EXPECT_NEAR(star->getOpacity(), 64, 1);
            EXPECT_NEAR(star->getScale(), 0.6f * z, 1e-4);
            Frames(3, 0.25f);
            EXPECT_EQ(star->getOpacity(), 255);
        }
        Frames(4, 0.25f);
        EXPECT_FLOAT_EQ(star->getScale(), z);
        EXPECT_EQ(star->getOpacity(), 255);
    }
}

TEST_F(DisplayedBoard, StarAgesThroughItsStagesAndBreaksUpAlongItsPath) {
    Show("$ctime:100$stars:{1,900,900}$osdec:2$happy:99",
         ":::: :::: ::::\n:::: =+-- ::::\n:::: :::: ::::", false, [](StarDisplay& k) {
             k.tong[0] = 0.5f, k.tong[1] = 0.5f;  // T1: the box centre
             k.tong[2] = 0.5f, k.tong[3] = 1.0f;  // T2: the middle of its bottom edge
             k.tong[4] = 30;
             k.shak[0] = 0.0f, k.shak[1] = 1.5f;  // S1, S2: half a box below, either side
             k.shak[2] = 1.0f, k.shak[3] = 1.5f;
             k.shak[4] = 60;
             k.srot[0] = -20, k.srot[1] = 15;
             k.wait3 = 3;
             k.size[2][0] = 0.5f, k.size[2][1] = 1;
             k.fade[2][0] = 0.0f, k.fade[2][1] = 1;
         });
    COStar* star = session_->StarAt(1, 1);
    Play(150);
    ASSERT_EQ(star->Model().stage, 2);
    EXPECT_FLOAT_EQ(star->FrameInfo().x, 0);  // spr_star_1x
    Play(200);
    ASSERT_EQ(star->Model().stage, 1);
    EXPECT_FLOAT_EQ(star->FrameInfo().x, 60);  // spr_star_2x
    Play(200);
    ASSERT_EQ(star->Model().stage, 0);
    EXPECT_FLOAT_EQ(star->FrameInfo().x, 120);  // spr_star_3x
    Frames(3, 0.5f);                            // the appearance (no keys: instant) is long over
    const CCRect box = star->boundingBox();
    const float w = box.size.width, h = box.size.height;
    ASSERT_GT(w, 0);
    Play(200);
    ASSERT_EQ(star->Model().stage, -1);
    EXPECT_FALSE(star->isVisible());
    scenegraph::CCNode* falling = NewestStarEffect();
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->getZOrder(), star->getZOrder() - 8);
    EXPECT_EQ(falling->getChildrenCount(), 3u) << "three pieces laid over the broken star";
    // the drop to T2 takes 30 / |T2 - T1| = 30 / (h / 2) seconds
    const float drop = 30 / (h / 2);
    const CCPoint t2(box.origin.x + w / 2, box.origin.y);
    Frames(1, 0);
    Frames(1, drop);
    EXPECT_NEAR(falling->getPositionX(), t2.x, 1e-3);
    EXPECT_NEAR(falling->getPositionY(), t2.y, 1e-3);
    EXPECT_FLOAT_EQ(falling->getRotation(), 0);
    // on to S1 turning to -20 degrees: (60 / w) x (|S1 - T2| / w)
    const CCPoint s1(box.origin.x, box.origin.y - h / 2);
    const float toShake = 60 / w * (std::hypot(w / 2, h / 2) / w);
    Frames(1, toShake);
    EXPECT_NEAR(falling->getPositionX(), s1.x, 1e-2);
    EXPECT_NEAR(falling->getPositionY(), s1.y, 1e-2);
    EXPECT_NEAR(falling->getRotation(), -20, 1e-3);
    // then it swings toward S2, turning to 15 degrees: it moves
    Frames(1, 1e-4f);  // past the end of the settle, whatever the rounding of the steps
    Frames(1, 0);
    Frames(1, 0.5f * 60 / w);
    EXPECT_NEAR(falling->getPositionX(), box.origin.x + w / 2, 1e-2);
    EXPECT_NEAR(falling->getRotation(), -2.5f, 1e-2);
    // after the wait of 3 s it shrinks and fades over 1 s, then it is gone
    const float scale = star->getScale();
    const float waited = drop + toShake + 1e-4f + 0.5f * 60 / w;
    Frames(1, 3 - waited + 0.5f);
    EXPECT_NEAR(falling->getScale(), 0.75f * scale, 1e-3);
    EXPECT_NEAR(static_cast<scenegraph::CCSprite*>(falling)->getOpacity(), 127, 1);
    Frames(3, 0.5f);
    EXPECT_EQ(NewestStarEffect(), nullptr);
    EXPECT_EQ(layers_.stars->getChildrenCount(), 1u);
}

TEST_F(DisplayedBoard, CollectedStarFliesToItsTargetAndIsGone) {
    Show("$ctime:100$stars:{1,900,900}$osdec:100$happy:99", ":::: :::: ::::\n:::: =+-- ::::", false,
         [](StarDisplay& k) {
             k.moveOn = true;
             k.move[0] = 0.5f, k.move[1] = -2.0f;  // two boxes above its own
             k.move[2] = 2;
             k.size[2][0] = 0, k.size[2][1] = 0;  // the pace point: the box's bottom-left
             k.size[1][0] = 2, k.size[1][1] = 1;
             k.fade[1][0] = 0, k.fade[1][1] = 1;
         });
    COStar* star = session_->StarAt(1, 1);
    Play(150);
    ASSERT_EQ(star->Model().stage, 2);
    Frames(2, 0.1f);
    const CCRect box = star->boundingBox();
    const float scale = star->getScale();
    session_->Touch(1, 1, 0);
    EXPECT_EQ(Level()->starSlots[0], 3);
    EXPECT_FALSE(star->isVisible());
    scenegraph::CCNode* copy = NewestStarEffect();
    ASSERT_NE(copy, nullptr);
    copy->retain();  // looked at after it has left the layer
    EXPECT_EQ(copy->getZOrder(), star->getZOrder() - 10);
    const CCPoint target(box.origin.x + box.size.width / 2, box.origin.y + 3 * box.size.height);
    const float flight = 2 / (std::hypot(box.origin.x, box.origin.y + box.size.height) / 100);
    Frames(1, 0);
    Frames(1, flight / 2);
    EXPECT_NEAR(copy->getScale(), scale * (1 + std::min(1.0f, flight / 2)), 1e-3);
    Frames(1, flight / 2);
    EXPECT_NEAR(copy->getPositionX(), target.x, 1e-2);
    EXPECT_NEAR(copy->getPositionY(), target.y, 1e-2);
    Frames(2, 0.01f);
    EXPECT_EQ(NewestStarEffect(), nullptr) << "removed once it arrived";
    EXPECT_EQ(copy->getParent(), nullptr);
    copy->release();
}

// Keys that make durations infinite, undefined or zero (zero distances, zero speeds,
// negative and enormous values) must neither stall the frame nor crash.
TEST_F(DisplayedBoard, DegenerateStarKeysNeitherStallNorCrash) {
    Show("$ctime:100$stars:{1,3,5}$osdec:1$happy:99", "=+++ =+++", false, [](StarDisplay& k) {
        const float inf = std::numeric_limits<float>::infinity();
        k.size[0][1] = -1, k.fade[0][1] = inf;
        k.tong[4] = 5;  // over a zero distance (T1 = T2)
        // shake points 0.5 everywhere: zero distances for the settle and the swing
        k.wait3 = 0;
        k.size[2][1] = std::nanf("");
        k.fade[2][0] = inf;
        k.moveOn = true;
        k.move[2] = 0;
        k.size[1][1] = inf;
    });
    for (int frame = 0; frame < 300; ++frame) {
        session_->Frame(16);
        director_->runFrame(1.0f / 60);
        if (frame == 40) session_->Touch(0, 0, 0);
    }
    // everything that left a holder has gone again
    EXPECT_EQ(layers_.stars->getChildrenCount(), 2u);
}

}  // namespace
