// Menus: which touches a menu claims, how the selection follows the touch, what activates an
// item, and that menu and item outlive a callback that tears their scene down.
#include <gtest/gtest.h>

#include <functional>

#include "input_support.h"
#include "menu_support.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"

namespace scenetest {
namespace {

// A bare node with a size is enough for an item image here, as the tests read sizes and
// visibility, not pixels.
CCNode* Image(float w, float h) {
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(w, h));
    return node;
}

// Each item is 80x40 and centred on its position, so a, at (100, 100), covers x 60 to 140 and y 80
// to 120. The items stand far enough apart that a touch meets one of them at most.
class MenuTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetDispatchers();
        presses = new Presses(&log);
        holder = CCNode::create();
        scene->addChild(holder);
        a = item(1, 100, 100);
        b = item(2, 100, 200);
        hidden = item(3, 300, 100);
        hidden->setVisible(false);
        disabled = item(4, 300, 200);
        disabled->setEnabled(false);
        // The closing nullptr ends the variadic item list.
        menu = CCMenu::create(a, b, hidden, disabled, nullptr);
        // With menu and holder at the origin, item positions are also touch coordinates, which the
        // tests rely on.
        menu->setPosition(CCPoint(0, 0));
        holder->addChild(menu);
        // The game's own delegate: priority 0, swallowing, claims everything it is offered.
        game = TouchRecorder::create(&log, "game", true);
        // A touch gets here when the menu has refused it, and that is how menuClaims() tells the
        // two outcomes apart.
        Touches()->addTargetedDelegate(game, 0, true);
    }
    void TearDown() override {
        ResetDispatchers();
        SceneTest::TearDown();
        // Balances the new in SetUp(). It comes after the scene is torn down, so the items' target
        // stays valid until then.
        presses->release();
    }
    CCMenuItemSprite* item(int tag, float x, float y) {
        // Normal, selected and disabled image are separate nodes, so that the visibility of each
        // can be checked on its own.
        CCMenuItemSprite* it = CCMenuItemSprite::create(Image(80, 40), Image(80, 40), Image(80, 40),
                                                        presses, menu_selector(Presses::pressed));
        it->setTag(tag);
        it->setPosition(CCPoint(x, y));
        return it;
    }
    // Whether the menu took a new touch (the game delegate behind it did not see it).
    bool menuClaims(float x, float y, int id = 0) {
        // Earlier entries are dropped, so a later check of the log covers what happened since this
        // touch began. The touch stays open: end or cancel it with the same id before the menu is
        // to claim another.
        log.clear();
        Touches()->onTouchBegan(id, CCPoint(x, y));
        return log.empty();
    }

    Presses* presses = nullptr;
    CCNode* holder = nullptr;
    CCMenu* menu = nullptr;
    CCMenuItemSprite *a = nullptr, *b = nullptr, *hidden = nullptr, *disabled = nullptr;
    TouchRecorder* game = nullptr;
};

TEST_F(MenuTest, ClaimsOnlyTouchesBeginningOnAnEnabledVisibleItemOfAShownEnabledMenu) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        CCPoint at;
        bool claims;
    };
    // Item a reaches to x 140 and y 120, so (139, 119) is inside and (141, 100) is not. In the
    // last case the holder moves by 400, which puts a at 100 + 400 = 500.
    const Case cases[] = {
        {"enabled item", nullptr, {100, 100}, true},
        {"edge of the item", nullptr, {139, 119}, true},
        {"next to the item", nullptr, {141, 100}, false},
        {"hidden item", nullptr, {300, 100}, false},
        {"disabled item", nullptr, {300, 200}, false},
        {"menu disabled", [this] { menu->setEnabled(false); }, {100, 100}, false},
        {"menu hidden", [this] { menu->setVisible(false); }, {100, 100}, false},
        {"ancestor hidden", [this] { holder->setVisible(false); }, {100, 100}, false},
        {"scene hidden", [this] { scene->setVisible(false); }, {100, 100}, false},
        {"item shown again", [this] { hidden->setVisible(true); }, {300, 100}, true},
        {"moved menu", [this] { holder->setPosition(CCPoint(400, 0)); }, {500, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one menu, so whatever an earlier arrange() changed is put back first.
        menu->setEnabled(true);
        menu->setVisible(true);
        holder->setVisible(true);
        holder->setPosition(CCPoint(0, 0));
        scene->setVisible(true);
        hidden->setVisible(false);
        if (c.arrange) c.arrange();
        EXPECT_EQ(menuClaims(c.at.x, c.at.y), c.claims);
        EXPECT_EQ(menu->getSelectedItem() != nullptr, c.claims);
        // Without this the menu would still be tracking the touch and would refuse the one of the
        // next case.
        Touches()->onTouchCancelled(0, c.at);
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("pressed:3")), 0);
}

