#include "screens/screens.h"

#include "game/game_level.h"
#include "screens/help_layer.h"
#include "screens/level_intro_layer.h"
#include "screens/level_select.h"
#include "screens/loss_layer.h"
#include "screens/pause_layer.h"
#include "screens/win_layer.h"
#include "view/game_scene.h"

using cocos2d::CCLayer;

namespace {

CCLayer* MakeIntro(uint16_t level, uint8_t variant) {
    const GameLevel* played = CurrentGameLevel();
    const char* title = played && played->hasTitle ? played->title.c_str() : nullptr;
    return CBegGameLayer::create(level, variant, title, GameIntroFinished);
}

CCLayer* MakePause(GameAction resume, GameAction retry, GameAction leave, GameAction help) {
    return CPausingLayer::create(resume, retry, leave, help);
}

CCLayer* MakeWin(const WinResult& result) {
    return CWinGameLayer::create(result);
}

CCLayer* MakeLoss(GameAction help, GameAction retry, GameAction leave) {
    return CLosGameLayer::create(help, retry, leave);
}

}  // namespace

void RegisterScreens() {
    GameSceneLayerMakers makers;
    makers.intro = MakeIntro;
    makers.pause = MakePause;
    makers.help = SCR_GetHelpEntryLayer;
    makers.win = MakeWin;
    makers.loss = MakeLoss;
    makers.resultRecorded = LevelSelectResultRecorded;
    SetGameSceneLayerMakers(makers);
}
