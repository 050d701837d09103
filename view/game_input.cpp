// The player's hands on a game: touches on the board (taps and swipes) and the back key. The
// keys and controller buttons live in game_keys.cpp and reach the board through the same
// touches.
#include <cmath>

#include "game/game_dump.h"
#include "game/game_log.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/CCKeypadDispatcher.h"
#include "scene/CCTouch.h"
#include "scene/CCTouchDispatcher.h"
#include "platform/log.h"
#include "view/game_scene_internal.h"

using namespace scenegraph;

namespace {

// Receives the touches on the board (a swallowing targeted delegate of priority 0) and the
// back key while a game scene is registered for input.
class CGameInputDelegate : public CCNode, public CCTargetedTouchDelegate, public CCKeypadDelegate {
public:
    static CGameInputDelegate* create();
    ~CGameInputDelegate() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void keyBackClicked() override;
    // The keys' clock and the cursor's ring, every frame while registered.
    void update(float dt) override { AdvanceGameKeys(dt); }

private:
    CCPoint m_begin;  // where the current touch began, design points
};

CGameInputDelegate* g_inputDelegate = nullptr;  // not owned: the scene and dispatchers hold it
bool g_keyTouch = false;  // the touch being handled comes from a key or button, not a pointer

CGameInputDelegate* CGameInputDelegate::create() {
    auto* delegate = new CGameInputDelegate();
    if (!delegate->init()) {
        LogPrint("WARNING: CGameInputDelegate create... Possible piece of shit!");
        delete delegate;
        return nullptr;
    }
    delegate->autorelease();
    return delegate;
}

CGameInputDelegate::~CGameInputDelegate() {
    LogPrint("Destroying CGameInputDelegate...");
    if (g_inputDelegate == this) g_inputDelegate = nullptr;
}

CGameInputDelegate* InputDelegate() {
    if (!g_inputDelegate) g_inputDelegate = CGameInputDelegate::create();
    return g_inputDelegate;
}

bool KeyCallback(const platform::Event& event) {
    return GameKeyHook(event);
}

void InstallKeyCallback(CCKeyCallback callback) {
    if (CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView())
        view->setKeyCallback(callback);
}

// Play starts: the intro goes (its timer with it) and the clock runs.
void StartPlay(GameSceneState* state) {
    if (state->intro) state->intro->removeFromParentAndCleanup(true);
    state->intro.reset();
    state->introShown = false;
    SetPaused(false);
}

// A tap on a help page while paused: the page closes and what it covered comes back.
void DismissHelp(CGameScene* scene, GameSceneState* state) {
    if (scene->getChildByTag(kTagStartHelp)) {
        CloseHelpLayer(state);
        SetPaused(true);
        ShowIntroLayer(scene);
        return;
    }
    if (!scene->getChildByTag(kTagHelp)) return;
    if (CCNode* loss = scene->getChildByTag(kTagLoss)) {
        loss->setVisible(true);
        if (!state->gameOver) SetPaused(false);
    } else if (CCNode* pause = scene->getChildByTag(kTagPause)) {
        pause->setVisible(true);
    }
    CloseHelpLayer(state);
}

bool TouchBegan(CCTouch* touch, CCPoint* begin) {
    if (!GameInputGuard()) return false;
    CGameScene* scene = CurrentGameScene();
    GameSceneState* state = scene->State();
    if (!state->paused) {
        if (!touch) return false;
        *begin = touch->getLocation();
        return true;
    }
    if (!state->help) {
        if (state->introShown) StartPlay(state);
        return false;
    }
    DismissHelp(scene, state);
    return false;
}

bool CGameInputDelegate::ccTouchBegan(CCTouch* touch, CCEvent*) {
    // The pointer is back: the cell cursor's ring goes until the next board key.
    CGameScene* scene = CurrentGameScene();
    if (touch && !g_keyTouch && scene && scene->State()) scene->State()->cursorWanted = false;
    return TouchBegan(touch, &m_begin);
}

void CGameInputDelegate::ccTouchEnded(CCTouch* touch, CCEvent*) {
    if (!GameInputGuard() || !touch) return;
    CGameScene* scene = CurrentGameScene();
    if (scene->State()->paused) return;
    const CCPoint end = touch->getLocation();
    const BoardLayout* layout = scene->Layout();
    if (!layout) return;
    const BoardGesture gesture = MapBoardGesture(*layout, m_begin.x, m_begin.y, end.x, end.y);
    if (!gesture.valid) return;
    scene->TouchCell(gesture.column, gesture.row, gesture.direction);
}

void CGameInputDelegate::ccTouchCancelled(CCTouch*, CCEvent*) {
    if (!GameInputGuard()) return;
    if (!CurrentGameScene()->State()->paused) m_begin = CCPoint(-1, -1);
}

void CGameInputDelegate::keyBackClicked() {
    if (!GameInputGuard()) return;
    CGameScene* scene = CurrentGameScene();
    GameSceneState* state = scene->State();
    if (CCNode* pause = scene->getChildByTag(kTagPause)) {
        if (GameSceneEntered() && !state->help) {
            pause->removeFromParentAndCleanup(true);
            SetPaused(false);
        }
        return;
    }
    if (scene->getChildByTag(kTagHelp)) return;
    if (!state->paused && !state->gameOver && !state->help) {
        SetPaused(true);
        ShowPauseLayer();
    }
}

}  // namespace

