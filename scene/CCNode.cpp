/*
 * Keeps a tree of nodes, places each one relative to its parent and draws the tree through the
 * model-view matrix stack. Setters of the 2D transform store finite values and mark the cached
 * matrices stale; nodeToParentTransform() rebuilds on the next request and feeds both drawing and
 * the space conversions. The child list owns the children and stays sorted by z-order, which
 * visit() relies on. The running flag, set by onEnter() and cleared by onExit(), decides whether
 * new actions and callbacks start paused and whether added or removed children get life-cycle
 * calls.
 */
#include "scene/CCNode.h"

#include <cmath>
#include <vector>

#include "scene/CCActionManager.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCGridBase.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCScheduler.h"
#include "scene/CCShaderCache.h"
#include "scene/ccGLStateCache.h"

namespace scenegraph {

namespace {

// Catches NaN and both infinities. A NaN is unequal even to itself, so it would defeat the
// "unchanged" tests in the setters, and once in a matrix it would spread to the world transform of
// every descendant.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Holds references to a node's children for a walk in which callbacks may change the list.
std::vector<CCRefPtr<CCNode>> snapshotChildren(const CCArray* children) {
    std::vector<CCRefPtr<CCNode>> nodes;
    nodes.reserve(children->count());
    for (CCObject* object : *children) nodes.emplace_back(static_cast<CCNode*>(object));
    return nodes;
}

}  // namespace

// The scheduler and action manager are taken from the director once, here; setScheduler() and
// setActionManager() replace them for this node alone.
CCNode::CCNode() {
    m_pChildren = new CCArray();
    CCDirector* director = CCDirector::sharedDirector();
    m_pScheduler = director->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);
    m_pActionManager = director->getActionManager();
    CC_SAFE_RETAIN(m_pActionManager);
}

CCNode::~CCNode() {
    // Children outlive their parent only through other references: they are orphaned here.
    for (CCObject* object : *m_pChildren) static_cast<CCNode*>(object)->setParent(nullptr);
    // Must follow the loop above: this drops the list's references, and a child that survives
    // would otherwise keep a pointer to a destroyed parent.
    m_pChildren->release();
    CC_SAFE_RELEASE(m_pUserObject);
    CC_SAFE_RELEASE(m_pGrid);
    CC_SAFE_RELEASE(m_pShaderProgramObject);
    CC_SAFE_RELEASE(m_pActionManager);
    CC_SAFE_RELEASE(m_pScheduler);
}

bool CCNode::init() {
    return true;
}

CCNode* CCNode::create() {
    CCNode* node = new CCNode();
    if (!node->init()) {
        // Not yet in an autorelease pool, so the node can be deleted directly.
        delete node;
        return nullptr;
    }
    // The pool now owns the creation reference: the caller must add the node to a parent or retain
    // it before the pool is cleared.
    node->autorelease();
    return node;
}

// With a parent, the new value is written by insertChild() during the reorder. Writing the field
// directly would leave the sibling list unsorted.
void CCNode::setZOrder(int zOrder) {
    if (m_pParent) {
        m_pParent->reorderChild(this, zOrder);
    } else {
        m_nZOrder = zOrder;
    }
}

void CCNode::setVertexZ(float vertexZ) {
    // The cached matrices stay valid because the depth is not part of them; transform() passes it
    // in separately at draw time.
    m_fVertexZ = finiteOr(vertexZ, 0.f);
    ccMarkFrameDirty();
}

void CCNode::setScaleX(float scaleX) {
    // A non-finite scale becomes 1, not the previous scale.
    scaleX = finiteOr(scaleX, 1.f);
    if (scaleX == m_fScaleX) return;
    m_fScaleX = scaleX;
    setTransformDirty();
}

void CCNode::setScaleY(float scaleY) {
    scaleY = finiteOr(scaleY, 1.f);
    if (scaleY == m_fScaleY) return;
    m_fScaleY = scaleY;
    setTransformDirty();
}

