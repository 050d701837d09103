/*
 * Lets the player pick a level: a paged grid of slots with page arrows, a back button, a star
 * counter and one button per variant. The nodes are built once in init; from then on applyVariant
 * recounts the stars and refreshPage rewrites the same slots for the current m_page and m_variant.
 * Wins and stars are read from the profile's level words on each refresh, so new results only need
 * another applyVariant. The star total has to be counted before the page is refreshed, because
 * unlocking depends on it. Code outside the scene reaches it through g_openLevelSelect, and
 * cleanup nulls the node pointers that later refreshes test.
 */
#include "screens/level_select.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/language.h"
#include "data/profile.h"
#include "data/zcd_file.h"
#include "game/game_level.h"
#include "game/level_result.h"
#include "platform/log.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"
#include "scene/CCTransition.h"
#include "screens/label_fit.h"
#include "screens/notice.h"
#include "screens/screen_layout.h"
#include "sound/sound_engine.h"
#include "view/fonts.h"
#include "view/game_scene.h"

using namespace scenegraph;

const char* const kLevelSelectShowLog = "Showing CLevelSelectScene...";
const char* const kLevelSelectDelegateFailedLog =
    "WARNING: CLevelSelectInputDelegate create... Possible piece of shit!";

namespace {

// Does not own the scene. Set by ShowLevelSelect and cleared on close, cleanup and destruction,
// each time only if it still names that same scene, so an older screen going away cannot
// unregister a newer one.
CLevelSelectScene* g_openLevelSelect = nullptr;
// Null means levels start through CreateGameScene.
LevelStarter g_levelStarter = nullptr;

constexpr uint8_t kMission = 1;
// Out of 255, so a disabled arrow shows at about a third of full strength.
constexpr uint8_t kArrowDisabledOpacity = 86;
constexpr ccColor3B kArrowTint = {223, 223, 223};
// An arrow alternates between this and kArrowTint while its direction holds a level that is
// unlocked but not won.
constexpr ccColor3B kArrowHintTint = {248, 106, 34};
constexpr ccColor3B kSelectedTint = {255, 255, 190};
// The level to play next: its frame turns coral and its button breathes.
constexpr ccColor3B kNextLevelFrameTint = {242, 107, 91};
// Relative to the resting scale: a button at 0.5 swells to 0.535.
constexpr float kNextLevelPulse = 1.07f;
// Lets markNextLevel find and stop just this action on a button.
constexpr int kNextLevelPulseTag = 0x4E58;
// The caption under the top band, top-left fractions of the visible area, and its room.
constexpr float kCaptionAt[2] = {0.5f, 0.215f};
constexpr float kCaptionRoom = 0.8f;
constexpr const char* kCaptionFont = "gui_s-lvreq";  // outlined: it reads on every background
constexpr ccColor3B kCaptionColour = {255, 244, 220};
// Where a locked slot's number sits on its frame, top-left fractions of the frame's box.
constexpr float kLockedNumberAt[2] = {0.2f, 0.62f};  // left of the lock
constexpr float kLockedNumberScale = 0.8f;
constexpr ccColor3B kVariantOffTint = {150, 150, 150};

const char* const kBackgrounds[kVariantCount] = {"gui_s-back1", "gui_s-back2", "gui_s-back3"};
const char* const kVariantButtons[kVariantCount] = {"gui_s-var1", "gui_s-var2", "gui_s-var3"};

// A label and its shadow on a parent sprite (see LevelSelectLayout for the keys).
struct LabelStyle {
    // The pointers are borrowed from the layout or from constants and are read only while
    // AddLabelPair runs.
    const char* font;
    const float* pos;  // top-left fractions of the parent's box
    ccColor3B colour, shadowColour;
    const int16_t* shadowOffset;  // x to the right, y downwards
    bool alignRight;
};

// Makes both labels empty; SetPairText fills them later. The parent holds them as children, so the
// pointers handed back are valid only as long as it keeps them.
void AddLabelPair(CCNode* parent, const LabelStyle& style, CCLabelBMFont** label,
                  CCLabelBMFont** shadow) {
    const CCRect box = parent->boundingBox();
    // Layout fractions count from the top while the scene's y grows upwards, hence the flip: 0.62
    // on a box 100 high gives y = 38. The shadow's y offset is subtracted below for the same
    // reason.
    const CCPoint at(box.size.width * style.pos[0], box.size.height * (1 - style.pos[1]));
    *label = FNT_CreateTextLabel("", style.font);
    *shadow = FNT_CreateTextLabel("", style.font);
    (*label)->setPosition(at);
    (*label)->setColor(style.colour);
    (*shadow)->setPosition(CCPoint(at.x + style.shadowOffset[0], at.y - style.shadowOffset[1]));
    (*shadow)->setColor(style.shadowColour);
    if (style.alignRight) {
        (*label)->setAlignment(kCCTextAlignmentRight);
        (*shadow)->setAlignment(kCCTextAlignmentRight);
    }
    // The label must have the higher z-order, or its shadow would be drawn over it.
    parent->addChild(*label, 13);
    parent->addChild(*shadow, 12);
}

// Skips null labels, so either half of a pair may be absent.
void SetPairText(CCLabelBMFont* label, CCLabelBMFont* shadow, const std::string& text) {
    if (label) label->setString(text.c_str());
    if (shadow) shadow->setString(text.c_str());
}

// Unlike SetPairText, this needs both labels to exist; buildGrid calls it right after AddLabelPair
// has made them.
void SetPairScale(CCLabelBMFont* label, CCLabelBMFont* shadow, float scale) {
    label->setScale(scale);
    shadow->setScale(scale);
}

// The target must have room for two floats.
void ReadPair(const LayoutSection& s, const char* key, float* pair) {
    s.FloatPair(key, &pair[0], &pair[1]);
}

void ReadShorts(const LayoutSection& s, const char* key, int16_t* pair) {
    s.ShortPair(key, &pair[0], &pair[1]);
}

// False when the level could not be built (nothing covers the level select then).
bool StartLevel(uint16_t level, uint8_t mission, uint8_t variant) {
    // An installed starter returns nothing, so its start is always reported as a success.
    if (!g_levelStarter) return CreateGameScene(level, mission, variant);
    g_levelStarter(level, mission, variant);
    return true;
}

}  // namespace

