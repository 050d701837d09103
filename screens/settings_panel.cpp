/*
 * Shows a modal card of settings over the running scene and applies each change at once.
 * CSettingsPanel::open builds the panel, switches off the menus and keypad layers beneath it and
 * adds it to the scene; close switches them back on and removes it. A press changes the live state
 * in the sound engine, the director, the language module or a global flag, stores the choice, and
 * then calls refresh, which redraws the card from that live state instead of from copies. Music,
 * sound and language are stored as bits of the profile, the other rows as named user settings.
 * SetSettingsWindowHooks has to supply the window functions before the full screen row can do
 * anything.
 */
#include "screens/settings_panel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/language.h"
#include "data/profile.h"
#include "data/user_config.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "scene/CCDirector.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCScene.h"
#include "scene/CCTouchDispatcher.h"
#include "screens/screen_layout.h"
#include "sound/sound_engine.h"
#include "view/fonts.h"
#include "view/presentation.h"

using namespace scenegraph;

namespace {

constexpr const char* kSection = "SettingsPanel";
constexpr const char* kLabelFont = "gui_c-body";
constexpr int kPanelZ = 2000;
constexpr int kVolumeStep = 10;  // percent a press of minus or plus moves
// These bits share profile->settings with the language, which takes the lowest two bits, so the
// masks must stay apart.
constexpr uint8_t kMusicBit = 0x40;
constexpr uint8_t kSoundBit = 0x80;
constexpr ccColor3B kPlum = {0x3D, 0x2C, 0x4E};
constexpr ccColor3B kDisabledTint = {0x9A, 0x94, 0xA0};

// Either hook may be empty, and its caller tests it before the call.
SettingsWindowHooks g_windowHooks;

// Where each row stands on the card (660 x 440, origin at its lower left): the label's left
// end and the switch's centre. Volumes span the card; the switches stand in two columns.
struct RowPlace {
    float labelX, y, controlX;
};
// The index is the row number. The same number picks the English text, the element of "txt_rows",
// the entry of switches in refresh and the tag of the button, so a row added or moved here must be
// added or moved in all of them.
constexpr RowPlace kRowPlaces[CSettingsPanel::kRows] = {
    {40, 335, 570},  // music volume: minus at 330, bar, plus at the control
    {40, 280, 570},  // sound volume
    {40, 205, 280},  // music
    {40, 150, 280},  // sound
    {40, 95, 280},   // frame rate
    {350, 205, 600},  // full screen
    {350, 150, 600},  // language
    {350, 95, 600},   // shader effects
    {40, 40, 280},    // reduced motion
    {350, 40, 600},   // mood marks
};
// Shared by both volume rows: the minus button, the middle of the bar and the percentage.
constexpr float kMinusX = 330, kTrackX = 450, kValueX = 620;
const CCPoint kBackAt(612, 398);  // the card's upper right corner
const CCPoint kCaptionAt(330, 402);
const CCPoint kNoteAt(330, 246);

// The English texts, used where the section has none.
constexpr const char* kEnglishRows[CSettingsPanel::kRows] = {
    "Music volume", "Sound volume",   "Music",         "Sound",         "Frame rate",
    "Full screen",  "Language",       "Shader effects", "Reduced motion", "Mood marks"};
// The first text is for sound without volume control, the second for a changed shader switch;
// refresh picks by this order.
constexpr const char* kEnglishNotes[2] = {"Volumes need OpenAL sound",
                                          "Shader effects change from the next level"};

bool IsVolume(int row) {
    return row == CSettingsPanel::kMusicVolume || row == CSettingsPanel::kSoundVolume;
}

// Returns a copy, so the text stays valid after the file is gone. The index counts from 0 and the
// key from 1: index 9 reads element 10. A missing file, a short array or a value that is no string
// gives the fallback.
std::string TextOf(ZCD_File* file, const char* key, unsigned index, const char* fallback) {
    ZCD_Key* k = file ? ZCD_FindKey(file, key, kSection) : nullptr;
    if (k && index < k->count && ZCD_IsString(k, index + 1)) return ZCD_GetString(k, index + 1);
    return fallback;
}

void LogChange(const char* name, const std::string& value) {
    LogPrint(kSettingChangedLog, name, value.c_str());
}

// A setting kept in the player's file: saved, and its change logged.
void SaveSetting(const char* name, const std::string& value) {
    LogChange(name, value);
    SaveUserSetting(name, value);
}

// Changes one bit and leaves the rest: settings 0xC1 with bit 0x40 switched off becomes 0x81.
void SetProfileBit(uint8_t bit, bool on) {
    ZSP_Profile* profile = ZSP_Get();
    profile->settings = uint8_t(on ? profile->settings | bit : profile->settings & ~bit);
    ZSP_Save();
}

// Rounds instead of cutting, so a fraction a hair below a whole percent still gives that percent;
// 0.676 gives 68.
int Percent(float fraction) {
    return int(std::lround(fraction * 100.0f));
}

bool IsFullscreen() {
    return g_windowHooks.isFullscreen && g_windowHooks.isFullscreen();
}

// An interval of zero or less would make the division meaningless, so it counts as 60. Callers
// compare the result with 45, halfway between the two rates on offer, so small rounding errors of
// the interval do no harm.
float CurrentFrameRate() {
    const double interval = CCDirector::sharedDirector()->getAnimationInterval();
    return interval > 0 ? float(1.0 / interval) : 60.0f;
}

}  // namespace

