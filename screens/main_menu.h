// The main menu: the first screen and the hub the other screens return to. The animated
// logo and title letters over a background, a tilted play button, and a column of five
// buttons on the right (information, music, sound, language, quit). A tap anywhere in the
// left part of the screen plays too; the companion node CGameMenuInputDelegate claims those
// touches while the menu is the running scene, and is made anew after every return.
//
// The layout is fixed in code; positions are design points on the visible area. At most one
// menu exists at a time (GameMenu::Current). The buttons share one layer, which the menus'
// focus reaches with keys and controllers; the play button is its main action.
#pragma once

#include <cstdint>
#include <map>

#include "scene/CCNode.h"
#include "scene/CCScene.h"
#include "scene/CCTouchDelegateProtocol.h"
#include "scene/ccTypes.h"
#include "view/debug_overlay.h"

namespace scenegraph {
class CCLayer;
class CCMenuItemSprite;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scenegraph

// Log lines of the menu.
extern const char* const kMenuDelegateDestroyedLog;  // "Destroying CGameMenuInputDelegate..."
extern const char* const kMenuDelegateFailedLog;

// The tap-to-play area: claims touches inside the left part of the screen, and plays when a
// claimed touch also ends inside it.
class CGameMenuInputDelegate : public scenegraph::CCNode, public scenegraph::CCTargetedTouchDelegate {
public:
    CREATE_FUNC(CGameMenuInputDelegate)
    ~CGameMenuInputDelegate() override;

    // Both bounds exclusive: 0 < x < 662 and 0 < y < 480, design points.
    static bool InPlayArea(const scenegraph::CCPoint& point);

    bool ccTouchBegan(scenegraph::CCTouch* touch, scenegraph::CCEvent* event) override;
    void ccTouchEnded(scenegraph::CCTouch* touch, scenegraph::CCEvent* event) override;

private:
    scenegraph::CCPoint m_touchPoint = scenegraph::CCPoint(-1, -1);  // where the claimed touch began
};

class GameMenu : public scenegraph::CCScene {
public:
    // The menu with the program's version; null when the scene cannot be initialised.
    static GameMenu* create();
    // The menu that exists now, or null.
    static GameMenu* Current();

    ~GameMenu() override;
    bool init(int32_t major, int32_t minor, int32_t build, int32_t revision);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // Refreshes the debug overlay.
    void update(float dt) override;
    // The end of the program: the buttons (which hold the menu as their target) let go of it.
    void cleanup() override;

    // Re-skins the language button, the play button and the title letters for the current
    // language (or the other one when switchLanguage), makes it current and stores it in the
    // profile.
    void applyLanguage(scenegraph::CCMenuItemSprite* languageItem, bool switchLanguage);
    // Flips a music or sound button between its "on" and "off" look.
    void toggleIconTint(scenegraph::CCMenuItemSprite* item);

    // Button handlers.
    void play(scenegraph::CCObject* sender);
    void information(scenegraph::CCObject* sender);
    void music(scenegraph::CCObject* sender);
    void sound(scenegraph::CCObject* sender);
    void language(scenegraph::CCObject* sender);
    void close(scenegraph::CCObject* sender);

    // Opens the level select (the play button and the tap-to-play area).
    void playAction();

    // --- for tests and the delegate
    CGameMenuInputDelegate* inputDelegate() const { return m_inputDelegate; }
    void forgetInputDelegate(CGameMenuInputDelegate* delegate);
    scenegraph::CCMenuItemSprite* sideButton(int index) const { return m_sideItems[index]; }
    scenegraph::CCMenuItemSprite* playItem() const { return m_playItem; }
    scenegraph::CCSprite* titleLetter(int index) const { return m_letters[index]; }
    scenegraph::CCSpriteBatchNode* titleBatch() const { return m_titleBatch; }
    scenegraph::CCSprite* logo() const { return m_logo; }
    scenegraph::CCLayer* buttonLayer() const { return m_buttons; }
    const int32_t* version() const { return m_version; }

    static constexpr int kSideButtons = 5;
    static constexpr int kTitleLetters = 9;
    enum SideButton { kInformation, kMusic, kSound, kLanguage, kClose };
    // Whether a side button's icon shows the slash of a switch that is off.
    static bool IsStruckThrough(scenegraph::CCMenuItemSprite* item);

private:
    void buildLogo(const struct VisibleArea& area);
    void buildPlayButton(const struct VisibleArea& area);
    void buildTitleLetters();
    void buildSideButtons(const struct VisibleArea& area);
    void attachInputDelegate();
    void detachInputDelegate();
    // The icon shown on an image of a side button (its last child).
    static scenegraph::CCSprite* IconOf(scenegraph::CCNode* image);
    void toggleTint(scenegraph::CCSprite* icon, const scenegraph::ccColor3B& offTint);

    CGameMenuInputDelegate* m_inputDelegate = nullptr;  // a child while the menu is on screen
    int32_t m_version[4] = {};
    scenegraph::CCLayer* m_buttons = nullptr;              // the menus of every button
    scenegraph::CCSpriteBatchNode* m_logoBatch = nullptr;  // batch A: logo and button frames
    scenegraph::CCSprite* m_logo = nullptr;
    scenegraph::CCSpriteBatchNode* m_titleBatch = nullptr;  // batch B: the title letters
    scenegraph::CCSprite* m_playImages[3] = {};             // normal, selected, disabled
    scenegraph::CCMenuItemSprite* m_playItem = nullptr;
    scenegraph::CCSprite* m_letters[kTitleLetters] = {};
    scenegraph::CCMenuItemSprite* m_sideItems[kSideButtons] = {};
    // Tints remembered while an icon shows its "off" look.
    std::map<scenegraph::CCSprite*, scenegraph::ccColor3B> m_rememberedTints;
    DebugOverlayPtr m_overlay;  // while ShowDebugOSD is set
};
