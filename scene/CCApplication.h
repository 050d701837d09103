// The application object and its run loop: launch hook, then frames at the animation
// interval until the quit, with the background and foreground hooks from the window.
#pragma once

#include <chrono>

namespace scenegraph {

enum ccLanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
};

enum TargetPlatform {
    kTargetWindows = 0,
    kTargetLinux,
};

// When the frame after one due at `due` is due, for a frame that started at `now`.
std::chrono::steady_clock::time_point ccNextFrameTime(std::chrono::steady_clock::time_point due,
                                                      std::chrono::steady_clock::time_point now,
                                                      double interval);

class CCApplicationProtocol {
public:
    virtual ~CCApplicationProtocol() = default;
    // Called once by the run loop when the view exists; false ends the run at once.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised.
    virtual void applicationDidEnterBackground() = 0;
    // The window was restored.
    virtual void applicationWillEnterForeground() = 0;
    // Another window took the keyboard (the game window may still show).
    virtual void applicationDidLoseFocus() {}
    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

class CCApplication : public CCApplicationProtocol {
public:
    // Registers itself as the shared application (one at a time).
    CCApplication();
    ~CCApplication() override;
    CCApplication(const CCApplication&) = delete;
    CCApplication& operator=(const CCApplication&) = delete;

    static CCApplication* sharedApplication();

    // Calls the launch hook, shows the window, then pumps events and runs a frame whenever
    // the next is due (the first at once, then one every frame interval, a late frame's
    // delay taken off the next), until the quit. Between frames it waits for events; while
    // the director is idle (nothing to draw, no callback or action with work) it waits
    // until the next callback is due, or for events alone. An ending director ends the loop
    // at once. Returns the quit's exit code (0 when the launch hook refused).
    int run();

    // The loop's frame interval in seconds (kept by the application; the director has its
    // own copy for its actions).
    void setAnimationInterval(double interval) override;
    double getAnimationInterval() const { return m_animationInterval; }
    // From the user's locale (LANG and friends).
    ccLanguageType getCurrentLanguage() override;
    TargetPlatform getTargetPlatform() override { return kTargetLinux; }

    // Ends the run loop after the current iteration with the given exit code.
    static void postQuit(int exitCode);
    static bool quitPosted();
    // Forgets a posted quit (tests that run the loop more than once).
    static void clearQuit();

private:
    double m_animationInterval = 0;
};

}  // namespace scenegraph