// Passing null goes back to CreateGameScene.
void SetLevelStarterForTests(LevelStarter starter) {
    g_levelStarter = starter;
}

// ---------------------------------------------------------------- layout and texts

void LevelSelectLayout::Read(ZCD_File* file) {
    const LayoutSection s(file, "LevelSelect");
    ReadPair(s, "btn_btn0u_spos", backPos);
    ReadPair(s, "btn_btn0u_srec", backBox);
    ReadPair(s, "btn_btn1b_spos", prevPos);
    ReadPair(s, "btn_btn1b_srec", arrowBox);
    ReadPair(s, "btn_btn1n_spos", nextPos);
    ReadPair(s, "spr_stars_spos", starsPos);
    ReadPair(s, "spr_stars_srec", starsBox);
    s.Colour("fnt_stars_aclr", &starsColour);
    s.Colour("fnt_stars_sclr", &starsShadow);
    ReadPair(s, "fnt_stars_rpos", starsTextPos);
    ReadShorts(s, "fnt_stars_sofs", starsShadowOffset);
    ReadPair(s, "btn_lvico_rpos", cell);
    // With a cell height of 0.25 the top margin becomes 0.25, so three rows end exactly at the
    // bottom edge. This has to stay between the two reads: after the cell, which it uses, and
    // before the margin's own key, whose value it would overwrite.
    margin[1] = 1 - 3 * cell[1];  // the default follows the cell height just read
    ReadPair(s, "btn_lvico_offs", margin);
    ReadPair(s, "btn_lvico_srec", levelBox);
    ReadPair(s, "btn_lvstr_rpos", badgePos);
    s.Colour("fnt_lvnum_aclr", &numberColour);
    s.Colour("fnt_lvnum_sclr", &numberShadow);
    s.Colour("fnt_lvreq_aclr", &costColour);
    s.Colour("fnt_lvreq_sclr", &costShadow);
    ReadPair(s, "fnt_lvnum_rpos", numberPos);
    ReadPair(s, "fnt_lvreq_rpos", costPos);
    ReadShorts(s, "fnt_lvnum_sofs", numberShadowOffset);
    ReadShorts(s, "fnt_lvreq_sofs", costShadowOffset);
    ReadPair(s, "btn_varnt_spos", variantPos);
    ReadPair(s, "btn_varnt_step", variantStep);
    ReadPair(s, "btn_varnt_srec", variantBox);
    // Read and without effect: the arrows share one fit box, and this game has no banners.
    float unused[2];
    ReadPair(s, "btn_btn4u_spos", unused);
    ReadPair(s, "btn_btn4u_srec", unused);
    ReadPair(s, "btn_btn1n_srec", unused);
    s.BannerKey("adm_baner_spos");
}

// Sets the last digit apart with a space: 7 gives "7", 12 gives "1 2" and 123 gives "12 3".
std::string LevelNumberText(int level) {
    char text[16];
    if (level < 10)
        std::snprintf(text, sizeof text, "%d", level);
    else
        std::snprintf(text, sizeof text, "%d %d", level / 10, level % 10);
    return text;
}

