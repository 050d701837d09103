// The level select in a real window over a fixture mission of 31 levels: paging, locks by
// star cost, badges, number and cost texts, the arrow hint, choosing a level (through the
// real game scene and through the starter seam), the variant switch, closing once.
#include "screens/level_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/language.h"
#include "data/profile.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "screens/notice.h"
#include "screens/screen_layout.h"
#include "screens_render/screen_support.h"

using namespace scenegraph;
using screen_test::ScreenTest;

namespace {

// Costs of levels 1-30 (level 31 is beyond the list): page 1 is open but for level 9; on
// page 2 level 16 costs exactly the 5 stars won, level 20 nothing.
const char* const kCosts =
    "0 0 0 0 0 0 0 0 6 0 0 0 0 0 0 "
    "5 6 120 42 0 50 50 50 50 50 50 50 50 50 50";

struct Started {
    uint16_t level;
    uint8_t mission, variant;
};
std::vector<Started> g_started;
// Takes the place of the real level start, so a click can be checked by its numbers without
// building a game scene. SetUp installs it for each test.
void RecordStart(uint16_t level, uint8_t mission, uint8_t variant) {
    g_started.push_back({level, mission, variant});
}

bool Shows(CCSprite* sprite, const char* entry) {
    CCSpriteFrame* frame = ListSpriteFrame(entry);
    // Both the texture and the rectangle are compared, because entries packed into one texture
    // differ only in the rectangle. An unknown entry or a null sprite counts as not shown.
    return frame && sprite && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect().equals(frame->getRect());
}

std::string Text(CCLabelBMFont* label) {
    return label ? label->getString() : "(none)";
}

bool ColourIs(CCMenuItemSprite* item, int r, int g, int b) {
    const ccColor3B c = item->getColor();
    return c.r == r && c.g == g && c.b == b;
}

bool FrameTint(CCSprite* frame, int r, int g, int b) {
    const ccColor3B c = frame->getColor();
    return c.r == r && c.g == g && c.b == b;
}

class LevelSelectTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function, so this one
        // must stop by itself before it touches files and the profile.
        if (IsSkipped() || HasFatalFailure()) return;
        screen_test::FixtureMission mission;
        mission.costs = kCosts;
        WriteAsset("xdesc/mission1.zcd", screen_test::MissionText(mission));
        // Variant a: level 1 won with 3 stars, level 2 with 2, level 3 without a star.
        ZSP_Profile* profile = ZSP_Get();
        // The level words written next need these levels to exist. Their wins give the 3 + 2 + 0 =
        // 5 stars that the costs above are measured against.
        ASSERT_EQ(ZSP_LevelCount(1), 31);
        *ZSP_LevelWord(1, 1) = screen_test::WonWord(*ZSP_LevelWord(1, 1), 0, 3);
        *ZSP_LevelWord(1, 2) = screen_test::WonWord(*ZSP_LevelWord(1, 2), 0, 2);
        *ZSP_LevelWord(1, 3) = screen_test::WonWord(*ZSP_LevelWord(1, 3), 0, 0);
        // Variant 0 and level 1 make the level select open on page 1 with the stars just written;
        // a test that wants another start changes these fields and saves again.
        profile->lastVariant = 0;
        profile->lastLevel = 1;
        ASSERT_EQ(ZSP_Save(), 1);
        g_started.clear();
        SetLevelStarterForTests(RecordStart);
    }
    void TearDown() override {
        // Null brings back the real level start, so the recorder does not stay installed for tests
        // outside this fixture.
        SetLevelStarterForTests(nullptr);
        ScreenTest::TearDown();
    }
    // Under a root scene, as the main menu shows it; waits out the cross-fade.
    CLevelSelectScene* Open() {
        // The level select is pushed over a running scene, so there has to be one to return to
        // when it closes.
        runScene(CCScene::create());
        if (!ShowLevelSelect()) return nullptr;
        Frames(20);
        // The class name is needed here: a bare Open() would call this helper again without end.
        // The static one returns the level select that is open now, or null.
        return CLevelSelectScene::Open();
    }
};

