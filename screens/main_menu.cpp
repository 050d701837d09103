/*
 * Builds the main menu scene and runs its buttons. The pictures are made first; applyLanguage then
 * dresses the play button and title letters for the current language, both during building and
 * when the language button is pressed. The sound, music and language switches change the engine or
 * language state, the icons and the saved profile together. A separate touch delegate, present
 * only while the menu is fully on screen, turns a tap on the open area into the same action as the
 * play button. It finds the menu through g_currentMenu, because it may outlive it.
 */
#include "screens/main_menu.h"

#include "data/language.h"
#include "data/profile.h"
#include "data/sprite_list.h"
#include "data/zcd_file.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCLayer.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTouch.h"
#include "scene/CCTouchDispatcher.h"
#include "screens/credits.h"
#include "screens/level_select.h"
#include "screens/notice.h"
#include "screens/screen_layout.h"
#include "platform/log.h"
#include "platform/version.h"
#include "sound/sound_engine.h"

using namespace scenegraph;

const char* const kMenuDelegateDestroyedLog = "Destroying CGameMenuInputDelegate...";
const char* const kMenuDelegateFailedLog =
    "WARNING: CGameMenuInputDelegate create... Possible piece of shit!";

namespace {

// Not an owning pointer: create sets it and the menu's destructor clears it, so users must test it
// for null.
GameMenu* g_currentMenu = nullptr;

// One title letter: its picture and where it stands (a row with x or y 0 is not shown).
struct TitleLetter {
    const char* sprite;
    // The letter's centre in the title batch's coordinates. English row 5 has x 0, so that title
    // shows eight letters.
    uint16_t x, y;
    float scaleX, scaleY;
};

// Rows 0-8 spell the English title, rows 9-17 the Russian one.
constexpr TitleLetter kTitleLetterTable[18] = {
    {"gui_g-ch01e", 260, 90, 0.9f, 1.0f},
    {"gui_g-ch02e", 335, 60, 0.9f, 1.0f},
    {"gui_g-ch03e", 395, 70, 0.9f, 1.0f},
    {"gui_g-ch04e", 435, 60, 0.9f, 1.0f},
    {"gui_g-ch05e", 480, 60, 0.9f, 1.0f},
    {"gui_g-ch06e", 0, 60, 0.9f, 1.0f},
    {"gui_g-ch07e", 550, 70, 0.9f, 1.0f},
    {"gui_g-ch08e", 590, 60, 0.9f, 1.0f},
    {"gui_g-ch09e", 640, 75, 0.9f, 1.0f},
    {"gui_g-ch01r", 240, 90, 0.8f, 0.9f},
    // The Cyrillic letters differ in width (Г is narrow, М wide): their places leave the
    // same 6-point overlap between each drawn letter and the next.
    {"gui_g-ch02r", 284, 60, 0.8f, 1.0f},
    {"gui_g-ch03r", 333, 60, 0.8f, 1.0f},
    {"gui_g-ch04r", 387, 60, 0.8f, 1.0f},
    {"gui_g-ch05r", 445, 60, 0.8f, 1.0f},
    {"gui_g-ch06r", 504, 60, 0.8f, 1.0f},
    {"gui_g-ch07r", 556, 60, 0.8f, 1.0f},
    {"gui_g-ch08r", 607, 60, 0.8f, 1.0f},
    {"gui_g-ch09r", 655, 70, 0.8f, 1.0f},
};

// The side buttons, top to bottom.
struct SideButtonRow {
    const char* icon;
    // Where on the icon's height the button's centre falls. A value below 0.5 lifts the icon: 0.44
    // raises it by 6 percent of its height.
    float iconAnchorY;
    SEL_MenuHandler handler;
};
// The row order must agree with the kMusic, kSound and kLanguage indices, by which
// buildSideButtons picks out the buttons that need extra setup.
const SideButtonRow kSideButtonRows[GameMenu::kSideButtons] = {
    {"gui_g-inf01", 0.48f, menu_selector(GameMenu::information)},
    {"gui_g-mus01", 0.44f, menu_selector(GameMenu::music)},
    {"gui_g-snd01", 0.48f, menu_selector(GameMenu::sound)},
    {"gui_g-eng01", 0.45f, menu_selector(GameMenu::language)},
    {"gui_g-cls01", 0.48f, menu_selector(GameMenu::close)},
};

constexpr ccColor3B kIconTint = {255, 160, 160};
constexpr ccColor3B kIconSelectedTint = {255, 96, 96};
// The off tints also carry state: toggleTint and the slash recognise a switched-off icon by them,
// so they must differ from the tints of a switched-on one.
constexpr ccColor3B kIconOffTint = {48, 48, 48};
constexpr ccColor3B kIconSelectedOffTint = {200, 200, 200};
constexpr const char* kOffSlash = "gui_g-off01";
constexpr int kOffSlashTag = 0x0FF;
// Music and sound use bits 6 and 7 of the profile's settings byte; applyLanguage keeps the
// language in bits 0 and 1, so the writers leave each other's bits alone.
constexpr uint8_t kMusicBit = 0x40;
constexpr uint8_t kSoundBit = 0x80;

bool SameColour(const ccColor3B& a, const ccColor3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void SetSettingsBit(uint8_t bit, bool on) {
    ZSP_Profile* profile = ZSP_Get();
    // Changes the one bit and keeps the rest: 0x41 with music turned off becomes 0x01, so the
    // language bits survive.
    profile->settings = uint8_t(on ? profile->settings | bit : profile->settings & ~bit);
    ZSP_Save();
}

// Forever: two steps of the same length, one there and one back. The menu's decorations
// move in the animation clock's beats: a few tenths of a pixel each, smooth to the eye,
// and the menu is drawn a third as often as when they moved with every frame.
CCAction* BackAndForth(CCFiniteTimeAction* there, CCFiniteTimeAction* back) {
    // Steps made of relative actions must cancel out, as a move by -10 and then by 10 does;
    // otherwise the node would wander a little further with every round.
    return CCBeatAction::create(CCRepeatForever::create(CCSequence::create(there, back, nullptr)));
}

}  // namespace

// ---------------------------------------------------------------- tap-to-play area

CGameMenuInputDelegate::~CGameMenuInputDelegate() {
    LogPrint("%s", kMenuDelegateDestroyedLog);
    // The menu holds a plain pointer to its delegate, which would dangle if the delegate died
    // without telling it.
    if (g_currentMenu) g_currentMenu->forgetInputDelegate(this);
}

bool CGameMenuInputDelegate::InPlayArea(const CCPoint& p) {
    // Fixed design coordinates that do not follow VisibleArea, so they need changing by hand if
    // the buttons move. The edges are outside: x 661 counts, x 662 does not.
    return p.x > 0 && p.x < 662 && p.y > 0 && p.y < 480;
}

bool CGameMenuInputDelegate::ccTouchBegan(CCTouch* touch, CCEvent*) {
    // Refusing the touch leaves it to other handlers; accepting it is what brings ccTouchEnded
    // here.
    if (!InPlayArea(touch->getLocation())) return false;
    m_touchPoint = touch->getLocation();
    return true;
}

void CGameMenuInputDelegate::ccTouchEnded(CCTouch* touch, CCEvent*) {
    // The point (-1, -1) lies outside the play area and so stands for no touch.
    m_touchPoint = CCPoint(-1, -1);
    // The release must be inside the area too, so sliding out of it cancels the tap.
    if (InPlayArea(touch->getLocation()) && g_currentMenu) g_currentMenu->playAction();
}

// ---------------------------------------------------------------- the menu

GameMenu* GameMenu::Current() {
    return g_currentMenu;
}

GameMenu* GameMenu::create() {
    uint16_t major = 0, minor = 0, revision = 0, build = 0;
    ReadVersionInfo(&major, &minor, &revision, &build);
    auto* menu = new GameMenu();
    // Set before init, so Current already answers while the menu is being built; the failure path
    // takes it back before deleting.
    g_currentMenu = menu;
    // ReadVersionInfo gives the revision before the build, while init takes the build before the
    // revision, so the last two arguments are exchanged on purpose.
    if (!menu->init(major, minor, build, revision)) {
        g_currentMenu = nullptr;
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

GameMenu::~GameMenu() {
    // A newer menu may already have registered itself, and its entry must not be wiped by an older
    // one going away.
    if (g_currentMenu == this) g_currentMenu = nullptr;
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

bool GameMenu::init(int32_t major, int32_t minor, int32_t build, int32_t revision) {
    if (!CCScene::init()) return false;
    m_version[0] = major, m_version[1] = minor, m_version[2] = build, m_version[3] = revision;
    m_inputDelegate = nullptr;
    const VisibleArea area = VisibleArea::Current();

    SFX_PlayMusic("mus_lvlmenu");
    // The list must be loaded before the pictures below are looked up by their names in it.
    SPR_LoadList();

    // A batch draws its children from one texture. The side buttons' frames join the logo here, so
    // their picture has to be on the logo's texture.
    m_logoBatch = CCSpriteBatchNode::createWithTexture(ListSpriteTexture("gui_g-glogo"), 11);
    addChild(m_logoBatch, 1);
    CCSprite* background = CreateListSprite("gui_g-layer");
    background->setPosition(area.Centre());
    addChild(background, 0);

    buildLogo(area);
    // Over the logo and the letters, as the buttons' menus were drawn when each stood alone.
    m_buttons = CCLayer::create();
    m_buttons->setPosition(CCPoint(0, 0));
    addChild(m_buttons, 3);
    buildPlayButton(area);
    buildTitleLetters();
    // Has to come last of the builders: it calls applyLanguage, which gives the play images and
    // letters their pictures, and it adds frames to the logo's batch. Letters built afterwards
    // would be left without a picture.
    buildSideButtons(area);

    {
        // The braces release the layout file as soon as the key has been read.
        ZCD_FilePtr layout(ZCD_Load("interface", nullptr, 1));
        LayoutSection(layout.get(), "AppMainMenu").BannerKey("adm_baner_pos");
    }
    m_overlay = CreateDebugOverlayLayer(this);
    scheduleUpdate();
    return true;
}

void GameMenu::buildLogo(const VisibleArea& area) {
    CCSprite* logo = m_logo = CreateListSprite("gui_g-glogo");
    // With the anchor at the top middle, a visible area of 800 by 480 from the origin puts the
    // logo's top at (284, 460).
    logo->setPosition(CCPoint(area.x + area.width / 2 - 116, area.y + area.height - 20));
    logo->setAnchorPoint(CCPoint(0.5f, 1.0f));
    // Opacity 0 and scale 0.4 are seen only in the first pass. Neither step returns to them, so
    // later passes move between scales 0.9 and 0.91 at full opacity.
    logo->setOpacity(0);
    logo->setScale(0.4f);
    m_logoBatch->addChild(logo, 1);
    // Fades in while growing during the first pass, then breathes and sways.
    logo->runAction(BackAndForth(
        CCSpawn::create(CCScaleTo::create(2, 0.9f), CCFadeTo::create(2, 255),
                        CCSkewTo::create(2, 0.2f, 0.2f), nullptr),
        CCSpawn::create(CCScaleTo::create(2, 0.91f), CCSkewTo::create(2, -0.2f, -0.2f), nullptr)));
}

void GameMenu::buildPlayButton(const VisibleArea& area) {
    // The three images are the normal, selected and disabled looks. The picture given here is
    // provisional; applyLanguage replaces it with that of the current language.
    for (CCSprite*& image : m_playImages) image = CreateListSprite("gui_g-playr");
    m_playImages[0]->setOpacity(240);
    m_playImages[1]->setColor(ccc3(255, 255, 190));
    m_playImages[2]->setColor(ccc3(120, 120, 120));
    m_playItem = CCMenuItemSprite::create(m_playImages[0], m_playImages[1], m_playImages[2], this,
                                          menu_selector(GameMenu::play));
    CCMenuFocus::setMainAction(m_playItem);
    CCMenu* menu = CCMenu::create(m_playItem, nullptr);
    menu->setAnchorPoint(CCPoint(0.5f, 0.5f));
    menu->setPosition(CCPoint(area.x + area.width / 2 + 100, area.y + 130));
    menu->setRotation(31.65f);
    menu->setScale(0.8f);
    m_buttons->addChild(menu, 20);
    // The sway is relative to the position and rotation set above, and the steps cancel: the
    // rotation goes from 31.65 to 33.85 and back.
    menu->runAction(BackAndForth(CCSpawn::create(CCRotateBy::create(3, 2.2f, 2.2f),
                                                 CCMoveBy::create(3, CCPoint(0, -10)), nullptr),
                                 CCSpawn::create(CCRotateBy::create(3, -2.2f, -2.2f),
                                                 CCMoveBy::create(3, CCPoint(0, 10)), nullptr)));
}

void GameMenu::buildTitleLetters() {
    m_titleBatch = CCSpriteBatchNode::createWithTexture(ListSpriteTexture("gui_g-playr"), 10);
    addChild(m_titleBatch, 2);
    for (CCSprite*& letter : m_letters) {
        letter = CCSprite::create();
        letter->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // The batch accepts only sprites on its own texture, so the still empty letter takes that
        // texture before it is added.
        letter->setTexture(m_titleBatch->getTexture());
        m_titleBatch->addChild(letter, 1);
    }
}

void GameMenu::buildSideButtons(const VisibleArea& area) {
    for (int i = 0; i < kSideButtons; ++i) {
        const SideButtonRow& row = kSideButtonRows[i];
        CCSprite* normal = CreateListSprite("gui_g-btnlb");
        CCSprite* selected = CreateListSprite("gui_g-btnlb");
        selected->setOpacity(160);
        const struct {
            CCSprite* image;
            uint8_t opacity;
            ccColor3B tint;
        } looks[2] = {{normal, 192, kIconTint}, {selected, 255, kIconSelectedTint}};
        for (const auto& look : looks) {
            CCSprite* icon = CreateListSprite(row.icon);
            const CCRect box = look.image->boundingBox();
            // Children are placed in the button picture's own coordinates, so half its size is its
            // centre.
            icon->setPosition(CCPoint(box.size.width / 2, box.size.height / 2));
            icon->setAnchorPoint(CCPoint(0.5f, row.iconAnchorY));
            icon->setScale(1.0f);
            icon->setOpacity(look.opacity);
            icon->setColor(look.tint);
            look.image->addChild(icon, 1);
            if (i == kMusic || i == kSound) {
                CCSprite* slash = CreateListSprite(kOffSlash);
                slash->setAnchorPoint(CCPoint(0.5f, 0.5f));
                const CCSize iconSize = icon->getContentSize();
                slash->setPosition(CCPoint(iconSize.width / 2, iconSize.height / 2));
                slash->setVisible(false);
                // The slash hangs on the icon, not on the button image, because IconOf takes the
                // image's last child to be the icon.
                icon->addChild(slash, 1, kOffSlashTag);
            }
        }
        CCMenuItemSprite* item = CCMenuItemSprite::create(normal, selected, this, row.handler);
        const CCSize size = item->getContentSize();
        // The odd factor counts half steps, so the buttons stand one full step apart. With a
        // height of 60 the half step is 38: the centres lie 42, 118 and 194 points below the top,
        // which leaves gaps of 16.
        const int k = 2 * i + 1;
        item->setPosition(CCPoint(area.x + area.width - size.width / 2 - 10,
                                  area.y + area.height - 4 - (size.height / 2 + 8) * k));
        m_sideItems[i] = item;
        CCMenu* menu = CCMenu::create(item, nullptr);
        menu->setPosition(CCPoint(0, 0));
        m_buttons->addChild(menu, 3);
        // The frame goes into the logo's batch at depth 1, under the buttons' layer at depth 3. It
        // can reuse the item's position because the menu and the layer both stand at (0, 0).
        CCSprite* frame = CreateListSprite("gui_g-btnlf");
        frame->setPosition(item->getPosition());
        m_logoBatch->addChild(frame, 2);

        // Freshly built icons have the look of a switch that is on, so one toggle brings them into
        // line with an engine that is off.
        if (i == kMusic && !SFX_IsMusicEnabled()) toggleIconTint(item);
        if (i == kSound && !SFX_IsSoundEnabled()) toggleIconTint(item);
        // Dresses the whole menu without changing the language, but still saves the profile.
        if (i == kLanguage) applyLanguage(item, false);
    }
}

void GameMenu::update(float) {
    UpdateDebugOverlay(m_overlay.get());
}

// ---------------------------------------------------------------- life across returns

void GameMenu::onEnterTransitionDidFinish() {
    CCScene::onEnterTransitionDidFinish();
    // Waiting for the end of the transition keeps a tap during the cross-fade from starting the
    // game. This also runs on each return from a screen shown over the menu, pairing with the
    // detach in onExit.
    attachInputDelegate();
    ShowProfileNotices(this);  // a progress file refused at start, a save that failed meanwhile
}

void GameMenu::onExit() {
    CCScene::onExit();
    detachInputDelegate();
}

void GameMenu::cleanup() {
    CCScene::cleanup();
    // Harmless after onExit has already detached, since the pointer is null by then.
    detachInputDelegate();
    removeAllChildrenWithCleanup(true);
    // The children are gone, so the pointers to them are cleared; methods called later test
    // several of them for null.
    m_buttons = nullptr;
    m_logoBatch = m_titleBatch = nullptr;
    m_logo = nullptr;
    m_playItem = nullptr;
    for (auto& image : m_playImages) image = nullptr;
    for (auto& letter : m_letters) letter = nullptr;
    for (auto& item : m_sideItems) item = nullptr;
    // The map is keyed by sprite address, and a later sprite could get the address of a freed one.
    m_rememberedTints.clear();
    m_overlay.reset();
}

void GameMenu::attachInputDelegate() {
    // Each step checks whether it is already done, so calling this twice neither makes a second
    // delegate nor registers one twice. If creation fails the menu still works through its
    // buttons.
    if (!m_inputDelegate) {
        m_inputDelegate = CGameMenuInputDelegate::create();
        if (!m_inputDelegate) {
            LogPrint("%s", kMenuDelegateFailedLog);
            return;
        }
    }
    if (!m_inputDelegate->getParent()) addChild(m_inputDelegate);
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!touches->isRegistered(m_inputDelegate))
        touches->addTargetedDelegate(m_inputDelegate, 0, true);
}

void GameMenu::detachInputDelegate() {
    CGameMenuInputDelegate* delegate = m_inputDelegate;
    if (!delegate) return;
    // A fresh delegate is made on the next return, even if this one outlives the menu's
    // hold for a while (the dispatcher may still hold it until its dispatch ends).
    m_inputDelegate = nullptr;
    // Unregistered before it leaves its parent, which may hold the last reference. When the
    // delegate dies it calls forgetInputDelegate, which finds the member already cleared.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(delegate);
    delegate->removeFromParentAndCleanup(true);
}

void GameMenu::forgetInputDelegate(CGameMenuInputDelegate* delegate) {
    // An old delegate that dies late must not clear the pointer to its successor.
    if (m_inputDelegate == delegate) m_inputDelegate = nullptr;
}

// ---------------------------------------------------------------- language and tints

CCSprite* GameMenu::IconOf(CCNode* image) {
    if (!image || !image->getChildren() || image->getChildrenCount() == 0) return nullptr;
    // Relies on the icon being the last child added to the button image; anything added after it
    // would be taken for the icon. A child that is not a sprite gives null.
    return dynamic_cast<CCSprite*>(image->getChildren()->lastObject());
}

void GameMenu::applyLanguage(CCMenuItemSprite* languageItem, bool switchLanguage) {
    uint8_t language = LNG_GetLanguage();
    // From LNG_RUSSIAN this steps to the value one above it, and from any higher value it comes
    // back to LNG_RUSSIAN, so repeated presses alternate between the two.
    if (switchLanguage) language = uint8_t(language > LNG_RUSSIAN ? LNG_RUSSIAN : language + 1);
    const bool russian = language == LNG_RUSSIAN;

    if (languageItem) {
        const char* icon = russian ? "gui_g-rus01" : "gui_g-eng01";
        SetListSpriteFrame(IconOf(languageItem->getNormalImage()), icon);
        SetListSpriteFrame(IconOf(languageItem->getSelectedImage()), icon);
    }

    const char* play = russian ? "gui_g-playr" : "gui_g-playe";
    // The batch changes texture before the letters get their new frames, because its children have
    // to share its texture.
    if (m_titleBatch) m_titleBatch->setTexture(ListSpriteTexture(play));
    for (CCSprite* image : m_playImages) SetListSpriteFrame(image, play);

    const TitleLetter* rows = &kTitleLetterTable[russian ? 9 : 0];
    for (int i = 0; i < kTitleLetters; ++i) {
        CCSprite* letter = m_letters[i];
        if (!letter) continue;
        // Without this each language switch would add another endless swing on top of the running
        // one.
        letter->stopAllActions();
        const TitleLetter& row = rows[i];
        if (row.x == 0 || row.y == 0) {
            letter->setVisible(false);
            continue;
        }
        // Needed because the same sprite may have been hidden by the other title's row, as letter
        // 5 is in English.
        letter->setVisible(true);
        SetListSpriteFrame(letter, row.sprite);
        letter->setScaleX(row.scaleX);
        letter->setScaleY(row.scaleY);
        letter->setPosition(CCPoint(row.x, row.y));
        // The jumps of 10 and -10 cancel, so the letter returns to its table position, while the
        // turns are absolute and swing it between -8 and 8 degrees whatever angle it had.
        letter->runAction(
            BackAndForth(CCSpawn::create(CCRotateTo::create(2, -8),
                                         CCJumpBy::create(2, CCPoint(10, 10), 10, 2), nullptr),
                         CCSpawn::create(CCRotateTo::create(2, 8),
                                         CCJumpBy::create(2, CCPoint(-10, -10), 10, 2), nullptr)));
    }

    LNG_SetLanguage(language);
    ZSP_Profile* profile = ZSP_Get();
    // Replaces bits 0 and 1 and leaves the music and sound bits: 0xC0 with language 1 becomes
    // 0xC1.
    profile->settings = uint8_t((profile->settings & ~3u) | (language & 3u));
    ZSP_Save();
}

void GameMenu::toggleTint(CCSprite* icon, const ccColor3B& offTint) {
    if (!icon) return;
    auto remembered = m_rememberedTints.find(icon);
    // An icon counts as off when it has the off tint and a remembered colour to return to. So
    // (255, 160, 160) is stored and becomes (48, 48, 48) on the first call, and the second
    // restores it and drops the entry.
    if (SameColour(icon->getColor(), offTint) && remembered != m_rememberedTints.end()) {
        icon->setColor(remembered->second);
        m_rememberedTints.erase(remembered);
        return;
    }
    m_rememberedTints[icon] = icon->getColor();
    icon->setColor(offTint);
}

void GameMenu::toggleIconTint(CCMenuItemSprite* item) {
    if (!item) return;
    toggleTint(IconOf(item->getNormalImage()), kIconOffTint);
    toggleTint(IconOf(item->getSelectedImage()), kIconSelectedOffTint);
    // A switch that is off is also struck through.
    if (CCSprite* icon = IconOf(item->getNormalImage())) {
        // The slash follows the tint just set, not the engine, so callers must toggle exactly once
        // for each change of the switch.
        const bool off = SameColour(icon->getColor(), kIconOffTint);
        for (CCNode* image : {item->getNormalImage(), item->getSelectedImage()})
            if (CCSprite* shown = IconOf(image))
                if (CCNode* slash = shown->getChildByTag(kOffSlashTag)) slash->setVisible(off);
    }
}

bool GameMenu::IsStruckThrough(CCMenuItemSprite* item) {
    // Reads what the button shows. A null item, or a button built without a slash, gives false.
    CCSprite* icon = item ? IconOf(item->getNormalImage()) : nullptr;
    CCNode* slash = icon ? icon->getChildByTag(kOffSlashTag) : nullptr;
    return slash && slash->isVisible();
}

// ---------------------------------------------------------------- buttons

void GameMenu::playAction() {
    SFX_PlaySound("sfx_muinext");
    // Shared by the play button and the tap on the open area. If the level select cannot be
    // created, nothing is pushed and the menu stays.
    ShowLevelSelect();
}

void GameMenu::play(CCObject*) {
    playAction();
}

void GameMenu::information(CCObject*) {
    SFX_PlaySound("sfx_muinext");
    // When the credits cannot be created the press only makes its sound. The version numbers go on
    // in the order in which init stored them.
    if (CIncreditsScene* credits =
            CIncreditsScene::create(m_version[0], m_version[1], m_version[2], m_version[3]))
        credits->show();
}

void GameMenu::music(CCObject* sender) {
    SFX_PlaySound("sfx_muiturn");
    // Flips the look blindly, which is right because buildSideButtons matched it to the engine's
    // state and each press changes both once.
    toggleIconTint(dynamic_cast<CCMenuItemSprite*>(sender));
    const bool on = !SFX_IsMusicEnabled();
    SFX_SetMusicEnabled(on);
    SetSettingsBit(kMusicBit, on);
    // The setting was saved just before, so a failed save is reported at once.
    ShowProfileNotices(this);
}

void GameMenu::sound(CCObject* sender) {
    // The click has to sound while sound is enabled: before switching off, and after switching on
    // further down. Each press therefore asks for it once.
    if (SFX_IsSoundEnabled()) SFX_PlaySound("sfx_muiturn");
    toggleIconTint(dynamic_cast<CCMenuItemSprite*>(sender));
    const bool on = !SFX_IsSoundEnabled();
    SFX_SetSoundEnabled(on);
    if (on) SFX_PlaySound("sfx_muiturn");
    SetSettingsBit(kSoundBit, on);
    ShowProfileNotices(this);
}

void GameMenu::language(CCObject* sender) {
    SFX_PlaySound("sfx_muiturn");
    applyLanguage(dynamic_cast<CCMenuItemSprite*>(sender), true);
    ShowProfileNotices(this);
}

void GameMenu::close(CCObject*) {
    SFX_PlaySound("sfx_muiback");
    CCDirector::sharedDirector()->end();
}
