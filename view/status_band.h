// The status band above the board: what the level asks and how far along the player is.
// From left to right: the pause button in the corner (it does what Escape does), the level's
// name, the goal as "n / target" beside a happy face (the face and the count pop when the
// count grows), and three star slots that fill as bonus stars are collected, the collected
// star flying from its holder to its slot.
//
// The band only shows what it is told: the game scene hands it each rule step's change list,
// never looking every frame. Its pictures (strip, face, stars) share one
// texture and draw in one batch; the texts are bitmap-font labels.
#pragma once

#include <string>

#include "game/board_changes.h"
#include "game/level_result.h"
#include "scene/CCLayer.h"

namespace scenegraph {
class CCLabelBMFont;
class CCMenuItemSprite;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scenegraph

constexpr unsigned kStatusBandSlots = 3;
// How long a collected star takes to fly to its slot, in seconds.
constexpr float kStarFlightSeconds = 0.7f;

class CStatusBand : public scenegraph::CCLayer {
public:
    // name: what the band calls the level. pause, hint: what its buttons do (a null hint
    // leaves the hint button out).
    static CStatusBand* create(const std::string& name, GameAction pause, GameAction hint = nullptr);

    // The goal: count smiles of target at mood 9. A grown count pops.
    void SetGoal(int count, int target);
    // A star was collected into slot (0 based) from a point of the board (design points): a
    // star flies from there and fills the slot when it lands.
    void CollectStar(unsigned slot, const scenegraph::CCPoint& from);

    // What the band shows, for those who check it.
    std::string GoalText() const;
    bool SlotFilled(unsigned slot) const { return slot < kStatusBandSlots && m_filled[slot]; }
    // Slots reached by a collected star so far (filled or still awaiting their star).
    unsigned SlotsClaimed() const;
    scenegraph::CCSprite* Slot(unsigned slot) const {
        return slot < kStatusBandSlots ? m_slots[slot] : nullptr;
    }
    scenegraph::CCMenuItemSprite* PauseButton() const { return m_pause; }
    scenegraph::CCMenuItemSprite* HintButton() const { return m_hint; }
    // A hint was taken: the third star slot is struck out (the result keeps two stars).
    void StrikeThirdStar();
    bool ThirdStarStruck() const { return m_thirdStruck; }
    scenegraph::CCLabelBMFont* Name() const { return m_name; }
    scenegraph::CCLabelBMFont* Goal() const { return m_goal; }
    scenegraph::CCSpriteBatchNode* Pictures() const { return m_pictures; }

    void FillSlot(scenegraph::CCNode* flyingStar);

private:
    bool init(const std::string& name, GameAction pause, GameAction hint);
    void Pop(scenegraph::CCNode* node);

    scenegraph::CCSpriteBatchNode* m_pictures = nullptr;
    scenegraph::CCSprite* m_happy = nullptr;
    scenegraph::CCSprite* m_slots[kStatusBandSlots] = {};
    bool m_filled[kStatusBandSlots] = {};
    bool m_claimed[kStatusBandSlots] = {};
    scenegraph::CCLabelBMFont* m_name = nullptr;
    scenegraph::CCLabelBMFont* m_goal = nullptr;
    scenegraph::CCMenuItemSprite* m_pause = nullptr;
    scenegraph::CCMenuItemSprite* m_hint = nullptr;
    bool m_thirdStruck = false;
    int m_count = -1, m_target = -1;
};

class CGameScene;
// The game scene's band: made with the board, told what every rule step (a touch or a clock
// step) changed: a collected star flies from its holder, the goal follows the level's count.
void AddStatusBand(CGameScene* scene);
void RefreshStatusBand(CGameScene* scene, const BoardChanges& changes);
// The pause button's action: what Escape does in a level.
void PauseButtonAction();
// The hint button's action (view/board_hint.cpp).
void HintButtonAction();
