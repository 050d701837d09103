// The main menu in a real window, driven by the mouse: the tap-to-play area and its bounds,
// the side buttons (music, sound, language, information, close) with their looks and saved
// bits, and the input delegate made anew after every return.
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/language.h"
#include "data/profile.h"
#include "data/sprite_list.h"
#include "platform/os.h"
#include "scene/CCDirector.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCSpriteFrame.h"
#include "screens/credits.h"
#include "screens/level_select.h"
#include "screens/notice.h"
#include "screens/screen_layout.h"
#include "screens_render/screen_support.h"
#include "sound/sound_engine.h"
#include "view/debug_overlay.h"
#include "view/presentation.h"

using namespace scenegraph;
using screen_test::ScreenTest;

namespace {

constexpr float kTransition = 0.6f;  // a little longer than the menu's cross-fades

bool SameColour(const ccColor3B& a, int r, int g, int b) {
    return a.r == r && a.g == g && a.b == b;
}

// Whether a sprite shows the named entry's rectangle of the entry's texture.
bool Shows(CCSprite* sprite, const char* entry) {
    CCSpriteFrame* frame = ListSpriteFrame(entry);
    // Several entries can lie on one texture, so the texture alone would not tell them apart. A
    // missing sprite or an entry without a frame counts as not shown.
    return frame && sprite && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect().equals(frame->getRect());
}

// Relies on the icon being the last child of the button's image: a child placed after it would be
// returned instead. The cast is unchecked, so the image must have children and the last must be a
// sprite.
CCSprite* IconOn(CCNode* image) {
    return static_cast<CCSprite*>(image->getChildren()->lastObject());
}

// The visible picture of a sprite (its trimmed rectangle) as four corners in design points.
std::vector<CCPoint> Corners(CCSprite* sprite) {
    // The offset is where the trimmed rectangle starts inside the untrimmed picture. Converting
    // each corner separately keeps rotation and scale, so the result may be tilted. The corners go
    // round the outline in order, which Overlap needs, as it takes neighbouring points for edges.
    const CCPoint o = sprite->getOffsetPosition();
    const CCSize r = sprite->getTextureRect().size;
    return {sprite->convertToWorldSpace(o), sprite->convertToWorldSpace(ccp(o.x + r.width, o.y)),
            sprite->convertToWorldSpace(ccp(o.x + r.width, o.y + r.height)),
            sprite->convertToWorldSpace(ccp(o.x, o.y + r.height))};
}

// Separating axes of two convex quadrilaterals: true when they overlap.
bool Overlap(const std::vector<CCPoint>& a, const std::vector<CCPoint>& b) {
    // Two convex shapes are apart exactly when the normal of some edge of either one separates
    // them, so the edges of both are tried and one gap is enough to answer false.
    for (const auto* shape : {&a, &b}) {
        for (size_t i = 0; i < shape->size(); ++i) {
            // The remainder joins the last corner to the first: with four corners, i = 3 pairs
            // with 0 and closes the outline.
            const CCPoint p = (*shape)[i], q = (*shape)[(i + 1) % shape->size()];
            // The edge turned by a right angle. It is left unnormalised, because its length
            // stretches both shapes' projections alike: the edge (0,0) to (0,10) gives the axis
            // (10,0), on which x from 0 to 10 becomes 0 to 100 and x from 12 to 20 becomes 120 to
            // 200, a gap.
            const CCPoint axis(q.y - p.y, p.x - q.x);
            float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
            for (const CCPoint& v : a) {
                const float d = v.x * axis.x + v.y * axis.y;
                minA = std::min(minA, d), maxA = std::max(maxA, d);
            }
            for (const CCPoint& v : b) {
                const float d = v.x * axis.x + v.y * axis.y;
                minB = std::min(minB, d), maxB = std::max(maxB, d);
            }
            // The comparison is strict, so shapes that merely touch count as overlapping.
            if (maxA < minB || maxB < minA) return false;
        }
    }
    return true;
}

class MainMenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be asked for here before the fixture goes on to write its files.
        if (IsSkipped() || HasFatalFailure()) return;
        screen_test::FixtureMission mission;
        mission.costs = screen_test::FreeCosts(31);
        WriteAsset("xdesc/mission1.zcd", screen_test::MissionText(mission));
        // The tests switch music and sound themselves and expect both to be on at first; one that
        // wants another start sets it before it builds the menu.
        SFX_SetMusicEnabled(1);
        SFX_SetSoundEnabled(1);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // Switched back on after the base has finished, since a test may end with either of them
        // off.
        SFX_SetMusicEnabled(1);
        SFX_SetSoundEnabled(1);
    }
};

