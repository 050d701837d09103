/*
 * Builds the strip along the top of the board and turns each step's changes into its animations. A
 * collected star claims its slot at once, flies there as a temporary sprite and fills the slot on
 * landing, so claimed and filled are separate states. The goal text is rewritten only when its
 * numbers differ. The free functions at the end tie the band to the game scene: AddStatusBand has
 * to run first, since RefreshStatusBand does nothing until the scene's state holds a band.
 */
#include "view/status_band.h"

#include <algorithm>
#include <cstdio>

#include "game/board_changes.h"
#include "game/game_level.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "view/fonts.h"
#include "view/board_layout.h"
#include "view/game_scene_internal.h"
#include "view/list_sprite.h"

using namespace scenegraph;

namespace {

// The band's layout in design points, measured from the visible area's top-left corner (y
// down), so it hugs the top edge at any aspect.
constexpr float kPauseX = 24;
constexpr float kNameX = 50;
constexpr float kHintX = 444;  // the hint button, left of the goal
constexpr float kNameRoom = 380;  // the name shrinks to stay left of the goal
constexpr float kHappyX = 480;
constexpr float kGoalX = 500;
constexpr float kGoalRoom = 110;
constexpr float kFirstSlotX = 690;
// The slot centres fall at 690, 726 and 762, which leaves the last one 38 points from the right
// edge.
constexpr float kSlotStep = 36;
constexpr float kPopScale = 1.35f;
const ccColor3B kEmptySlotTint = ccc3(120, 104, 140);
constexpr unsigned char kEmptySlotOpacity = 150;
const ccColor3B kNameColour = ccc3(61, 44, 78);     // plum
const ccColor3B kGoalColour = ccc3(255, 244, 220);  // cream over the font's plum outline
constexpr const char* kNameFont = "gui_i-varnt";
constexpr const char* kGoalFont = "gui_s-lvreq";

// A point of the band: x from the visible area's left edge, y down from the top edge.
CCPoint BandPoint(float x, float yDown) {
    CCDirector* director = CCDirector::sharedDirector();
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize size = director->getVisibleSize();
    return CCPoint(origin.x + x, origin.y + size.height - yDown);
}

// The right-hand group keeps its distance from the right edge on wide screens.
float FromRight(float x) {
    // The x constants are written for a width of 800: with 900 points visible 480 becomes 580,
    // still 320 short of the right edge.
    return CCDirector::sharedDirector()->getVisibleSize().width - (800 - x);
}

// Never enlarges: a 440 point text in a room of 110 gets scale 0.25, and one that fits goes back
// to 1. The content size leaves out the node's own scale, so repeated calls do not compound.
void ShrinkToWidth(CCLabelBMFont* label, float room) {
    const float width = label->getContentSize().width;
    label->setScale(width > room && width > 0 ? room / width : 1);
}

CCSprite* BatchSprite(CCSpriteBatchNode* batch, const char* name, const CCPoint& at, int z) {
    CCSprite* sprite = CreateListSprite(name);
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    sprite->setPosition(at);
    // A picture on another texture cannot join the batch; it is left out rather than drawn
    // with the wrong texture.
    if (batch && sprite->getTexture() == batch->getTexture()) batch->addChild(sprite, z);
    return sprite;
}

// What the pause button calls. The item retains its target, so the target is this small
// object and not the band (the band holding its button holding the band would never go).
class CBandAction : public CCObject {
public:
    static CBandAction* create(GameAction action) {
        CBandAction* target = new CBandAction();
        target->m_action = action;
        target->autorelease();
        return target;
    }
    void Press(CCObject*) {
        if (m_action) m_action();
    }

private:
    GameAction m_action = nullptr;
};

}  // namespace

CStatusBand* CStatusBand::create(const std::string& name, GameAction pause, GameAction hint) {
    CStatusBand* band = new CStatusBand();
    if (!band->init(name, pause, hint)) {
        band->release();
        return nullptr;
    }
    band->autorelease();
    return band;
}

