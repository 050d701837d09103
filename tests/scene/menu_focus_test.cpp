// The menus' focus without a window: where a step leads over layouts of items, which layer's
// items it reaches, what a press goes through, and where the focus goes when its item does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input_support.h"
#include "menu_support.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCTransition.h"

namespace scenetest {
namespace {

// The plain node gives an item a size without loading a texture, so that a touch at the item's
// centre can hit it.
CCNode* Image() {
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(40, 20));
    return node;
}

InputAction Command(InputCommand command, uint8_t direction = 0) {
    InputAction action;
    action.command = command;
    action.direction = direction;
    return action;
}

// Being constexpr lets kUp | kRight, which has type int, stand in a braced list for a uint8_t
// without counting as a narrowing conversion.
constexpr uint8_t kLeft = kInputLeft, kRight = kInputRight, kUp = kInputUp, kDown = kInputDown;

class MenuFocusTest : public SceneTest {
protected:
    // The base set-up comes first because it provides the director. Hiding the focus and resetting
    // the dispatchers keeps a ring, delegate or touch of an earlier test out of this one.
    void SetUp() override {
        SceneTest::SetUp();
        ResetDispatchers();
        focus = director->getMenuFocus();
        focus->hide();
        presses = new Presses(&log);
    }
    void TearDown() override {
        focus->hide();
        ResetDispatchers();
        SceneTest::TearDown();
        // The items name this object as the target of their callback, so it is let go last, after
        // the base has torn down.
        presses->release();
    }
    // An item centred at (x, y) in a layer at the origin (menus there draw items in place).
    CCMenuItemSprite* item(int tag, float x, float y) {
        CCMenuItemSprite* it =
            CCMenuItemSprite::create(Image(), Image(), presses, menu_selector(Presses::pressed));
        it->setTag(tag);
        it->setPosition(CCPoint(x, y));
        return it;
    }
    // A layer of the running scene with one menu holding the items.
    CCMenu* addLayer(const std::vector<CCMenuItem*>& items) {
        // Layer and menu both sit at the origin, so an item's position is also its position in the
        // scene. A layer added later lies above the earlier ones, and the order of items is the
        // order in which they are drawn.
        CCLayer* layer = CCLayer::create();
        layer->setPosition(CCPoint(0, 0));
        CCMenu* menu = CCMenu::create();
        menu->setPosition(CCPoint(0, 0));
        for (CCMenuItem* it : items) menu->addChild(it);
        layer->addChild(menu);
        scene->addChild(layer);
        return menu;
    }
    // Returns -1 when nothing has the focus; the tags used in these tests are positive, so the two
    // cannot be confused.
    int focusedTag() {
        CCMenuItem* it = focus->focusedItem();
        return it ? it->getTag() : -1;
    }