void SetSettingsWindowHooks(const SettingsWindowHooks& hooks) {
    g_windowHooks = hooks;
}

// Null when no scene is running or init fails. Otherwise the scene holds the panel, and the caller
// gets a pointer it does not own.
CSettingsPanel* CSettingsPanel::open(Changed changed) {
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) return nullptr;
    LogPrint("Creating CSettingsPanel [START]");
    auto* panel = new CSettingsPanel();
    if (!panel->init(std::move(changed))) {
        panel->release();
        return nullptr;
    }
    panel->autorelease();
    // Runs before the panel joins the scene, and the walk would skip the panel anyway, so its own
    // menu stays enabled.
    panel->silenceWhatLiesUnder(scene);
    scene->addChild(panel, kPanelZ);
    LogPrint("Creating CSettingsPanel [DONE]");
    return panel;
}

// Drops the references close has not given back, as when the scene goes away with the panel still
// open. close empties both lists, so nothing is released twice.
CSettingsPanel::~CSettingsPanel() {
    for (CCMenu* menu : m_silencedMenus) menu->release();
    for (CCLayer* layer : m_silencedKeypads) layer->release();
}

bool CSettingsPanel::init(Changed changed) {
    if (!CCLayer::init()) return false;
    m_changed = std::move(changed);
    // Kept for the note in refresh, which shows while the switch differs from this value.
    m_shadersAtOpen = shaderEffects;
    // Without its layout the panel goes on in the middle, with its English texts.
    ZCD_FilePtr file = LoadScreenLayout(kSection);
    // FloatPair leaves these alone when the key is missing or malformed, which puts the card in
    // the middle of the visible area: (400, 240) on an 800 x 480 area at the origin.
    float fx = 0.5f, fy = 0.5f;
    LayoutSection(file.get(), kSection).FloatPair("spr_back_spos", &fx, &fy);

    m_card = CreateListSprite("gui_t-backp");
    m_card->setPosition(VisibleArea::Current().TopLeft(fx, fy));
    addChild(m_card, 1);
    m_caption = CreateListSprite("gui_t-capte");
    m_caption->setPosition(kCaptionAt);
    m_card->addChild(m_caption, 1);

    // Must exist before buildRows and addButton, which put their buttons into it. A menu starts
    // out in the middle of the window, so it is moved to the card's origin and button positions
    // can be plain card coordinates.
    m_menu = CCMenu::create();
    m_menu->setPosition(CCPoint(0, 0));
    m_card->addChild(m_menu, 5);
    buildRows();
    // The tag -1 belongs to no row.
    m_back = addButton("gui_t-close", kBackAt, menu_selector(CSettingsPanel::close), -1);
    CCMenuFocus::setMainAction(m_back);

    m_note = FNT_CreateTextLabel("", kLabelFont);
    if (m_note) {
        m_note->setPosition(kNoteAt);
        m_note->setScale(0.75f);
        m_note->setColor(kPlum);
        m_card->addChild(m_note, 2);
    }
    // Comes after all parts are built: labels start out empty and switches in their off look, and
    // this call gives them their real state.
    refresh();

    // Touches beside the buttons stay on the panel (the menus come first).
    setTouchPriority(kCCMenuHandlerPriority + 1);
    // One-by-one mode brings each touch to ccTouchBegan, where the panel can claim it.
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

// Three separate sprites are needed because a node can have one parent and each look becomes a
// child of the item. refresh casts the normal and selected looks back to CCSprite, so they must
// stay sprites. The tag carries the row number to press and pressMinus.
CCMenuItemSprite* CSettingsPanel::addButton(const char* sprite, const CCPoint& at,
                                            SEL_MenuHandler handler, int tag) {
    CCSprite* normal = CreateListSprite(sprite);
    CCSprite* selected = CreateListSprite(sprite);
    selected->setColor(ccc3(0xE2, 0xD6, 0xEA));
    CCSprite* disabled = CreateListSprite(sprite);
    disabled->setColor(kDisabledTint);
    disabled->setOpacity(140);
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, selected, disabled, this, handler);
    item->setPosition(at);
    item->setTag(tag);
    m_menu->addChild(item);
    return item;
}