TEST_F(LevelSelectTest, PagesThroughThirtyOneLevels) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(Running(), select);
    EXPECT_EQ(select->Page(), 1);
    // With 15 levels to a page, 31 levels fill two pages and leave one level for the third.
    EXPECT_EQ(select->LevelCount(), 31);
    EXPECT_FALSE(select->previousArrow()->isEnabled());
    EXPECT_EQ(select->previousArrow()->getOpacity(), 86);
    EXPECT_TRUE(select->nextArrow()->isEnabled());
    EXPECT_EQ(select->nextArrow()->getOpacity(), 255);
    // Every frame of a full page shows, that of the locked level 9 too: a lock hides the item, not
    // the frame.
    for (int s = 0; s < kLevelsPerPage; ++s) EXPECT_TRUE(select->levelFrame(s)->isVisible()) << s;
    Screenshot("screens_select_en");

    ClickNode(select->nextArrow());
    EXPECT_EQ(select->Page(), 2);
    EXPECT_TRUE(select->previousArrow()->isEnabled());
    ClickNode(select->nextArrow());
    ASSERT_EQ(select->Page(), 3);
    // Level 31 alone: beyond the cost list it is locked, and shows no cost.
    EXPECT_TRUE(select->levelFrame(0)->isVisible());
    // The frame without its item is the look of a locked level. The slots after it have neither,
    // because no level belongs to them.
    EXPECT_FALSE(select->levelItem(0)->isVisible());
    EXPECT_EQ(Text(select->costLabel(0)), "");
    for (int s = 1; s < kLevelsPerPage; ++s) {
        EXPECT_FALSE(select->levelFrame(s)->isVisible()) << s;
        EXPECT_FALSE(select->levelItem(s)->isVisible()) << s;
    }
    // On the last page the next arrow takes the look the previous arrow had on the first: disabled
    // and at opacity 86.
    EXPECT_FALSE(select->nextArrow()->isEnabled());
    EXPECT_EQ(select->nextArrow()->getOpacity(), 86);
    ClickNode(select->nextArrow());  // disabled: nothing
    EXPECT_EQ(select->Page(), 3);
    ClickNode(select->previousArrow());
    EXPECT_EQ(select->Page(), 2);
}

TEST_F(LevelSelectTest, LocksBadgesAndTexts) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    // Level 1 brings 3 stars and level 2 brings 2; level 3 was won without any and adds nothing.
    EXPECT_EQ(select->StarTotal(), 5);
    // The total is padded to three places with spaces, as the costs are.
    EXPECT_EQ(Text(select->starLabel()), "  5");
    // Page 1: level 9 costs 6 of the 5 stars.
    EXPECT_FALSE(select->levelItem(8)->isVisible());
    EXPECT_TRUE(select->levelFrame(8)->isVisible());
    EXPECT_EQ(Text(select->costLabel(8)), "  6");
    // On page 1 a slot is the level minus one, so slot 9 is level 10, written "1 0" with a space
    // between the digits. The badge follows the stars won; a win without stars has a badge of its
    // own, which keeps it apart from a level never won.
    const struct {
        int slot;
        const char* badge;  // null: no badge (never won)
        const char* number;
    } rows[] = {
        {0, "gui_s-btn23", "1"}, {1, "gui_s-btn22", "2"}, {2, "gui_s-btn24", "3"},
        {3, nullptr, "4"},       {6, nullptr, "7"},       {9, nullptr, "1 0"},
        {11, nullptr, "1 2"},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(select->levelItem(row.slot)->isVisible()) << row.slot;
        EXPECT_EQ(select->starBadge(row.slot)->isVisible(), row.badge != nullptr) << row.slot;
        // The picture is compared only where a badge is due; for the other rows the hidden state
        // checked above is all that counts.
        if (row.badge) EXPECT_TRUE(Shows(select->starBadge(row.slot), row.badge)) << row.slot;
        EXPECT_EQ(Text(select->numberLabel(row.slot)), row.number);
    }
    // Page 2: a cost equal to the stars won unlocks; costs keep three places.
    ClickNode(select->nextArrow());
    EXPECT_TRUE(select->levelItem(0)->isVisible());  // level 16, cost 5
    EXPECT_EQ(Text(select->numberLabel(0)), "1 6");
    // Slot s on this page is level 16 + s, so these are levels 17, 18, 19 and 21. Slot 4 is left
    // out because level 20 costs nothing and is open. The costs 6, 120 and 42 cover one, three and
    // two digits in the three places.
    const struct {
        int slot;
        const char* cost;
    } locked[] = {{1, "  6"}, {2, "120"}, {3, " 42"}, {5, " 50"}};
    for (const auto& row : locked) {
        EXPECT_FALSE(select->levelItem(row.slot)->isVisible()) << row.slot;
        EXPECT_EQ(Text(select->costLabel(row.slot)), row.cost) << row.slot;
    }
}