TEST_F(MainMenuTest, PlayAreaClaimsOnlyTouchesStrictlyInsideItsBounds) {
    // Each row outside fails on one bound alone: 662 and 700 on the right, x = 0 on the left, y =
    // 0 and y = 480 at the bottom and top. The rows at 1 and at 661.9, 479.9 show how close to the
    // bounds a touch still counts.
    const struct {
        float x, y;
        bool inside;
    } rows[] = {{1, 1, true},    {661.9f, 479.9f, true}, {662, 240, false}, {300, 0, false},
                {0, 240, false}, {300, 480, false},      {700, 240, false}};
    for (const auto& row : rows)
        EXPECT_EQ(CGameMenuInputDelegate::InPlayArea(CCPoint(row.x, row.y)), row.inside)
            << row.x << ", " << row.y;
}

TEST_F(MainMenuTest, ATapInTheLeftPartOpensTheLevelSelect) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->inputDelegate(), nullptr);
    Click(200, 300);
    // The level select exists as soon as the click is handled, but becomes the running scene only
    // after the cross-fade, hence the frames before the next check.
    ASSERT_NE(CLevelSelectScene::Open(), nullptr);
    Frames(30);
    EXPECT_EQ(Running(), CLevelSelectScene::Open());
    EXPECT_EQ(menu->inputDelegate(), nullptr);  // gone while the menu is covered
}

TEST_F(MainMenuTest, TouchesLeavingTheAreaOrOnItsEdgesDoNothing) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    Press(500, 300);    // claimed...
    Release(700, 300);  // ...but ends outside the area
    Click(662, 300);    // on the right bound: not claimed
    Click(300, 0);      // on the bottom bound
    Frames(2);
    // Open would report a level select even while a cross-fade was still going on, so two frames
    // are enough to show that none of the three touches opened one.
    EXPECT_EQ(CLevelSelectScene::Open(), nullptr);
    EXPECT_EQ(Running(), menu);
}

TEST_F(MainMenuTest, ThePlayButtonOpensTheLevelSelect) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    StartLog();
    ClickNode(menu->playItem());
    const auto log = StopLog();
    // The count also catches a click that shows the level select twice, which a check of Open
    // alone would miss.
    EXPECT_EQ(Count(log, kLevelSelectShowLog), 1);
    EXPECT_NE(CLevelSelectScene::Open(), nullptr);
}

TEST_F(MainMenuTest, MusicButtonSwitchesMusicGreysItsIconsAndSavesTheBit) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    CCMenuItemSprite* music = menu->sideButton(GameMenu::kMusic);
    // The icons are fetched once and read again after each click, so the menu has to tint these
    // same sprites: icons replaced by new ones would leave the pointers behind.
    CCSprite* normalIcon = IconOn(music->getNormalImage());
    CCSprite* selectedIcon = IconOn(music->getSelectedImage());
    ASSERT_TRUE(SameColour(normalIcon->getColor(), 255, 160, 160));
    EXPECT_FALSE(GameMenu::IsStruckThrough(music));

    ClickNode(music);
    EXPECT_FALSE(SFX_IsMusicEnabled());
    EXPECT_TRUE(GameMenu::IsStruckThrough(music)) << "off reads without the tint too";
    EXPECT_TRUE(SameColour(normalIcon->getColor(), 48, 48, 48));
    EXPECT_TRUE(SameColour(selectedIcon->getColor(), 200, 200, 200));
    ReloadProfile();
    // Bit 0x40 of the settings is set while music is on. It is read after the reload so that the
    // check concerns the saved value, not the switch in memory.
    EXPECT_EQ(ZSP_Get()->settings & 0x40, 0);

    ClickNode(music);
    EXPECT_TRUE(SFX_IsMusicEnabled());
    EXPECT_FALSE(GameMenu::IsStruckThrough(music));
    EXPECT_TRUE(SameColour(normalIcon->getColor(), 255, 160, 160));  // exactly as before
    EXPECT_TRUE(SameColour(selectedIcon->getColor(), 255, 96, 96));
    ReloadProfile();
    EXPECT_EQ(ZSP_Get()->settings & 0x40, 0x40);
}