TEST_F(MenuTest, SelectionFollowsTheTouchAndTheReleaseActivatesOnce) {
    ASSERT_TRUE(menuClaims(100, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());

    // Dragging from a to b moves the selection along; the touch need not end on the item where it
    // began.
    Touches()->onTouchMoved(0, CCPoint(100, 200));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    Touches()->onTouchMoved(0, CCPoint(300, 200));  // over the disabled item: no selection
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_FALSE(b->isSelected());
    // Coming back from no selection selects b again: (110, 195) lies within its x 60 to 140 and y
    // 180 to 220.
    Touches()->onTouchMoved(0, CCPoint(110, 195));
    Touches()->onTouchEnded(0, CCPoint(110, 195));
    // The log was cleared when the touch began, so the single entry shows one activation, and none
    // for a, where the touch started.
    EXPECT_EQ(log, (Log{"pressed:2"}));
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, ReleaseOverNoItemOrCancelActivatesNothing) {
    ASSERT_TRUE(menuClaims(100, 100));
    Touches()->onTouchMoved(0, CCPoint(600, 400));
    Touches()->onTouchEnded(0, CCPoint(600, 400));
    // This claim also needs the release above to have put the menu back to waiting.
    ASSERT_TRUE(menuClaims(100, 100));
    // The cancel comes while the touch is over a, so it is the cancelling, not the place, that
    // prevents a press.
    Touches()->onTouchCancelled(0, CCPoint(100, 100));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, ASecondTouchWhileTrackingGoesPastTheMenu) {
    ASSERT_TRUE(menuClaims(100, 100, 0));
    // Touch 1 lands on the enabled item b and is still refused, because touch 0 is being tracked.
    EXPECT_FALSE(menuClaims(100, 200, 1));
    EXPECT_EQ(log, (Log{"game:began"}));
    EXPECT_TRUE(a->isSelected());
}

TEST_F(MenuTest, ItemDisabledOrHiddenWhileHeldIsNotPressed) {
    ASSERT_TRUE(menuClaims(100, 100));
    // The item was fit to be pressed when the touch began, so its state has to be looked at again
    // on release.
    a->setVisible(false);
    Touches()->onTouchEnded(0, CCPoint(100, 100));
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(menuClaims(100, 200));
    b->setEnabled(false);
    EXPECT_TRUE(b->getDisabledImage()->isVisible());
    Touches()->onTouchEnded(0, CCPoint(100, 200));
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, MenuOfACoveredSceneTakesNoTouches) {
    director->pushScene(CCScene::create());
    // The pushed scene becomes the running one in a frame, not in pushScene() itself; the same
    // goes for the pop below.
    frame(0.f);
    EXPECT_FALSE(menuClaims(100, 100));
    // Ends the touch that the game delegate took, leaving id 0 free for the claim after the pop.
    Touches()->onTouchEnded(0, CCPoint(100, 100));
    director->popScene();
    frame(0.f);
    EXPECT_TRUE(menuClaims(100, 100));
}

TEST_F(MenuTest, MenuAndItemOutliveACallbackThatTearsTheirSceneDown) {
    auto* counted = new CountedItem(&log);
    counted->initWithNormalSprite(Image(50, 50), nullptr, nullptr, presses,
                                  menu_selector(Presses::pressed));
    counted->setTag(9);
    counted->setPosition(CCPoint(600, 300));
    menu->addChild(counted);
    // Drops the test's own reference and leaves the item to the menu, so that tearing down the
    // menu can destroy it.
    counted->release();
    presses->then = [&](CCMenuItem* sender) {
        menu->removeFromParentAndCleanup(true);
        director->replaceScene(CCScene::create());
        // Still whole while the callback runs.
        log.push_back(sender->isEnabled() ? "callback done" : "broken");
    };
    Touches()->onTouchBegan(0, CCPoint(600, 300));
    Touches()->onTouchEnded(0, CCPoint(600, 300));
    frame(0.f);
    // The order is the point: the item is destroyed after the callback has returned, not in the
    // middle of it.
    EXPECT_EQ(log, (Log{"pressed:9", "callback done", "item destroyed"}));
}

TEST_F(MenuTest, OpacityAndColourPassToTheItemsAndTheirImages) {
    CCSprite* normal = CCSprite::create();
    CCMenuItemSprite* shown = CCMenuItemSprite::create(normal, nullptr);
    // Added after SetUp(), so both an early item and a late one are checked. Its image is a
    // sprite, whose opacity and colour can be read back.
    menu->addChild(shown);
    menu->setOpacity(100);
    menu->setColor(ccc3(1, 2, 3));
    EXPECT_EQ(shown->getOpacity(), 100);
    EXPECT_EQ(a->getOpacity(), 100);
    EXPECT_EQ(normal->getOpacity(), 100);
    EXPECT_EQ(normal->getColor().b, 3);
}

TEST_F(MenuTest, OnlyMenuItemsAreTakenAsChildren) {
    testing::internal::CaptureStdout();
    menu->addChild(CCNode::create());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("zorvane: Error: a menu takes only menu items as children"),
              std::string::npos);
    EXPECT_EQ(menu->getChildrenCount(), 4u);
    // Heights 4 * 40 plus gaps 3 * 10 give 190, so the top is at 95 and the first centre at 95 -
    // 20 = 75; the next follow at 25, -25 and -75. The hidden item keeps its place in the column:
    // without it the last centre would be at -50.
    menu->alignItemsVerticallyWithPadding(10);  // 4 items of 40: 190 high, centred
    EXPECT_FLOAT_EQ(a->getPositionY(), 75);
    EXPECT_FLOAT_EQ(disabled->getPositionY(), -75);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
}

}  // namespace
}  // namespace scenetest
