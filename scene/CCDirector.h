// The director: the scene stack, the frame, the scheduler and the action manager, and the
// view when there is one.
//
// One frame (mainLoop, or runFrame with a given step for tests and tools):
//   1. unless paused, the scheduler runs: actions advance, per-frame and interval
//      callbacks fire;
//   2. a pending scene change takes effect (the outgoing scene exits and, when it was
//      popped or replaced, is cleaned up; the new one enters); the menus' focus checks its
//      item;
//   3. when something changed since the last drawn frame (ccFrameNeedsDrawing), and with a
//      view whose OpenGL is ready, the running scene is drawn, the focus ring over it, and
//      the buffers swapped; an unchanged frame is not drawn at all, and without a view
//      nothing is drawn while everything else still runs;
//   4. the draw calls of a drawn frame become the last frame's count; the frame counter and,
//      unless the running scene is paused, the nominal running time grow;
//   5. the autorelease pool is drained.
// After end(), the next frame cleans up every scene instead and the director stops
// (isEnded); runWithScene starts it again.
#pragma once

#include <chrono>
#include <memory>

#include "scene/CCArray.h"
#include "scene/CCGeometry.h"
#include "scene/CCObject.h"

namespace scenegraph {

class CCActionManager;
class CCEGLView;
class CCKeypadDispatcher;
class CCMenuFocus;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;

// What the director weighs before drawing a frame.
struct ccFrameChanges {
    bool marked = false;             // a node, label, program or the window changed
    bool transitionRunning = false;  // a transition animates between two scenes
    bool animatedProgramShown = false;  // the last drawn frame used a program reading the time
    bool nominalTimeMoved = false;      // the nominal time differs from the last drawn frame's
};
// Whether the frame would look different from the last one drawn.
bool ccFrameNeedsDrawing(const ccFrameChanges& changes);

class CCDirector : public CCObject {
public:
    // The logical screen the game is designed for, used while there is no view.
    static constexpr float kDesignWidth = 800.f;
    static constexpr float kDesignHeight = 480.f;

    static CCDirector* sharedDirector();

    CCDirector();
    ~CCDirector() override;
    virtual bool init();

    // --- scenes
    CCScene* getRunningScene() const { return m_pRunningScene; }
    CCScene* getNextScene() const { return m_pNextScene; }
    // First scene: pushes it and starts animation (also after end()).
    void runWithScene(CCScene* scene);
    // The new scene becomes current at the next frame; the current one stays on the stack
    // without clean-up.
    void pushScene(CCScene* scene);
    // Removes the top scene; it is cleaned up when the scene below becomes current at the
    // next frame. With no scene left the director ends.
    void popScene();
    // Pops every scene but the bottom one; the scenes between are cleaned up at once.
    void popToRootScene();
    // Replaces the top scene (cleaned up at the change) with scene.
    void replaceScene(CCScene* scene);

    // Direct stack access (0 is the bottom). Changing the stack alone changes no running
    // scene: use setNextScene for that.
    unsigned int getSceneStackCount() const { return m_pScenesStack->count(); }
    CCScene* getSceneAt(unsigned int index) const;
    // Removes the top scene from the stack (no clean-up by itself).
    void removeLastScene();
    // Inserts before index (an index past the end appends).
    void insertScene(unsigned int index, CCScene* scene);
    // Makes scene current at the next frame; cleanupOutgoing says whether the scene running
    // now gets clean-up then (true when it was removed from the stack).
    void setNextScene(CCScene* scene, bool cleanupOutgoing);
    // Whether the pending change cleans the outgoing scene up (transitions read this).
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }

    // Ends the frame loop at the next frame.
    void end();
    bool isEnded() const { return m_bEnded; }
    // end() was called and the next frame will end the director (the run loop runs it at
    // once, without waiting for the frame's time).
    bool isEndPending() const { return m_bPurgeDirectorInNextLoop; }