// Pads to three characters, so 7 gives two spaces and "7". Larger numbers are not cut: 1000 takes
// four characters, and the buffer has room for any int.
std::string StarCountText(int stars) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", stars);
    return text;
}

// Indexed by star count, with the sprite for no stars first.
const char* StarBadgeSprite(int stars) {
    static const char* const kBadges[4] = {"gui_s-btn24", "gui_s-btn21", "gui_s-btn22",
                                           "gui_s-btn23"};
    // The mask keeps the index within the four entries; a count of 4 would wrap to the entry for
    // 0.
    return kBadges[stars & 3];
}

// ---------------------------------------------------------------- the back key

bool CLevelSelectScene::CLevelSelectInputDelegate::init() {
    if (!CCLayer::init()) return false;
    // Without this the layer would not receive keyBackClicked.
    setKeypadEnabled(true);
    return true;
}

// Goes through Open() instead of keeping a pointer to the scene. Once the screen is closing,
// Open() no longer returns it, so the key still clicks but closes nothing twice.
void CLevelSelectScene::CLevelSelectInputDelegate::keyBackClicked() {
    SFX_PlaySound("sfx_muinext");
    if (CLevelSelectScene* open = CLevelSelectScene::Open()) open->close();
}

// ---------------------------------------------------------------- the screen

CLevelSelectScene* CLevelSelectScene::Open() {
    return g_openLevelSelect;
}

CLevelSelectScene::~CLevelSelectScene() {
    LogPrint("Destroying CLevelSelectScene... [START]");
    // A newer level select may already be registered here; only this scene's own entry may be
    // cleared.
    if (g_openLevelSelect == this) g_openLevelSelect = nullptr;
    m_savedMusic.reset();
    m_desc = MissionDesc();
    LogPrint("Destroying CLevelSelectScene... [END]");
}

// Falls back to the word of a fresh level when the profile has none for this number, so callers
// need no null check.
uint16_t CLevelSelectScene::LevelWord(int level) {
    const uint16_t* word = ZSP_LevelWord(kMission, uint16_t(level));
    return word ? *word : kZspFreshLevel;
}

bool CLevelSelectScene::init() {
    // Has to come before applyVariant, which can start the page's music; close() puts the saved
    // track back. It stays null when nothing was playing.
    if (const char* music = SFX_CurrentMusic()) m_savedMusic = std::make_unique<std::string>(music);
    const ZSP_Profile* profile = ZSP_Get();
    // Only three variants exist; anything else in a damaged profile means the first.
    m_variant = profile->lastVariant < kVariantCount ? profile->lastVariant : 0;
    m_level = profile->lastLevel;
    // Levels count from 1 and 0 means none played yet. Subtracting 1 keeps a page's last level on
    // its page: level kLevelsPerPage gives page 1 and the level after it gives page 2.
    m_page = uint8_t(m_level == 0 ? 1 : (m_level - 1) / kLevelsPerPage + 1);
    // Clamped before the narrowing cast, since 300 levels would otherwise wrap to 44.
    m_levelCount = uint8_t(std::min<uint16_t>(CountMissionLevels(kMission), 255));
    m_desc = LoadMissionDesc(kMission, m_variant);
    m_content = CCLayer::create();

    if (!CCScene::init() || !m_content) return false;
    const VisibleArea area = VisibleArea::Current();
    // Created without an image; applyVariant gives it the background of the chosen variant.
    m_background = CCSprite::create();
    m_background->setPosition(area.Centre());
    addChild(m_background, 0);

    {
        // The block lets the layout file go as soon as its values are copied into m_layout.
        ZCD_FilePtr layout = LoadScreenLayout("LevelSelect");
        m_layout.Read(layout.get());
    }

    const bool russian = LNG_GetLanguage() == LNG_RUSSIAN;
    m_backButton = makeButton(russian ? "gui_s-btn0r" : "gui_s-btn0e", m_layout.backPos,
                              m_layout.backBox, menu_selector(CLevelSelectScene::back));
    m_prevArrow = makeButton("gui_s-btn1e", m_layout.prevPos, m_layout.arrowBox,
                             menu_selector(CLevelSelectScene::previousPage));
    // Both arrows use the same sprite. The normal and the pressed image are both mirrored, or the
    // arrow would turn round when pressed.
    for (CCNode* image : {m_prevArrow->getNormalImage(), m_prevArrow->getSelectedImage()})
        static_cast<CCSprite*>(image)->setFlipX(true);
    m_nextArrow = makeButton("gui_s-btn1e", m_layout.nextPos, m_layout.arrowBox,
                             menu_selector(CLevelSelectScene::nextPage));
    CCMenuFocus::setPageItems(m_prevArrow, m_nextArrow);

    CCSprite* counter = CreateListSprite("gui_s-stnum");
    area.Fit(counter, m_layout.starsBox[0], m_layout.starsBox[1]);
    counter->setPosition(area.BottomLeft(m_layout.starsPos[0], m_layout.starsPos[1]));
    m_content->addChild(counter, 8);
    AddLabelPair(counter,
                 {"gui_s-stnum", m_layout.starsTextPos, m_layout.starsColour, m_layout.starsShadow,
                  m_layout.starsShadowOffset, true},
                 &m_starLabel, &m_starShadow);

    // Both builders need m_layout read and m_content created. They only make the nodes; level
    // texts, visibility and variant tints wait for applyVariant below.
    buildGrid();
    buildVariantSwitch();
    // What each variant means, read once from the mission file.
    if (ZCD_FilePtr missions{ZCD_Load("mission1", nullptr, 1)}) {
        for (int v = 0; v < kVariantCount; ++v) {
            const MissionDesc desc = ReadMissionDesc(missions.get(), uint8_t(v));
            // A variant without this text leaves its entry untouched.
            if (desc.hasBottomText) m_variantTexts[v] = desc.bottomText;
        }
    }
    m_caption = FNT_CreateTextLabel("", kCaptionFont);
    if (m_caption) {
        m_caption->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_caption->setAlignment(kCCTextAlignmentCenter);
        m_caption->setPosition(area.TopLeft(kCaptionAt[0], kCaptionAt[1]));
        m_caption->setColor(kCaptionColour);
        m_content->addChild(m_caption, 9);
    }
    // Comes after the grid, the switch, the star labels and the caption, because the refresh it
    // triggers writes to all of them.
    applyVariant();

    m_content->setPosition(CCPoint(0, 0));
    addChild(m_content, 1);
    m_overlay = CreateDebugOverlayLayer(this);
    // Makes update() run every frame, which keeps the debug overlay and the caption current.
    scheduleUpdate();

    // A missing delegate is only logged: the back key is lost, but the back button on the screen
    // still closes it.
    if (CLevelSelectInputDelegate* delegate = CLevelSelectInputDelegate::create())
        addChild(delegate);
    else
        LogPrint("%s", kLevelSelectDelegateFailedLog);
    ShowProfileNotices(this);  // a progress file refused when this screen loaded it
    return true;
}