void CCNode::setScale(float scale) {
    scale = finiteOr(scale, 1.f);
    if (scale == m_fScaleX && scale == m_fScaleY) return;
    m_fScaleX = m_fScaleY = scale;
    setTransformDirty();
}

void CCNode::setScale(float scaleX, float scaleY) {
    m_fScaleX = finiteOr(scaleX, 1.f);
    m_fScaleY = finiteOr(scaleY, 1.f);
    setTransformDirty();
}

void CCNode::setPosition(const CCPoint& position) {
    // Each coordinate is checked by itself: (NaN, 5) becomes (0, 5).
    const CCPoint sane(finiteOr(position.x, 0.f), finiteOr(position.y, 0.f));
    if (sane.x == m_obPosition.x && sane.y == m_obPosition.y) return;
    m_obPosition = sane;
    setTransformDirty();
}

void CCNode::getPosition(float* x, float* y) const {
    if (x) *x = m_obPosition.x;
    if (y) *y = m_obPosition.y;
}

void CCNode::setSkewX(float skewX) {
    m_fSkewX = finiteOr(skewX, 0.f);
    setTransformDirty();
}

void CCNode::setSkewY(float skewY) {
    m_fSkewY = finiteOr(skewY, 0.f);
    setTransformDirty();
}

void CCNode::setRotation(float rotation) {
    rotation = finiteOr(rotation, 0.f);
    if (rotation == m_fRotationX && rotation == m_fRotationY) return;
    m_fRotationX = m_fRotationY = rotation;
    setTransformDirty();
}

void CCNode::setRotationX(float rotationX) {
    m_fRotationX = finiteOr(rotationX, 0.f);
    setTransformDirty();
}

void CCNode::setRotationY(float rotationY) {
    m_fRotationY = finiteOr(rotationY, 0.f);
    setTransformDirty();
}

void CCNode::setAnchorPoint(const CCPoint& anchorPoint) {
    m_obAnchorPoint = CCPoint(finiteOr(anchorPoint.x, 0.f), finiteOr(anchorPoint.y, 0.f));
    // Derived from size and anchor, so setContentSize() must recompute it too. A 100 x 50 node
    // with anchor (0.5, 0.5) gets (50, 25).
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                      m_obContentSize.height * m_obAnchorPoint.y);
    setTransformDirty();
}

void CCNode::setContentSize(const CCSize& contentSize) {
    auto sane = [](float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; };
    m_obContentSize = CCSize(sane(contentSize.width), sane(contentSize.height));
    m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                      m_obContentSize.height * m_obAnchorPoint.y);
    setTransformDirty();
}