TEST_F(LevelSelectTest, ArrowsPulseTowardsUnlockedLevelsNotYetWon) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    // Page 1 still has levels to win (4 on): the way on is not hinted, though level 16
    // ahead is open; nothing lies behind.
    EXPECT_EQ(select->nextArrow()->numberOfRunningActions(), 0u);
    EXPECT_EQ(select->previousArrow()->numberOfRunningActions(), 0u);
    // Every open level of page 1 won (9 stays locked): now the next arrow pulses.
    for (int level = 4; level <= 15; ++level)
        *ZSP_LevelWord(1, uint16_t(level)) =
            screen_test::WonWord(*ZSP_LevelWord(1, uint16_t(level)), 0, 0);
    select->applyVariant(false);
    EXPECT_EQ(select->nextArrow()->numberOfRunningActions(), 1u);
    for (int level = 4; level <= 15; ++level)
        *ZSP_LevelWord(1, uint16_t(level)) = 0x700;  // not won in any variant again
    select->applyVariant(false);

    ClickNode(select->nextArrow());  // page 2: level 4 behind; ahead only locked levels
    CCMenuItemSprite* previous = select->previousArrow();
    EXPECT_EQ(previous->numberOfRunningActions(), 1u);
    EXPECT_EQ(select->nextArrow()->numberOfRunningActions(), 0u);
    EXPECT_TRUE(ColourIs(previous, 223, 223, 223));
    // Grey for 2 s, orange by 2.5 s and until 3 s, grey again by 3.5 s.
    Frames(15, 0.1f);
    EXPECT_TRUE(ColourIs(previous, 223, 223, 223));
    Frames(11, 0.1f);
    EXPECT_TRUE(ColourIs(previous, 248, 106, 34));
    Frames(10, 0.1f);
    EXPECT_TRUE(ColourIs(previous, 223, 223, 223));
}

TEST_F(LevelSelectTest, TheNextLevelIsMarkedLockedSlotsSayTheirNumberAndVariantsTheirMeaning) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    // Levels 1 to 3 are won: 4 is next, marked, and where the focus starts.
    EXPECT_EQ(select->NextLevel(), 4);
    EXPECT_TRUE(FrameTint(select->levelFrame(3), 242, 107, 91));
    EXPECT_TRUE(FrameTint(select->levelFrame(4), 255, 255, 255));
    EXPECT_EQ(select->levelItem(3)->numberOfRunningActions(), 1u) << "it breathes";
    EXPECT_EQ(select->levelItem(4)->numberOfRunningActions(), 0u);
    CCMenuFocus* focus = CCDirector::sharedDirector()->getMenuFocus();
    EXPECT_EQ(focus->focusedItem(), select->levelItem(3));

    // Level 9 costs 6 stars of the 5 there are: its lock shows its number and its cost.
    EXPECT_FALSE(select->levelItem(8)->isVisible());
    EXPECT_STREQ(select->lockedNumberLabel(8)->getString(), "9");
    EXPECT_STREQ(select->costLabel(8)->getString(), "  6");
    EXPECT_STREQ(select->lockedNumberLabel(7)->getString(), "") << "open levels show no lock";
    Screenshot("level_select_next_and_locked");

    // The caption says what the chosen variant means ("uibot"); a focused variant button
    // says what it would mean.
    ASSERT_NE(select->variantCaption(), nullptr);
    EXPECT_EQ(std::string(select->variantCaption()->getString()), select->Description().bottomText);
    EXPECT_FALSE(select->Description().bottomText.empty());
    // Up into the top band, then left until a variant button holds the focus.
    auto variantFocused = [&]() -> int {
        for (int v = 0; v < kVariantCount; ++v)
            if (focus->focusedItem() == select->variantButton(v)) return v;
        return -1;
    };
    for (int i = 0; i < 8 && variantFocused() < 0; ++i) {
        InputAction step;
        step.command = InputCommand::Move;
        step.direction = i == 0 ? kInputUp : kInputLeft;
        focus->handleAction(step);
        Frames(1);
    }
    const int focused = variantFocused();
    ASSERT_GE(focused, 0);
    ASSERT_NE(focused, int(select->Variant())) << "the fixture starts on variant a";
    EXPECT_EQ(std::string(select->variantCaption()->getString()),
              LoadMissionDesc(1, uint8_t(focused)).bottomText);
}