// Wraps one item in a menu of its own, placed at pos (top-left fractions of the visible area) and
// fitted to box. The menu goes into m_content, which keeps both alive, so the returned pointer is
// borrowed and is nulled in cleanup.
CCMenuItemSprite* CLevelSelectScene::makeButton(const char* sprite, const float* pos,
                                                const float* box, SEL_MenuHandler handler) {
    const VisibleArea area = VisibleArea::Current();
    CCSprite* normal = CreateListSprite(sprite);
    CCSprite* selected = CreateListSprite(sprite);
    selected->setColor(kSelectedTint);
    selected->setScale(1.2f);
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, selected, this, handler);
    // The pressed look grows around the button's centre (the item puts its images at its
    // lower-left corner).
    const CCSize size = normal->getContentSize();
    selected->setAnchorPoint(CCPoint(0.5f, 0.5f));
    selected->setPosition(CCPoint(size.width / 2, size.height / 2));
    area.Fit(item, box[0], box[1]);
    item->setEnabled(true);
    CCMenu* menu = CCMenu::create(item, nullptr);
    menu->setPosition(area.TopLeft(pos[0], pos[1]));
    m_content->addChild(menu, 10);
    return item;
}

// Each slot has two parts on the same centre: the button, in its own menu at z 10, and the frame
// at z 1 with the star cost on it. refreshPage hides the button of a locked level, which uncovers
// the frame, and hides both parts where no level exists.
void CLevelSelectScene::buildGrid() {
    const VisibleArea area = VisibleArea::Current();
    const float cw = m_layout.cell[0], ch = m_layout.cell[1];
    const float mx = m_layout.margin[0], my = m_layout.margin[1];
    for (int s = 0; s < kLevelsPerPage; ++s) {
        // Row and column count from 1, five to a row: slot 7 is row 2, column 3.
        const int r = s / 5 + 1, k = s % 5 + 1;
        // Half a cell is taken off to reach the middle. For slot 7 with a left margin of 0.1 and
        // cells 0.16 wide, x is 0.1 + 2.5 * 0.16 = 0.5 of the width. The row is subtracted from 1
        // because y grows upwards.
        const CCPoint centre(area.x + (mx + (k - 0.5f) * cw) * area.width,
                             area.y + (1 - my - (r - 0.5f) * ch) * area.height);
        Slot& slot = m_slots[s];

        slot.item = CCMenuItemSprite::create(CreateListSprite("gui_s-btn20"), nullptr, this,
                                             menu_selector(CLevelSelectScene::level));
        area.Fit(slot.item, m_layout.levelBox[0], m_layout.levelBox[1]);
        slot.item->setEnabled(true);
        // The tag is the place on the page, not the level number, as the button is reused on every
        // page; level() adds the page's offset.
        slot.item->setTag(s + 1);
        // The first unlocked level shown takes the focus first (locked ones are hidden).
        CCMenuFocus::setMainAction(slot.item);
        CCMenu* menu = CCMenu::create(slot.item, nullptr);
        menu->setPosition(centre);
        m_content->addChild(menu, 10);
        // The scale that the fit chose; the frame gets the same one, so both parts match in size.
        const float itemScale = slot.item->getScale();

        AddLabelPair(slot.item,
                     {"gui_s-lvnum", m_layout.numberPos, m_layout.numberColour,
                      m_layout.numberShadow, m_layout.numberShadowOffset, false},
                     &slot.number, &slot.numberShadow);
        SetPairScale(slot.number, slot.numberShadow, itemScale);

        const CCRect itemBox = slot.item->boundingBox();
        slot.badge = CreateListSprite("gui_s-btn21");
        slot.badge->setAnchorPoint(CCPoint(0, 0));
        slot.badge->setPosition(CCPoint(itemBox.size.width * m_layout.badgePos[0],
                                        itemBox.size.height * m_layout.badgePos[1]));
        slot.item->addChild(slot.badge, 11);

        slot.frame = CreateListSprite("gui_s-btn2f");
        // The frame itself is not animated, so its scale doubles as the record of the button's
        // resting scale, which markNextLevel reads back.
        slot.frame->setScale(itemScale);
        slot.frame->setPosition(centre);
        m_content->addChild(slot.frame, 1);

        const CCRect frameBox = slot.frame->boundingBox();
        slot.costBadge = CreateListSprite("gui_s-btn2d");
        slot.costBadge->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // A child's position is in its parent's unscaled units, while the box is already scaled,
        // hence the division. A frame 120 wide at scale 0.5 has a box 60 wide, and 60 / 2 / 0.5 =
        // 60 is its middle.
        slot.costBadge->setPosition(CCPoint(frameBox.size.width / 2 / slot.frame->getScaleX(),
                                            frameBox.size.height / 2 / slot.frame->getScaleY()));
        slot.frame->addChild(slot.costBadge, 2);
        AddLabelPair(slot.costBadge,
                     {"gui_s-lvreq", m_layout.costPos, m_layout.costColour, m_layout.costShadow,
                      m_layout.costShadowOffset, true},
                     &slot.cost, &slot.costShadow);
        SetPairScale(slot.cost, slot.costShadow, slot.frame->getScale());
        // A locked level still says which one it is, beside its lock.
        AddLabelPair(slot.frame,
                     {"gui_s-lvnum", kLockedNumberAt, m_layout.numberColour, m_layout.numberShadow,
                      m_layout.numberShadowOffset, false},
                     &slot.lockedNumber, &slot.lockedNumberShadow);
        SetPairScale(slot.lockedNumber, slot.lockedNumberShadow, kLockedNumberScale);
    }
}

