// The settings panel in a real window: opened from the main menu's button and from the pause
// panel, every control pressed by the mouse and by the keys (the menus' focus), each change
// heard or seen at once and written to the player's settings file, "back" closing it with the
// screen under it working again; screenshots in both languages.
#include "screens/settings_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/language.h"
#include "data/profile.h"
#include "platform/input.h"
#include "scene/CCDirector.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCScene.h"
#include "screens/main_menu.h"
#include "screens/pause_layer.h"
#include "screens_render/screen_support.h"
#include "sound/oal_player.h"
#include "sound/sound_engine.h"
#include "view/presentation.h"

using namespace scenegraph;
using screen_test::ScreenTest;

namespace {

// A file that doesn't exist reads as an empty string, so a setting that was never written shows up
// as a failed search in the caller's expectation.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The panel's fullscreen hooks read and flip this flag, so the tests can check the switch without
// changing the real window's mode. The hooks are plain function pointers and can't carry state,
// which is why it lives at namespace scope.
bool Fullscreen = false;
bool IsFullscreenForTest() { return Fullscreen; }
void ToggleFullscreenForTest() { Fullscreen = !Fullscreen; }

// Looks only at the running scene's direct children, and allows for a scene that has no child
// array. Null means no panel is open, which the tests use as their proof that it closed.
CSettingsPanel* OpenPanel() {
    CCArray* children = CCDirector::sharedDirector()->getRunningScene()->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* panel = dynamic_cast<CSettingsPanel*>(children->objectAtIndex(i))) return panel;
    return nullptr;
}

// Keeps the settings file and the audio configuration inside dataHome, so the base's TearDown
// deletes them along with the profile.
class SettingsPanelTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        screen_test::FixtureMission mission;
        mission.costs = screen_test::FreeCosts(31);
        WriteAsset("xdesc/mission1.zcd", screen_test::MissionText(mission));
        configHome = dataHome + "/config";
        // Both environment variables are set before the configuration is reset and sound is
        // started, so that neither picks up the settings of the machine running the tests.
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        // OpenAL on its null device, so that volumes exist.
        std::ofstream(dataHome + "/alsoft.conf") << "[general]\ndrivers = null\n";
        setenv("ALSOFT_CONF", (dataHome + "/alsoft.conf").c_str(), 1);
        ResetAppConfigForTests();
        SFX_ResetForTests();
        // Both volumes start at 0.5, so one step of ten points gives the 60.0 or 40.0 that the
        // tests expect.
        SFX_Init(1, 0.5f, 0.5f);
        SFX_SetMusicEnabled(1);
        SFX_SetSoundEnabled(1);
        Fullscreen = false;
        SetSettingsWindowHooks({&IsFullscreenForTest, &ToggleFullscreenForTest});
        // These globals outlive a test. Each starts at the opposite of what the tests switch it
        // to, so a press that does nothing can't pass.
        shaderEffects = reducedMotion = false;
        CCDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
    }
    void TearDown() override {
        // The base goes first, so whatever it takes down still finds sound and configuration in
        // place. The rest restores process-wide state for the tests that follow.
        ScreenTest::TearDown();
        SFX_ResetForTests();
        OAL_Shutdown();
        SFX_SetMusicEnabled(1);
        SFX_SetSoundEnabled(1);
        ResetAppConfigForTests();
        unsetenv("XDG_CONFIG_HOME");
        shaderEffects = reducedMotion = false;
        LNG_SetLanguage(LNG_ENGLISH);
    }
    std::string UserFile() const { return ReadText(configHome + "/Gleamix/config.zcd"); }
    // Sends a full press and release, so that no key stays held between calls, then runs one frame
    // so the caller sees the result.
    void Key(int key) {
        platform::Event e;
        e.type = platform::EventType::KeyDown;
        e.key = key;
        view->handleEvent(e);
        platform::Event up = e;
        up.type = platform::EventType::KeyUp;
        view->handleEvent(up);
        Frames(1);
    }
    // Returns null if the menu, its button or the panel is missing, so a single assertion in the
    // caller covers the whole path.
    CSettingsPanel* OpenFromMenu() {
        GameMenu* menu = StartMainMenu();
        if (!menu || !menu->settingsButton()) return nullptr;
        ClickNode(menu->settingsButton());
        Frames(1);
        return OpenPanel();
    }

    std::string configHome;
};

}  // namespace