TEST_F(LevelSelectTest, ChoosingLevelFiveOnPageTwoStartsLevelTwenty) {
    ZSP_Get()->lastLevel = 16;
    ZSP_Save();
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    // Level 16 opens page 2 because (16 - 1) / 15 + 1 = 2 in whole numbers.
    ASSERT_EQ(select->Page(), 2);
    // Slot 4 is the fifth level of page 2: 16 + 4 = 20. It costs nothing, so it can be chosen.
    ClickNode(select->levelItem(4));
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].level, 20);
    EXPECT_EQ(g_started[0].mission, 1);
    EXPECT_EQ(g_started[0].variant, 0);
    // The profile is read again before the checks, so they see what was stored and not only what
    // was changed in memory.
    ReloadProfile();
    EXPECT_EQ(ZSP_Get()->lastLevel, 20);
    EXPECT_EQ(ZSP_Get()->lastMission, 1);
    EXPECT_EQ(ZSP_Get()->lastVariant, 0);

    // A locked level cannot be chosen: its item is hidden.
    ClickNode(select->levelFrame(1));
    // Slot 1 is level 17, which costs 6 stars against the 5 won, so the click on its frame adds no
    // second start.
    EXPECT_EQ(g_started.size(), 1u);

    // The next opening starts on the page of the level chosen.
    select->close();
    // The cross-fade back has to finish before Open runs a new root scene and shows another level
    // select.
    Frames(20);
    CLevelSelectScene* again = Open();
    ASSERT_NE(again, nullptr);
    // The level chosen above is the stored one now, and (20 - 1) / 15 + 1 = 2.
    EXPECT_EQ(again->Page(), 2);
}

TEST_F(LevelSelectTest, ChoosingALevelStartsTheGameScene) {
    // Takes out the recorder installed by SetUp, so that the click goes the whole way to the game
    // scene.
    SetLevelStarterForTests(nullptr);
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    StartLog();
    ClickNode(select->levelItem(4));
    Frames(5);
    const auto log = StopLog();
    // One creation and one showing: a single click must not start the level twice.
    EXPECT_EQ(Count(log, ":: Creating game scene [START]"), 1);
    EXPECT_EQ(Count(log, "Showing CGameScene... [START]"), 1);
    ReloadProfile();
    EXPECT_EQ(ZSP_Get()->lastLevel, 5);
}

TEST_F(LevelSelectTest, TheVariantSwitchStoresTheVariantAndShowsItsStars) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(Shows(select->background(), "gui_s-back1"));
    ClickNode(select->variantButton(1));
    EXPECT_EQ(select->Variant(), 1);
    EXPECT_TRUE(Shows(select->background(), "gui_s-back2"));
    // Stars are counted for each variant by itself, so the five won in variant a do not open
    // anything here.
    EXPECT_EQ(select->StarTotal(), 0);  // nothing won in variant b
    EXPECT_FALSE(select->levelItem(8)->isVisible());
    EXPECT_FALSE(select->starBadge(0)->isVisible());  // level 1 not won in this variant
    ReloadProfile();
    // The switch alone stores the variant; no level has to be chosen for it.
    EXPECT_EQ(ZSP_Get()->lastVariant, 1);
    ClickNode(select->variantButton(2));
    EXPECT_TRUE(Shows(select->background(), "gui_s-back3"));
    Screenshot("screens_select_variant_c");
}

TEST_F(LevelSelectTest, AStoredVariantAboveTwoCountsAsTheFirst) {
    // Only 0 to 2 name a variant. The total of 5 below shows that the fallback really reads the
    // stars of the first one and does not just report its number.
    ZSP_Get()->lastVariant = 7;
    ZSP_Save();
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->Variant(), 0);
    EXPECT_EQ(select->StarTotal(), 5);
}