uint8_t DirectionOfDragInCell(float cellsRight, float cellsUp) {
    // A third of a cell: a wobbling finger stays a tap, a stroke the player meant is a swipe.
    if (!(std::hypot(cellsRight, cellsUp) > 1.0f / 3)) return 0;
    static const uint8_t kSectors[8] = {kDirRight, kDirUpRight,  kDirUp,   kDirUpLeft,
                                        kDirLeft,  kDirDownLeft, kDirDown, kDirDownRight};
    const float turns = std::atan2(cellsUp, cellsRight) / float(2 * M_PI);  // -0.5 .. 0.5
    const int sector = int(std::lround(turns * 8 + 8)) % 8;
    return kSectors[sector];
}

BoardGesture MapBoardGesture(const BoardLayout& layout, float beginX, float beginY, float endX,
                             float endY) {
    BoardGesture gesture;
    const float left = layout.boardLeft, top = layout.boardTop;
    const float hw = layout.halfCellWidth, hh = layout.halfCellHeight;
    if (!(hw > 0) || !(hh > 0)) return gesture;
    // Truncation toward zero: a begin point less than a cell left of or above the board
    // counts as column or row 0.
    auto cell = [](float offset, float half, int count) {
        const float index = std::trunc(offset / 2 / half);
        return index >= float(count) ? -1 : int(index);
    };
    const int c0 = cell(beginX - left, hw, layout.columns);
    const int r0 = cell(top - beginY, hh, layout.rows);
    if (c0 < 0 || r0 < 0) return gesture;
    const int c1 = endX < left ? -1 : int(std::fmin(std::trunc((endX - left) / 2 / hw), 1e6f));
    int r1;
    if (endY > top)
        r1 = -1;
    else if (endY < 0)
        r1 = layout.rows;  // released below the view: below every row
    else
        r1 = int(std::fmin(std::trunc((top - endY) / 2 / hh), 1e6f));

    gesture.valid = true;
    gesture.column = c0;
    gesture.row = r0;
    if (c1 == c0 && r1 == r0) {
        gesture.direction = DirectionOfDragInCell((endX - beginX) / (2 * hw),
                                                  (endY - beginY) / (2 * hh));
        return gesture;
    }
    uint8_t d = 0;
    if (c0 < c1) d |= kDirRight;
    if (c1 < c0) d |= kDirLeft;
    if (r0 < r1) d |= kDirDown;
    if (r1 < r0) d |= kDirUp;
    gesture.direction = DirectionOfFlags(d);
    return gesture;
}

bool RegisterGameInput() {
    CGameScene* scene = CurrentGameScene();
    if (!scene) return false;
    CGameInputDelegate* delegate = InputDelegate();
    InstallKeyCallback(KeyCallback);
    if (!delegate) return true;
    if (delegate->getParent() != scene) {
        CCRefPtr<CGameInputDelegate> hold(delegate);
        delegate->removeFromParentAndCleanup(true);
        scene->addChild(delegate);
    }
    CCDirector* director = CCDirector::sharedDirector();
    director->getTouchDispatcher()->addTargetedDelegate(delegate, 0, true);
    director->getKeypadDispatcher()->addDelegate(delegate);
    delegate->scheduleUpdate();
    return true;
}

bool UnregisterGameInput() {
    CGameScene* scene = CurrentGameScene();
    if (!scene) return false;
    CGameInputDelegate* delegate = InputDelegate();
    InstallKeyCallback(nullptr);
    if (!delegate) return true;
    CCRefPtr<CGameInputDelegate> hold(delegate);
    CCDirector* director = CCDirector::sharedDirector();
    director->getTouchDispatcher()->removeDelegate(delegate);
    director->getKeypadDispatcher()->removeDelegate(delegate);
    delegate->removeFromParentAndCleanup(true);
    return true;
}

void SendBoardTouch(const CCPoint& begin, const CCPoint& end) {
    if (!g_inputDelegate) return;
    CCRefPtr<CGameInputDelegate> hold(g_inputDelegate);  // the touch may close the scene
    CCRefPtr<CCTouch> touch(new CCTouch());
    touch->release();  // the holder keeps the only reference
    touch->setTouchInfo(0, begin);
    g_keyTouch = true;
    const bool claimed = hold->ccTouchBegan(touch.get(), nullptr);
    g_keyTouch = false;
    if (!claimed) return;
    touch->setTouchInfo(0, end);
    hold->ccTouchEnded(touch.get(), nullptr);
}

void GameIntroFinished() {
    CGameScene* scene = CurrentGameScene();
    GameSceneState* state = scene && !scene->IsDisposed() ? scene->State() : nullptr;
    if (!state || !state->introShown || state->help) return;
    if (g_inputDelegate) g_inputDelegate->ccTouchBegan(nullptr, nullptr);
}
