// The program as a whole: the entry point brings up the window, the asset container, the
// configuration, the console, the window's size and place, the command line and the
// Alt+Enter hook, then runs the engine's loop; the application delegate's launch routine
// sets up the director, sound, language and the first scenes, and pauses the music while
// the window is minimised.
#pragma once

#include <cstdint>

#include "platform/os.h"
#include "scene/CCApplication.h"

class AppDelegate : public scenegraph::CCApplication {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidLoseFocus() override;

private:
    bool musicWasOn = false;  // music was playing when the window was last minimised
};

// The entry point: 0 after a normal close, 1 when the player gives up in a start-up box.
int RunGleamix(int argc, const char* const* argv);

// The seed of the game's random generator from the local time:
// 1000 x (s + 60 mi + 3600 h + 86400 d + 2678400 mo), wrapping in 32 bits.
uint32_t StartSeed(const platform::LocalTime& time);

// Texts of the start-up boxes (caption "Error", Retry and Cancel).
extern const char kContainerErrorText[];
extern const char kConfigErrorText[];
extern const char kOpenGLErrorText[];