void CSettingsPanel::buildRows() {
    for (int row = 0; row < kRows; ++row) {
        const RowPlace& place = kRowPlaces[row];
        CCLabelBMFont* label = m_labels[row] = FNT_CreateTextLabel("", kLabelFont);
        // A label may come back null and is then left out; refresh tests for this again. List
        // sprites are never null and need no test.
        if (label) {
            label->setAnchorPoint(CCPoint(0, 0.5f));
            label->setPosition(CCPoint(place.labelX, place.y));
            label->setColor(kPlum);
            label->setScale(0.85f);
            m_card->addChild(label, 2);
        }
        const CCPoint at(place.controlX, place.y);
        if (IsVolume(row)) {
            m_minus[row] = addButton("gui_t-minus", CCPoint(kMinusX, place.y),
                                     menu_selector(CSettingsPanel::pressMinus), row);
            // In a volume row the plus button is the row's main item, so it goes through press,
            // while minus has its own array and handler.
            m_items[row] =
                addButton("gui_t-plus", at, menu_selector(CSettingsPanel::press), row);
            CCSprite* track = CreateListSprite("gui_t-track");
            track->setPosition(CCPoint(kTrackX, place.y));
            m_card->addChild(track, 2);
            CCSprite* fill = m_fills[row] = CreateListSprite("gui_t-fill");
            // Anchored at its left edge, so that scaling in x shortens the bar from the right. The
            // position is the track's centre less half the fill's width: a fill 120 wide would
            // start at 450 - 60 = 390.
            fill->setAnchorPoint(CCPoint(0, 0.5f));
            fill->setPosition(CCPoint(kTrackX - fill->getContentSize().width / 2, place.y));
            m_card->addChild(fill, 3);
            m_values[row] = FNT_CreateTextLabel("", kLabelFont);
            if (m_values[row]) {
                m_values[row]->setPosition(CCPoint(kValueX, place.y));
                m_values[row]->setColor(kPlum);
                m_values[row]->setScale(0.8f);
                m_card->addChild(m_values[row], 2);
            }
            continue;
        }
        m_items[row] = addButton("gui_t-swoff", at, menu_selector(CSettingsPanel::press), row);
        // These two rows also show their value as text: the frame rate at 280 + 44 = 324, the
        // language at 600 - 50 = 550, left of its switch.
        if (row == kFrameRate || row == kLanguage) {
            m_values[row] = FNT_CreateTextLabel("", kLabelFont);
            if (m_values[row]) {
                // The frame rate stands right of its switch, clear of long labels.
                const float x = row == kFrameRate ? place.controlX + 44 : place.controlX - 50;
                m_values[row]->setPosition(CCPoint(x, place.y));
                m_values[row]->setColor(kPlum);
                m_values[row]->setScale(0.85f);
                m_card->addChild(m_values[row], 2);
            }
        }
    }
}

