/*
 * Brings the program up in two stages. RunGleamix prepares what must exist before the engine's
 * loop, and each step leans on earlier ones: the configuration needs the view for its OpenGL
 * check, and the window and console need the configuration. app.run() then leads to
 * applicationDidFinishLaunching, which applies the same loaded configuration to the director,
 * sound and language before it creates any scene. The remaining delegate methods pause and resume
 * around a hidden or unfocused window, with musicWasOn carrying the music's state from one to the
 * other.
 */
#include "shell/app_delegate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/language.h"
#include "data/profile.h"
#include "data/saturating_int.h"
#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "game/game_level.h"
#include "platform/input.h"
#include "platform/window.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/CCGLProgram.h"
#include "scene/CCImage.h"
#include "scene/CCScene.h"
#include "screens/main_menu.h"
#include "screens/screens.h"
#include "shell/app_delegate_probe.h"
#include "shell/command_line.h"
#include "shell/console_settings.h"
#include "shell/display.h"
#include "shell/display_limits.h"
#include "shell/log_console.h"
#include "sound/sound_engine.h"
#include "view/game_scene.h"
#include "view/presentation.h"

using namespace scenegraph;

const char kContainerErrorText[] =
    "Error while reading file \"./assets.zpk\". \t\t\t\n"
    "Check file existence and integrity or try to reinstall application.";
const char kConfigErrorText[] =
    "Error while reading file \"./config.zcd\". \t\t\t\n"
    "Check file existence, encoding, syntax and try start again.";
const char kOpenGLErrorText[] =
    "Your system don't support required OpenGL drivers. \t\t\t\n"
    "Try to update video drivers and check system requiments.";

namespace {

constexpr float kDesignWidth = 800, kDesignHeight = 480;
constexpr uint8_t kLanguageRussian = 1, kLanguageEnglish = 2;

// ---------------------------------------------------------------- entry point steps

bool OpenContainer() {
    // Tries again for as long as the player presses Retry, so a file put back in the meantime is
    // picked up without a restart.
    while (!ZPK_Open()) {
        if (platform::ShowRetryCancel("Error", kContainerErrorText) != platform::BoxAnswer::Retry)
            return false;
    }
    return true;
}

// The configuration, once it loads and the view has a working OpenGL context: the view
// every later reader uses (a Retry loads the file again). False when the player gives up.
bool LoadConfigWithOpenGL(CCEGLView* view) {
    for (;;) {
        std::string problem;
        // One problem is shown per round, the file first: a missing OpenGL context is reported
        // only once the configuration has loaded. The text starts empty each round, so an old
        // error cannot linger after a Retry.
        if (!LoadAppConfig()) {
            // The box names the place of a mistake in the file, as the log does.
            problem = kConfigErrorText;
            if (!ZCD_LastLoadError().empty()) problem += "\n\n" + ZCD_LastLoadError();
        } else if (!view || !view->isOpenGLReady()) {
            problem = kOpenGLErrorText;
        }
        if (problem.empty()) return true;
        if (platform::ShowRetryCancel("Error", problem.c_str()) != platform::BoxAnswer::Retry)
            return false;
    }
}

void StartConsole(ZCD_File* config) {
    // Without a console setting no console is created. The palette is read into the same settings
    // before creation, so the console starts with its colours.
    std::optional<ConsoleSettings> console = ReadConsoleOutput(config);
    if (!console) return;
    ReadConsolePalette(config, &*console);
    CreateLogConsole(*console);
}

// The largest window that can work: the largest display, within the graphics card's
// texture size (the context exists by now).
WindowBounds CurrentWindowBounds() {
    WindowBounds bounds;
    // Monitors are numbered from 1, and one whose size cannot be read is skipped. Width and height
    // are compared separately, so 1920 by 1080 beside 1080 by 1920 gives bounds of 1920 by 1920.
    for (int n = 1; n <= platform::MonitorCount(); ++n) {
        uint16_t width = 0, height = 0;
        if (!GetMonitorPixelSize(n, &width, &height)) continue;
        bounds.displayWidth = std::max<int>(bounds.displayWidth, width);
        bounds.displayHeight = std::max<int>(bounds.displayHeight, height);
    }
    bounds.textureSize = scenegraph::MaxTextureSize();
    return bounds;
}

void SizeAndPlaceWindow(ZCD_File* config, CCEGLView* view) {
    const WindowBounds bounds = CurrentWindowBounds();
    // The order matters: the size is limited first, the factor is worked out from that limited
    // size, and then the factor is limited again so that the scaled window also fits the bounds.
    const ScreenSize size = LimitScreenSize(ReadScreenSize(config), bounds);
    const float factor = LimitScaledWindow(
        ComputeScaleFactor(LimitScaleFactor(ReadScaleFactor(config)), size), size, bounds);
    // Whole pixels, rounded down so the window does not exceed the limited size: 853 at factor
    // 1.25 is 1066.25 and becomes 1066.
    view->setFrameSize(std::floor(size.width * factor), std::floor(size.height * factor));
    // Without a configured position the window stays where it was created.
    if (std::optional<WindowPosition> position = ReadWindowPosition(config))
        SetWindowPosition(position->left, position->top);
}

// The window icon is the sprite "gui_icon", cut out of its picture.
void SetWindowIconFromSprite() {
    const SpriteDescriptor* sprite = SPR_GetSprite("gui_icon", 0);
    // Every failure in this function only leaves the window with the icon it had; start-up goes
    // on.
    if (!sprite || !sprite->path[0]) return;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(sprite->path, &length, 1));
    if (!bytes) return;
    CCImage* image = new CCImage();
    const bool decoded = image->initWithImageData(bytes.get(), int(length));
    const int width = image->getWidth(), height = image->getHeight();
    const int pixels = width * height;
    // The pixel count is tested before it divides. Bytes per pixel follow from the data length:
    // 16384 bytes for 64 by 64 pixels are 4 channels. Pictures with fewer than 3 give no icon.
    if (decoded && pixels > 0 && image->getDataLen() / pixels >= 3) {
        const int channels = image->getDataLen() / pixels;
        // The sprite's rectangle is given either in pixels or as fractions of the picture: an x of
        // 0.25 in a picture 256 wide is pixel 64.
        const float scaleX = sprite->pixelUnits ? 1.0f : float(width);
        const float scaleY = sprite->pixelUnits ? 1.0f : float(height);
        // The list's numbers can be anything: kept within the picture before any use.
        const int left = int(SaturatingInt(double(sprite->x) * scaleX, 0, width));
        const int top = int(SaturatingInt(double(sprite->y) * scaleY, 0, height));
        // The size is limited to what remains right of and below the corner, so the copy below
        // cannot read past the picture: with left at 200 of 256, a width of 100 becomes 56.
        const int w = int(SaturatingInt(double(sprite->width) * scaleX, 0, width - left));
        const int h = int(SaturatingInt(double(sprite->height) * scaleY, 0, height - top));
        if (w > 0 && h > 0 && !sprite->rotated) {
            // Filled with 255 so that a picture of 3 channels, which has no alpha to copy, comes
            // out opaque.
            std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* from =
                        image->getData() + ((top + y) * width + left + x) * channels;
                    uint8_t* to = &rgba[(size_t(y) * w + x) * 4];
                    for (int c = 0; c < std::min(channels, 4); ++c) to[c] = from[c];
                }
            platform::SetGameWindowIcon(rgba.data(), w, h);
        }
    }
    // The image was made with new and is not autoreleased, so this gives up its only reference; no
    // return may be added between the two.
    image->release();
}

