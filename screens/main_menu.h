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

namespace cocos2d {
class CCLayer;
class CCMenuItemSprite;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace cocos2d

// Log lines of the menu.
extern const char* const kMenuDelegateDestroyedLog;  // "Destroying CGameMenuInputDelegate..."
extern const char* const kMenuDelegateFailedLog;

// The tap-to-play area: claims touches inside the left part of the screen, and plays when a
// claimed touch also ends inside it.
class CGameMenuInputDelegate : public cocos2d::CCNode, public cocos2d::CCTargetedTouchDelegate {
public:
    CREATE_FUNC(CGameMenuInputDelegate)
    ~CGameMenuInputDelegate() override;

    // Both bounds exclusive: 0 < x < 662 and 0 < y < 480, design points.
    static bool InPlayArea(const cocos2d::CCPoint& point);

    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

private:
    cocos2d::CCPoint m_touchPoint = cocos2d::CCPoint(-1, -1);  // where the claimed touch began
};

class GameMenu : public cocos2d::CCScene {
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
    void applyLanguage(cocos2d::CCMenuItemSprite* languageItem, bool switchLanguage);
    // Flips a music or sound button between its "on" and "off" look.
    void toggleIconTint(cocos2d::CCMenuItemSprite* item);

    // Button handlers.
    void play(cocos2d::CCObject* sender);
    void information(cocos2d::CCObject* sender);
    void music(cocos2d::CCObject* sender);
    void sound(cocos2d::CCObject* sender);
    void language(cocos2d::CCObject* sender);
    void close(cocos2d::CCObject* sender);

    // Opens the level select (the play button and the tap-to-play area).
    void playAction();

    // --- for tests and the delegate
    CGameMenuInputDelegate* inputDelegate() const { return m_inputDelegate; }
    void forgetInputDelegate(CGameMenuInputDelegate* delegate);
    cocos2d::CCMenuItemSprite* sideButton(int index) const { return m_sideItems[index]; }
    cocos2d::CCMenuItemSprite* playItem() const { return m_playItem; }
    cocos2d::CCSprite* titleLetter(int index) const { return m_letters[index]; }
    cocos2d::CCSpriteBatchNode* titleBatch() const { return m_titleBatch; }
    cocos2d::CCSprite* logo() const { return m_logo; }
    cocos2d::CCLayer* buttonLayer() const { return m_buttons; }
    const int32_t* version() const { return m_version; }

    static constexpr int kSideButtons = 5;
    static constexpr int kTitleLetters = 9;
    enum SideButton { kInformation, kMusic, kSound, kLanguage, kClose };

private:
    void buildLogo(const struct VisibleArea& area);
    void buildPlayButton(const struct VisibleArea& area);
    void buildTitleLetters();
    void buildSideButtons(const struct VisibleArea& area);
    void attachInputDelegate();
    void detachInputDelegate();
    // The icon shown on an image of a side button (its last child).
    static cocos2d::CCSprite* IconOf(cocos2d::CCNode* image);
    void toggleTint(cocos2d::CCSprite* icon, const cocos2d::ccColor3B& offTint);

    CGameMenuInputDelegate* m_inputDelegate = nullptr;  // a child while the menu is on screen
    int32_t m_version[4] = {};
    cocos2d::CCLayer* m_buttons = nullptr;              // the menus of every button
    cocos2d::CCSpriteBatchNode* m_logoBatch = nullptr;  // batch A: logo and button frames
    cocos2d::CCSprite* m_logo = nullptr;
    cocos2d::CCSpriteBatchNode* m_titleBatch = nullptr;  // batch B: the title letters
    cocos2d::CCSprite* m_playImages[3] = {};             // normal, selected, disabled
    cocos2d::CCMenuItemSprite* m_playItem = nullptr;
    cocos2d::CCSprite* m_letters[kTitleLetters] = {};
    cocos2d::CCMenuItemSprite* m_sideItems[kSideButtons] = {};
    // Tints remembered while an icon shows its "off" look.
    std::map<cocos2d::CCSprite*, cocos2d::ccColor3B> m_rememberedTints;
    DebugOverlayPtr m_overlay;  // while ShowDebugOSD is set
};