TEST_F(LevelSelectTest, AWinRefreshesTheOpenLevelSelect) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    ASSERT_FALSE(select->levelItem(8)->isVisible());
    // Level 4 won in variant 0 with one star brings the total from 5 to 6, exactly the cost of
    // level 9.
    ASSERT_EQ(ZSP_RecordResult(1, 4, 0, 1), 1);  // one more star: level 9 opens
    // The open scene learns of the new result through this call and must renew its total, locks
    // and badges without being opened again.
    LevelSelectResultRecorded();
    EXPECT_EQ(select->StarTotal(), 6);
    EXPECT_EQ(Text(select->starLabel()), "  6");
    EXPECT_TRUE(select->levelItem(8)->isVisible());
    // Slot 3 is level 4, which now has the badge for a single star.
    EXPECT_TRUE(Shows(select->starBadge(3), "gui_s-btn21"));
}

TEST_F(LevelSelectTest, AWonLevelOpensTheNextWhateverItsCost) {
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    ClickNode(select->nextArrow());
    ASSERT_FALSE(select->levelItem(1)->isVisible());  // level 17 costs 6 of the 5 stars
    ASSERT_EQ(ZSP_RecordResult(1, 16, 0, 0), 1);      // level 16 won without a star
    LevelSelectResultRecorded();
    EXPECT_EQ(select->StarTotal(), 5);
    EXPECT_TRUE(select->levelItem(1)->isVisible());
    EXPECT_FALSE(select->levelItem(2)->isVisible()) << "level 18: the one before is not won";
    EXPECT_EQ(Text(select->costLabel(2)), "120");
}

TEST_F(LevelSelectTest, BackClosesOnceWhateverIsPressedDuringTheCrossFade) {
    runScene(CCScene::create());
    // Kept so that the end of the test can check that this very scene is running again.
    CCScene* below = Running();
    ASSERT_TRUE(ShowLevelSelect());
    Frames(20);
    CLevelSelectScene* select = CLevelSelectScene::Open();
    ASSERT_NE(select, nullptr);
    StartLog();
    // Two back keys and a direct close come before the cross-fade, and a third back key during it.
    // Only the first request may count.
    BackKey();
    BackKey();
    select->close();
    Frames(3);
    BackKey();  // during the cross-fade back
    Frames(20);
    const auto log = StopLog();
    EXPECT_EQ(Count(log, "Closing CLevelSelectScene... [START]"), 1);
    EXPECT_EQ(Count(log, "Destroying CLevelSelectScene... [START]"), 1);
    EXPECT_EQ(Running(), below);
    EXPECT_EQ(CLevelSelectScene::Open(), nullptr);
    // One scene left means that exactly one was popped; a second pop would have taken the root
    // scene as well.
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneStackCount(), 1u);
}

// One byte outside the language in the layout file: the file is named with its line, and
// the level select opens with its default layout and plays.
TEST_F(LevelSelectTest, ABrokenLayoutIsNamedAndTheLevelSelectStillPlays) {
    WriteAsset("xdesc/interface.zcd", "[LevelSelect]\n$x: 1 \xC3\xA9\n");  // cannot load
    StartLog();
    CLevelSelectScene* select = Open();
    const std::vector<std::string> log = StopLog();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(Count(log,
                    "zorvane: Error: xdesc/interface.zcd:2:7: error: ZCD content error "
                    "(\"xdesc/interface.zcd\"): non ascii symbols can be used only in "
                    "comments and strings."),
              1);
    EXPECT_EQ(Count(log,
                    "zorvane: Warning: Layout \"xdesc/interface.zcd\" can't be read; "
                    "\"LevelSelect\" goes on with its defaults"),
              1);
    ClickNode(select->levelItem(0));
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].level, 1);
}