    // Pause freezes callbacks and actions (drawing goes on); resume restarts them with a
    // zero step for the first frame, so the time spent paused is not replayed.
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }
    virtual void stopAnimation() { m_bInvalid = true; }
    virtual void startAnimation();
    bool isAnimating() const { return !m_bInvalid; }

    // Seconds per frame; the run loop waits this long between frames. Values that are not
    // positive and finite are refused (logged).
    double getAnimationInterval() const { return m_dAnimationInterval; }
    virtual void setAnimationInterval(double interval);

    // One frame timed by the clock (called by the application's run loop).
    virtual void mainLoop();
    // One frame with the given step in seconds (negative or not finite: 0).
    void runFrame(float dt);
    float getDeltaTime() const { return m_fDeltaTime; }
    // The next clock-timed frame gets a zero step (after loading or pausing).
    void setNextDeltaTimeZero(bool zero) { m_bNextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return m_bNextDeltaTimeZero; }

    // Frames run, drawn or not; frames presented (drawn and swapped).
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    unsigned int getPresentedFrames() const { return m_uPresentedFrames; }
    // Whether the last frame run was drawn (it had something new to show).
    bool wasLastFrameDrawn() const { return m_bLastFrameDrawn; }
    // What the next frame would weigh, as things stand now.
    ccFrameChanges pendingChanges() const;
    // Nothing to draw and no callback or action with work: the run loop may wait for events
    // for up to secondsUntilWork() instead of running frames.
    bool isIdle() const;
    float secondsUntilWork() const;
    // The run loop waited while idle: the time beyond one frame interval since the last
    // frame counts for the interval callbacks only, so that what an event resumes or starts
    // does not leap over the wait.
    void skipIdleTime();
    // Called right after each frame is presented (swapped), with the count of frames presented
    // so far; null (the default) for none. Start-up measurement uses it.
    void setFramePresentedHook(void (*hook)(unsigned int presented)) { m_framePresentedHook = hook; }
    // Draw calls issued while drawing the last finished frame.
    unsigned int getDrawCallsOfLastFrame() const { return m_uDrawCallsLastFrame; }
    // Every draw call is counted here just before it is issued; the first of a frame clears
    // the frame first, unless an opaque picture covering the whole design area came first.
    void addDrawCalls(unsigned int n);
    // The draw about to be issued covers the whole design area with opaque pixels: when it
    // is the first of the frame, nothing is cleared under it (only the letterbox bars).
    void coverWithOpaqueDraw();
    bool isClearPending() const { return m_bClearPending; }
    // Clears now if the frame has not been cleared yet (before drawing elsewhere, into a
    // render texture).
    void flushPendingClear();

    // --- view and coordinates
    CCEGLView* getOpenGLView() const { return m_pobOpenGLView; }
    // Also makes the dispatchers the view's touch and keypad listeners, and the menus' focus
    // its menu input handler.
    void setOpenGLView(CCEGLView* view);
    // The design size (from the view when set, else 800 x 480).
    CCSize getWinSize() const;
    CCSize getWinSizeInPixels() const;
    CCSize getVisibleSize() const;
    CCPoint getVisibleOrigin() const;
    // Window coordinates in design points (origin top-left) to scene coordinates (origin
    // bottom-left) and back.
    CCPoint convertToGL(const CCPoint& uiPoint) const;
    CCPoint convertToUI(const CCPoint& glPoint) const;

    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    // Values that are not positive and finite are refused (logged).
    void setContentScaleFactor(float scaleFactor);

    CCScheduler* getScheduler() const { return m_pScheduler; }
    void setScheduler(CCScheduler* scheduler);
    CCActionManager* getActionManager() const { return m_pActionManager; }
    void setActionManager(CCActionManager* actionManager);

    // --- input
    CCTouchDispatcher* getTouchDispatcher() const { return m_pTouchDispatcher; }
    CCKeypadDispatcher* getKeypadDispatcher() const { return m_pKeypadDispatcher; }
    // The menus' focus of the running scene (keys and controllers).
    CCMenuFocus* getMenuFocus() const { return m_pMenuFocus.get(); }

protected:
    void setPendingScene(CCScene* scene);
    void applyNextScene();
    void purgeDirector();
    void drawScene();
    void clearLetterbox();
    float measureDeltaTime();
    bool isNominalTimeHeld() const;

    CCEGLView* m_pobOpenGLView = nullptr;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCTouchDispatcher* m_pTouchDispatcher = nullptr;
    CCKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    std::unique_ptr<CCMenuFocus> m_pMenuFocus;

    CCArray* m_pScenesStack = nullptr;
    CCScene* m_pRunningScene = nullptr;  // retained
    CCScene* m_pNextScene = nullptr;     // retained until it becomes current
    bool m_bSendCleanupToScene = false;

    bool m_bPurgeDirectorInNextLoop = false;
    bool m_bEnded = false;
    bool m_bPaused = false;
    bool m_bInvalid = true;
    double m_dAnimationInterval = 1.0 / 60.0;
    double m_dOldAnimationInterval = 1.0 / 60.0;

    float m_fDeltaTime = 0.f;
    bool m_bNextDeltaTimeZero = true;
    std::chrono::steady_clock::time_point m_lastFrameTime;

    unsigned int m_uTotalFrames = 0;
    unsigned int m_uPresentedFrames = 0;
    bool m_bLastFrameDrawn = false;
    bool m_bClearPending = false;
    bool m_bFullClear = false;  // this frame clears the whole window whatever is drawn
    bool m_bAnimatedProgramShown = false;  // in the last drawn frame
    double m_dNominalTimeDrawn = -1;       // the nominal time the last drawn frame showed
    void (*m_framePresentedHook)(unsigned int presented) = nullptr;
    unsigned int m_uDrawCallsThisFrame = 0;
    unsigned int m_uDrawCallsLastFrame = 0;
    float m_fContentScaleFactor = 1.f;
};

// The director the application uses: frames are driven by the run loop's display timing.
class CCDisplayLinkDirector : public CCDirector {
public:
    void startAnimation() override;
    void stopAnimation() override;
};

}  // namespace scenegraph
