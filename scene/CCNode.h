// The node of the scene graph: a parent, children ordered by z-order (ties in insertion
// order), a tag, a transform (position, anchor, scale, rotation, skew), visibility, a running
// state, and per-node scheduling and actions. Works headless: only drawing touches OpenGL,
// and the base node draws nothing.
#pragma once

#include "scene/CCAffineTransform.h"
#include "scene/CCArray.h"
#include "scene/CCGeometry.h"
#include "scene/CCObject.h"
#include "scene/ccMacros.h"
#include "scene/ccRenderFrame.h"
#include "scene/ccTypes.h"

namespace scenegraph {

class CCAction;
class CCActionManager;
class CCGLProgram;
class CCGridBase;
class CCScheduler;

constexpr int kCCNodeTagInvalid = -1;

class CCNode : public CCObject {
public:
    CCNode();
    CCNode(const CCNode&) = delete;
    CCNode& operator=(const CCNode&) = delete;
    ~CCNode() override;

    virtual bool init();
    static CCNode* create();

    // --- z-order and depth
    // Changes the order among the siblings (a node with a parent is re-sorted).
    virtual void setZOrder(int zOrder);
    virtual int getZOrder() const { return m_nZOrder; }
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ() const { return m_fVertexZ; }

    // --- transform
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return m_fScaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return m_fScaleY; }
    virtual void setScale(float scale);  // both axes
    virtual void setScale(float scaleX, float scaleY);
    // The X scale (the uniform scale when both axes are equal).
    virtual float getScale() const { return m_fScaleX; }

    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition() const { return m_obPosition; }
    void setPosition(float x, float y) { setPosition(CCPoint(x, y)); }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(CCPoint(x, m_obPosition.y)); }
    float getPositionX() const { return m_obPosition.x; }
    void setPositionY(float y) { setPosition(CCPoint(m_obPosition.x, y)); }
    float getPositionY() const { return m_obPosition.y; }

    // Skew angles in degrees: X tilts vertical lines sideways, Y tilts horizontal ones.
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return m_fSkewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return m_fSkewY; }

    // Degrees, clockwise. setRotation sets both the X and the Y rotation; they differ only
    // when set apart (X turns the node's vertical axis, Y its horizontal axis).
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return m_fRotationX; }
    virtual void setRotationX(float rotationX);
    virtual float getRotationX() const { return m_fRotationX; }
    virtual void setRotationY(float rotationY);
    virtual float getRotationY() const { return m_fRotationY; }

    // Anchor as a fraction of the content size; the point that sits at the position and
    // that rotation and scale turn around.
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint() const { return m_obAnchorPoint; }
    virtual const CCPoint& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }

    // Negative or not finite sizes are taken as 0.
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const { return m_obContentSize; }

    // With it set the node's lower-left corner sits at the position (scenes and layers).
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return m_bVisible; }

    // --- children
    // A child that already has a parent, the node itself or one of its ancestors is refused
    // (logged). The child keeps its own z-order and tag unless given here.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    // The first child with that tag, or null.
    CCNode* getChildByTag(int tag) const;
    // Never null; ordered by z-order, ties in insertion order. Do not change it directly.
    CCArray* getChildren() const { return m_pChildren; }
    unsigned int getChildrenCount() const { return m_pChildren->count(); }
    virtual void setParent(CCNode* parent) { m_pParent = parent; }
    CCNode* getParent() const { return m_pParent; }

    // Removal with clean-up stops the removed nodes' actions and callbacks.
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child) { removeChild(child, true); }
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag) { removeChildByTag(tag, true); }
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a new z-order; it goes last among the children of that z-order.
    virtual void reorderChild(CCNode* child, int zOrder);
    // Children are kept sorted at all times; kept for kinds that sort their own data.
    virtual void sortAllChildren() {}

    // --- identity and user data
    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int tag) { m_nTag = tag; }
    virtual void* getUserData() const { return m_pUserData; }
    virtual void setUserData(void* userData) { m_pUserData = userData; }
    // Retained.
    virtual CCObject* getUserObject() const { return m_pUserObject; }
    virtual void setUserObject(CCObject* userObject);

    // --- grid and shader program
    virtual CCGridBase* getGrid() const { return m_pGrid; }
    virtual void setGrid(CCGridBase* grid);  // retained
    virtual CCGLProgram* getShaderProgram() const { return m_pShaderProgram; }
    // Retained. A template so this header needs only a declaration of CCGLProgram; callers
    // include the program's header anyway.
    template <class Program = CCGLProgram>
    void setShaderProgram(Program* program) {
        CCObject* object = program;  // programs are engine objects
        if (object) object->retain();
        if (m_pShaderProgramObject) m_pShaderProgramObject->release();
        m_pShaderProgramObject = object;
        m_pShaderProgram = program;
        ccMarkFrameDirty();
    }

    // --- life cycle
    virtual bool isRunning() const { return m_bRunning; }
    // Children first, then this node: marks it running, resumes its callbacks and actions.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // This node first (paused, not running), then its children.
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops all actions and callbacks of this node and its children.
    virtual void cleanup();

    // --- drawing
    // Draws this node alone, in its own space; the base node draws nothing.
    virtual void draw() {}
    // Visible nodes: push the model-view matrix, apply the transform, visit the children
    // with negative z-order, draw, visit the rest, pop.
    virtual void visit();
    // Multiplies the current model-view matrix by this node's transform.
    virtual void transform();

    // The content rectangle through the node's transform, in the parent's space.
    CCRect boundingBox();

    // --- actions (started at once, paused while the node is not running)
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager() const { return m_pActionManager; }
    // Returns the action; null actions are refused.
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // --- scheduling (callbacks are paused while the node is not running)
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler() const { return m_pScheduler; }
    bool isScheduled(SEL_SCHEDULE selector);
    // Calls update(dt) every frame; lower priorities are called first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every frame.
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.f); }
    // Every interval seconds (0: every frame), forever.
    void schedule(SEL_SCHEDULE selector, float interval);
    // After delay seconds, then every interval seconds; repeat + 1 calls in all
    // (kCCRepeatForever: no end).
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // --- transforms between spaces
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();
    // Node space has its origin at the node's lower-left corner; the AR forms measure from
    // the anchor point instead.
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);