void CLevelSelectScene::buildVariantSwitch() {
    const VisibleArea area = VisibleArea::Current();
    for (int v = 0; v < kVariantCount; ++v) {
        CCSprite* normal = CreateListSprite(kVariantButtons[v]);
        CCSprite* selected = CreateListSprite(kVariantButtons[v]);
        selected->setColor(kSelectedTint);
        CCMenuItemSprite* item = CCMenuItemSprite::create(
            normal, selected, this, menu_selector(CLevelSelectScene::variant));
        area.Fit(item, m_layout.variantBox[0], m_layout.variantBox[1]);
        // Counts from 0 and is the variant itself; variant() reads it back.
        item->setTag(v);
        CCMenu* menu = CCMenu::create(item, nullptr);
        // Each button lies one step further from the first, so the third is two steps away.
        menu->setPosition(area.TopLeft(m_layout.variantPos[0] + v * m_layout.variantStep[0],
                                       m_layout.variantPos[1] + v * m_layout.variantStep[1]));
        m_content->addChild(menu, 10);
        m_variantItems[v] = item;
    }
}

// ---------------------------------------------------------------- variant and page

void CLevelSelectScene::applyVariant(bool startMusic) {
    if (!m_background) return;  // cleaned up
    SetListSpriteFrame(m_background, kBackgrounds[std::min<int>(m_variant, kVariantCount - 1)]);
    int total = 0;
    // Sums the stars of the chosen variant over all levels, not just this page. isUnlocked
    // compares costs with this total, so it must be up to date before refreshPage runs.
    for (int n = 1; n <= m_levelCount; ++n) total += ZSP_Stars(LevelWord(n), m_variant);
    m_starTotal = uint16_t(std::min(total, 0xFFFF));
    // The chosen variant's button stands out; the others are dimmed.
    for (int v = 0; v < kVariantCount; ++v) {
        if (!m_variantItems[v]) continue;
        m_variantItems[v]->setColor(v == m_variant ? ccc3(255, 255, 255) : kVariantOffTint);
        m_variantItems[v]->setOpacity(v == m_variant ? 255 : 200);
    }
    refreshPage(startMusic);
}