// ---------------------------------------------------------------- launch steps

void ApplyFrameRate(ZCD_File* config) {
    CCDirector* director = CCDirector::sharedDirector();
    // The director takes seconds per frame, so 60 frames become 1/60. The log line turns the
    // stored interval back into a rate and so shows the limited value, not the configured one.
    director->setAnimationInterval(1.0 / double(LimitFrameRate(ReadMaxFrameRate(config))));
    LogPrint("zorvane: set max frame rate limit to %5.2f FPS",
             1.0 / director->getAnimationInterval());
}

void StartSound(ZCD_File* config) {
    const float musicVolume = ReadMusicVolume(config);
    const float soundVolume = ReadSoundVolume(config);
    SFX_Init(ReadOpenALEnabled(config) ? 1 : 0, musicVolume, soundVolume);

    const uint8_t settings = ZSP_Get()->settings;
    std::optional<bool> music = ReadMusicEnable(config);
    std::optional<bool> sound = ReadSoundEnable(config);
    // A switch in the configuration wins over the player's saved one. The saved bits are taken
    // unshifted, so "on" is 64 for music and 128 for sound, not 1: only zero or non-zero means
    // anything here.
    unsigned musicOn = music ? unsigned(*music) : unsigned(settings & 0x40);
    unsigned soundOn = sound ? unsigned(*sound) : unsigned(settings & 0x80);
    // Beats both the configuration and the profile, but changes neither.
    if (!soundAllowed) musicOn = soundOn = 0;
    SFX_SetMusicEnabled(musicOn);
    SFX_SetSoundEnabled(soundOn);
}

void ApplyLanguage(ZCD_File* config) {
    switch (ReadSetLanguage(config)) {
        case LanguageSetting::English:
            LNG_SetLanguage(kLanguageEnglish);
            break;
        case LanguageSetting::Russian:
            LNG_SetLanguage(kLanguageRussian);
            break;
        case LanguageSetting::Unchanged:
            break;
        case LanguageSetting::Absent:
            // With no setting in the file the profile decides: the language is in the two lowest
            // bits of the byte that also holds the music and sound bits. 0xC1 gives 1, Russian,
            // with both switches on.
            LNG_SetLanguage(ZSP_Get()->settings & 3);
            break;
    }
}

