// The end of a level on screen (the win and loss layers, the mission-complete help), the
// pause layer, and the actions their buttons run.
#include "game/game_log.h"
#include "platform/log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "view/game_scene_internal.h"

using namespace scenegraph;

namespace {

// The help entry shown over the win layer when a mission's last level is won with every
// level of the variant won.
constexpr uint16_t kMissionCompleteHelp = 600;
// How long the win panel waits after the winning move (seconds).
constexpr float kWinPanelDelay = 0.45f;

// The scene a layer or action works on: current and not disposed.
CGameScene* LiveScene() {
    CGameScene* scene = CurrentGameScene();
    return scene && !scene->IsDisposed() && scene->State() ? scene : nullptr;
}

// Buttons act only once the scene has entered and while no help page covers them.
CGameScene* ActionScene() {
    CGameScene* scene = LiveScene();
    if (!scene || !GameSceneEntered() || scene->State()->help) return nullptr;
    return scene;
}

// The level has ended: the clock stops for good.
void EndPlay(CGameScene* scene) {
    SetPaused(true);
    scene->State()->gameOver = true;
}

void AddResultLayer(CGameScene* scene, CCLayer* layer, int tag) {
    if (layer) scene->addChild(layer, kZResultLayer, tag);
}

}  // namespace

// The session ends the level (its log lines, the record in the profile, the sound); the
// scene shows it.
bool CGameScene::BeginEnd() {
    if (m_disposed || CurrentGameScene() != this || !m_state) return false;
    EndPlay(this);
    return true;
}

void CGameScene::ResultRecorded(const WinOutcome& outcome) {
    const GameSceneLayerMakers& makers = GameLayerMakers();
    if (outcome.recorded && makers.resultRecorded) makers.resultRecorded();
}

void CGameScene::PresentWin(const WinOutcome& outcome) {
    if (m_disposed || !m_state) return;
    WinResult result;
    for (int i = 0; i < 3; ++i) result.starValues[i] = outcome.starValues[i];
    result.nextAction = outcome.nextOffered ? NextLevelAction : nullptr;
    result.retryAction = RetryLevelAction;
    result.exitAction = ExitGameAction;
    const GameSceneLayerMakers& makers = GameLayerMakers();
    CCLayer* win = makers.win ? makers.win(result) : nullptr;
    AddResultLayer(this, win, kTagWin);
    // The win is recorded and play has stopped; the panel waits a moment so the last
    // smile's pop is seen (its buttons take nothing while it is hidden).
    if (win) {
        win->setVisible(false);
        win->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(kWinPanelDelay),
                                                        CCShow::create()));
    }
    // Shown on every finish: the profile keeps no record of having shown it.
    if (outcome.missionFinished && GameSceneEntered() && !m_state->help)
        ShowHelpLayer(this, kMissionCompleteHelp, false, kTagHelp, kZHelp);
}

void CGameScene::PresentLoss() {
    if (m_disposed || !m_state) return;
    const GameSceneLayerMakers& makers = GameLayerMakers();
    AddResultLayer(
        this, makers.loss ? makers.loss(HelpAction, RetryLevelAction, ExitGameAction) : nullptr,
        kTagLoss);
}

void ShowPauseLayer() {
    LogPrint(":: Creating pausing layer [START]");
    CGameScene* scene = LiveScene();
    if (scene) {
        PlayGameSound("sfx_pausing");
        const GameSceneLayerMakers& makers = GameLayerMakers();
        AddResultLayer(
            scene,
            makers.pause ? makers.pause(ResumeAction, RetryLevelAction, ExitGameAction, HelpAction)
                         : nullptr,
            kTagPause);
    }
    LogPrint(":: Creating pausing layer [DONE]");
}

void PauseGameInBackground() {
    CGameScene* scene = ActionScene();
    if (!scene) return;
    const GameSceneState& state = *scene->State();
    if (state.paused || state.gameOver || state.intro || state.introShown) return;
    LogPrint(kBackgroundPauseLine);
    SetPaused(true);
    ShowPauseLayer();
}

void NextLevelAction() {
    CGameScene* scene = ActionScene();
    if (!scene) return;
    const GameSceneState& state = *scene->State();
    PlayGameSound("sfx_muinext");
    CreateGameScene(uint16_t(state.level + 1), state.mission, state.variant);
}

void RetryLevelAction() {
    CGameScene* scene = ActionScene();
    if (!scene) return;
    const GameSceneState& state = *scene->State();
    PlayGameSound("sfx_muinext");
    CreateGameScene(state.level, state.mission, state.variant);
}

void ExitGameAction() {
    if (!ActionScene()) return;
    PlayGameSound("sfx_muinext");
    UnregisterGameInput();
    CloseGameScene();
}

void ResumeAction() {
    CGameScene* scene = ActionScene();
    if (!scene) return;
    CCNode* pause = scene->getChildByTag(kTagPause);
    if (!pause) return;
    pause->removeFromParentAndCleanup(true);
    SetPaused(false);
}

void HelpAction() {
    CGameScene* scene = ActionScene();
    if (!scene) return;
    GameSceneState* state = scene->State();
    if (!ShowHelpLayer(scene, state->level, true, kTagHelp, kZHelp)) return;
    if (CCNode* loss = scene->getChildByTag(kTagLoss)) {
        SetPaused(true);
        loss->setVisible(false);
    } else if (CCNode* pause = scene->getChildByTag(kTagPause)) {
        pause->setVisible(false);
    }
}