// A level that cannot be built says so over the level select, which stays.
TEST_F(LevelSelectTest, ALevelThatCannotBeBuiltIsToldOverTheLevelSelect) {
    SetLevelStarterForTests(nullptr);  // the real game scene
    screen_test::FixtureMission mission;
    mission.costs = kCosts;
    std::string text = screen_test::MissionText(mission);
    const size_t field = text.find("$field:");
    ASSERT_NE(field, std::string::npos);
    text.insert(field, "$field:\"?!\"");  // the first field of level 1 refuses the level
    WriteAsset("xdesc/mission1.zcd", text);
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    StartLog();
    ClickNode(select->levelItem(0));
    Frames(2);
    const std::vector<std::string> log = StopLog();
    EXPECT_EQ(Running(), select);
    EXPECT_EQ(Count(log, "Showing notice: Level 1 could not be loaded"), 1);
    EXPECT_NE(select->getChildByTag(kTagNotice), nullptr);
    Screenshot("screens_select_level_notice");
}

TEST_F(LevelSelectTest, RussianScreenshot) {
    LNG_SetLanguage(LNG_RUSSIAN);
    CLevelSelectScene* select = Open();
    ASSERT_NE(select, nullptr);
    ClickNode(select->nextArrow());
    Frames(2);
    Screenshot("screens_select_ru");
    // The language is a global setting, so it is put back for the tests that follow.
    LNG_SetLanguage(LNG_ENGLISH);
}

// Whether two boxes share more than their edges.
bool Intersect(const CCRect& a, const CCRect& b) {
    // An overlap of up to half a unit still counts as touching, which absorbs rounding. If one box
    // ends at 100 and the next begins at 99.6, they do not intersect, because 99.6 is not below
    // 99.5.
    return a.getMinX() < b.getMaxX() - 0.5f && b.getMinX() < a.getMaxX() - 0.5f &&
           a.getMinY() < b.getMaxY() - 0.5f && b.getMinY() < a.getMaxY() - 0.5f;
}

CCRect WorldBox(CCNode* node) {
    const CCSize size = node->getContentSize();
    const CCPoint a = node->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint b = node->convertToWorldSpace(CCPoint(size.width, size.height));
    // Only two opposite corners are transformed, which is enough for nodes that are moved or
    // scaled but not turned. The minimum and the absolute difference keep the size positive if a
    // node is mirrored.
    return CCRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

TEST_F(LevelSelectTest, TheLayoutFitsWideAndSquareScreensWithoutOverlaps) {
    const struct {
        float width, height;
        const char* shot;
    } frames[] = {
        {800, 480, nullptr}, {1280, 720, "screens_select_16x9"}, {1024, 768, "screens_select_4x3"}};
    for (const auto& f : frames) {
        // The frame size has to be set before the level select is opened, because the layout is
        // built for the visible area of that moment.
        setFrame(f.width, f.height, kResolutionNoBorder);
        CLevelSelectScene* select = Open();
        ASSERT_NE(select, nullptr);
        const VisibleArea area = VisibleArea::Current();
        const CCRect visible(area.x, area.y, area.width, area.height);
        std::vector<CCRect> boxes;
        for (int s = 0; s < kLevelsPerPage; ++s) boxes.push_back(WorldBox(select->levelFrame(s)));
        // These follow the 15 level frames in the list, so in a failure message box 15 is the back
        // button, 16 and 17 are the arrows, 18 is the star counter, and the variant buttons start
        // at 19.
        std::vector<CCRect> top = {WorldBox(select->backButton()),
                                   WorldBox(select->previousArrow()), WorldBox(select->nextArrow()),
                                   WorldBox(select->starLabel()->getParent())};
        for (int v = 0; v < kVariantCount; ++v) top.push_back(WorldBox(select->variantButton(v)));
        boxes.insert(boxes.end(), top.begin(), top.end());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(visible.containsPoint(boxes[i].origin) &&
                        visible.containsPoint(CCPoint(boxes[i].getMaxX(), boxes[i].getMaxY())))
                << "box " << i << " at " << f.width << "x" << f.height;
            // Starting at i + 1 checks each pair once and never a box against itself.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Intersect(boxes[i], boxes[j]))
                    << "boxes " << i << " and " << j << " at " << f.width << "x" << f.height;
        }
        if (f.shot) {
            Frames(1);
            Screenshot(f.shot);
        }
        // The director finishes ending on the next frame, so one is run here before the next size
        // sets up its own window and scenes.
        CCDirector::sharedDirector()->end();
        Frames(1);
    }
}

}  // namespace