// A direct start whose result could never be saved (a variant above 2, a mission the profile
// does not hold, a level beyond the mission) starts at the main menu instead.
bool DirectStartPossible() {
    const ZSP_Profile* profile = ZSP_Get();
    const bool missionKnown = startMission <= profile->missionCount;
    // The levels are counted only for a mission the profile holds. Missions count from 1, so with
    // 5 of them 5 passes and 6 does not; the caller has already ruled out 0.
    const bool levelKnown = missionKnown && startLevel <= CountMissionLevels(startMission);
    if (startVariant <= 2 && missionKnown && levelKnown) return true;
    LogPrint(
        "zorvane: Warning: no level %u of mission %u in variant %u to start; showing the "
        "main menu",
        unsigned(startLevel), unsigned(startMission), unsigned(startVariant));
    return false;
}

}  // namespace

// Month 1, day 1 at 0:00:10 gives 2764810 and a seed of 2764810000. Month 2, day 1 at midnight
// gives 5443200000, which wraps to 1148232704. The year is left out, so the same moment in another
// year gives the same seed.
uint32_t StartSeed(const platform::LocalTime& time) {
    const uint32_t sum = uint32_t(time.seconds) + 60u * uint32_t(time.minutes) +
                         3600u * uint32_t(time.hours) + 86400u * uint32_t(time.day) +
                         2678400u * uint32_t(time.month);
    return 1000u * sum;
}

bool AppDelegate::applicationDidFinishLaunching() {
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    SetResourceDirectory("assets");
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionShowAll);
    // Seeded before any scene is created, so whatever the scenes draw already follows this seed.
    platform::SeedRandom(StartSeed(platform::CurrentLocalTime()));

    // The view the entry point loaded; the file is not read again.
    ZCD_File* config = AppConfig();
    ApplyFrameRate(config);
    // The file can only switch the effects on; a false or absent key leaves the value already set.
    if (ReadUseShaderEffects(config)) shaderEffects = true;
    showDebugOsd = ReadShowDebugOsd(config, showDebugOsd);
    StartSound(config);
    ApplyLanguage(config);
    // This flips the current mode instead of setting one, so it relies on the window not being
    // full screen yet.
    if (ReadFullscreen(config)) ToggleFullscreen();
    LogUniformLimits();

    RegisterScreens();
    ProbeMark("launched");
    // An empty scene goes in first as the base, and the menu is pushed on top of it. If the menu
    // cannot be created, the empty scene still runs.
    director->runWithScene(CCScene::create());
    if (GameMenu* menu = GameMenu::create()) {
        LogPrint("Showing CGameMenuScene...");
        director->pushScene(menu);
    }
    // The menu is already in place here, so a direct start opens the level after it and a refused
    // one simply leaves the menu showing. Both numbers must be set; 0 means no direct start.
    if (startMission != 0 && startLevel != 0 && DirectStartPossible())
        CreateGameScene(startLevel, startMission, startVariant);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    PauseGameInBackground();
    CCDirector::sharedDirector()->stopAnimation();
    // Read before the music is switched off below; afterwards it would be false every time and the
    // music would not come back.
    musicWasOn = SFX_IsMusicEnabled();
    if (musicWasOn) SFX_SetMusicEnabled(0);  // pauses the music and logs "Music = DISABLED"
}

void AppDelegate::applicationDidLoseFocus() {
    // The window may still be visible, so only the game pauses; drawing and music go on.
    PauseGameInBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    CCDirector::sharedDirector()->startAnimation();
    // Music that was off before minimising stays off. Nothing here resumes the paused game.
    if (musicWasOn && !SFX_IsMusicEnabled()) SFX_SetMusicEnabled(1);
}

int RunGleamix(int argc, const char* const* argv) {
    InstallFrameProbe();
    AppDelegate app;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    ProbeMark("window and context");
    if (!OpenContainer()) return 1;
    if (!LoadConfigWithOpenGL(view)) return 1;

    ZCD_File* config = AppConfig();
    StartConsole(config);
    SizeAndPlaceWindow(config, view);
    // Done before app.run(), because the launch routine reads the profile for the sound switches
    // and the language.
    ZSP_ApplyLocalSavesSetting(config);
    view->setWindowTitle("Gleamix");
    // Loose files override the container from the first read on: the icon's sprite list and
    // picture included.
    SetResourceDirectory("assets");
    SetWindowIconFromSprite();
    ProbeMark("window icon");
    // Has to precede app.run(): the launch routine decides on a direct start and on muted sound
    // from values that must be settled by then.
    HandleCommandLine(argc, argv);
    LogDisplayDevices();
    platform::SetKeyHook(&KeyboardHookProc);

    return app.run();
}