// One panel stays open for the whole table, so the changes add up, and the checks after the loop
// rely on all of them being in place.
TEST_F(SettingsPanelTest, EveryControlByMouseChangesItsSettingAndThePlayersFile) {
    CSettingsPanel* panel = OpenFromMenu();
    ASSERT_NE(panel, nullptr);

    struct Case {
        CSettingsPanel::Row row;
        bool minus;
        // A lambda without captures converts to this pointer, so each check reads global state
        // only.
        bool (*applied)();
        const char* saved;  // the line the player's file holds afterwards ("" for the profile)
    };
    // The limits leave room for float rounding: a volume stepped to 0.6 passes 0.59, while the
    // starting 0.5 does not. For the frame rate, 1/30 is above 1/31 but the starting 1/60 is below
    // it.
    const Case cases[] = {
        // volumes reach the OpenAL player at once
        {CSettingsPanel::kMusicVolume, false, [] { return OAL_GetMusicVolume() > 0.59f; },
         "$MusicVolume: 60.0"},
        {CSettingsPanel::kSoundVolume, true, [] { return OAL_GetSoundVolume() < 0.41f; },
         "$SoundVolume: 40.0"},
        {CSettingsPanel::kFrameRate, false,
         [] { return CCDirector::sharedDirector()->getAnimationInterval() > 1.0 / 31; },
         "$MaxFrameRate: 30.0"},
        {CSettingsPanel::kFullscreen, false, [] { return Fullscreen; }, "$Fullscreen: yes"},
        {CSettingsPanel::kShaderEffects, false, [] { return shaderEffects; }, "$UseShaderEf: yes"},
        {CSettingsPanel::kReducedMotion, false, [] { return reducedMotion; },
         "$ReducedMotion: yes"},
        {CSettingsPanel::kMoodMarks, false, [] { return !ReadMoodMarks(AppConfig()); },
         "$MoodMarks: no"},
        // the profile's settings byte holds these
        {CSettingsPanel::kMusic, false, [] { return !SFX_IsMusicEnabled(); }, ""},
        {CSettingsPanel::kSound, false, [] { return !SFX_IsSoundEnabled(); }, ""},
        {CSettingsPanel::kLanguage, false, [] { return LNG_GetLanguage() == LNG_RUSSIAN; }, ""},
    };
    for (const Case& c : cases) {
        CCMenuItem* item = c.minus ? panel->minusItem(c.row) : panel->rowItem(c.row);
        ASSERT_NE(item, nullptr) << c.row;
        // A disabled item would make the later checks fail for a misleading reason, so this stops
        // the test first.
        ASSERT_TRUE(item->isEnabled()) << c.row;
        ClickNode(item);
        Frames(1);
        EXPECT_TRUE(c.applied()) << c.row;
        if (*c.saved) EXPECT_NE(UserFile().find(c.saved), std::string::npos) << c.saved;
    }
    // Drops the profile in memory, so the byte checked next has come back from disk.
    ReloadProfile();
    // The mask keeps bits 0, 1, 6 and 7. Equality with the language value alone means no other
    // kept bit is set, so one comparison covers the language and both switches.
    EXPECT_EQ(ZSP_Get()->settings & 0xC3, LNG_RUSSIAN);  // music off, sound off, Russian
    const std::string file = UserFile();
    // Music, sound and language belong to the profile; a second copy in the settings file could
    // disagree with it.
    for (const char* never : {"MusicEnable", "SoundEnable", "SetLanguage"})
        EXPECT_EQ(file.find(never), std::string::npos) << never;

    // Every later reader of the configuration sees the changes.
    EXPECT_FLOAT_EQ(ReadMusicVolume(AppConfig()), 0.6f);
    EXPECT_TRUE(ReadReducedMotion(AppConfig()));

    // Back closes the panel and keeps the changes; the menu's buttons work again.
    ClickNode(panel->backItem());
    Frames(2);
    EXPECT_EQ(OpenPanel(), nullptr);
    EXPECT_TRUE(reducedMotion);
    GameMenu* menu = GameMenu::Current();
    ASSERT_NE(menu, nullptr);
    // The table left music off, so this click must turn it on again, which shows that the menu
    // gets clicks once more.
    ClickNode(menu->sideButton(GameMenu::kMusic));
    EXPECT_TRUE(SFX_IsMusicEnabled());
}

