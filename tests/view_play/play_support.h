// Playing the game scene in tests: a fixture mission as loose override files in a fresh
// folder (its own XDG_DATA_HOME for the profile), the director stepped frame by frame,
// touches and keys fed through the real view, and small stand-in layers that record what
// the scene hands them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/level_result.h"
#include "render/render_support.h"
#include "scene/CCLayer.h"
#include "view/game_scene_internal.h"

namespace playtest {

// Mission 1 of the fixture: levels 1 to 8 are won by one tap on the smile in cell (0, 0)
// (a bonus star appears in cell (5, 0) after two turns); a smile in cell (2, 3) can be
// turned; move limit 40, tap limit 7, no turn or time limit. Level 9, the last, is lost after a turn. Star costs: none in variant a, level 2
// costs 1 star in variant b, variant c gives no costs.
constexpr uint8_t kMission = 1;
constexpr uint16_t kLossLevel = 9;
std::string FixtureMission();
// Mission 2: one level, won by one tap on its only cell (winning it finishes the mission).
constexpr uint8_t kShortMission = 2;

// What the stand-in layers saw.
struct LayerRecord {
    int intros = 0, pauses = 0, wins = 0, losses = 0, refreshes = 0;
    WinResult lastWin;
    std::vector<std::string> helpRequests;  // "mission entry variant fromMenu"
    std::set<int> helpPages;                // page ids (mission * 1000 + entry) that exist
    float introWait = 2.5f;
    std::vector<std::string> sounds;  // played by name, once RecordSounds was called
};
LayerRecord& Layers();
// Makers of the stand-in layers: each result layer has a menu of its buttons (in the order
// of its actions), and the win and loss layers take the back key as their leave button.
GameSceneLayerMakers StandInMakers();
// From now on the game's sounds go to Layers().sounds (the first game scene of the process
// installs the sound engine, so call this after it).
void RecordSounds();

class PlayTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames of dt seconds.
    void Frames(int count, float dt = 1.f / 60);
    // Steps frames until the current scene has finished its entering fade (false after 5 s).
    bool UntilEntered();
    // The director's state, for a level that did not come in.
    std::string EntryReport() const;
    // Starts a level over the root scene and waits for it to enter.
    void StartLevel(uint16_t level, uint8_t variant = 0, uint8_t mission = kMission);
    // A tap and a swipe through the view, in design points (origin bottom-left).
    void Tap(float x, float y);
    void Swipe(float x0, float y0, float x1, float y1);
    void TapCell(int column, int row);
    // A key press (down and up) through the view.
    void Key(int virtualKey, bool shift = false);
    // Taps the index-th menu item (in tree order) under a node, at its centre.
    bool TapButton(scenegraph::CCNode* layer, int index);

    CGameScene* Scene() const { return CurrentGameScene(); }
    GameSceneState* State() const { return Scene() ? Scene()->State() : nullptr; }
    GameLevel* Level() const { return Scene() ? Scene()->Level() : nullptr; }
    const BoardLayout* Layout() const { return Scene() ? Scene()->Layout() : nullptr; }
    scenegraph::CCNode* Layer(int tag) const { return GameLayer(tag); }
    // Writes the last frame as a PNG into the build folder.
    void Screenshot(const std::string& name);

    bool shippedMissions = false;      // set before SetUp: play the built missions, no fixture
    scenegraph::CCScene* root = nullptr;  // the screen below the game (the level select)
    std::string folder;                // the test's own folder
};

}  // namespace playtest