    CCMenuFocus* focus = nullptr;
    Presses* presses = nullptr;
};

// An item to be built for a case. The two flags may be left out: {2, 200, 100, true} is a hidden
// item, {2, 200, 100, false, true} a disabled one.
struct Spot {
    int tag;
    float x, y;
    bool hidden = false, disabled = false;
};

TEST_F(MenuFocusTest, AStepGoesToTheNearestReachableItemThatWay) {
    struct Case {
        const char* what;
        std::vector<Spot> spots;  // the first is the main action, where the focus starts
        uint8_t direction;
        int expected;  // the tag focused after the step (the first one: it stayed)
    };
    // A three by three grid with 100 between neighbours. The centre, tag 5, is listed first so
    // that the focus starts there, and y grows upwards, so the row at 300 is the upper one.
    const std::vector<Spot> grid = {{5, 200, 200}, {1, 100, 300}, {2, 200, 300},
                                    {3, 300, 300}, {4, 100, 200}, {6, 300, 200},
                                    {7, 100, 100}, {8, 200, 100}, {9, 300, 100}};
    // Offsets from the start decide each case. In "along beats across" item 2 is 150 along and 60
    // across, about 162 away, yet item 3 at 200 straight ahead wins. In "the cone first" item 2 is
    // 80 along and 90 across, more across than along, so it loses to item 3 at 400 and 20. With
    // (100, 200) as the sole candidate, an item outside the cone is still taken.
    const Case cases[] = {
        {"grid right", grid, kRight, 6},
        {"grid left", grid, kLeft, 4},
        {"grid up", grid, kUp, 2},
        {"grid down", grid, kDown, 8},
        {"grid diagonal", grid, kUp | kRight, 3},
        {"row: the next one, not the one beyond",
         {{2, 200, 100}, {1, 100, 100}, {3, 300, 100}, {4, 400, 100}},
         kRight,
         3},
        {"row: nothing above keeps the focus",
         {{2, 200, 100}, {1, 100, 100}, {3, 300, 100}},
         kUp,
         2},
        {"last of a row keeps the focus", {{3, 300, 100}, {1, 100, 100}, {2, 200, 100}}, kRight, 3},
        // (250, 160) is nearer, but lies across: the distance along the way counts less.
        {"along beats across", {{1, 100, 100}, {2, 250, 160}, {3, 300, 100}}, kRight, 3},
        // (180, 190) lies outside the 45-degree cone; the far one inside it wins.
        {"the cone first", {{1, 100, 100}, {2, 180, 190}, {3, 500, 120}}, kRight, 3},
        {"beyond the cone when nothing is in it", {{1, 100, 100}, {2, 200, 300}}, kRight, 2},
        {"a gap is crossed", {{1, 100, 100}, {2, 600, 100}}, kRight, 2},
        {"disabled items are skipped",
         {{1, 100, 100}, {2, 200, 100, false, true}, {3, 300, 100}},
         kRight,
         3},
        {"hidden items are skipped",
         {{1, 100, 100}, {2, 200, 100, true}, {3, 300, 100}},
         kRight,
         3},
        {"only unreachable items that way",
         {{1, 100, 100}, {2, 200, 100, true}, {3, 300, 100, false, true}},
         kRight,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Items of the case before would otherwise stay in the scene and be candidates for this
        // step.
        scene->removeAllChildrenWithCleanup(true);
        std::vector<CCMenuItem*> items;
        for (const Spot& spot : c.spots) {
            CCMenuItemSprite* it = item(spot.tag, spot.x, spot.y);
            it->setVisible(!spot.hidden);
            it->setEnabled(!spot.disabled);
            items.push_back(it);
        }
        CCMenuFocus::setMainAction(items.front());
        addLayer(items);
        focus->hide();
        // A focus that still holds an item of the previous case lets go of it in a frame; the zero
        // step moves no time on.
        frame(0.f);
        // The action counts as handled even in the cases where the focus has nowhere to go and
        // stays.
        EXPECT_TRUE(focus->handleAction(Command(InputCommand::Move, c.direction)));
        EXPECT_EQ(focusedTag(), c.expected);
    }
}

TEST_F(MenuFocusTest, ThePanelOnTopTakesTheFocusFromWhatLiesUnder) {
    CCMenuItemSprite* below = item(1, 100, 100);
    CCMenuFocus::setMainAction(below);
    CCMenu* screen = addLayer({below, item(2, 200, 100)});
    // The panel's main action is its second item, so a focus on 11 cannot be mistaken for the
    // fallback to the first item drawn, which would be 10.
    CCMenuItemSprite* resume = item(11, 400, 300);
    CCMenuItemSprite* leave = item(12, 500, 300);
    CCMenuFocus::setMainAction(resume);
    CCMenu* panel = addLayer({item(10, 300, 300), resume, leave});
    // A layer on top without menus (a help page) changes nothing.
    scene->addChild(CCLayer::create());

    EXPECT_EQ(focusedTag(), 11) << "the panel's main action";
    EXPECT_TRUE(focus->handleAction(Command(InputCommand::Move, kDown)));
    EXPECT_EQ(focusedTag(), 11) << "the screen's buttons under the panel are out of reach";
    EXPECT_EQ(CCMenuFocus::reachableItems(scene).size(), 3u);

    panel->getParent()->setVisible(false);
    EXPECT_EQ(focusedTag(), 1) << "a hidden panel gives the focus back";
    panel->getParent()->setVisible(true);
    // The panel stays visible, but with no item left to press it no longer blocks the screen
    // below.
    for (CCObject* object : *panel->getChildren())
        static_cast<CCMenuItem*>(object)->setEnabled(false);
    EXPECT_EQ(focusedTag(), 1) << "a panel without an enabled item takes nothing";
    // The panel's items are still disabled, so with this menu out as well no layer has anything to
    // offer.
    screen->setEnabled(false);
    EXPECT_EQ(focusedTag(), -1) << "a disabled menu is out of reach";
}

TEST_F(MenuFocusTest, WithoutAMainActionTheFirstItemDrawnTakesTheFocus) {
    // Item 3 is added first although it stands to the right of item 1, which shows that the order
    // of drawing decides and not the position.
    addLayer({item(3, 300, 100), item(1, 100, 100)});
    EXPECT_EQ(focusedTag(), 3);
}

TEST_F(MenuFocusTest, TheFocusGoesBackToTheMainActionWhenItsItemGoes) {
    CCMenuItemSprite* main = item(1, 100, 100);
    CCMenuFocus::setMainAction(main);
    auto* counted = new CountedItem(&log);
    counted->initWithNormalSprite(Image(), nullptr, nullptr, presses,
                                  menu_selector(Presses::pressed));
    counted->setTag(2);
    counted->setPosition(CCPoint(200, 100));
    CCMenu* menu = addLayer({main, counted, item(3, 300, 100)});
    // The menu holds the item now. Dropping the reference from new leaves the menu and the focus
    // as its holders, which the destruction check further down depends on.
    counted->release();

    const std::vector<std::pair<const char*, std::function<void()>>> departures = {
        {"hidden", [&] { counted->setVisible(false); }},
        {"disabled", [&] { counted->setEnabled(false); }},
        {"its menu hidden", [&] { menu->setVisible(false); }},
    };
    for (const auto& departure : departures) {
        SCOPED_TRACE(departure.first);
        counted->setVisible(true);
        counted->setEnabled(true);
        menu->setVisible(true);
        // The round before left the focus on item 1, so one step to the right reaches item 2 at
        // (200, 100) again.
        focus->handleAction(Command(InputCommand::Move, kRight));
        ASSERT_EQ(focusedTag(), 2);
        departure.second();
        frame(0.f);
        // When only the item goes, the main action takes over. When the whole menu is hidden, the
        // main action is out of reach too and nothing has the focus.
        EXPECT_EQ(focusedTag(), menu->isVisible() ? 1 : -1);
    }

    menu->setVisible(true);
    counted->setVisible(true);
    counted->setEnabled(true);
    // The last round ended without a focus. The step left leads to item 1, or stays there, so the
    // step right is sure to land on item 2.
    focus->handleAction(Command(InputCommand::Move, kLeft));
    focus->handleAction(Command(InputCommand::Move, kRight));
    ASSERT_EQ(focusedTag(), 2);
    log.clear();
    menu->removeChild(counted, true);
    EXPECT_TRUE(log.empty()) << "the focus still holds its item";
    frame(0.f);
    EXPECT_EQ(log, Log{"item destroyed"}) << "let go at the next frame";
    EXPECT_EQ(focusedTag(), 1);
}

TEST_F(MenuFocusTest, APressTakesTheGuardsOfATouch) {
    CCMenuItemSprite* target = item(1, 100, 100);
    CCMenu* menu = addLayer({target});
    // arrange sets up one obstacle and undo removes it, so each case starts from a menu that can
    // be pressed. The first case has no obstacle and proves that the others fail because of
    // theirs.
    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        bool pressed;
    };
    CCScene* other = CCScene::create();
    CCMenu* elsewhere = CCMenu::create();
    other->addChild(elsewhere);
    const Case cases[] = {
        {"enabled and shown", [] {}, [] {}, true},
        {"item disabled", [&] { target->setEnabled(false); }, [&] { target->setEnabled(true); },
         false},
        {"item hidden", [&] { target->setVisible(false); }, [&] { target->setVisible(true); },
         false},
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }, false},
        {"an ancestor hidden", [&] { menu->getParent()->setVisible(false); },
         [&] { menu->getParent()->setVisible(true); }, false},
        {"menu tracking a touch", [&] { Touches()->onTouchBegan(0, CCPoint(100, 100)); },
         [&] { Touches()->onTouchCancelled(0, CCPoint(100, 100)); }, false},
        {"touches switched off", [&] { Touches()->setDispatchEvents(false); },
         [&] { Touches()->setDispatchEvents(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        c.arrange();
        EXPECT_EQ(menu->pressItem(target), c.pressed);
        // Runs before the log is compared, so a press set off by the undoing would show up as
        // well. The tracked touch is cancelled rather than ended for that reason: an ended touch
        // would press the item.
        c.undo();
        EXPECT_EQ(log, c.pressed ? Log{"pressed:1"} : Log{});
        EXPECT_FALSE(target->isSelected());
    }
    log.clear();
    // An item of another menu, and a menu not in the running scene.
    EXPECT_FALSE(elsewhere->pressItem(target));
    // This item does belong to the menu and is enabled, so the refusal can come only from the
    // scene not running.
    CCMenuItemSprite* stray = item(2, 0, 0);
    elsewhere->addChild(stray);
    EXPECT_FALSE(elsewhere->pressItem(stray));
    EXPECT_TRUE(log.empty());

    // While a transition runs, neither the menu nor the focus presses anything.
    director->pushScene(CCTransitionFade::create(1.f, CCScene::create()));
    // A zero step makes the transition the running scene while leaving its one-second fade
    // unfinished.
    frame(0.f);
    EXPECT_FALSE(menu->pressItem(target));
    EXPECT_FALSE(focus->handleAction(Command(InputCommand::Activate)));
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuFocusTest, ActivatePressesTheFocusedItemThroughACallbackThatEndsItsScene) {
    CCMenuItemSprite* main = item(1, 100, 100);
    CCMenuFocus::setMainAction(main);
    addLayer({main, item(2, 200, 100)});
    // The callback removes the pressed item with its menu and asks for a new scene while the press
    // is still under way. The line logged last shows that it ran to its end.
    presses->then = [&](CCMenuItem*) {
        scene->removeAllChildrenWithCleanup(true);
        director->replaceScene(CCScene::create());
        log.push_back("callback done");
    };
    EXPECT_TRUE(focus->handleAction(Command(InputCommand::Move, kRight)));
    EXPECT_TRUE(focus->handleAction(Command(InputCommand::Activate)));
    EXPECT_EQ(log, (Log{"pressed:2", "callback done"}));
    InputAction held = Command(InputCommand::Activate);
    // A repeated action is still reported as handled, so the key goes no further, but it adds no
    // second press to the two lines logged.
    held.repeat = true;
    EXPECT_TRUE(focus->handleAction(held));
    EXPECT_EQ(log.size(), 2u) << "a held key presses once";
    frame(0.f);
    EXPECT_EQ(focus->focusedItem(), nullptr) << "the new scene has no menu";
}

TEST_F(MenuFocusTest, PageKeysPressTheArrowOfTheirRoleOnlyWhileItCanBePressed) {
    CCMenuItemSprite* previous = item(1, 100, 100);
    CCMenuItemSprite* next = item(2, 300, 100);
    CCMenuFocus::setPageItems(previous, next);
    // Item 3 is drawn first and so holds the focus throughout; the arrows are pressed through
    // their roles without being focused.
    addLayer({item(3, 200, 100), previous, next});
    focus->handleAction(Command(InputCommand::PageNext));
    focus->handleAction(Command(InputCommand::PagePrevious));
    EXPECT_EQ(log, (Log{"pressed:2", "pressed:1"}));
    next->setEnabled(false);
    log.clear();
    EXPECT_FALSE(focus->handleAction(Command(InputCommand::PageNext)));
    EXPECT_TRUE(log.empty()) << "a disabled arrow does nothing";
    EXPECT_EQ(focusedTag(), 3) << "the focus stays where it was";
}

TEST_F(MenuFocusTest, EventsAreReadInTheirContextAndTheMouseHidesTheRing) {
    // The recorder stands for whatever listens to the back key. Its lines read "back:back": the
    // name first, then the event.
    KeyRecorder* back = KeyRecorder::create(&log, "back");
    Keys()->addDelegate(back);
    addLayer({item(1, 100, 100)});
    platform::Event escape;
    escape.type = platform::EventType::KeyDown;
    escape.key = platform::kVkEscape;
    EXPECT_FALSE(focus->handleEvent(escape, InputContext::Game)) << "the game's pause key";
    EXPECT_FALSE(focus->isShown());
    // The same key that was left alone in the game context is taken here, sent on as a back key,
    // and brings the ring up.
    EXPECT_TRUE(focus->handleEvent(escape, InputContext::Menu));
    EXPECT_EQ(log, Log{"back:back"});
    EXPECT_TRUE(focus->isShown());

    platform::Event pad;
    pad.type = platform::EventType::PadButtonDown;
    pad.padButton = platform::PadButton::B;
    EXPECT_TRUE(focus->handleEvent(pad, InputContext::Game)) << "pad B is back in a game too";
    EXPECT_EQ(log, (Log{"back:back", "back:back"}));

    platform::Event mouse;
    mouse.type = platform::EventType::MouseMove;
    mouse.x = 10;
    mouse.y = 10;
    focus->handleEvent(mouse, InputContext::Menu);
    EXPECT_FALSE(focus->isShown());
    // Brings the ring back so that the next mouse report has something to hide. That report
    // repeats (10, 10) and changes nothing, while the one at x = 11 is a real move.
    EXPECT_TRUE(focus->handleEvent(pad, InputContext::Menu));
    focus->handleEvent(mouse, InputContext::Menu);
    EXPECT_TRUE(focus->isShown()) << "a report of the pointer where it rested is no move";
    mouse.x = 11;
    focus->handleEvent(mouse, InputContext::Menu);
    EXPECT_FALSE(focus->isShown());
    Keys()->removeDelegate(back);
}

}  // namespace
}  // namespace scenetest
