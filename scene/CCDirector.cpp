/*
 * Runs the frames and holds what they need: the scene stack, the scheduler, the action manager,
 * the input dispatchers and the menu focus. Scene calls edit the stack and record a pending scene;
 * runFrame makes the switch after the scheduler's update, so a callback does not see the running
 * scene exit beneath it. mainLoop feeds runFrame with measured time, while secondsUntilWork and
 * skipIdleTime let a caller sleep when nothing changes. init must come first, because it creates
 * the objects that the other methods use unchecked.
 */
#include "scene/CCDirector.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/CCActionManager.h"
#include "scene/CCAutoreleasePool.h"
#include "scene/CCEGLView.h"
#include "scene/CCKeypadDispatcher.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCScene.h"
#include "scene/CCScheduler.h"
#include "scene/CCTouchDispatcher.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccMacros.h"
#include "scene/ccRenderFrame.h"

namespace scenegraph {

namespace {

bool positiveFinite(double v) {
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

// A program that reads the time does not force a draw by itself: if the last frame was drawn at
// nominal time 2.0 and the time is still 2.0, the picture would be the same.
bool ccFrameNeedsDrawing(const ccFrameChanges& changes) {
    return changes.marked || changes.transitionRunning ||
           (changes.animatedProgramShown && changes.nominalTimeMoved);
}

void ccAddDrawCalls(unsigned int n) {
    CCDirector::sharedDirector()->addDrawCalls(n);
}

float ccContentScaleFactor() {
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

CCDirector* CCDirector::sharedDirector() {
    static CCDirector* director = nullptr;
    // The pointer is set before init runs, so a call made from within init gets this object and
    // does not build a second one.
    if (!director) {
        director = new CCDisplayLinkDirector();
        director->init();
    }
    return director;
}

CCDirector::CCDirector() = default;

CCDirector::~CCDirector() {
    // The focus goes first, because the item it holds would keep its scene alive.
    m_pMenuFocus.reset();
    CC_SAFE_RELEASE(m_pRunningScene);
    CC_SAFE_RELEASE(m_pNextScene);
    CC_SAFE_RELEASE(m_pScenesStack);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
}

bool CCDirector::init() {
    m_pScenesStack = new CCArray();
    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions advance through the scheduler's update, so pause(), which makes runFrame skip that
    // update, stops actions and callbacks together.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kCCPrioritySystem, false);
    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    m_pMenuFocus = std::make_unique<CCMenuFocus>();
    m_lastFrameTime = std::chrono::steady_clock::now();
    return true;
}

// --- scenes

CCScene* CCDirector::getSceneAt(unsigned int index) const {
    return static_cast<CCScene*>(m_pScenesStack->objectAtIndex(index));
}

// The last request before the next frame wins: pushing A and then B leaves both on the stack, but
// only B becomes current. Retaining before releasing allows the same scene to be set twice.
void CCDirector::setPendingScene(CCScene* scene) {
    CC_SAFE_RETAIN(scene);
    CC_SAFE_RELEASE(m_pNextScene);
    m_pNextScene = scene;
}

void CCDirector::runWithScene(CCScene* scene) {
    if (!scene) {
        CCLOG("zorvane: Error: the director cannot run without a scene");
        return;
    }
    if (m_pRunningScene || getSceneStackCount() > 0) {
        CCLOG("zorvane: Warning: the director already runs a scene; the new one is pushed");
    }
    // While this is set, runFrame returns at once, so a director that has ended must clear it to
    // run again.
    m_bEnded = false;
    pushScene(scene);
    startAnimation();
}

void CCDirector::pushScene(CCScene* scene) {
    if (!scene) {
        CCLOG("zorvane: Warning: null scene not pushed");
        return;
    }
    // The outgoing scene stays on the stack and will be shown again, so it must keep its callbacks
    // and actions.
    m_bSendCleanupToScene = false;
    m_pScenesStack->addObject(scene);
    setPendingScene(scene);
}

// The popped scene, if running, lives on through the director's own reference until the change.
// With A and B on the stack, B is removed and A becomes pending; popping A as well empties the
// stack and ends the director.
void CCDirector::popScene() {
    if (getSceneStackCount() == 0) return;
    m_pScenesStack->removeLastObject();
    const unsigned int count = getSceneStackCount();
    if (count == 0) {
        end();
        return;
    }
    m_bSendCleanupToScene = true;
    setPendingScene(getSceneAt(count - 1));
}

// With A, B and C on the stack and C running, B is cleaned up here, while C waits for
// applyNextScene, which has to call its exit hooks first.
void CCDirector::popToRootScene() {
    if (getSceneStackCount() <= 1) return;
    while (getSceneStackCount() > 1) {
        // This reference keeps the scene alive for the cleanup call after the stack has dropped
        // its own.
        CCRefPtr<CCScene> scene(getSceneAt(getSceneStackCount() - 1));
        m_pScenesStack->removeLastObject();
        // Covered scenes are not running; the running one is cleaned up at the change.
        if (scene.get() != m_pRunningScene) scene->cleanup();
    }
    m_bSendCleanupToScene = true;
    setPendingScene(getSceneAt(0));
}

void CCDirector::replaceScene(CCScene* scene) {
    if (!scene) {
        CCLOG("zorvane: Warning: null scene not put in place");
        return;
    }
    const unsigned int count = getSceneStackCount();
    if (count == 0) {
        pushScene(scene);
        return;
    }
    m_bSendCleanupToScene = true;
    m_pScenesStack->replaceObjectAtIndex(count - 1, scene);
    setPendingScene(scene);
}

void CCDirector::removeLastScene() {
    m_pScenesStack->removeLastObject();
}

void CCDirector::insertScene(unsigned int index, CCScene* scene) {
    if (!scene) {
        CCLOG("zorvane: Warning: null scene not inserted");
        return;
    }
    m_pScenesStack->insertObject(scene, index);
}

void CCDirector::setNextScene(CCScene* scene, bool cleanupOutgoing) {
    if (!scene) {
        CCLOG("zorvane: Warning: null scene not made the next scene");
        return;
    }
    m_bSendCleanupToScene = cleanupOutgoing;
    setPendingScene(scene);
}

// Needs a pending scene, since incoming is used without a null check. Going from scene A through
// transition T to scene B, the first change enters T without exiting A, and the second exits T
// without entering B, because T makes those calls itself.
void CCDirector::applyNextScene() {
    CCRefPtr<CCScene> incoming(m_pNextScene);
    setPendingScene(nullptr);
    ccMarkFrameDirty();
    if (incoming.get() == m_pRunningScene) return;  // pushed and popped within one frame

    // Holds the old scene until the function returns, so it cannot be destroyed before the new one
    // has entered.
    CCRefPtr<CCScene> outgoing(m_pRunningScene);
    // The held item belongs to the outgoing scene (and would keep it alive).
    m_pMenuFocus->sceneChanged();
    const bool outgoingIsTransition = outgoing && outgoing->isTransition();
    // A transition takes over the enter and exit calls of the scenes it joins.
    if (outgoing && !incoming->isTransition()) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (m_bSendCleanupToScene) outgoing->cleanup();
    }
    CC_SAFE_RELEASE(m_pRunningScene);
    m_pRunningScene = incoming.get();
    m_pRunningScene->retain();
    if (!outgoingIsTransition) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
    m_bSendCleanupToScene = false;
}

// Only sets a flag, so a callback may call it: the current frame finishes and the next one does
// the teardown. secondsUntilWork returns 0 from then on, so an idle loop does not sleep through
// it.
void CCDirector::end() {
    m_bPurgeDirectorInNextLoop = true;
}

void CCDirector::purgeDirector() {
    m_bPurgeDirectorInNextLoop = false;
    setPendingScene(nullptr);
    m_pMenuFocus->sceneChanged();
    if (m_pRunningScene) {
        // The member is cleared before the exit hooks run, so they see no running scene; this
        // reference keeps the scene alive meanwhile.
        CCRefPtr<CCScene> running(m_pRunningScene);
        m_pRunningScene->release();
        m_pRunningScene = nullptr;
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    // Covered scenes still hold their (paused) callbacks and actions: clean them up too.
    std::vector<CCRefPtr<CCScene>> stack;
    // The scenes are copied out with their own references, so cleanup code finds an empty stack
    // and cannot disturb the loop below.
    for (CCObject* object : *m_pScenesStack) stack.emplace_back(static_cast<CCScene*>(object));
    m_pScenesStack->removeAllObjects();
    for (auto& scene : stack) scene->cleanup();
    stack.clear();

    m_pScheduler->unscheduleAll();
    m_pActionManager->removeAllActions();
    stopAnimation();
    m_bPaused = false;
    m_bEnded = true;
}

// --- animation and frames

void CCDirector::pause() {
    // A second pause would save the slow interval of 1/4 s as the old one, and resume could not
    // restore the real one.
    if (m_bPaused) return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    // Nothing moves while paused: a few frames a second keep the window alive.
    m_dAnimationInterval = 1.0 / 4.0;
    m_bPaused = true;
}

void CCDirector::resume() {
    if (!m_bPaused) return;
    m_dAnimationInterval = m_dOldAnimationInterval;
    m_bPaused = false;
    m_bNextDeltaTimeZero = true;
}

void CCDirector::startAnimation() {
    m_bInvalid = false;
    m_bNextDeltaTimeZero = true;
}

void CCDirector::setAnimationInterval(double interval) {
    if (!positiveFinite(interval)) {
        CCLOG("zorvane: Warning: animation interval %g refused", interval);
        return;
    }
    // While paused, the new value goes to the saved interval, so it takes effect on resume.
    if (m_bPaused) {
        m_dOldAnimationInterval = interval;
    } else {
        m_dAnimationInterval = interval;
    }
}

float CCDirector::measureDeltaTime() {
    const auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - m_lastFrameTime).count();
    // Updated even when the step is forced to zero, so the skipped time does not reach the next
    // frame: after a 3 s load the first step is 0, and a frame 16 ms later gets 0.016.
    m_lastFrameTime = now;
    if (m_bNextDeltaTimeZero) {
        m_bNextDeltaTimeZero = false;
        dt = 0.f;
    }
    return dt;
}

void CCDirector::mainLoop() {
    if (m_bEnded) return;
    // A stopped director still runs the frame that ends it; otherwise end() after stopAnimation()
    // would never tear anything down.
    if (m_bInvalid && !m_bPurgeDirectorInNextLoop) return;
    runFrame(measureDeltaTime());
}

bool CCDirector::isNominalTimeHeld() const {
    // a paused game holds its glow and clocks where they stand
    return m_bPaused || (m_pRunningScene && m_pScheduler->isTargetPaused(m_pRunningScene));
}

ccFrameChanges CCDirector::pendingChanges() const {
    ccFrameChanges changes;
    // A pending scene counts as a change although nothing is marked yet, because applyNextScene
    // marks the frame only when it runs.
    changes.marked = ccIsFrameDirty() || m_pNextScene != nullptr;
    changes.transitionRunning = m_pRunningScene && m_pRunningScene->isTransition();
    changes.animatedProgramShown = m_bAnimatedProgramShown;
    changes.nominalTimeMoved = CurrentRenderFrameClock().shown != m_dNominalTimeDrawn;
    return changes;
}

// Zero means run a frame now, and infinity means that only an event can bring work. A paused
// director with nothing to draw gets infinity whatever timers are set, because runFrame would not
// update the scheduler.
float CCDirector::secondsUntilWork() const {
    if (m_bPurgeDirectorInNextLoop || ccFrameNeedsDrawing(pendingChanges())) return 0.f;
    if (m_bPaused) return std::numeric_limits<float>::infinity();
    // the nominal time moves with every frame run: an animated picture needs them all
    if (m_bAnimatedProgramShown && !isNominalTimeHeld()) return 0.f;
    return m_pScheduler->secondsUntilNextCall();
}

// Splits a long wait in two. With a 1/60 s interval and 5 s since the last frame, about 4.983 s
// goes to the timers and m_lastFrameTime moves forward by the same amount, so the next measured
// step is about 0.017 s and no time counts twice. While paused, the excess is dropped.
void CCDirector::skipIdleTime() {
    const auto now = std::chrono::steady_clock::now();
    // Intervals of any finite size are accepted, so the cap of one day keeps the conversion to
    // clock ticks from overflowing.
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::min(m_dAnimationInterval, 86400.0)));
    if (now - m_lastFrameTime <= frame) return;
    const auto gap = (now - frame) - m_lastFrameTime;
    if (!m_bPaused) m_pScheduler->advanceTimers(std::chrono::duration<float>(gap).count());
    m_lastFrameTime += gap;
}

bool CCDirector::isIdle() const {
    return secondsUntilWork() > 0.f;
}

void CCDirector::runFrame(float dt) {
    if (m_bEnded) return;
    if (m_bPurgeDirectorInNextLoop) {
        purgeDirector();
        // The bottom pool is only drained by pop, so this is right at any time when no nested pool
        // is open.
        CCPoolManager::sharedPoolManager()->pop();
        return;
    }
    m_fDeltaTime = std::isfinite(dt) && dt > 0.f ? dt : 0.f;
    m_uDrawCallsThisFrame = 0;
    if (!m_bPaused) m_pScheduler->update(m_fDeltaTime);
    // Comes after the update, so a change asked for by a callback takes effect within the same
    // frame, and before the draw, so the new scene is the one shown.
    if (m_pNextScene) applyNextScene();
    m_pMenuFocus->refresh();
    m_bLastFrameDrawn = ccFrameNeedsDrawing(pendingChanges());
    if (m_bLastFrameDrawn) {
        drawScene();
        m_bAnimatedProgramShown = ccTakeAnimatedProgramDrawn();
        m_dNominalTimeDrawn = CurrentRenderFrameClock().shown;
        // marks made while drawing (uniforms loaded for the draws) are the drawing's own
        ccClearFrameDirty();
        m_uDrawCallsLastFrame = m_uDrawCallsThisFrame;
    }
    ++m_uTotalFrames;
    // The nominal clock is given the set interval and not the measured step, so a slow frame
    // counts no more than a quick one. It runs after the draw, so the time just shown is the one
    // recorded above.
    if (!isNominalTimeHeld()) ccRenderFrameRun(m_dAnimationInterval);
    // Drained last, so objects autoreleased during the update are still alive for the draw.
    CCPoolManager::sharedPoolManager()->pop();
}

void CCDirector::addDrawCalls(unsigned int n) {
    // Callers must count a draw before issuing it, or this clear would wipe it out.
    if (m_bClearPending) flushPendingClear();
    m_uDrawCallsThisFrame += n;
}

void CCDirector::flushPendingClear() {
    if (!m_bClearPending) return;
    m_bClearPending = false;
    if (ccGLIsDryRun()) return;
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Must be called before addDrawCalls for the same draw, which would otherwise clear the whole
// window. When a full clear is wanted the flag is left set, and addDrawCalls does that clear.
void CCDirector::coverWithOpaqueDraw() {
    if (!m_bClearPending || m_bFullClear) return;
    m_bClearPending = false;
    clearLetterbox();
}

void CCDirector::clearLetterbox() {
    // The design area covers the viewport; what lies around it (the bars of a window of
    // another shape) still needs its black.
    if (ccGLIsDryRun()) return;
    const CCSize frame = m_pobOpenGLView->getFrameSize();
    const CCRect vp = m_pobOpenGLView->getViewPortRect();
    const int fw = int(frame.width), fh = int(frame.height);

    // Rounding outwards keeps the bars off pixels that the viewport partly covers, and clamping
    // copes with a viewport larger than the window. For a 1000 x 480 window with an 800 x 480
    // viewport at x = 100, left is 100 and right is 900: two bars 100 wide are cleared, and the
    // bottom and top ones have no height and are skipped.
    const int left = std::max(0, int(std::floor(vp.origin.x)));
    const int bottom = std::max(0, int(std::floor(vp.origin.y)));
    const int right = std::min(fw, int(std::ceil(vp.origin.x + vp.size.width)));
    const int top = std::min(fh, int(std::ceil(vp.origin.y + vp.size.height)));
    const int bars[4][4] = {{0, 0, left, fh},
                            {right, 0, fw - right, fh},
                            {left, 0, right - left, bottom},
                            {left, top, right - left, fh - top}};
    glClearColor(0.f, 0.f, 0.f, 1.f);
    // The scissor limits glClear to one bar at a time; left enabled, it would clip the draws that
    // follow to the last bar.
    glEnable(GL_SCISSOR_TEST);
    for (const auto& bar : bars) {
        if (bar[2] <= 0 || bar[3] <= 0) continue;
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void CCDirector::drawScene() {
    // Without a ready view nothing is swapped, and neither the presented count nor the hook moves.
    if (!m_pobOpenGLView || !m_pobOpenGLView->isOpenGLReady()) return;
    const CCSize size = getWinSize();

    // The clear waits for the first draw: an opaque background drawn first makes it
    // needless.
    m_bClearPending = true;
    m_bFullClear = m_pobOpenGLView->takeFullClear();
    // With no depth test, what is drawn later lies on top, so the order of the calls below
    // matters.
    glDisable(GL_DEPTH_TEST);
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);

    // 2D: one design point per unit, origin at the bottom-left of the design area.
    m_pobOpenGLView->setViewPortInPoints(0.f, 0.f, size.width, size.height);
    ccGLResetMatrixStacks();
    ccGLMatrixMode(kCCMatrixModeProjection);
    ccGLLoadMatrix(ccMat4Ortho(0.f, size.width, 0.f, size.height, -1024.f, 1024.f));
    // Model-view stays the current mode for the visit, so matrix calls made there leave the
    // projection alone.
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLLoadIdentity();

    if (m_pRunningScene) m_pRunningScene->visit();
    m_pMenuFocus->drawRing();
    flushPendingClear();  // a frame with nothing drawn is black
    m_pobOpenGLView->swapBuffers();
    ++m_uPresentedFrames;
    if (m_framePresentedHook) m_framePresentedHook(m_uPresentedFrames);
}

// --- view and coordinates

void CCDirector::setOpenGLView(CCEGLView* view) {
    m_pobOpenGLView = view;
    if (!view) return;
    view->setTouchListener(m_pTouchDispatcher);
    view->setKeypadListener(m_pKeypadDispatcher);
    view->setMenuInputHandler(CCMenuFocusHandleViewEvent);
}

CCSize CCDirector::getWinSize() const {
    if (m_pobOpenGLView) {
        CCSize design = m_pobOpenGLView->getDesignResolutionSize();
        // A view without a usable design size falls through to the built-in one, so callers do not
        // get a zero size.
        if (design.width > 0.f && design.height > 0.f) return design;
    }
    return CCSize(kDesignWidth, kDesignHeight);
}

CCSize CCDirector::getWinSizeInPixels() const {
    CCSize size = getWinSize();
    return CCSize(size.width * m_fContentScaleFactor, size.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize() const {
    if (m_pobOpenGLView) {
        CCSize visible = m_pobOpenGLView->getVisibleSize();
        if (visible.width > 0.f && visible.height > 0.f) return visible;
    }
    return getWinSize();
}

CCPoint CCDirector::getVisibleOrigin() const {
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero;
}

// Flips y within the design height: at a height of 480, y = 100 becomes 380, and convertToUI turns
// 380 back into 100.
CCPoint CCDirector::convertToGL(const CCPoint& uiPoint) const {
    return CCPoint(uiPoint.x, getWinSize().height - uiPoint.y);
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint) const {
    return CCPoint(glPoint.x, getWinSize().height - glPoint.y);
}

void CCDirector::setContentScaleFactor(float scaleFactor) {
    if (!positiveFinite(scaleFactor)) {
        CCLOG("zorvane: Warning: content scale factor %g refused", scaleFactor);
        return;
    }
    m_fContentScaleFactor = scaleFactor;
}

void CCDirector::setScheduler(CCScheduler* scheduler) {
    if (!scheduler || scheduler == m_pScheduler) return;
    // The new scheduler is retained before the old one is released, so the member does not point
    // to an unowned object.
    scheduler->retain();
    m_pScheduler->release();
    m_pScheduler = scheduler;
}

void CCDirector::setActionManager(CCActionManager* actionManager) {
    if (!actionManager || actionManager == m_pActionManager) return;
    actionManager->retain();
    m_pActionManager->release();
    m_pActionManager = actionManager;
}

// This and stopAnimation add nothing to the base class's behaviour.
void CCDisplayLinkDirector::startAnimation() {
    CCDirector::startAnimation();
}

void CCDisplayLinkDirector::stopAnimation() {
    CCDirector::stopAnimation();
}

}  // namespace scenegraph
