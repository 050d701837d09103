#include "screens/pause_layer.h"

#include "data/language.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "scene/CCMenu.h"
#include "screens/screen_layout.h"
#include "screens/settings_panel.h"

using namespace scenegraph;

namespace {

ResultPanelLook PauseLook() {
    ResultPanelLook look{};
    look.section = "PausingGame";
    look.panelSprite = "gui_u-backp";
    look.captionSprite = LNG_GetLanguage() == LNG_RUSSIAN ? "gui_u-waitr" : "gui_u-waite";
    look.buttonSprites[0] = "gui_u-btn1p";
    look.buttonSprites[1] = "gui_u-btn2p";
    look.buttonSprites[2] = "gui_u-btn3p";
    look.buttonSprites[3] = "gui_u-btn4p";
    look.buttonCount = 4;
    look.panelAt = CCPoint(0.3f, 0.5f);
    look.captionAt = CCPoint(0.5f, 0.3f);
    return look;
}

}  // namespace

CPausingLayer* CPausingLayer::create(GameAction resume, GameAction retry, GameAction leave,
                                     GameAction help) {
    LogPrint("Creating CPausingLayer [START]");
    CPausingLayer* layer = new CPausingLayer();
    if (!layer->init(resume, retry, leave, help)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CPausingLayer::~CPausingLayer() {
    LogPrint("Destroying CPausingLayer...");
}

bool CPausingLayer::init(GameAction resume, GameAction retry, GameAction leave, GameAction help) {
    if (!CCLayer::init()) return false;
    ZCD_FilePtr file = LoadScreenLayout(PauseLook().section);
    const GameAction actions[kResultButtonsMax] = {resume, retry, leave, help};
    CCSprite* panel = BuildResultPanel(file.get(), PauseLook(), actions);
    addChild(panel, kResultPanelZ);
    addSettingsButton(panel);
    AddDim(file.get(), "PausingGame", ccc3(30, 20, 48), 140, kResultDimZ);
    CCMenuFocus::setMainAction(m_buttons[0]);  // resume
    return true;
}

// A small round settings button on the card's upper right corner.
void CPausingLayer::addSettingsButton(CCSprite* panel) {
    CCSprite* images[2] = {CreateListSprite("gui_g-btnlb"), CreateListSprite("gui_g-btnlb")};
    images[1]->setOpacity(160);
    for (CCSprite* image : images) {
        CCSprite* icon = CreateListSprite("gui_g-set01");
        const CCSize box = image->getContentSize();
        icon->setPosition(CCPoint(box.width / 2, box.height / 2));
        image->addChild(icon, 1);
    }
    m_settingsItem = CCMenuItemSprite::create(images[0], images[1], CSettingsPanelOpener::create(),
                                              menu_selector(CSettingsPanelOpener::open));
    m_settingsItem->setScale(0.7f);
    const CCSize card = panel->getContentSize();
    m_settingsItem->setPosition(CCPoint(card.width - 14, card.height - 14));
    CCMenu* menu = CCMenu::create(m_settingsItem, nullptr);
    menu->setPosition(CCPoint(0, 0));
    panel->addChild(menu, kResultButtonZ);
}