// The flag marks a level as not won, hence the negation. Level 1 has no level before it and passes
// false, leaving the decision to its cost and LevelUnlocked.
bool CLevelSelectScene::isUnlocked(int level) const {
    const bool previousWon = level > 1 && !(LevelWord(level - 1) & ZSP_NotWonFlag(m_variant));
    return LevelUnlocked(m_desc.starCosts, level, m_starTotal, previousWon);
}

bool CLevelSelectScene::isUnlockedAndUnwon(int level) const {
    return isUnlocked(level) && (LevelWord(level) & ZSP_NotWonFlag(m_variant)) != 0;
}

// The lowest unlocked level not yet won in this variant, on whichever page it is. Returns 0 when
// there is none, which no level number can match.
int CLevelSelectScene::NextLevel() const {
    for (int n = 1; n <= m_levelCount; ++n)
        if (isUnlockedAndUnwon(n)) return n;
    return 0;
}

// Runs for each slot on every refresh, so it must also undo the mark left by the previous page or
// variant.
void CLevelSelectScene::markNextLevel(int s, bool next) {
    Slot& slot = m_slots[s];
    slot.frame->setColor(next ? kNextLevelFrameTint : ccc3(255, 255, 255));
    // The old pulse may be caught in mid-swell, so the scale is reset after stopping it. Leaving
    // it running would stack a second pulse on top at the next refresh.
    if (CCAction* pulse = slot.item->getActionByTag(kNextLevelPulseTag)) {
        slot.item->stopAction(pulse);
        slot.item->setScale(slot.frame->getScale());
    }
    if (!next) return;
    const float scale = slot.frame->getScale();
    // One breath lasts 1.4 seconds and ends on the resting scale, so the repeats join without a
    // jump.
    CCAction* pulse = CCRepeatForever::create(CCSequence::create(
        CCScaleTo::create(0.7f, scale * kNextLevelPulse), CCScaleTo::create(0.7f, scale), nullptr));
    pulse->setTag(kNextLevelPulseTag);
    slot.item->runAction(pulse);
}

// update() calls this every frame; returning early for the caption already shown means the text is
// set and fitted only when it changes.
void CLevelSelectScene::showCaption(int variant) {
    if (!m_caption || variant < 0 || variant >= kVariantCount || variant == m_captionShown) return;
    m_captionShown = variant;
    // The previous text may have been shrunk to fit, so the new one has to be measured from full
    // size.
    m_caption->setScale(1.f);
    m_caption->setString(m_variantTexts[variant].c_str());
    FitLabel(
        m_caption,
        CCSize(kCaptionRoom * VisibleArea::Current().width, m_caption->getContentSize().height),
        LabelLines::One);
}

// Expects an arrow with no action running and its enabled state already set. An empty range, such
// as 1 to 0 on the first page, gives no hint.
void CLevelSelectScene::hintArrow(CCMenuItemSprite* arrow, int firstLevel, int lastLevel) {
    if (!arrow->isEnabled()) return;
    for (int n = firstLevel; n <= lastLevel; ++n) {
        if (!isUnlockedAndUnwon(n)) continue;
        // A full cycle takes 3 seconds: half a second for each change of colour, 1.5 seconds plain
        // and 0.5 seconds in the hint colour. One unwon level is enough, so the loop ends here and
        // cannot start a second cycle.
        arrow->runAction(CCRepeatForever::create(CCSequence::create(
            CCTintTo::create(0.5f, kArrowTint.r, kArrowTint.g, kArrowTint.b),
            CCDelayTime::create(1.5f),
            CCTintTo::create(0.5f, kArrowHintTint.r, kArrowHintTint.g, kArrowHintTint.b),
            CCDelayTime::create(0.5f), nullptr)));
        return;
    }
}

