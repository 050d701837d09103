#include "screens/screens.h"

#include "screens/level_select.h"
#include "view/game_scene.h"

void RegisterScreens() {
    GameSceneLayerMakers makers;
    makers.resultRecorded = LevelSelectResultRecorded;
    SetGameSceneLayerMakers(makers);
}
