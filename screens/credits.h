// The credits: a scripted roll of texts and logos over an optional background. The script,
// the configuration file "incredits", is a list of commands run one after another in time
// (music, background, speed, text and shadow style, a line of text in columns, a logo, a
// pause). Every line and logo enters at the bottom edge of the 800 x 480 design frame, rises
// at constant speed past the top edge and is then removed. Texts may carry the program's
// version (%1 to %4) and the platform name (any other character after "%").
//
// The screen closes at the end of the script, on a double tap, a touch held three seconds
// or the back key, but only once its entering transition has finished, and only once.
//
// Limits: a speed of 0 or below (also before the script sets one) counts as 40 points a
// second; every pause is kept in the 32-bit millisecond range. A missing script is empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/zcd_file.h"
#include "scene/CCLayer.h"
#include "scene/CCObject.h"
#include "scene/CCScene.h"
#include "scene/CCTouchDelegateProtocol.h"
#include "scene/ccTypes.h"
#include "view/debug_overlay.h"

namespace scenegraph {
class CCMenuItemSprite;
class CCSprite;
}

extern const char* const kCreditsShowLog;   // "Showing CIncreditsScene..."
extern const char* const kCreditsCloseLog;  // "Closing CIncreditsScene..."
// The platform name texts show for a placeholder other than %1 to %4.
extern const char* const kPlatformName;
constexpr float kDefaultCreditsSpeed = 40.f;  // points a second, when the script gives none
constexpr uint32_t kLongPressMs = 3000;
constexpr uint32_t kDoubleTapMs = 200;

// A text of the script with its version placeholders filled in: the first five "%" that have
// a character after them become the version number N for %1 to %4 and the platform name for
// anything else; the rest prints as written.
std::string FillVersionPlaceholders(const char* text, const int32_t version[4]);

class CIncreditsScene : public scenegraph::CCScene, public scenegraph::CCTargetedTouchDelegate {
public:
    // Answers the back key.
    class CIncreditsInputDelegate : public scenegraph::CCLayer {
    public:
        CREATE_FUNC(CIncreditsInputDelegate)
        bool init() override;
        void keyBackClicked() override;
    };

    static CIncreditsScene* create(int32_t major, int32_t minor, int32_t build, int32_t revision);
    ~CIncreditsScene() override;
    bool init(int32_t major, int32_t minor, int32_t build, int32_t revision);

    // Pushes the screen over the running scene with a 3.2 s tile fade, keeping the music
    // that plays now to restore it on close.
    void show();
    // Pops back with a 3.2 s fade through black and restores the music; acts only once the
    // entering transition has finished, and only once.
    void close();

    void onEnterTransitionDidFinish() override;
    void cleanup() override;
    void update(float dt) override;

    bool ccTouchBegan(scenegraph::CCTouch* touch, scenegraph::CCEvent* event) override;
    void ccTouchEnded(scenegraph::CCTouch* touch, scenegraph::CCEvent* event) override;
    void ccTouchCancelled(scenegraph::CCTouch* touch, scenegraph::CCEvent* event) override;

    // Removes a line or logo that has left the screen.
    void removeRolled(scenegraph::CCNode* node);
    // The close button in the top-right corner (a click, Enter on its focus, or the pad's
    // A closes, as the double tap and the back key do).
    void closeButton(scenegraph::CCObject* sender);
    scenegraph::CCMenuItemSprite* CloseButton() const { return m_closeButton; }

    // --- state, for tests
    bool IsReady() const { return m_ready; }
    bool IsFinished() const { return m_finished; }
    bool IsClosing() const { return m_closing; }
    int32_t Pause() const { return m_pause; }
    float Speed() const { return m_speed; }
    scenegraph::CCLayer* Content() const { return m_content; }
    scenegraph::CCSprite* Background() const { return m_background; }

    // The millisecond clock of the touch timing (the platform's tick count unless replaced).
    using Clock = uint32_t (*)();
    static void SetClockForTests(Clock clock);

private:
    bool runNextCommand();
    void runCommand(const ZCD_Key* key);
    void commandMusic(const ZCD_Key* key);
    void commandLayer(const ZCD_Key* key);
    void commandStyle(const ZCD_Key* key);
    void commandShadow(const ZCD_Key* key);
    void commandLine(const ZCD_Key* key);
    void commandLogo(const ZCD_Key* key);
    void rise(scenegraph::CCNode* node, const scenegraph::CCPoint& from, const scenegraph::CCPoint& to,
              int zOrder);
    // The speed the roll moves at (the script's, or the default when it is not positive).
    float effectiveSpeed() const;
    bool holdsBack() const;
    void unregisterTouches();
    void addCloseButton();

    scenegraph::CCLayer* m_content = nullptr;
    scenegraph::CCSprite* m_background = nullptr;
    scenegraph::CCMenuItemSprite* m_closeButton = nullptr;
    float m_speed = 0;
    int32_t m_pause = 0;
    // Line style.
    uint16_t m_lineSpacing = 0;
    int16_t m_leftEdge = 0;
    uint16_t m_width = 0;
    const char* m_font = "";  // points into the script, which stays open
    scenegraph::ccColor3B m_textColour = {255, 255, 255};
    // Shadow style.
    bool m_shadowOn = false;
    int16_t m_shadowX = 0, m_shadowY = 0;
    scenegraph::ccColor3B m_shadowColour = {0, 0, 0};

    ZCD_FilePtr m_script;
    std::unique_ptr<std::string> m_savedMusic;
    bool m_finished = false;
    uint32_t m_lastTapEnd = 0;
    uint32_t m_touchDownTime = 0;
    bool m_hadTap = false;  // m_lastTapEnd holds a release
    int32_t m_version[4] = {};
    bool m_ready = false;
    bool m_closing = false;
    // The line or logo made last: held so it can be asked whether it still runs after the
    // roll has removed it.
    scenegraph::CCRefPtr<scenegraph::CCNode> m_lastNode;
    float m_holdHeight = 0;
    DebugOverlayPtr m_overlay;  // while ShowDebugOSD is set
};
