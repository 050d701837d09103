// What the tests of the layers laid over the board share: a stand-in for the board under
// them, actions that record their calls, and the parts of a result panel looked up by what
// they are.
#pragma once

#include <string>
#include <vector>

#include "game/level_result.h"
#include "scene/CCGeometry.h"
#include "scene/ccTypes.h"
#include "screens_render/screen_support.h"

namespace scenegraph {
class CCLayer;
class CCMenuItemSprite;
class CCNode;
class CCScene;
class CCSprite;
}  // namespace scenegraph

namespace layer_test {

// The names of the actions called so far, in order.
std::vector<std::string>& Calls();
void Resume();
void Retry();
void Leave();
void Help();
void Next();

// The board's colour under the layers in these tests.
constexpr int kBoardR = 40, kBoardG = 110, kBoardB = 150;

class LayerTest : public screen_test::ScreenTest {
protected:
    void SetUp() override;
    // Layers made and never shown go with the autorelease pool, before the next test.
    void TearDown() override;

    // Runs a scene of the board's colour with the layer over it (z 1001, as the game adds its
    // result layers) and draws a first frame.
    void Show(scenegraph::CCLayer* layer);
    // The running scene's layer shown by Show.
    scenegraph::CCLayer* shown = nullptr;

    // "interface" with only the given text (the container's layouts are then unseen).
    void WriteInterface(const std::string& text);
    // The container's "interface" with more sections after it.
    void WriteInterfaceWith(const std::string& moreSections);
};

// A node's point in design coordinates (scene space).
scenegraph::CCPoint WorldPoint(scenegraph::CCNode* node, const scenegraph::CCPoint& local);
// The centre of a node in design coordinates.
scenegraph::CCPoint WorldCentreOf(scenegraph::CCNode* node);
bool ColourIs(const scenegraph::ccColor3B& colour, int r, int g, int b);
// Whether the sprite shows the list entry's picture.
bool Shows(scenegraph::CCNode* sprite, const char* entry);
// The children of a node at a z-order.
std::vector<scenegraph::CCNode*> ChildrenAtZ(scenegraph::CCNode* node, int z);
bool Near(const scenegraph::CCPoint& a, const scenegraph::CCPoint& b, float tolerance = 0.01f);

}  // namespace layer_test
