/*
 * Builds a card with caption and buttons from a look and a layout section, and offers derived
 * layers a veil, fitted text lines and a delayed showing of the buttons. BuildResultPanel comes
 * first: it sets m_panel and m_buttons, on which the text and button helpers depend. It returns
 * the panel without adding it, so the derived layer must do that. A press travels from the menu
 * item through its CGameActionTarget to the game's action.
 */
#include "screens/result_panel.h"

#include <cstdio>

#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenu.h"
#include "screens/label_fit.h"
#include "screens/screen_layout.h"
#include "view/dim_layer.h"
#include "view/fonts.h"

using namespace scenegraph;

namespace {

// The default places of the buttons, fractions of the panel.
const CCPoint kButtonDefaults[kResultButtonsMax] = {CCPoint(0.3f, 0.7f), CCPoint(0.5f, 0.7f),
                                                    CCPoint(0.7f, 0.7f), CCPoint(0.7f, 0.7f)};

// Starting tints, used where the section gives no colour of its own.
struct ButtonTints {
    ccColor3B normal = ccc3(186, 5, 3);
    ccColor3B pressed = ccc3(73, 38, 79);
    ccColor3B disabled = ccc3(128, 128, 128);
};

// Makes a new sprite on each call, because a button needs three separate nodes of the same
// picture, differing in tint.
CCSprite* TintedPicture(const char* name, const ccColor3B& tint) {
    CCSprite* sprite = CreateListSprite(name);
    sprite->setColor(tint);
    return sprite;
}

}  // namespace

// Flips the vertical axis, as nodes count y upwards. In a 400 by 200 box, (0.3, 0.7) gives (120,
// 60).
CCPoint BoxPoint(const CCSize& box, const CCPoint& f) {
    return CCPoint(f.x * box.width, (1 - f.y) * box.height);
}

CCPoint CResultPanelLayer::PanelPoint(const CCPoint& fractions) const {
    // Before the panel is built the box is empty, so every point comes out as (0, 0).
    return BoxPoint(m_panel ? m_panel->getContentSize() : CCSize(), fractions);
}

CCSprite* CResultPanelLayer::BuildResultPanel(ZCD_File* file, const ResultPanelLook& look,
                                              const GameAction* actions) {
    const LayoutSection keys(file, look.section);
    // Copies hold the look's defaults, and the keys below write over them.
    CCPoint panelAt = look.panelAt, captionAt = look.captionAt;
    keys.FloatPair("spr_back_spos", &panelAt.x, &panelAt.y);
    keys.FloatPair("spr_text_spos", &captionAt.x, &captionAt.y);
    CCPoint buttonAt[kResultButtonsMax];
    // The second bound protects the fixed arrays if a look asks for more buttons than they hold.
    for (unsigned i = 0; i < look.buttonCount && i < kResultButtonsMax; ++i) {
        char name[16];
        // Key names count from 1 while the arrays count from 0: button 0 reads "btn_btn1_spos".
        std::snprintf(name, sizeof name, "btn_btn%u_spos", i + 1);
        buttonAt[i] = kButtonDefaults[i];
        keys.FloatPair(name, &buttonAt[i].x, &buttonAt[i].y);
    }
    ButtonTints tints;
    keys.Colour("spr_btn_enclr", &tints.normal);
    keys.Colour("spr_btn_ovclr", &tints.pressed);
    keys.Colour("spr_btn_dsclr", &tints.disabled);
    keys.BannerKey("adm_baner_pos");

    // Set before the caption and buttons are placed, since PanelPoint measures this sprite.
    m_panel = CreateListSprite(look.panelSprite);
    m_panel->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_panel->setPosition(VisibleArea::Current().TopLeft(panelAt.x, panelAt.y));

    CCSprite* caption = CreateListSprite(look.captionSprite);
    caption->setAnchorPoint(CCPoint(0.5f, 0.5f));
    caption->setPosition(PanelPoint(captionAt));
    m_panel->addChild(caption);

    for (unsigned i = 0; i < look.buttonCount && i < kResultButtonsMax; ++i) {
        const char* picture = look.buttonSprites[i];
        CCSprite* normal = TintedPicture(picture, tints.normal);
        normal->setOpacity(255);
        CCSprite* pressed = TintedPicture(picture, tints.pressed);
        CCSprite* disabled = TintedPicture(picture, tints.disabled);
        CCMenuItemSprite* item = CCMenuItemSprite::create(normal, pressed, disabled,
                                                          CGameActionTarget::create(actions[i]),
                                                          menu_selector(CGameActionTarget::Press));
        // The item puts its pictures at its lower-left corner; the pressed one grows around
        // the button's centre instead.
        pressed->setScale(1.05f);
        // With the centre as anchor, a picture 200 wide grows by 5 on each side.
        pressed->setAnchorPoint(CCPoint(0.5f, 0.5f));
        pressed->setPosition(
            CCPoint(item->getContentSize().width / 2, item->getContentSize().height / 2));
        // A button without an action stays on the card, but disabled.
        item->setEnabled(actions[i] != nullptr);
        CCMenu* menu = CCMenu::create();
        menu->addChild(item);
        // The menu carries the button's place and the item sits at the menu's origin, so move the
        // menu to move a button.
        menu->setPosition(PanelPoint(buttonAt[i]));
        item->setPosition(CCPoint(0, 0));
        item->setScale(1.0f);
        m_panel->addChild(menu, kResultButtonZ);
        // A plain pointer that owns nothing; the item lives in the panel's tree. Entries past
        // buttonCount stay null.
        m_buttons[i] = item;
    }
    return m_panel;
}