void CCNode::ignoreAnchorPointForPosition(bool ignore) {
    m_bIgnoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

// The flag stops visit() for the whole subtree, but nothing here pauses the node's actions or
// callbacks.
void CCNode::setVisible(bool visible) {
    if (visible == m_bVisible) return;
    m_bVisible = visible;
    ccMarkFrameDirty();
}

// --- children

void CCNode::addChild(CCNode* child) {
    if (child) addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder) {
    if (child) addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag) {
    if (!child) {
        CCLOG("zorvane: Warning: null child not added");
        return;
    }
    if (child->m_pParent) {
        CCLOG("zorvane: Warning: a node that already has a parent was not added again");
        return;
    }
    // Starts at this node, so adding a node to itself is refused as well. A cycle would make this
    // walk and the recursion in visit() endless.
    for (CCNode* ancestor = this; ancestor; ancestor = ancestor->m_pParent) {
        if (ancestor == child) {
            CCLOG("zorvane: Warning: a node cannot be added below itself");
            return;
        }
    }
    // List, tag and parent are set before the child enters, so its callbacks see a complete tree
    // position.
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    ccMarkFrameDirty();
    if (m_bRunning) {
        // onEnter() may remove the child again, which could drop its last reference before the
        // second call.
        CCRefPtr<CCNode> hold(child);
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Scans past equal z-orders as well, which keeps ties in insertion order: adding z-order 0 to
// children at 0, 0, 2 gives index 2. Sets neither parent nor tag; addChild() does that, and
// reorderChild() needs them unchanged.
void CCNode::insertChild(CCNode* child, int zOrder) {
    unsigned int index = 0;
    const unsigned int count = m_pChildren->count();
    while (index < count &&
           static_cast<CCNode*>(m_pChildren->objectAtIndex(index))->m_nZOrder <= zOrder) {
        ++index;
    }
    m_pChildren->insertObject(child, index);
    child->m_nZOrder = zOrder;
}

// Searches in z-order, so with duplicate tags the child drawn earliest wins. Untagged nodes share
// kCCNodeTagInvalid, and asking for that value returns the first of them.
CCNode* CCNode::getChildByTag(int tag) const {
    for (CCObject* object : *m_pChildren) {
        auto* node = static_cast<CCNode*>(object);
        if (node->m_nTag == tag) return node;
    }
    return nullptr;
}

// The parent's reference may be the last one, so a caller that uses the node afterwards must hold
// its own.
void CCNode::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void CCNode::removeChild(CCNode* child, bool cleanup) {
    // setParent() is public and can set the pointer without touching the list, so both the parent
    // and the list membership are checked.
    if (!child || child->m_pParent != this || !m_pChildren->containsObject(child)) return;
    detachChild(child, cleanup);
}

void CCNode::detachChild(CCNode* child, bool cleanup) {
    // The child may be the very node whose callback is running: keep it alive until the
    // removal is over; the caller's own references keep it beyond that.
    CCRefPtr<CCNode> hold(child);
    // Exit and clean-up run while the child still has its parent and its place in the list, so its
    // callbacks can still reach the parent.
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
    ccMarkFrameDirty();
}

void CCNode::removeChildByTag(int tag, bool cleanup) {
    if (CCNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        CCLOG("zorvane: Warning: no child with tag %d to remove", tag);
    }
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (auto& child : snapshotChildren(m_pChildren)) {
        // A callback of an earlier child may have removed this one already. Children added during
        // the walk are not in the snapshot and stay.
        if (child->m_pParent == this) detachChild(child.get(), cleanup);
    }
}

void CCNode::reorderChild(CCNode* child, int zOrder) {
    if (!child || child->m_pParent != this) return;
    // Removal drops the list's reference, which may be the last, before insertChild() takes a new
    // one.
    CCRefPtr<CCNode> hold(child);
    m_pChildren->removeObject(child);
    insertChild(child, zOrder);
    ccMarkFrameDirty();
}

void CCNode::setUserObject(CCObject* userObject) {
    // Retain comes before release so that passing the object already held does not destroy it in
    // between.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = userObject;
}

void CCNode::setGrid(CCGridBase* grid) {
    CC_SAFE_RETAIN(grid);
    CC_SAFE_RELEASE(m_pGrid);
    m_pGrid = grid;
    ccMarkFrameDirty();
}

// --- life cycle

void CCNode::onEnter() {
    for (auto& child : snapshotChildren(m_pChildren)) {
        if (child->m_pParent == this) child->onEnter();
    }
    resumeSchedulerAndActions();
    m_bRunning = true;
}

void CCNode::onEnterTransitionDidFinish() {
    for (auto& child : snapshotChildren(m_pChildren)) {
        if (child->m_pParent == this) child->onEnterTransitionDidFinish();
    }
}

void CCNode::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a node added by one of their callbacks is not entered
    // into a tree that is leaving.
    m_bRunning = false;
    for (auto& child : snapshotChildren(m_pChildren)) {
        if (child->m_pParent == this) child->onExit();
    }
}

void CCNode::onExitTransitionDidStart() {
    for (auto& child : snapshotChildren(m_pChildren)) {
        if (child->m_pParent == this) child->onExitTransitionDidStart();
    }
}

// Leaves the child list and parent links as they are; only actions and callbacks go.
void CCNode::cleanup() {
    // Stopping may drop the last references the scheduler and the action manager held.
    CCRefPtr<CCNode> hold(this);
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : snapshotChildren(m_pChildren)) {
        if (child->m_pParent == this) child->cleanup();
    }
}

// --- drawing

void CCNode::visit() {
    if (!m_bVisible) return;
    CCRefPtr<CCNode> hold(this);
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPushMatrix();
    // Asked once, so that beforeDraw() and afterDraw() stay paired even if isActive() changes
    // while the children draw.
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) m_pGrid->beforeDraw();
    transform();

    // Index walk over the live list: a child that removes others while drawing does not
    // invalidate the walk, and each child is held while it draws.
    unsigned int i = 0;
    // Sorting lets this loop stop at the first z-order that is not negative, and the second loop
    // continues from the same index. With z-orders -2, -1, 0, 3 it visits two children, draw()
    // runs, then the last two are visited on top.
    for (; i < m_pChildren->count(); ++i) {
        auto* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        if (child->m_nZOrder >= 0) break;
        CCRefPtr<CCNode> holdChild(child);
        child->visit();
    }
    draw();
    for (; i < m_pChildren->count(); ++i) {
        CCRefPtr<CCNode> holdChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(i)));
        holdChild->visit();
    }

    if (gridActive) m_pGrid->afterDraw(this);
    // Drawing may have left another matrix mode selected, and the pop must take from the stack
    // that was pushed.
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPopMatrix();
}