// Rewrites all slots, both arrows and the star counter from the current state. It can be repeated
// at any time, because it sets or clears what an earlier page left behind.
void CLevelSelectScene::refreshPage(bool startMusic) {
    if (!m_prevArrow) return;  // cleaned up
    const int p = m_page;
    const int next = NextLevel();
    // Page 2 covers kLevelsPerPage + 1 to 2 * kLevelsPerPage. A next level of 0 fails the first
    // test on every page.
    const bool nextOnPage = next > (p - 1) * kLevelsPerPage && next <= p * kLevelsPerPage;
    for (int s = 0; s < kLevelsPerPage; ++s) {
        Slot& slot = m_slots[s];
        const int n = (p - 1) * kLevelsPerPage + s + 1;
        // The focus starts on the next level when this page has it, else on the first level.
        slot.item->setFocusRole(!nextOnPage || n == next ? CCMenuItemRole::MainAction
                                                         : CCMenuItemRole::None);
        markNextLevel(s, n == next);
        // Only the locked branch fills this again, so a slot that showed a locked level before
        // does not keep its number.
        SetPairText(slot.lockedNumber, slot.lockedNumberShadow, std::string());
        if (n > m_levelCount) {
            slot.item->setVisible(false);
            slot.frame->setVisible(false);
            continue;
        }
        slot.frame->setVisible(true);
        if (!isUnlocked(n)) {
            slot.item->setVisible(false);
            slot.costBadge->setVisible(true);
            SetPairText(slot.lockedNumber, slot.lockedNumberShadow, std::to_string(n));
            // A level beyond the cost list costs nothing that could be shown.
            const size_t index = size_t(n - 1);
            // Costs are listed from index 0, so level 1 uses the first entry.
            SetPairText(slot.cost, slot.costShadow,
                        index < m_desc.starCosts.size() ? StarCountText(m_desc.starCosts[index])
                                                        : std::string());
            continue;
        }
        slot.item->setVisible(true);
        const uint16_t word = LevelWord(n);
        SetListSpriteFrame(slot.badge, StarBadgeSprite(ZSP_Stars(word, m_variant)));
        // Shown only for a level won in this variant; the same level can lack its badge in another
        // one.
        slot.badge->setVisible((word & ZSP_NotWonFlag(m_variant)) == 0);
        SetPairText(slot.number, slot.numberShadow, LevelNumberText(n));
    }

    m_prevArrow->setEnabled(p != 1);
    // A last page that is exactly full also disables the arrow, since the comparison is strict.
    m_nextArrow->setEnabled(p * kLevelsPerPage < m_levelCount);
    for (CCMenuItemSprite* arrow : {m_prevArrow, m_nextArrow}) {
        arrow->setOpacity(arrow->isEnabled() ? 255 : kArrowDisabledOpacity);
        // The running tint must stop before the colour is set, or it would paint over it, and
        // before hintArrow adds a new one.
        arrow->stopAllActions();
        arrow->setColor(kArrowTint);
    }
    // Covers all the earlier pages, not just the one before.
    hintArrow(m_prevArrow, 1, (p - 1) * kLevelsPerPage);
    // The way on is hinted only once this page has nothing left to win.
    bool pageLeftToWin = false;
    for (int n = (p - 1) * kLevelsPerPage + 1; n <= std::min<int>(p * kLevelsPerPage, m_levelCount);
         ++n)
        pageLeftToWin = pageLeftToWin || isUnlockedAndUnwon(n);
    if (!pageLeftToWin) hintArrow(m_nextArrow, p * kLevelsPerPage + 1, m_levelCount);
    showCaption(m_variant);

    SetPairText(m_starLabel, m_starShadow, StarCountText(m_starTotal));
    if (startMusic) startPageMusic();
}

// Pages count from 1 and the list from 0. A page beyond the list falls back to the mission's
// single track: with two entries, page 3 does. With neither, whatever is playing goes on.
void CLevelSelectScene::startPageMusic() {
    const size_t p = m_page;
    if (m_desc.musicList.size() >= p)
        SFX_PlayMusic(m_desc.musicList[p - 1].c_str());
    else if (m_desc.hasMusic)
        SFX_PlayMusic(m_desc.music.c_str());
}

// The description has to be reloaded before applyVariant, because its star costs decide what is
// unlocked. The page number stays as it was.
void CLevelSelectScene::loadVariant(uint8_t variant) {
    m_variant = variant;
    m_desc = LoadMissionDesc(kMission, m_variant);
    ZSP_Profile* profile = ZSP_Get();
    profile->lastVariant = m_variant;
    ZSP_Save();
    ShowProfileNotices(this);
    applyVariant();
}

// ---------------------------------------------------------------- handlers

void CLevelSelectScene::back(CCObject*) {
    SFX_PlaySound("sfx_muinext");
    close();
}

