/*
 * Drives the real game scene from a test, with small recording layers in place of the game's own.
 * SetUp lays out a fresh folder, points the data and profile code at it and installs the makers.
 * StartLevel then builds a level and steps frames until its entering fade is over. Touches and
 * keys go in as platform events through the view, so they take the same path as a player's input.
 * The makers and the sound hook write to the one record behind Layers(), which tests read back and
 * which SetUp replaces each time.
 */
#include "play_support.h"

#include <cstdlib>
#include <fstream>
#include <functional>

#include "data/profile.h"
#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "view/board_objects.h"
#include "game/game_log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCTextureCache.h"
#include "scene/CCTransition.h"

using namespace scenegraph;

namespace playtest {

namespace {

// Four rows of six cells, parted by newlines. Columns and rows count from 0 at the top left, so
// the entry in the last row is cell (2, 3). The last row has no newline because FixtureMission
// closes the quote right after it.
const char* kWinBoard =
    "^^8O :::: :::: :::: :::: =+::\n"
    ":::: :::: :::: :::: :::: ::::\n"
    ":::: :::: :::: :::: :::: ::::\n"
    ":::: :::: <<5O :::: :::: ::::";

// The intro stand-in: a tinted backdrop that removes itself after its wait and then hands
// the game its start, as the real intro does.
class StandInIntro : public CCLayer {
public:
    // The unnamed parameters are there only to fit the intro maker's signature.
    static CCLayer* create(uint16_t, uint8_t) {
        auto* layer = new StandInIntro();
        layer->init();
        layer->autorelease();
        layer->addChild(CCLayerColor::create(ccc4(0, 0, 80, 120)));
        // introWait is read here, once per intro, so a test must change it after SetUp (which
        // resets the record) and before the level is started.
        layer->runAction(CCSequence::createWithTwoActions(
            CCDelayTime::create(Layers().introWait),
            CCCallFuncN::create(layer, callfuncN_selector(StandInIntro::End))));
        ++Layers().intros;
        return layer;
    }
    // The layer leaves the tree before the game is told to start; nothing after the removal
    // touches a member.
    void End(CCNode*) {
        removeAllChildrenWithCleanup(true);
        removeFromParentAndCleanup(true);
        GameIntroFinished();
    }
};

// What a stand-in button runs. Items retain their targets, so the target is this small
// object rather than the layer holding the item (which would make a cycle).
class ButtonTarget : public CCObject {
public:
    explicit ButtonTarget(GameAction action) : m_action(action) {}
    void Pressed(CCObject*) {
        if (m_action) m_action();
    }

private:
    GameAction m_action;
};

// A result layer: a backdrop and one 60 x 40 button per action in a row; the back key runs
// the leave action when one is given.
class StandInPanel : public CCLayer {
public:
    // Button i stands for actions[i], the order TapButton counts in. Centres are 80 apart: four
    // buttons sit at x = 100, 180, 260 and 340, the last ending at 370, inside the 400 wide
    // backdrop.
    static StandInPanel* create(const std::vector<GameAction>& actions, GameAction leave,
                                ccColor4B tint) {
        auto* layer = new StandInPanel();
        layer->init();
        layer->autorelease();
        layer->m_leave = leave;
        layer->addChild(CCLayerColor::create(tint, 400, 120));
        CCMenu* menu = CCMenu::create();
        for (size_t i = 0; i < actions.size(); ++i) {
            // Autoreleased because the item keeps its own reference, which then is the one that
            // holds the target.
            auto* target = new ButtonTarget(actions[i]);
            target->autorelease();
            CCMenuItem* item = CCMenuItem::create(target, menu_selector(ButtonTarget::Pressed));
            item->setContentSize(CCSize(60, 40));
            item->setAnchorPoint(CCPoint(0.5f, 0.5f));
            item->setPosition(CCPoint(100 + 80 * float(i), 60));
            // A null action gives a disabled button that still takes its place, so the indices
            // after it do not shift.
            item->setEnabled(actions[i] != nullptr);
            menu->addChild(item);
        }
        menu->setPosition(CCPoint(0, 0));
        layer->addChild(menu, 10);
        // The pause panel passes no leave action and so does not listen for the back key.
        if (leave) layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override {
        if (m_leave) m_leave();
    }

private:
    GameAction m_leave = nullptr;
};

// Logs the request, then returns a layer in either case, bare when the page is not listed in
// helpPages. Mission 1, entry 2, variant 0 at a level's start logs "1 2 0 start" and looks up page
// 1002.
CCLayer* MakeHelp(uint8_t mission, uint16_t entry, uint8_t variant, bool fromMenu) {
    Layers().helpRequests.push_back(std::to_string(mission) + " " + std::to_string(entry) + " " +
                                    std::to_string(variant) + (fromMenu ? " menu" : " start"));
    CCLayer* layer = CCLayer::create();
    if (Layers().helpPages.count(mission * 1000 + entry))
        layer->addChild(CCLayerColor::create(ccc4(0, 90, 0, 200)));
    return layer;
}

// The path must hold a slash, since all before the last one is made as the folder, and no single
// quote, since it is quoted for the shell.
void WriteText(const std::string& path, const std::string& text) {
    std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::string FixtureMission() {
    std::string text =
        "[missionxa]\n$lcost:\"0 0 0 0 0 0 0 0 0\"\n"
        "[missionxb]\n$lcost:\"0 1\"\n";
    for (int level = 1; level <= 8; ++level) {
        char name[16];
        // "[level001]" with its newline and terminator takes 12 of the 16 bytes.
        std::snprintf(name, sizeof name, "[level%03d]\n", level);
        text += name;
        text += "$title:\"Fixture\"\n$ctime:100\n$decay:1000\n$happy:1\n$osdec:1000\n";
        text += "$swing:\"<<>>^^__<^^><__>\"\n$stars:{2, 30000, 30000}\n";
        text += "$lmove:40\n$ltaps:7\n$lturn:false\n$ltime:false\n";
        text += std::string("$field:\"") + kWinBoard + "\"\n";
    }
    // The last level has decay 1 where the others have 1000, and no move or tap limit. The loss
    // test touches no cell and just steps frames until the loss layer is there.
    text += "[level009]\n$ctime:100\n$decay:1\n$happy:1\n$field:\"^^2O ^^5S\"\n";
    return text;
}

void RecordSounds() {
    Layers().sounds.clear();
    // The lambda captures nothing and looks the record up on each call, so it stays valid when
    // SetUp assigns a new record.
    SetGameSoundHook([](const char* name) { Layers().sounds.push_back(name); });
}

LayerRecord& Layers() {
    static LayerRecord record;
    return record;
}

GameSceneLayerMakers StandInMakers() {
    GameSceneLayerMakers makers;
    makers.intro = StandInIntro::create;
    makers.pause = [](GameAction resume, GameAction retry, GameAction leave,
                      GameAction help) -> CCLayer* {
        ++Layers().pauses;
        // Index 0 resumes, 1 retries, 2 leaves and 3 opens help.
        return StandInPanel::create({resume, retry, leave, help}, nullptr, ccc4(60, 60, 60, 200));
    };
    makers.help = MakeHelp;
    makers.win = [](const WinResult& result) -> CCLayer* {
        ++Layers().wins;
        Layers().lastWin = result;
        return StandInPanel::create({result.nextAction, result.retryAction, result.exitAction},
                                    result.exitAction, ccc4(200, 170, 0, 200));
    };
    makers.loss = [](GameAction help, GameAction retry, GameAction leave) -> CCLayer* {
        ++Layers().losses;
        return StandInPanel::create({help, retry, leave}, leave, ccc4(120, 0, 0, 200));
    };
    makers.resultRecorded = [] { ++Layers().refreshes; };
    return makers;
}

void PlayTest::SetUp() {
    RenderTest::SetUp();
    // A skip or failed assertion in the base SetUp only returns from that function, so it has to
    // be checked here.
    if (IsSkipped() || HasFatalFailure()) return;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/gleamix-play-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    // The flag is read only here, so a test class has to set it before calling this SetUp.
    if (!shippedMissions) {
        WriteText(folder + "/assets/xdesc/mission1.zcd", FixtureMission());
        WriteText(folder + "/assets/xdesc/mission2.zcd",
                  "[missionxa]\n$lcost:\"0\"\n[level001]\n$ctime:100\n$decay:1000\n"
                  "$happy:1\n$field:\"^^8O\"\n");
    }
    std::system(("mkdir -p '" + folder + "/data/Gleamix'").c_str());
    ZPK_ResetForTests();
    SetResourceDirectory((folder + "/assets/").c_str());
    ASSERT_EQ(ZPK_Open(), 1) << "run from the build folder, beside assets.zpk";
    ZSP_ResetForTests();
    // The per-user file under this test's XDG_DATA_HOME, also where the configuration of
    // the build folder asks for local saves.
    ZSP_UseFile(folder + "/data/Gleamix/profile.zsp");
    SPR_LoadList();
    Layers() = LayerRecord();
    SetGameSceneLayerMakers(StandInMakers());
    root = CCScene::create();
    CCDirector::sharedDirector()->runWithScene(root);
    // One frame lets the director make root the running scene before a level goes over it.
    Frames(1);
}

void PlayTest::TearDown() {
    // A test may have left the level already, in which case there is nothing to close.
    if (CurrentGameScene()) {
        UnregisterGameInput();
        CloseGameScene();
    }
    Frames(1);
    RenderTest::TearDown();
    ResetGameSceneState();  // the makers, and whatever scene references the test left
    SetGameSoundHook(nullptr);
    ZSP_ResetForTests();
    ZSP_UseDefaultLocation();
    unsetenv("XDG_DATA_HOME");
    // TearDown also runs after a skipped SetUp, when no folder was made.
    if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
}

void PlayTest::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) nextFrame(dt);
}

bool PlayTest::UntilEntered() {
    // At most 50 steps of 0.1 s, which is 5 s of game time, not of waiting.
    for (int i = 0; i < 50 && !GameSceneEntered(); ++i) Frames(1, 0.1f);
    Frames(1);
    return GameSceneEntered();
}

std::string PlayTest::EntryReport() const {
    // What held the level back: the scene change still on its way, or a director stopped.
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* running = director->getRunningScene();
    std::string report = "frames run " + std::to_string(director->getTotalFrames()) +
                         ", scenes stacked " + std::to_string(director->getSceneStackCount());
    if (director->isEnded()) report += ", the director ended";
    if (director->isPaused()) report += ", the director paused";
    // During a fade the transition is itself the running scene, so it is tested for before the
    // comparison with Scene().
    if (auto* fade = dynamic_cast<CCTransitionScene*>(running))
        report += ", the fade at " + std::to_string(fade->getProgress());
    else if (running)
        report += running == Scene() ? ", the level runs" : ", another scene runs";
    return report;
}

void PlayTest::StartLevel(uint16_t level, uint8_t variant, uint8_t mission) {
    // CreateGameScene takes mission before variant, the reverse of this method. Both are uint8_t,
    // so the compiler would not notice a swap.
    CreateGameScene(level, mission, variant);
    ASSERT_NE(Scene(), nullptr);
    ASSERT_TRUE(UntilEntered()) << EntryReport();
}

namespace {
platform::Event MouseEvent(platform::EventType type, float x, float y, int button) {
    platform::Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.button = button;
    event.buttonHeld = type == platform::EventType::MouseMove;
    return event;
}
}  // namespace

// Sends press, one move at the midpoint and release with no frame stepped between them. With a 480
// high frame, scale 1 and the viewport at 0, design y 100 becomes window y 380.
void PlayTest::Swipe(float x0, float y0, float x1, float y1) {
    // Design points to window pixels: the frame is the design size here, y flips.
    const CCRect vp = view->getViewPortRect();
    const float height = view->getFrameSize().height;
    auto wx = [&](float x) { return vp.origin.x + x * view->getScaleX(); };
    auto wy = [&](float y) { return height - (vp.origin.y + y * view->getScaleY()); };
    using platform::EventType;
    view->handleEvent(MouseEvent(EventType::MouseDown, wx(x0), wy(y0), 1));
    view->handleEvent(MouseEvent(EventType::MouseMove, wx((x0 + x1) / 2), wy((y0 + y1) / 2), 0));
    view->handleEvent(MouseEvent(EventType::MouseUp, wx(x1), wy(y1), 1));
}

void PlayTest::Tap(float x, float y) {
    // A swipe of no length: the move in the middle lands on the pressed point too.
    Swipe(x, y, x, y);
}

// Needs a current game scene, as its layout is read without a check.
void PlayTest::TapCell(int column, int row) {
    const CCPoint centre = CellCentre(*Scene()->Layout(), column, row);
    Tap(centre.x, centre.y);
}

void PlayTest::Key(int virtualKey, bool shift) {
    platform::Event event;
    event.key = virtualKey;
    event.shift = shift;
    event.type = platform::EventType::KeyDown;
    view->handleEvent(event);
    event.type = platform::EventType::KeyUp;
    view->handleEvent(event);
}

// False means no such item, including a null layer. True says only that the tap was sent, not that
// the item was enabled or acted on it.
bool PlayTest::TapButton(CCNode* layer, int index) {
    std::vector<CCMenuItem*> items;
    std::function<void(CCNode*)> collect = [&](CCNode* node) {
        // An item is listed before its children are visited, so the order is that of the tree,
        // disabled items included.
        if (auto* item = dynamic_cast<CCMenuItem*>(node)) items.push_back(item);
        CCArray* children = node->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            collect(static_cast<CCNode*>(children->objectAtIndex(i)));
    };
    if (layer) collect(layer);
    if (index < 0 || size_t(index) >= items.size()) return false;
    CCMenuItem* item = items[size_t(index)];
    const CCSize size = item->getContentSize();
    // The centre is taken in the item's own space, so its anchor and its parents' positions are
    // accounted for by the conversion.
    const CCPoint centre = item->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
    Tap(centre.x, centre.y);
    return true;
}

void PlayTest::Screenshot(const std::string& name) {
    // Steps a new frame to get the image, so each screenshot also moves the game on.
    CCImage* frame = nextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->saveToPNG((std::string(GLEAMIX_BUILD_DIR) + "/" + name + ".png").c_str()));
}

}  // namespace playtest