void CCNode::transform() {
    ccGLMultMatrix(ccMat4FromAffine(nodeToParentTransform(), m_fVertexZ));
}

// Covers this node's own content, not its children. A 100 x 50 node at (10, 10) with anchor (0, 0)
// and scale 2 gives origin (10, 10) and size 200 x 100.
CCRect CCNode::boundingBox() {
    CCRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// --- actions

void CCNode::setActionManager(CCActionManager* actionManager) {
    if (actionManager == m_pActionManager) return;
    // Must run while the old manager is still set: its actions are dropped, not moved to the new
    // one.
    stopAllActions();
    CC_SAFE_RETAIN(actionManager);
    CC_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = actionManager;
}

CCAction* CCNode::runAction(CCAction* action) {
    if (!action) {
        CCLOG("zorvane: Warning: null action not run");
        return nullptr;
    }
    // The last argument starts the action paused on a node that is not running; onEnter() resumes
    // it.
    if (m_pActionManager) m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions() {
    if (m_pActionManager) m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action) {
    if (m_pActionManager) m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag) {
    if (m_pActionManager) m_pActionManager->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag) {
    return m_pActionManager ? m_pActionManager->getActionByTag(tag, this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions() {
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// --- scheduling

void CCNode::setScheduler(CCScheduler* scheduler) {
    if (scheduler == m_pScheduler) return;
    // Callbacks registered with the old scheduler are dropped, so the caller has to schedule them
    // again.
    unscheduleAllSelectors();
    CC_SAFE_RETAIN(scheduler);
    CC_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

bool CCNode::isScheduled(SEL_SCHEDULE selector) {
    return m_pScheduler && m_pScheduler->isScheduled(selector, this);
}

void CCNode::scheduleUpdateWithPriority(int priority) {
    if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate() {
    if (m_pScheduler) m_pScheduler->unscheduleUpdateForTarget(this);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kCCRepeatForever, 0.f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (!selector) return;
    if (m_pScheduler) {
        m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
    }
}

void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means a single call.
    schedule(selector, 0.f, 0, delay);
}

void CCNode::unschedule(SEL_SCHEDULE selector) {
    if (selector && m_pScheduler) m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors() {
    if (m_pScheduler) m_pScheduler->unscheduleAllForTarget(this);
}

// The target is this node alone; children are resumed through their own onEnter().
void CCNode::resumeSchedulerAndActions() {
    if (m_pScheduler) m_pScheduler->resumeTarget(this);
    if (m_pActionManager) m_pActionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions() {
    if (m_pScheduler) m_pScheduler->pauseTarget(this);
    if (m_pActionManager) m_pActionManager->pauseTarget(this);
}

// --- transforms

CCAffineTransform CCNode::nodeToParentTransform() {
    if (!m_bTransformDirty) return m_sTransform;

    // position * rotation * scale * skew * (-anchor): the anchor point lands on the
    // position; rotation is clockwise in degrees.
    CCPoint translation = m_obPosition;
    // Adding the anchor offset here cancels the subtraction at the end while the node is unrotated
    // and unscaled, so its corner sits at the position. Rotation and scale still turn around the
    // anchor.
    if (m_bIgnoreAnchorPointForPosition) translation = translation + m_obAnchorPointInPoints;

    const float radiansX = CC_DEGREES_TO_RADIANS(m_fRotationX);
    const float radiansY = CC_DEGREES_TO_RADIANS(m_fRotationY);
    // The horizontal axis turns by the Y rotation, the vertical axis by the X rotation.
    CCAffineTransform t =
        CCAffineTransformMake(std::cos(radiansY) * m_fScaleX, -std::sin(radiansY) * m_fScaleX,
                              std::sin(radiansX) * m_fScaleY, std::cos(radiansX) * m_fScaleY,
                              translation.x, translation.y);
    if (m_fSkewX != 0.f || m_fSkewY != 0.f) {
        const CCAffineTransform skew =
            CCAffineTransformMake(1.f, std::tan(CC_DEGREES_TO_RADIANS(m_fSkewY)),
                                  std::tan(CC_DEGREES_TO_RADIANS(m_fSkewX)), 1.f, 0.f, 0.f);
        // The first argument is applied first, so skew acts before scale and rotation. A skew X of
        // 45 degrees moves (0, 10) to (10, 10).
        t = CCAffineTransformConcat(skew, t);
    }
    if (!m_obAnchorPointInPoints.equals(CCPointZero)) {
        t = CCAffineTransformTranslate(t, -m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
    }
    m_sTransform = t;
    m_bTransformDirty = false;
    return m_sTransform;
}

CCAffineTransform CCNode::parentToNodeTransform() {
    // The inverse has its own flag because nodeToParentTransform() clears only the other one; it
    // is computed only when asked for.
    if (m_bInverseDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Applies this node's transform first, then each ancestor's: a node at (10, 0) in a parent at
// (100, 50) has its origin at (110, 50). The result is not cached, since a parent's change does
// not mark its descendants stale.
CCAffineTransform CCNode::nodeToWorldTransform() {
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p; p = p->m_pParent) {
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform() {
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint) {
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint) {
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// For a 100 x 50 unrotated node centred on (200, 100), that world point is (50, 25) in node space
// and (0, 0) here.
CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint) {
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint) {
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCGLProgram* CCNode::beginDraw(const char* defaultKey, const ccBlendFunc& blend) {
    CCGLProgram* program = getShaderProgram();
    if (!program) {
        program = CCShaderCache::sharedShaderCache()->programForKey(defaultKey);
        // Stored on the node, so later draws skip the cache lookup.
        setShaderProgram(program);
    }
    // A program that failed to build draws nothing.
    if (!program || !program->isLinked()) return nullptr;
    // Must precede the uniforms, which OpenGL sets on the program in use.
    program->use();
    program->setUniformsForBuiltins();
    if (program->usesNominalTime()) ccNoteAnimatedProgramDrawn();
    ccGLBlendFunc(blend.src, blend.dst);
    return program;
}

}  // namespace scenegraph