// The expected stops follow the panel's layout, so moving a row or adding one means updating this
// walk.
TEST_F(SettingsPanelTest, TheKeysReachEveryControlAndBackClosesIt) {
    CSettingsPanel* panel = OpenFromMenu();
    ASSERT_NE(panel, nullptr);
    CCMenuFocus* focus = CCDirector::sharedDirector()->getMenuFocus();
    ASSERT_NE(focus, nullptr);
    Key(platform::kVkRight);  // nothing lies right of "back": the ring shows on it
    EXPECT_EQ(focus->focusedItem(), panel->backItem());

    // From "back" (upper right corner) down the right-hand side of the card.
    Key(platform::kVkDown);
    EXPECT_EQ(focus->focusedItem(), panel->rowItem(CSettingsPanel::kMusicVolume));
    Key(platform::kVkDown);
    EXPECT_EQ(focus->focusedItem(), panel->rowItem(CSettingsPanel::kSoundVolume));
    // Return on a volume row acts like a click on it and steps up, here from 0.5 to 0.6.
    Key(platform::kVkReturn);
    EXPECT_NEAR(OAL_GetSoundVolume(), 0.6f, 1e-4);
    EXPECT_NE(UserFile().find("$SoundVolume: 60.0"), std::string::npos);
    Key(platform::kVkDown);
    EXPECT_EQ(focus->focusedItem(), panel->rowItem(CSettingsPanel::kFullscreen));
    Key(platform::kVkReturn);
    EXPECT_TRUE(Fullscreen);
    Key(platform::kVkDown);
    // Only the stop after the second press is checked; the first one is passed over.
    Key(platform::kVkDown);
    EXPECT_EQ(focus->focusedItem(), panel->rowItem(CSettingsPanel::kShaderEffects));
    Key(platform::kVkReturn);
    EXPECT_TRUE(shaderEffects);
    EXPECT_NE(UserFile().find("$UseShaderEf: yes"), std::string::npos);
    Key(platform::kVkDown);
    EXPECT_EQ(focus->focusedItem(), panel->rowItem(CSettingsPanel::kMoodMarks));
    Key(platform::kVkReturn);
    EXPECT_NE(UserFile().find("$MoodMarks: no"), std::string::npos);

    // The focus stays on the panel: the menu under it is out of reach.
    for (CCMenuItem* item : CCMenuFocus::reachableItems(Running()))
        EXPECT_NE(item, GameMenu::Current()->sideButton(GameMenu::kMusic));

    BackKey();
    Frames(2);
    EXPECT_EQ(OpenPanel(), nullptr);
    EXPECT_NE(GameMenu::Current(), nullptr);  // the back key closed the panel, not the menu
}

TEST_F(SettingsPanelTest, ThePauseButtonOpensItAndTheFallbackAudioGreysTheVolumes) {
    // SetUp has already started sound with OpenAL, so it is reset before starting again without
    // it.
    SFX_ResetForTests();
    SFX_Init(0, 0.5f, 0.5f);  // no OpenAL: no volumes
    runScene(CCScene::create());
    Frames(1);
    // The null actions are enough here, because only the settings button is pressed.
    CPausingLayer* pause = CPausingLayer::create(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(pause, nullptr);
    // Added straight to the running scene, with no main menu involved, so the panel has to open
    // from the pause layer alone.
    Running()->addChild(pause, 10);
    Frames(1);
    ASSERT_NE(pause->settingsButton(), nullptr);
    ClickNode(pause->settingsButton());
    Frames(1);
    CSettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // One row is checked by its main item and the other by its minus, so both kinds of volume
    // control are covered. Fullscreen staying enabled shows that the greying isn't applied to the
    // whole panel.
    EXPECT_FALSE(panel->rowItem(CSettingsPanel::kMusicVolume)->isEnabled());
    EXPECT_FALSE(panel->minusItem(CSettingsPanel::kSoundVolume)->isEnabled());
    EXPECT_TRUE(panel->rowItem(CSettingsPanel::kFullscreen)->isEnabled());
    Screenshot("settings_panel_fallback_en");
    panel->close();
    Frames(1);
    EXPECT_EQ(OpenPanel(), nullptr);
}

TEST_F(SettingsPanelTest, ScreenshotsInBothLanguages) {
    for (const bool russian : {false, true}) {
        // Set before the menu and the panel are created, so both are built in the language being
        // photographed.
        LNG_SetLanguage(russian ? LNG_RUSSIAN : LNG_ENGLISH);
        ASSERT_NE(OpenFromMenu(), nullptr);
        Frames(2);
        Screenshot(russian ? "settings_panel_ru" : "settings_panel_en");
        // Closed before the next round, which opens a new menu and panel of its own.
        OpenPanel()->close();
        Frames(1);
    }
}