void CLevelSelectScene::previousPage(CCObject*) {
    // Also keeps m_page, an unsigned byte, from going below 1.
    if (m_page <= 1) return;
    SFX_PlaySound("sfx_muinext");
    --m_page;
    refreshPage();
}

void CLevelSelectScene::nextPage(CCObject*) {
    if (m_page * kLevelsPerPage >= m_levelCount) return;
    SFX_PlaySound("sfx_muinext");
    ++m_page;
    refreshPage();
}

void CLevelSelectScene::level(CCObject* sender) {
    const CCNode* item = static_cast<CCNode*>(sender);
    // Tag 3 on page 2 is level kLevelsPerPage + 3.
    const int level = item->getTag() + (m_page - 1) * kLevelsPerPage;
    if (level < 1 || level > m_levelCount || !isUnlocked(level)) return;
    // The level is built before anything is stored, so one that fails leaves the profile's last
    // level as it was.
    if (!StartLevel(uint16_t(level), kMission, m_variant)) {
        ShowNotice(this, LevelNotBuiltNoticeText(unsigned(level)));
        return;
    }
    // Fits in a byte, because m_levelCount is capped at 255.
    m_level = uint8_t(level);
    ZSP_Profile* profile = ZSP_Get();
    profile->lastMission = kMission;
    profile->lastVariant = m_variant;
    profile->lastLevel = m_level;
    ZSP_Save();
}

void CLevelSelectScene::variant(CCObject* sender) {
    const int v = static_cast<CCNode*>(sender)->getTag();
    // Tapping the variant already chosen makes no sound and saves nothing.
    if (v < 0 || v >= kVariantCount || v == m_variant) return;
    SFX_PlaySound("sfx_muinext");
    loadVariant(uint8_t(v));
}

void CLevelSelectScene::update(float) {
    UpdateDebugOverlay(m_overlay.get());
    // A variant button holding the focus tells what it means; otherwise the chosen one does.
    int captioned = m_variant;
    // The focus can be absent or hidden, and then the chosen variant's caption stays.
    CCMenuFocus* focus = CCDirector::sharedDirector()->getMenuFocus();
    if (focus && focus->isShown())
        if (CCMenuItem* item = focus->focusedItem())
            for (int v = 0; v < kVariantCount; ++v)
                if (item == m_variantItems[v]) captioned = v;
    showCaption(captioned);
}

// The node pointers do not own anything and would dangle once the children are removed. Nulling
// them makes applyVariant, refreshPage and showCaption return early if they are still called.
void CLevelSelectScene::cleanup() {
    if (g_openLevelSelect == this) g_openLevelSelect = nullptr;
    CCScene::cleanup();
    removeAllChildrenWithCleanup(true);
    m_content = nullptr;
    m_background = nullptr;
    m_backButton = m_prevArrow = m_nextArrow = nullptr;
    for (auto& item : m_variantItems) item = nullptr;
    for (Slot& slot : m_slots) slot = Slot();
    m_starLabel = m_starShadow = nullptr;
    m_overlay.reset();
}

// Unregisters the scene, then tries to pop it; the music changes only once the pop has worked.
void CLevelSelectScene::close() {
    if (m_closing) return;
    LogPrint("Closing CLevelSelectScene... [START]");
    if (g_openLevelSelect == this) g_openLevelSelect = nullptr;
    if (!PopSceneWith<CCTransitionCrossFade>(this, 0.5f)) {
        // Not on top (its own cross-fade still runs): it stays open; a later back closes it.
        g_openLevelSelect = this;
        LogPrint("Closing CLevelSelectScene... [END]");
        return;
    }
    // Set only after a successful pop, so a failed attempt can be repeated while a second press
    // during the fade does nothing.
    m_closing = true;
    if (m_savedMusic)
        SFX_PlayMusic(m_savedMusic->c_str());
    else
        SFX_PauseMusic();
    LogPrint("Closing CLevelSelectScene... [END]");
}

// ---------------------------------------------------------------- showing and refreshing

bool ShowLevelSelect() {
    CLevelSelectScene* scene = CLevelSelectScene::create();
    if (!scene) {
        LogPrint("zorvane: Error: the level select cannot be shown.");
        return false;
    }
    // Registered before the push, so the back key and new results can reach the screen from the
    // start.
    g_openLevelSelect = scene;
    LogPrint("%s", kLevelSelectShowLog);
    CCDirector::sharedDirector()->pushScene(CCTransitionCrossFade::create(0.5f, scene));
    return true;
}

void LevelSelectResultRecorded() {
    // Passing false updates stars and unlocks without starting the page's music. With no screen
    // open there is nothing to do, as the next one reads the level words when it is built.
    if (CLevelSelectScene* open = CLevelSelectScene::Open()) open->applyVariant(false);
}