// Shows every setting as it stands now, in the current language.
void CSettingsPanel::refresh() {
    const bool russian = LNG_GetLanguage() == LNG_RUSSIAN;
    SetListSpriteFrame(m_caption, russian ? "gui_t-captr" : "gui_t-capte");
    // Opened anew on each refresh and dropped at the end. If it fails, TextOf gets null and the
    // English texts appear, without a log line.
    ZCD_FilePtr file(ZCD_Load("interface", nullptr, 1));
    for (int row = 0; row < kRows; ++row)
        if (m_labels[row])
            m_labels[row]->setString(TextOf(file.get(), "txt_rows", row, kEnglishRows[row]).c_str());

    const bool volumes = SFX_UsesOpenAL();
    // Indexed by row below, which relies on the two volume rows being numbers 0 and 1.
    const float levels[2] = {SFX_MusicVolume(), SFX_SoundVolume()};
    for (int row : {kMusicVolume, kSoundVolume}) {
        const int percent = Percent(levels[row]);
        // Plus goes grey at 100 percent and minus at 0; both do when the sound output has no
        // volume control.
        m_items[row]->setEnabled(volumes && percent < 100);
        m_minus[row]->setEnabled(volumes && percent > 0);
        // At volume 0 a sliver of 2 percent of the bar stays visible.
        m_fills[row]->setScaleX(std::max(0.02f, levels[row]));
        m_fills[row]->setColor(volumes ? ccc3(255, 255, 255) : kDisabledTint);
        if (m_values[row]) m_values[row]->setString(std::to_string(percent).c_str());
        if (m_labels[row]) m_labels[row]->setColor(volumes ? kPlum : kDisabledTint);
    }
    // In row order. The entries for the two volumes and the language are fillers: the loop below
    // starts after the volumes and handles the language on its own.
    const bool switches[kRows] = {false,
                                  false,
                                  SFX_IsMusicEnabled(),
                                  SFX_IsSoundEnabled(),
                                  CurrentFrameRate() > 45.0f,
                                  IsFullscreen(),
                                  true,
                                  shaderEffects,
                                  reducedMotion,
                                  ReadMoodMarks(AppConfig())};
    for (int row = kMusic; row < kRows; ++row) {
        // The language is a choice between two values, not on or off, so its switch keeps the on
        // look and the text beside it tells which is active.
        if (row == kLanguage) {
            SetListSpriteFrame(static_cast<CCSprite*>(m_items[row]->getNormalImage()), "gui_t-swon");
            SetListSpriteFrame(static_cast<CCSprite*>(m_items[row]->getSelectedImage()),
                               "gui_t-swon");
            continue;
        }
        const char* look = switches[row] ? "gui_t-swon" : "gui_t-swoff";
        // Normal and selected change together, or the switch would flip its look while held down.
        // The disabled look can stay, since these rows are never disabled here.
        SetListSpriteFrame(static_cast<CCSprite*>(m_items[row]->getNormalImage()), look);
        SetListSpriteFrame(static_cast<CCSprite*>(m_items[row]->getSelectedImage()), look);
    }
    if (m_values[kFrameRate])
        m_values[kFrameRate]->setString(CurrentFrameRate() > 45.0f ? "60" : "30");
    if (m_values[kLanguage]) m_values[kLanguage]->setString(russian ? "RU" : "EN");
    if (m_note) {
        // The missing volume control takes precedence over the shader note.
        const unsigned note = volumes ? 1 : 0;
        m_note->setString(TextOf(file.get(), "txt_notes", note, kEnglishNotes[note]).c_str());
        // Flipping the shader switch back to its value at opening hides the note again.
        m_note->setVisible(!volumes || shaderEffects != m_shadersAtOpen);
    }
}