bool CStatusBand::init(const std::string& name, GameAction pause, GameAction hint) {
    if (!CCLayer::init()) return false;
    const float mid = kStatusBandHeight / 2;
    CCTexture2D* texture = ListSpriteTexture("gui_b-strip");
    if (texture) {
        // Room for the strip, the face and three slots, plus three stars in flight. Without the
        // texture there is no batch and the slots stay null, but the texts and buttons are still
        // made.
        m_pictures = CCSpriteBatchNode::createWithTexture(texture, 8);
        addChild(m_pictures, 0);
        const float width = CCDirector::sharedDirector()->getVisibleSize().width;
        CCSprite* strip = BatchSprite(m_pictures, "gui_b-strip", BandPoint(width / 2, mid), 0);
        const CCSize art = strip->getContentSize();
        if (art.width > 0 && art.height > 0) {
            strip->setScaleX((width + 8) / art.width);  // its rounded ends just off screen
            // The strip is centred on the band's middle, so the extra 4 points spill 2 past its
            // upper and lower edges.
            strip->setScaleY((kStatusBandHeight + 4) / art.height);
        }
        m_happy = BatchSprite(m_pictures, "gui_b-happy", BandPoint(FromRight(kHappyX), mid), 1);
        for (unsigned i = 0; i < kStatusBandSlots; ++i) {
            m_slots[i] = BatchSprite(m_pictures, "gui_b-star",
                                     BandPoint(FromRight(kFirstSlotX + i * kSlotStep), mid), 1);
            m_slots[i]->setColor(kEmptySlotTint);
            m_slots[i]->setOpacity(kEmptySlotOpacity);
        }
    }

    m_name = FNT_CreateTextLabel(name.c_str(), kNameFont);
    if (m_name) {
        m_name->setAnchorPoint(CCPoint(0, 0.5f));
        m_name->setPosition(BandPoint(kNameX, mid));
        m_name->setColor(kNameColour);
        // At a width of 800 the hint button leaves 444 - 24 - 50 = 370 points for the name;
        // without it the face would leave 406, so the cap of 380 applies.
        ShrinkToWidth(m_name, std::min(kNameRoom, FromRight(hint ? kHintX : kHappyX) - 24 - kNameX));
        addChild(m_name, 2);
    }
    m_goal = FNT_CreateTextLabel("", kGoalFont);
    if (m_goal) {
        m_goal->setAnchorPoint(CCPoint(0, 0.5f));
        m_goal->setPosition(BandPoint(FromRight(kGoalX), mid + 1));
        m_goal->setColor(kGoalColour);
        addChild(m_goal, 2);
    }

    CCSprite* normal = CreateListSprite("gui_b-pause");
    CCSprite* pressed = CreateListSprite("gui_b-pause");
    pressed->setColor(ccc3(226, 214, 234));
    m_pause = CCMenuItemSprite::create(normal, pressed, nullptr, CBandAction::create(pause),
                                       menu_selector(CBandAction::Press));
    CCMenu* menu = CCMenu::create();
    menu->addChild(m_pause);
    menu->setPosition(BandPoint(kPauseX, mid));
    m_pause->setPosition(CCPoint(0, 0));
    if (hint) {
        CCSprite* up = CreateListSprite("gui_b-hint");
        CCSprite* down = CreateListSprite("gui_b-hint");
        down->setColor(ccc3(214, 234, 230));
        m_hint = CCMenuItemSprite::create(up, down, nullptr, CBandAction::create(hint),
                                          menu_selector(CBandAction::Press));
        menu->addChild(m_hint);
        // Item positions are relative to the menu, which sits at the pause button, hence the
        // subtraction: 420 at a width of 800.
        m_hint->setPosition(CCPoint(FromRight(kHintX) - kPauseX, 0));
    }
    addChild(menu, 3);
    return true;
}

void CStatusBand::StrikeThirdStar() {
    // Set first and kept, so that a star still flying to this slot does not light it up when it
    // lands.
    m_thirdStruck = true;
    CCSprite* third = m_slots[kStatusBandSlots - 1];
    if (!third) return;
    // A pop still running would otherwise bring the scale back to 1 over the struck look.
    third->stopAllActions();
    third->setColor(ccc3(150, 60, 70));
    third->setOpacity(90);
    third->setScale(0.8f);
}

std::string CStatusBand::GoalText() const {
    return m_goal ? m_goal->getString() : std::string();
}

void CStatusBand::Pop(CCNode* node) {
    if (!node) return;
    // The goal may be shrunk to fit, so it pops around its present scale: 0.8 peaks at 1.08 and
    // returns to 0.8. That scale must be the resting one, which is why SetGoal stops the old pop
    // and refits the label first. Other nodes rest at 1, so an interrupted pop cannot leave them
    // enlarged.
    const float base = node == m_goal ? m_goal->getScale() : 1.f;
    node->stopAllActions();
    node->setScale(base);
    node->runAction(CCSequence::create(CCScaleTo::create(0.08f, base * kPopScale),
                                       CCScaleTo::create(0.14f, base), nullptr));
}

void CStatusBand::SetGoal(int count, int target) {
    // Unchanged numbers return early, which also lets a pop in progress finish.
    if (count == m_count && target == m_target) return;
    // The count starts at -1, so the first goal set appears without a pop; a falling count changes
    // the text only.
    const bool grew = m_count >= 0 && count > m_count;
    m_count = count, m_target = target;
    if (!m_goal) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", std::max(count, 0), std::max(target, 0));
    m_goal->stopAllActions();
    m_goal->setString(text);
    ShrinkToWidth(m_goal, kGoalRoom);
    if (grew) {
        Pop(m_goal);
        Pop(m_happy);
    }
}

