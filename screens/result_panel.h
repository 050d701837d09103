// The result panel shared by the pause, win and loss layers: a card placed on the visible
// area with a caption and up to four buttons, each calling one of the game's actions.
//
// Layout keys of the panel's section in "interface":
//   spr_back_spos   panel centre, top-left fractions of the visible area (float pair)
//   spr_text_spos   caption centre, top-left fractions of the panel (float pair)
//   btn_btnN_spos   button N centre, top-left fractions of the panel (float pair)
//   spr_btn_enclr   tint of a button's normal picture (0xRRGGBB)
//   spr_btn_ovclr   tint of a pressed button, drawn 5 % larger
//   spr_btn_dsclr   tint of a button whose action is missing
//   adm_baner_pos   advertisement banner placement, read and without effect
#pragma once

#include <string>

#include "game/level_result.h"
#include "scene/CCLayer.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"

struct ZCD_File;
class CDimLayer;

constexpr unsigned kResultButtonsMax = 4;
// The panel's z-order in its layer, and the buttons' in the panel.
constexpr int kResultPanelZ = 1000;
constexpr int kResultButtonZ = 10;
constexpr int kResultTextZ = 5;
constexpr int kResultDimZ = -10;  // under everything else of the layer
// Room kept between the card's edge and what sits on it: its shadow, outline and dotted
// stitch lie in this border.
constexpr float kCardBorder = 18;

namespace scenegraph {
class CCLabelBMFont;
}

// A point of a box of that size with its origin at (0, 0), in top-left fractions: (fx * width,
// (1 - fy) * height). Children of a node are placed in its box this way.
scenegraph::CCPoint BoxPoint(const scenegraph::CCSize& box, const scenegraph::CCPoint& fractions);

// What a layer's panel is made of and where it goes unless its section says otherwise.
struct ResultPanelLook {
    const char* section;
    const char* panelSprite;
    const char* captionSprite;
    const char* buttonSprites[kResultButtonsMax];
    unsigned buttonCount;
    scenegraph::CCPoint panelAt;    // top-left fractions of the visible area
    scenegraph::CCPoint captionAt;  // top-left fractions of the panel
};

// What a button calls: one of the game's actions. The button's item retains it as its target,
// so a layer is not kept alive by the buttons inside it (which would never let it go).
class CGameActionTarget : public scenegraph::CCObject {
public:
    static CGameActionTarget* create(GameAction action);
    void Press(scenegraph::CCObject* sender);

private:
    GameAction m_action = nullptr;
};

// A layer showing a result panel. Button N calls action N; a null action disables its
// button. With the keypad enabled, the back key calls the leave action. Over the game the
// panel takes the menus' focus; each layer names its main action.
class CResultPanelLayer : public scenegraph::CCLayer {
public:
    void keyBackClicked() override;

    // Button index (0 based) of the panel, or null.
    scenegraph::CCMenuItemSprite* Button(unsigned index) const {
        return index < kResultButtonsMax ? m_buttons[index] : nullptr;
    }
    scenegraph::CCSprite* Panel() const { return m_panel; }

protected:
    // Builds the panel with its caption and buttons from the section's keys (file may be
    // null: the defaults); the panel is not added yet. Returns the panel.
    scenegraph::CCSprite* BuildResultPanel(ZCD_File* file, const ResultPanelLook& look,
                                        const GameAction* actions);
    // Hides every button; each shows itself after a second, so a panel that has just appeared
    // cannot be tapped by a touch meant for the board.
    void ShowButtonsAfterASecond();
    // The veil over the board under the panel, from the section's "spr_back_dclr" (colour)
    // and "spr_back_dfad" (opacity) keys or the given defaults, added to the layer at z.
    CDimLayer* AddDim(ZCD_File* file, const char* section, const scenegraph::ccColor3B& colour,
                      int opacity, int z);
    // A text line on the panel at a point of its box (top-left fractions), fitted to the
    // card's width less its border; null when the font is missing.
    scenegraph::CCLabelBMFont* AddPanelText(const char* font, const std::string& text,
                                            const scenegraph::CCPoint& at,
                                            const scenegraph::ccColor3B& colour, bool twoLines);
    // A point of the panel in top-left fractions of its own box.
    scenegraph::CCPoint PanelPoint(const scenegraph::CCPoint& fractions) const;

    scenegraph::CCSprite* m_panel = nullptr;  // a child of the layer once added
    scenegraph::CCMenuItemSprite* m_buttons[kResultButtonsMax] = {};
    GameAction m_leaveAction = nullptr;  // the back key's
};