// Walks the whole tree below node. What is already disabled is not recorded, so close does not
// switch on something another owner had turned off. Each recorded node is retained, which keeps
// the pointer valid even if the scene drops the node meanwhile. A menu is a layer too and may end
// up in both lists, with one reference for each.
void CSettingsPanel::silenceWhatLiesUnder(CCNode* node) {
    if (!node || node == this) return;
    if (auto* menu = dynamic_cast<CCMenu*>(node); menu && menu->isEnabled()) {
        menu->setEnabled(false);
        menu->retain();
        m_silencedMenus.push_back(menu);
    }
    if (auto* layer = dynamic_cast<CCLayer*>(node); layer && layer->isKeypadEnabled()) {
        layer->setKeypadEnabled(false);
        layer->retain();
        m_silencedKeypads.push_back(layer);
    }
    if (CCArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            silenceWhatLiesUnder(static_cast<CCNode*>(children->objectAtIndex(i)));
}

// An object for menu items to use as their target when they open the panel. It is autoreleased, so
// whoever needs it beyond the current frame must retain it.
CSettingsPanelOpener* CSettingsPanelOpener::create() {
    auto* opener = new CSettingsPanelOpener();
    opener->autorelease();
    return opener;
}

void CSettingsPanelOpener::open(CCObject*) {
    SFX_PlaySound("sfx_muinext");
    // Without a callback: press tests for an empty one before calling it.
    CSettingsPanel::open(nullptr);
}

void CSettingsPanel::cleanup() {
    CCLayer::cleanup();
    // A button of the card may be what is pressing now: the card lives to the frame's end.
    if (m_card) {
        // Retain followed by autorelease adds a reference that lasts until the pool is drained, so
        // the removal below cannot destroy the card in the middle of a press.
        m_card->retain();
        m_card->autorelease();
    }
    removeAllChildrenWithCleanup(true);
    // The removed children may be gone after this, and a null card makes a second cleanup skip the
    // hold above.
    m_card = m_caption = nullptr;
    m_menu = nullptr;
}

bool CSettingsPanel::ccTouchBegan(CCTouch*, CCEvent*) {
    // Claiming the touch keeps it from whatever lies beneath; a hidden panel lets it pass.
    return isVisible();
}

void CSettingsPanel::keyBackClicked() {
    close();
}

void CSettingsPanel::close(CCObject*) {
    // Without a parent the panel is already closed, so a second call in the same frame does
    // nothing.
    if (!getParent()) return;
    SFX_PlaySound("sfx_muiback");
    LogPrint("Closing CSettingsPanel...");
    for (CCMenu* menu : m_silencedMenus) {
        // Enabled before released, because this may be the last reference to the menu.
        menu->setEnabled(true);
        menu->release();
    }
    m_silencedMenus.clear();
    for (CCLayer* layer : m_silencedKeypads) {
        layer->setKeypadEnabled(true);
        layer->release();
    }
    m_silencedKeypads.clear();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // The panel may be what called: it goes once this press has returned.
    retain();
    // Drops the scene's reference and runs cleanup. The reference taken just before keeps the
    // object alive through it, and autorelease then gives that one up later.
    removeFromParentAndCleanup(true);
    autorelease();
}

void CSettingsPanel::changeVolume(Row row, int steps) {
    const bool music = row == kMusicVolume;
    const int now = Percent(music ? SFX_MusicVolume() : SFX_SoundVolume());
    // Moves to the next multiple of ten in the direction of the press. From 37, plus gives (3 + 1)
    // * 10 = 40; minus gives (3 - 1) * 10 = 20, and the extra step for an uneven value makes it
    // 30. From 40, minus gives 30. The result is held to 0 to 100.
    const int wanted = std::max(0, std::min(100, (now / kVolumeStep + steps) * kVolumeStep +
                                                     (steps < 0 && now % kVolumeStep ? kVolumeStep : 0)));
    const float percent = float(wanted);
    if (music)
        SFX_SetMusicVolume(percent / 100.0f);
    else
        SFX_SetSoundVolume(percent / 100.0f);
    // Stored as a percentage, while the sound engine takes a fraction from 0 to 1.
    SaveSetting(music ? "MusicVolume" : "SoundVolume", ConfigFloatText(percent));
    if (!music) SFX_PlaySound("sfx_muiturn");  // the new loudness, heard
}

void CSettingsPanel::pressMinus(CCObject* sender) {
    auto* item = dynamic_cast<CCMenuItem*>(sender);
    // The tag is checked before the cast to Row, so changeVolume sees volume rows alone.
    if (!item || !IsVolume(item->getTag())) return;
    changeVolume(Row(item->getTag()), -1);
    refresh();
}

void CSettingsPanel::press(CCObject* sender) {
    auto* item = dynamic_cast<CCMenuItem*>(sender);
    if (!item) return;
    const int row = item->getTag();
    // The sound rows play their click after the change instead, so that it is heard with the new
    // state.
    if (row != kSound && row != kSoundVolume) SFX_PlaySound("sfx_muiturn");
    switch (row) {
        case kMusicVolume:
        case kSoundVolume:
            changeVolume(Row(row), +1);
            break;
        case kMusic: {
            const bool on = !SFX_IsMusicEnabled();
            SFX_SetMusicEnabled(on);
            SetProfileBit(kMusicBit, on);
            LogChange("music", on ? "on" : "off");
            break;
        }
        case kSound: {
            const bool on = !SFX_IsSoundEnabled();
            SFX_SetSoundEnabled(on);
            // Has to follow the enabling above; switching sound off stays silent.
            if (on) SFX_PlaySound("sfx_muiturn");
            SetProfileBit(kSoundBit, on);
            LogChange("sound", on ? "on" : "off");
            break;
        }
        case kFrameRate: {
            // A rate above 45 goes to 30, anything else to 60, so an unusual rate also lands on
            // one of the two.
            const float rate = CurrentFrameRate() > 45.0f ? 30.0f : 60.0f;
            CCDirector::sharedDirector()->setAnimationInterval(1.0 / double(rate));
            SaveSetting("MaxFrameRate", ConfigFloatText(rate));
            break;
        }
        case kFullscreen:
            if (g_windowHooks.toggleFullscreen) g_windowHooks.toggleFullscreen();
            // Asks the window again after the toggle, so the stored value is what the window
            // reports, not what was wanted. Without hooks this stores false.
            SaveSetting("Fullscreen", ConfigBoolText(IsFullscreen()));
            break;
        case kLanguage: {
            const uint8_t language = LNG_GetLanguage() == LNG_RUSSIAN ? LNG_ENGLISH : LNG_RUSSIAN;
            LNG_SetLanguage(language);
            ZSP_Profile* profile = ZSP_Get();
            // Replaces the lowest two bits and keeps the music and sound bits: 0xC1 with a
            // language value of 2 becomes 0xC2.
            profile->settings = uint8_t((profile->settings & ~3u) | (language & 3u));
            ZSP_Save();
            LogChange("language", language == LNG_RUSSIAN ? "ru" : "en");
            break;
        }
        case kShaderEffects:
            shaderEffects = !shaderEffects;
            SaveSetting("UseShaderEf", ConfigBoolText(shaderEffects));
            break;
        case kMoodMarks:
            // Unlike the two flags around it, this one has no variable here: the press and refresh
            // both read it from the configuration.
            SaveSetting("MoodMarks", ConfigBoolText(!ReadMoodMarks(AppConfig())));
            break;
        case kReducedMotion:
            reducedMotion = !reducedMotion;
            SaveSetting("ReducedMotion", ConfigBoolText(reducedMotion));
            break;
        default:
            // An unknown tag changes nothing, so refresh and the callback are skipped.
            return;
    }
    refresh();
    // Called last, so nothing here touches the panel after the callback, which might close it.
    // Other rows do not report their changes.
    if (m_changed && (row == kMusic || row == kSound || row == kLanguage)) m_changed();
}