// Slots are claimed from the left, so this count is also the index of the next free slot.
unsigned CStatusBand::SlotsClaimed() const {
    return unsigned(std::count(m_claimed, m_claimed + kStatusBandSlots, true));
}

void CStatusBand::CollectStar(unsigned slot, const CCPoint& from) {
    // A fourth star arrives with slot 3 and is dropped here, as is a second star for a claimed
    // slot.
    if (slot >= kStatusBandSlots || m_claimed[slot]) return;
    // Claimed before the flight starts, so two stars in one change list get slots 0 and 1 instead
    // of sharing one.
    m_claimed[slot] = true;
    CCSprite* target = m_slots[slot];
    // With no picture to fly to, the slot counts as filled right away.
    if (!target || !m_pictures) {
        m_filled[slot] = true;
        return;
    }
    CCSprite* star = BatchSprite(m_pictures, "gui_b-star", from, 5);
    // The tag carries the slot number to FillSlot, which receives only the node that ran the
    // action.
    star->setTag(int(slot));
    star->setScale(1.8f);
    star->runAction(CCSequence::create(
        CCSpawn::create(CCMoveTo::create(kStarFlightSeconds, target->getPosition()),
                        CCScaleTo::create(kStarFlightSeconds, 1.f),
                        CCRotateBy::create(kStarFlightSeconds, 360), nullptr),
        CCCallFuncN::create(this, callfuncN_selector(CStatusBand::FillSlot)), nullptr));
}

void CStatusBand::FillSlot(CCNode* flyingStar) {
    if (!flyingStar) return;
    // Read before the removal, which may free the star.
    const unsigned slot = unsigned(flyingStar->getTag());
    flyingStar->removeFromParentAndCleanup(true);
    if (slot >= kStatusBandSlots) return;
    // Recorded even for a struck slot; only the look is left alone below.
    m_filled[slot] = true;
    // a struck third slot stays struck: the result will not keep that star
    if (m_thirdStruck && slot == kStatusBandSlots - 1) return;
    if (CCSprite* target = m_slots[slot]) {
        target->setColor(ccc3(255, 255, 255));
        target->setOpacity(255);
        Pop(target);
    }
}

// ---------------------------------------------------------------- the game scene's band

namespace {

// The level's name as the band shows it: its number and its title.
std::string BandName(const GameSceneState& state, const GameLevel& level) {
    char number[16];
    std::snprintf(number, sizeof number, "%u", unsigned(state.level));
    return level.hasTitle && !level.title.empty() ? std::string(number) + ". " + level.title
                                                  : std::string(number);
}

}  // namespace

void AddStatusBand(CGameScene* scene) {
    GameSceneState* state = scene->State();
    const GameLevel* level = scene->Level();
    if (!state || !level) return;
    CStatusBand* band = CStatusBand::create(BandName(*state, *level), PauseButtonAction, HintButtonAction);
    if (!band) return;
    // A plain pointer: the scene owns the band as its child, so it is valid only while the band
    // stays there.
    state->band = band;
    scene->addChild(band, kZStatusBand);
    band->SetGoal(level->happyCount, level->happyTarget);
}

void RefreshStatusBand(CGameScene* scene, const BoardChanges& changes) {
    GameSceneState* state = scene ? scene->State() : nullptr;
    const GameLevel* level = scene ? scene->Level() : nullptr;
    const BoardLayout* layout = scene ? scene->Layout() : nullptr;
    if (!state || !level || !layout || !state->band || changes.empty()) return;
    for (const BoardChange& change : changes) {
        if (change.kind != ChangeKind::StarCollected || change.cell < 0) continue;
        // Cells are numbered row by row: with 5 columns, cell 13 is column 3 of row 2. The lower
        // bound of 1 avoids dividing by zero on a level without columns.
        const int column = change.cell % std::max<int>(1, level->columns);
        const int row = change.cell / std::max<int>(1, level->columns);
        state->band->CollectStar(state->band->SlotsClaimed(), CellCentre(*layout, column, row));
    }
    // Set once after the whole list, so several changes in one step give at most one pop.
    state->band->SetGoal(level->happyCount, level->happyTarget);
}

void PauseButtonAction() {
    CGameScene* scene = CurrentGameScene();
    if (!scene || scene->IsDisposed() || !scene->State() || !GameSceneEntered()) return;
    const GameSceneState& state = *scene->State();
    if (state.help) return;
    // Tested before the paused flag, because otherwise a second press could not resume a paused
    // game.
    if (scene->getChildByTag(kTagPause)) {
        ResumeAction();
        return;
    }
    // Paused with no pause layer showing, or already over: the button does nothing.
    if (state.paused || state.gameOver) return;
    SetPaused(true);
    ShowPauseLayer();
}