TEST_F(MainMenuTest, SoundButtonSwitchesSoundAndSavesTheBit) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    CCMenuItemSprite* sound = menu->sideButton(GameMenu::kSound);
    ClickNode(sound);
    EXPECT_FALSE(SFX_IsSoundEnabled());
    EXPECT_TRUE(SameColour(IconOn(sound->getNormalImage())->getColor(), 48, 48, 48));
    EXPECT_TRUE(GameMenu::IsStruckThrough(sound));
    ReloadProfile();
    // Sound has its own bit, 0x80, beside the one for music.
    EXPECT_EQ(ZSP_Get()->settings & 0x80, 0);
    ClickNode(sound);
    EXPECT_TRUE(SFX_IsSoundEnabled());
    ReloadProfile();
    EXPECT_EQ(ZSP_Get()->settings & 0x80, 0x80);
}

TEST_F(MainMenuTest, StartingWithMusicOffShowsTheOffLook) {
    // Switched off before the menu exists, so the off look has to come from building the buttons
    // and not from a click. Sound stays on, which shows that each button follows its own switch.
    SFX_SetMusicEnabled(0);
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    CCMenuItemSprite* music = menu->sideButton(GameMenu::kMusic);
    EXPECT_TRUE(SameColour(IconOn(music->getNormalImage())->getColor(), 48, 48, 48));
    EXPECT_TRUE(SameColour(IconOn(music->getSelectedImage())->getColor(), 200, 200, 200));
    EXPECT_TRUE(GameMenu::IsStruckThrough(music));
    EXPECT_TRUE(SameColour(IconOn(menu->sideButton(GameMenu::kSound)->getNormalImage())->getColor(),
                           255, 160, 160));
    EXPECT_FALSE(GameMenu::IsStruckThrough(menu->sideButton(GameMenu::kSound)));
    Screenshot("screens_menu_music_off");
}

TEST_F(MainMenuTest, BuildingTheMenuStoresTheLanguageInTheProfile) {
    LNG_SetLanguage(LNG_NONE);  // not yet chosen: English pictures, and saved as such
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(
        Shows(IconOn(menu->sideButton(GameMenu::kLanguage)->getNormalImage()), "gui_g-eng01"));
    // Written by the build itself, before any button was pressed.
    EXPECT_TRUE(platform::IsRegularFile(dataHome + "/Gleamix/profile.zsp"));
    ReloadProfile();
    // The low two bits of the settings hold the language.
    EXPECT_EQ(ZSP_Get()->settings & 3, LNG_NONE);
}

// Where a title letter's drawn picture (its trimmed rectangle) begins and ends, in points.
struct Span {
    float left, right;
};
Span DrawnSpan(CCSprite* letter, const char* entry) {
    const SpriteDescriptor d = *SPR_GetSprite(entry, 0);
    const float scale = letter->getScaleX();
    // Offset less half the source width is the way from the middle of the untrimmed picture to the
    // drawn left edge, so the letter must be anchored at its middle and not rotated. At position
    // 200 and scale 0.5, with source width 100, offset 10 and width 60, the span runs from 200 -
    // 40 * 0.5 = 180 to 180 + 30 = 210.
    const float left = letter->getPositionX() + (d.offsetX - d.sourceWidth / 2) * scale;
    return {left, left + d.width * scale};
}

