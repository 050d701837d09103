/*
 * Gives the layer tests their scene, their layout text and their checks. Show puts a layer over a
 * plain coloured background and draws a first frame; the write helpers replace the interface
 * layout, so they have to run before the code that reads it. The recording actions append to one
 * list shared by the whole program, which SetUp empties so that a test sees its own calls alone.
 */
#include "screens_render/layer_support.h"

#include <cmath>
#include <memory>

#include "data/zpk_container.h"
#include "scene/CCAutoreleasePool.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "screens/screen_layout.h"

using namespace scenegraph;

namespace layer_test {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void Resume() {
    Calls().push_back("resume");
}
void Retry() {
    Calls().push_back("retry");
}
void Leave() {
    Calls().push_back("leave");
}
void Help() {
    Calls().push_back("help");
}
void Next() {
    Calls().push_back("next");
}

void LayerTest::SetUp() {
    ScreenTest::SetUp();
    Calls().clear();
    shown = nullptr;
}

void LayerTest::TearDown() {
    ScreenTest::TearDown();
    CCPoolManager::sharedPoolManager()->pop();
}

void LayerTest::Show(CCLayer* layer) {
    // A null layer ends Show only, not the calling test, and leaves shown as it was.
    ASSERT_NE(layer, nullptr);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(kBoardR, kBoardG, kBoardB, 255)), 0);
    scene->addChild(layer, 1001);
    shown = layer;
    runScene(scene, 1, 0);
}

void LayerTest::WriteInterface(const std::string& text) {
    WriteAsset("xdesc/interface.zcd", text);
}

void LayerTest::WriteInterfaceWith(const std::string& moreSections) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> shipped(ZPK_ReadAsset("xdesc/interface.zcd", &length, 1));
    ASSERT_NE(shipped, nullptr);
    // The string is built with the length, so no closing zero byte is needed, and the line break
    // keeps the first added section off the last shipped line.
    WriteInterface(std::string(reinterpret_cast<char*>(shipped.get()), length) + "\n" +
                   moreSections);
}

CCPoint WorldPoint(CCNode* node, const CCPoint& local) {
    return node->convertToWorldSpace(local);
}

CCPoint WorldCentreOf(CCNode* node) {
    const CCSize size = node->getContentSize();
    return node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}

bool ColourIs(const ccColor3B& c, int r, int g, int b) {
    return c.r == r && c.g == g && c.b == b;
}

bool Shows(CCNode* node, const char* entry) {
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    CCSpriteFrame* frame = ListSpriteFrame(entry);
    // Entries can share a texture, so the rectangle has to match too. An entry without a frame, or
    // a node that is no sprite, gives false.
    return frame && sprite && sprite->getTexture() == frame->getTexture() &&
           sprite->getTextureRect().equals(frame->getRect());
}

std::vector<CCNode*> ChildrenAtZ(CCNode* node, int z) {
    std::vector<CCNode*> found;
    CCArray* children = node->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getZOrder() == z) found.push_back(child);
    }
    return found;
}

bool Near(const CCPoint& a, const CCPoint& b, float tolerance) {
    // Each axis is held to the tolerance by itself: with 0.01, points 0.008 apart on both axes are
    // near, though about 0.0113 apart in a straight line.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

}  // namespace layer_test
