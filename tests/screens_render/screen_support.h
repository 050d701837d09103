// Screens in a real window with the built game data: each test gets its own profile folder
// (XDG_DATA_HOME) and its own loose-file folder for fixture missions and scripts, clicks go
// through the window's event queue, and frames are advanced with a fixed step.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/render_support.h"

namespace scenegraph {
class CCNode;
class CCScene;
}  // namespace scenegraph
class GameMenu;

namespace screen_test {

// A mission 1 file: levels with a small board, star costs and page music per variant.
struct FixtureMission {
    int levels = 31;
    std::string costs;  // the "lcost" text of every variant
    std::vector<std::string> music = {"mus_level1", "mus_level2", "mus_level3"};
};
std::string MissionText(const FixtureMission& mission);
// An "lcost" text in which none of the levels costs a star.
std::string FreeCosts(int levels);

// A level word won with stars in a variant.
uint16_t WonWord(uint16_t word, uint8_t variant, uint8_t stars);

class ScreenTest : public render_test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loose file under the test's resource folder (overrides the container's entry).
    void WriteAsset(const std::string& name, const std::string& text);
    // The profile as the file on disk holds it now (loaded afresh).
    void ReloadProfile();

    // Frames of the running scene, each advancing dt seconds.
    void Frames(int count, float dt = 1.f / 30);
    // Mouse button 1 pressed and released at a design point, through the window.
    void Click(float x, float y);
    void Press(float x, float y);
    void Release(float x, float y);
    // The centre of a node in design points.
    static scenegraph::CCPoint WorldCentre(scenegraph::CCNode* node);
    void ClickNode(scenegraph::CCNode* node);
    // The back key (Shift+F1) through the window.
    void BackKey();
    // The scene the director runs now (after transitions have finished).
    static scenegraph::CCScene* Running();
    // Start-up's order: an empty root scene, the main menu pushed over it (null when the menu
    // cannot be made).
    GameMenu* StartMainMenu();
    // Saves the last frame as <build>/<name>.png.
    void Screenshot(const std::string& name);

    // Log lines printed while capturing.
    void StartLog();
    std::vector<std::string> StopLog();
    static int Count(const std::vector<std::string>& lines, const std::string& line);

    std::string dataHome;
    std::string resources;

private:
    bool capturing = false;
};

}  // namespace screen_test