TEST_F(MainMenuTest, TheRussianTitlesLettersAreEvenlySpaced) {
    LNG_SetLanguage(LNG_RUSSIAN);
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    // Letters 1 to 7 spell the name (0 is the smile, 8 the sparkle).
    const char* entries[] = {"gui_g-ch02r", "gui_g-ch03r", "gui_g-ch04r", "gui_g-ch05r",
                             "gui_g-ch06r", "gui_g-ch07r", "gui_g-ch08r"};
    std::vector<float> gaps;
    // The list starts at letter 1, so letter i has entry i - 1 and its right neighbour entry i.
    // Seven letters give six gaps.
    for (int i = 1; i < 7; ++i) {
        ASSERT_TRUE(Shows(menu->titleLetter(i), entries[i - 1])) << i;
        gaps.push_back(DrawnSpan(menu->titleLetter(i + 1), entries[i]).left -
                       DrawnSpan(menu->titleLetter(i), entries[i - 1]).right);
    }
    const auto [lowest, highest] = std::minmax_element(gaps.begin(), gaps.end());
    // Only the spread is limited, not the gap itself: gaps from 3 to 5 points pass, gaps from 3 to
    // 5.5 do not.
    EXPECT_LE(*highest - *lowest, 2.f) << "gaps from " << *lowest << " to " << *highest;
}

TEST_F(MainMenuTest, LanguageButtonReskinsLettersPlayButtonAndIconAndSavesIt) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    CCMenuItemSprite* language = menu->sideButton(GameMenu::kLanguage);
    // English: eight letters, the sixth hidden and still.
    EXPECT_FALSE(menu->titleLetter(5)->isVisible());
    // A hidden letter must not keep its animation, so the actions are checked along with the
    // visibility.
    EXPECT_EQ(menu->titleLetter(5)->numberOfRunningActions(), 0u);
    EXPECT_TRUE(Shows(menu->titleLetter(1), "gui_g-ch02e"));
    EXPECT_TRUE(Shows(static_cast<CCSprite*>(menu->playItem()->getNormalImage()), "gui_g-playe"));
    Screenshot("screens_menu_en");

    ClickNode(language);
    EXPECT_EQ(LNG_GetLanguage(), LNG_RUSSIAN);
    for (int i = 0; i < GameMenu::kTitleLetters; ++i) {
        EXPECT_TRUE(menu->titleLetter(i)->isVisible()) << i;
        // Exactly one action: a second would mean that the animation from before the switch still
        // runs on top of the new one.
        EXPECT_EQ(menu->titleLetter(i)->numberOfRunningActions(), 1u) << i;
    }
    // Every letter starts again from its own place and scale.
    EXPECT_FLOAT_EQ(menu->titleLetter(1)->getPositionX(), 284);
    EXPECT_FLOAT_EQ(menu->titleLetter(0)->getScaleY(), 0.9f);
    EXPECT_TRUE(Shows(menu->titleLetter(1), "gui_g-ch02r"));
    EXPECT_TRUE(Shows(static_cast<CCSprite*>(menu->playItem()->getNormalImage()), "gui_g-playr"));
    EXPECT_TRUE(Shows(IconOn(language->getNormalImage()), "gui_g-rus01"));
    EXPECT_TRUE(Shows(IconOn(language->getSelectedImage()), "gui_g-rus01"));
    // A batch node draws its children from a single texture, so when the language moves the
    // pictures to another texture the batch has to change with them.
    EXPECT_EQ(menu->titleBatch()->getTexture(), ListSpriteFrame("gui_g-playr")->getTexture());
    ReloadProfile();
    EXPECT_EQ(ZSP_Get()->settings & 3, LNG_RUSSIAN);
    Frames(90);  // letters and logo part way through their animations
    Screenshot("screens_menu_ru");

    // A second click leads back to English, and the sixth letter has to hide again.
    ClickNode(language);
    EXPECT_EQ(LNG_GetLanguage(), LNG_ENGLISH);
    EXPECT_FALSE(menu->titleLetter(5)->isVisible());
    ReloadProfile();
    EXPECT_EQ(ZSP_Get()->settings & 3, LNG_ENGLISH);
}

