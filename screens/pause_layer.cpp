/*
 * Assembles the pause panel from a fixed look and the four actions handed in, leaving the drawing
 * and button handling to the base class. Creation has two steps, and init loads the layout, builds
 * the panel, then adds the dimming veil.
 */
#include "screens/pause_layer.h"

#include "data/language.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "screens/screen_layout.h"

using namespace scenegraph;

namespace {

ResultPanelLook PauseLook() {
    ResultPanelLook look{};
    look.section = "PausingGame";
    look.panelSprite = "gui_u-backp";
    // The language is read when the look is made, so a panel already built keeps its caption.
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
        // Drops the only reference, which deletes the half-built layer.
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
    // The order must match the button pictures: index 0 resumes, 3 opens help.
    const GameAction actions[kResultButtonsMax] = {resume, retry, leave, help};
    addChild(BuildResultPanel(file.get(), PauseLook(), actions), kResultPanelZ);
    AddDim(file.get(), "PausingGame", ccc3(30, 20, 48), 140, kResultDimZ);
    // Must follow BuildResultPanel, which fills m_buttons.
    CCMenuFocus::setMainAction(m_buttons[0]);  // resume
    return true;
}