CDimLayer* CResultPanelLayer::AddDim(ZCD_File* file, const char* section, const ccColor3B& colour,
                                     int opacity, int z) {
    const LayoutSection keys(file, section);
    ccColor3B tint = colour;
    keys.Colour("spr_back_dclr", &tint);
    int32_t fade = opacity;
    keys.Int("spr_back_dfad", &fade);
    // Only the low byte of the opacity counts: 255 is opaque, while 256 wraps to 0.
    CDimLayer* dim = CDimLayer::create(tint, uint8_t(fade & 0xFF));
    if (dim) addChild(dim, z);
    return dim;
}

CCLabelBMFont* CResultPanelLayer::AddPanelText(const char* font, const std::string& text,
                                               const CCPoint& at, const ccColor3B& colour,
                                               bool twoLines) {
    if (!m_panel || !font) return nullptr;
    CCLabelBMFont* label = FNT_CreateTextLabel(text.c_str(), font);
    if (!label) return nullptr;
    label->setAlignment(kCCTextAlignmentCenter);
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    label->setPosition(PanelPoint(at));
    label->setColor(colour);
    // The border is taken off both sides: a card 400 wide leaves 364 for text.
    const float room = m_panel->getContentSize().width - 2 * kCardBorder;
    const float lineHeight = label->getContentSize().height;
    FitLabel(label, CCSize(room, (twoLines ? 2.2f : 1.f) * lineHeight),
             twoLines ? LabelLines::UpToTwo : LabelLines::One);
    m_panel->addChild(label, kResultTextZ);
    return label;
}

void CResultPanelLayer::ShowButtonsAfterASecond() {
    for (CCMenuItemSprite* item : m_buttons) {
        if (!item) continue;
        item->setVisible(false);
        // The sequence repeats, so a button hidden later by other code shows again within about a
        // second unless its actions are stopped.
        item->runAction(CCRepeatForever::create(
            CCSequence::create(CCDelayTime::create(1.0f), CCShow::create(), nullptr)));
    }
}

// The target is autoreleased, so it lasts only if someone retains it, as the menu item does.
CGameActionTarget* CGameActionTarget::create(GameAction action) {
    CGameActionTarget* target = new CGameActionTarget();
    target->m_action = action;
    target->autorelease();
    return target;
}

void CGameActionTarget::Press(CCObject*) {
    if (m_action) m_action();
}

void CResultPanelLayer::keyBackClicked() {
    if (!m_leaveAction) return;
    retain();  // the action may remove this layer with its scene
    m_leaveAction();
    // Must stay the last statement, because it may destroy the layer.
    release();
}