TEST_F(MainMenuTest, ReturningFromTheLevelSelectMakesAFreshInputDelegate) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    // This pointer is checked for null and never compared with the later delegate: the first is
    // destroyed meanwhile, and a new object may get the same address. The destroy message and the
    // later non-null delegate show the change instead.
    CGameMenuInputDelegate* first = menu->inputDelegate();
    ASSERT_NE(first, nullptr);
    StartLog();
    ClickNode(menu->playItem());
    Frames(30);
    auto log = StopLog();
    // The log is stopped before the way back, so the one message belongs to the menu being
    // covered.
    EXPECT_EQ(Count(log, kMenuDelegateDestroyedLog), 1);
    ASSERT_NE(CLevelSelectScene::Open(), nullptr);
    BackKey();
    Frames(30);
    EXPECT_EQ(Running(), menu);
    ASSERT_NE(menu->inputDelegate(), nullptr);
    // The fresh delegate takes taps again.
    Click(200, 300);
    EXPECT_NE(CLevelSelectScene::Open(), nullptr);
}

TEST_F(MainMenuTest, InformationOpensTheCreditsAndCloseEndsTheGame) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    StartLog();
    ClickNode(menu->sideButton(GameMenu::kInformation));
    Frames(120);  // the 3.2 s tile fade
    auto log = StopLog();
    EXPECT_EQ(Count(log, kCreditsShowLog), 1);
    // The cast gives null for a scene of another type, so the next check also fails if the fade
    // has not yet ended.
    auto* credits = dynamic_cast<CIncreditsScene*>(Running());
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsReady());
    BackKey();
    Frames(120);
    EXPECT_EQ(Running(), menu);

    // Closing comes last because it ends the director, after which no other button could be tried.
    ClickNode(menu->sideButton(GameMenu::kClose));
    Frames(1);
    EXPECT_TRUE(CCDirector::sharedDirector()->isEnded());
}

TEST_F(MainMenuTest, ThePlayButtonStaysClearOfTheTitleThroughItsAnimations) {
    for (uint8_t language : {LNG_ENGLISH, LNG_RUSSIAN}) {
        LNG_SetLanguage(language);
        GameMenu* menu = StartMainMenu();
        ASSERT_NE(menu, nullptr);
        CCSprite* play = static_cast<CCSprite*>(menu->playItem()->getNormalImage());
        // Two full cycles of the letters (4 s) and of the button (6 s).
        for (int frame = 0; frame < 120; ++frame) {
            // 120 steps of 0.1 s make 12 s, the shortest time after which a 4 s and a 6 s cycle
            // meet at their start again, so the letters and the button are seen in all their
            // phases against each other.
            Frames(1, 0.1f);
            const auto button = Corners(play);
            // The corners are taken anew in every step, since the button, the logo and the letters
            // move between steps.
            ASSERT_FALSE(Overlap(button, Corners(menu->logo())))
                << "logo at " << frame * 0.1f << " s, language " << int(language);
            for (int i = 0; i < GameMenu::kTitleLetters; ++i) {
                CCSprite* letter = menu->titleLetter(i);
                // The letter hidden in English still has corners, but nothing of it is drawn that
                // the button could cover.
                if (!letter->isVisible()) continue;
                ASSERT_FALSE(Overlap(button, Corners(letter)))
                    << "letter " << i << " at " << frame * 0.1f << " s, language " << int(language);
            }
        }
        // Ends this run so that the next language starts with a menu of its own.
        CCDirector::sharedDirector()->end();
        Frames(1);
    }
    LNG_SetLanguage(LNG_ENGLISH);
}