protected:
    // Readies the node's program for a draw: uses it, sets the standard uniforms and applies
    // the blend function. A node made before the GL context existed has no program yet and
    // takes (and keeps) the cache's program under defaultKey. Null when there is no usable
    // program: the node then draws nothing.
    CCGLProgram* beginDraw(const char* defaultKey, const ccBlendFunc& blend);

    // Marks the cached transforms stale (every setter of the transform calls it), and the
    // frame as changed.
    void setTransformDirty() {
        m_bTransformDirty = m_bInverseDirty = true;
        ccMarkFrameDirty();
    }
    // Inserts the child at its place by z-order (after the children of equal z-order).
    void insertChild(CCNode* child, int zOrder);
    // Exit, optional clean-up, parent cleared, released by the child list.
    void detachChild(CCNode* child, bool cleanup);

    float m_fRotationX = 0.f;
    float m_fRotationY = 0.f;
    float m_fScaleX = 1.f;
    float m_fScaleY = 1.f;
    float m_fVertexZ = 0.f;
    CCPoint m_obPosition;
    float m_fSkewX = 0.f;
    float m_fSkewY = 0.f;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;

    CCAffineTransform m_sTransform;
    CCAffineTransform m_sInverse;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;

    CCGridBase* m_pGrid = nullptr;
    int m_nZOrder = 0;
    CCArray* m_pChildren = nullptr;
    CCNode* m_pParent = nullptr;  // not retained: the parent owns its children
    int m_nTag = kCCNodeTagInvalid;
    void* m_pUserData = nullptr;
    CCObject* m_pUserObject = nullptr;

    CCGLProgram* m_pShaderProgram = nullptr;
    CCObject* m_pShaderProgramObject = nullptr;  // the same program, as held reference

    CCScheduler* m_pScheduler = nullptr;          // retained
    CCActionManager* m_pActionManager = nullptr;  // retained

    bool m_bRunning = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
};

}  // namespace scenegraph
