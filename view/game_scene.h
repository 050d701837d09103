// Playing a level on screen: the game scene over the board, its input, and the layers laid
// over it (intro, pause, help, win, loss).
//
// The scene, its input and the actions live here; the layers are screens (screens/ sits
// above this folder), so start-up and tests hand their constructors in once through
// SetGameSceneLayerMakers. A maker left null means that layer cannot be made.
#pragma once

#include <cstdint>

#include "game/level_result.h"

namespace scenegraph {
class CCLayer;
}
struct BoardLayout;
struct GameLevel;

// Closes the current game scene (if any) and pushes a new one for the level, with a 2 s fade.
// When the level cannot be built nothing is pushed, the screen below stays and the answer is
// false.
bool CreateGameScene(uint16_t level, uint8_t mission, uint8_t variant);
// Leaves the game, back to the scene below (the level select).
void CloseGameScene();
void SetPaused(bool paused);
void ShowPauseLayer();
// The window went to the background (minimised, or another window took the keyboard): a
// level being played pauses and shows the pause panel, which the player finds on return.
// Nothing happens over the intro, a help page or a result panel, or when already paused.
void PauseGameInBackground();
constexpr const char* kBackgroundPauseLine =
    "gleamix: the window went to the background, the game pauses";
bool RegisterGameInput();
bool UnregisterGameInput();

// What the layers' buttons do (they receive these through the makers below). Each does
// nothing until the scene has finished its entering fade, nor while a help page is shown.
void NextLevelAction();
void RetryLevelAction();
void ExitGameAction();
void HelpAction();
void ResumeAction();

// The intro calls this when its wait is over (after removing itself): play starts, as on a
// tap. Does nothing once a tap has dismissed the intro, or while a help page is shown.
void GameIntroFinished();
// The level being played (the intro shows its title), or null without a game scene.
const GameLevel* CurrentGameLevel();
// Where that level's board lies on the design area, or null without a game scene.
const BoardLayout* CurrentBoardLayout();

struct GameSceneLayerMakers {
    // CBegGameLayer for (level, variant).
    scenegraph::CCLayer* (*intro)(uint16_t level, uint8_t variant) = nullptr;
    // CPausingLayer: resume, replay, leave, help; a null action disables its button.
    scenegraph::CCLayer* (*pause)(GameAction resume, GameAction retry, GameAction leave,
                               GameAction help) = nullptr;
    // CHelpInfLayer for a help entry of a mission and variant; fromMenu: asked for by a
    // button (random mode), not shown before the level.
    scenegraph::CCLayer* (*help)(uint8_t mission, uint16_t entry, uint8_t variant,
                              bool fromMenu) = nullptr;
    // CWinGameLayer with the stars and the offered actions.
    scenegraph::CCLayer* (*win)(const WinResult& result) = nullptr;
    // CLosGameLayer: help, retry, leave.
    scenegraph::CCLayer* (*loss)(GameAction help, GameAction retry, GameAction leave) = nullptr;
    // A won level changed the profile: the open level select (if any) refreshes its page.
    void (*resultRecorded)() = nullptr;
};
void SetGameSceneLayerMakers(const GameSceneLayerMakers& makers);
// The rules play their sounds through the sound engine (the first game scene installs it;
// tests that muted the rules put it back with this).
void UseSoundEngineForGameSounds();
// Forgets the process-wide game scene state (current and last scene, entered flag, makers):
// tests start from nothing.
void ResetGameSceneState();