// The overlay layer a screen carries, if any.
CCNode* OverlayLayer(CCNode* scene) {
    CCArray* children = scene->getChildren();
    // A node may have no children array at all, so the pointer is tested before the count is read.
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getZOrder() == kDebugOverlayZOrder) return child;
    }
    return nullptr;
}

TEST_F(MainMenuTest, EveryScreenCarriesTheDebugOverlayWhenItIsSwitchedOn) {
    for (bool on : {false, true}) {
        // Set before the three screens are made, so that each of them is built with the flag
        // already in its new state.
        showDebugOsd = on;
        GameMenu* menu = StartMainMenu();
        ASSERT_NE(menu, nullptr);
        CLevelSelectScene* select = CLevelSelectScene::create();
        CIncreditsScene* credits = CIncreditsScene::create(1, 0, 384, 14341);
        ASSERT_NE(select, nullptr);
        ASSERT_NE(credits, nullptr);
        // The casts give the three pointers one common type, without which the list could not be
        // formed.
        for (CCNode* screen : {static_cast<CCNode*>(menu), static_cast<CCNode*>(select),
                               static_cast<CCNode*>(credits)}) {
            CCNode* layer = OverlayLayer(screen);
            // Compares presence with the flag, so the first round fails on an overlay that should
            // not be there and the second on one that is missing.
            EXPECT_EQ(layer != nullptr, on);
            if (layer) EXPECT_EQ(layer->getChildrenCount(), 4u);  // four lines
        }
        // The two screens never ran: clean them up as the director cleans up a popped one,
        // or the buttons holding their screen keep both alive.
        select->cleanup();
        credits->cleanup();
        CCDirector::sharedDirector()->end();
        Frames(1);
    }
    // The flag is global and would otherwise stay on for the tests that follow.
    showDebugOsd = false;
}

}  // namespace

// The menu's switches save at once: when that fails, the menu says so, once per run of
// failures, and the next switch tries the disk again.
TEST_F(MainMenuTest, ASwitchThatCannotBeSavedSaysSoOnTheMenu) {
    GameMenu* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    ZSP_Get();
    const std::string folder = dataHome + "/Gleamix";
    // The file goes first, because remove cannot delete a folder that still holds something.
    std::remove((folder + "/profile.zsp").c_str());
    std::remove(folder.c_str());
    std::FILE* blocker = std::fopen(folder.c_str(), "w");  // the folder's name is taken
    ASSERT_NE(blocker, nullptr);
    // Only the name matters, so the empty file is closed at once: while it exists, the folder
    // cannot be made and no file can be opened below it.
    std::fclose(blocker);
    const std::string notice =
        "Showing notice: Progress could not be saved: the file could not be written";

    StartLog();
    ClickNode(menu->sideButton(GameMenu::kMusic));
    ClickNode(menu->sideButton(GameMenu::kSound));  // the same run of failures: told once
    std::vector<std::string> log = StopLog();
    EXPECT_EQ(Count(log, notice), 1);
    // Both clicks try to save and both fail, hence two errors in the log against a single notice.
    EXPECT_EQ(Count(log, "zorvane: Error: Can't create file profile.zsp"), 2);
    EXPECT_NE(menu->getChildByTag(kTagNotice), nullptr);
    Frames(2);
    Screenshot("screens_menu_save_notice");

    std::remove(folder.c_str());  // saving works again, then fails again: told again
    StartLog();
    // With the blocker gone this click can save, which ends the run of failures and makes the
    // folder again.
    ClickNode(menu->sideButton(GameMenu::kMusic));
    // The folder now holds a saved profile, so a plain remove would not delete it.
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    blocker = std::fopen(folder.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    ClickNode(menu->sideButton(GameMenu::kSound));
    log = StopLog();
    // This log began after the first notice, so the one found here is new.
    EXPECT_EQ(Count(log, notice), 1);
    // Takes the blocking file away, so that the name is free again after the test.
    std::remove(folder.c_str());
}
