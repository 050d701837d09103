// The node tree: child order, tags, removal, life-cycle hooks, drawing order and transforms.
#include <cmath>

#include "scene_support.h"

namespace scenetest {
namespace {

class NodeTree : public SceneTest {
protected:
    // Gives the children's tags as text, in the order in which the child array stores them.
    std::vector<std::string> childNames(CCNode* parent) {
        std::vector<std::string> names;
        CCObject* object = nullptr;
        CCARRAY_FOREACH(parent->getChildren(), object) {
            names.push_back(std::to_string(static_cast<CCNode*>(object)->getTag()));
        }
        return names;
    }
};

TEST_F(NodeTree, ChildrenAreOrderedByZOrderThenInsertion) {
    CCNode* parent = CCNode::create();
    // The index is also the tag. Sorted by z-order this gives 6 at -7, then 1 and 4 at -1, 0 and 3
    // at 0, 2 and 5 at 2; equal values keep the order of adding.
    const int zOrders[] = {0, -1, 2, 0, -1, 2, -7};
    for (int i = 0; i < 7; ++i) parent->addChild(CCNode::create(), zOrders[i], i);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"6", "1", "4", "0", "3", "2", "5"}));
    // Reordering puts the child last among its new z-order.
    parent->reorderChild(parent->getChildByTag(0), 2);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"6", "1", "4", "3", "2", "5", "0"}));
    // setZOrder() must reorder within the parent as well as store the value: tag 5 moves behind 1
    // and 4, the children already at -1.
    parent->getChildByTag(5)->setZOrder(-1);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"6", "1", "4", "5", "3", "2", "0"}));
    EXPECT_EQ(parent->getChildByTag(5)->getZOrder(), -1);
}

TEST_F(NodeTree, TagsFindTheFirstMatchingChild) {
    CCNode* parent = CCNode::create();
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    parent->addChild(a, 0, 3);
    // Tags need not be unique. Both children have tag 3, and lookup and removal take the first in
    // child order, so b is found once a is gone.
    parent->addChild(b, 0, 3);
    EXPECT_EQ(CCNode::create()->getTag(), kCCNodeTagInvalid);
    EXPECT_EQ(parent->getChildByTag(3), a);
    EXPECT_EQ(parent->getChildByTag(4), nullptr);
    parent->removeChildByTag(3, true);
    EXPECT_EQ(parent->getChildByTag(3), b);
    EXPECT_EQ(a->getParent(), nullptr);
    parent->removeChildByTag(99, true);  // logged, nothing else
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTree, AddingIsRefusedForNodesWithAParentAndForCycles) {
    CCNode* parent = CCNode::create();
    CCNode* child = CCNode::create();
    CCNode* grandChild = CCNode::create();
    parent->addChild(child);
    child->addChild(grandChild);
    // Refused calls are reported on stdout, so the output is captured and searched for the
    // warning.
    testing::internal::CaptureStdout();
    CCNode::create()->addChild(child);  // already has a parent
    child->addChild(child);
    // parent is the grandparent of this node. Accepting it would close a loop that a walk down the
    // tree would never leave.
    grandChild->addChild(parent);
    parent->addChild(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    // The one child is grandChild, so adding child to itself left nothing behind.
    EXPECT_EQ(child->getChildrenCount(), 1u);
    EXPECT_NE(out.find("zorvane: Warning: "), std::string::npos);
}

TEST_F(NodeTree, EnterAndExitReachTheWholeSubtree) {
    // The reference pointer keeps the node alive after its removal, so that its state can still be
    // read.
    CCRefPtr<Probe> parent(Probe::create(&log, "parent"));
    parent->addChild(Probe::create(&log, "child"));
    scene->addChild(parent.get());
    EXPECT_TRUE(parent->isRunning());
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(static_cast<CCNode*>(parent->getChildren()->objectAtIndex(0))->isRunning());
    // Probe records enter after calling CCNode::onEnter(), which has entered the children by then,
    // so the child comes first. It records exit before calling CCNode::onExit(), so there the
    // parent comes first.
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "parent:enter", "parent:exit",
                                             "child:exit"}));
}

TEST_F(NodeTree, RemovalWithCleanupStopsActionsAndCallbacksOfTheSubtree) {
    // Both ways run the same steps: half a second in the scene, removal, return to the scene,
    // another half second.
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        CCRefPtr<Probe> parent(Probe::create());
        Probe* child = Probe::create();
        parent->addChild(child);
        scene->addChild(parent.get());
        child->runAction(CCMoveBy::create(1, ccp(10, 0)));
        child->schedule(schedule_selector(Probe::tick));
        frame(0.5f);
        scene->removeChild(parent.get(), cleanup);
        // The parent is the node removed, yet the child's action and callback are checked: cleanup
        // has to go down the subtree.
        EXPECT_EQ(child->numberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_EQ(child->isScheduled(schedule_selector(Probe::tick)), !cleanup);
        scene->addChild(parent.get());
        frame(0.5f);
        // The first frame starts the move at x 0, and the second advances it by half of 10. So x
        // is 5 if the action survived the removal and 0 if not. The callback already fires in the
        // first frame, hence 1 tick against 2.
        EXPECT_FLOAT_EQ(child->getPositionX(), cleanup ? 0.f : 5.f);
        EXPECT_EQ(child->ticks.size(), cleanup ? 1u : 2u);
        parent->removeFromParentAndCleanup(true);
    }
}

TEST_F(NodeTree, ReleasingAParentDestroysItsChildren) {
    // The counter is static and goes on counting from test to test, so differences are compared.
    const int before = Probe::s_destroyed;
    {
        CCRefPtr<Probe> parent(Probe::create());
        parent->addChild(Probe::create());
        parent->addChild(Probe::create());
        // Empties the pool's references: the parent is now held by the reference pointer, and the
        // children by the parent.
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(Probe::s_destroyed, before);
    }
    // The reference pointer went out of scope, which destroys the parent and with it both
    // children.
    EXPECT_EQ(Probe::s_destroyed, before + 3);
}

TEST_F(NodeTree, CleanupOfANodeHeldOnlyByItsScheduleIsSafe) {
    const int before = Probe::s_destroyed;
    Probe* p = Probe::create();
    p->schedule(schedule_selector(Probe::tick));
    p->runAction(CCMoveBy::create(1, ccp(1, 0)));
    CCPoolManager::sharedPoolManager()->pop();  // now only the scheduler and actions hold it
    EXPECT_EQ(Probe::s_destroyed, before);
    // Stopping the callback and the action gives up the last references while cleanup() is still
    // running on the node. It is destroyed by the time the call returns, so p must not be used
    // after this.
    p->cleanup();
    EXPECT_EQ(Probe::s_destroyed, before + 1);
}

TEST_F(NodeTree, VisitDrawsNegativeChildrenThenTheNodeThenTheRest) {
    CCRefPtr<Probe> root(Probe::create(&log, "root"));
    Probe* a = Probe::create(&log, "a");
    root->addChild(a, 1);
    root->addChild(Probe::create(&log, "b"), -1);
    root->addChild(Probe::create(&log, "c"), 0);
    a->addChild(Probe::create(&log, "a-neg"), -2);
    a->addChild(Probe::create(&log, "a-pos"), 3);
    Probe* hidden = Probe::create(&log, "hidden");
    hidden->addChild(Probe::create(&log, "under-hidden"));
    hidden->setVisible(false);
    // At z-order -5 this node would be drawn before all others, so its absence from the log shows
    // that invisible nodes are skipped along with their children.
    root->addChild(hidden, -5);
    root->visit();
    // The rule applies again at every level: b at -1 precedes root, then come c at 0 and a at 1,
    // and a in turn draws a-neg, itself and a-pos.
    EXPECT_EQ(log, (std::vector<std::string>{"b:draw", "root:draw", "c:draw", "a-neg:draw",
                                             "a:draw", "a-pos:draw"}));
    // A depth of 1 means that each matrix pushed during the visit was popped again.
    EXPECT_EQ(ccGLMatrixStack(kCCMatrixModeModelView).depth(), 1u);
}

// One node set-up and the upright box, in the parent's coordinates, that boundingBox() should give
// for it.
struct BoxCase {
    const char* name;
    CCPoint position, anchor;
    CCSize size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    CCRect expected;
};

TEST_F(NodeTree, BoundingBoxIsTheContentThroughTheTransform) {
    // In the scaled case 20x10 becomes 40x30, and half of that off (100, 100) gives the corner
    // (80, 85). The quarter turn takes (x, y) to (y, -x), so x runs from 0 to 10 and y from -20 to
    // 0. With the anchor ignored, the position is the corner itself.
    const BoxCase cases[] = {
        {"plain", ccp(10, 20), ccp(0, 0), CCSizeMake(30, 40), 1, 1, 0, false,
         CCRectMake(10, 20, 30, 40)},
        {"centred anchor", ccp(100, 100), ccp(0.5f, 0.5f), CCSizeMake(20, 10), 1, 1, 0, false,
         CCRectMake(90, 95, 20, 10)},
        {"scaled about the anchor", ccp(100, 100), ccp(0.5f, 0.5f), CCSizeMake(20, 10), 2, 3, 0,
         false, CCRectMake(80, 85, 40, 30)},
        {"negative scale flips", ccp(0, 0), ccp(0, 0), CCSizeMake(20, 10), -1, 1, 0, false,
         CCRectMake(-20, 0, 20, 10)},
        {"quarter turn clockwise", ccp(0, 0), ccp(0, 0), CCSizeMake(20, 10), 1, 1, 90, false,
         CCRectMake(0, -20, 10, 20)},
        {"anchor ignored", ccp(5, 5), ccp(0.5f, 0.5f), CCSizeMake(20, 10), 1, 1, 0, true,
         CCRectMake(5, 5, 20, 10)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* n = CCNode::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        const CCRect box = n->boundingBox();
        // The comparison has a tolerance because the rotation goes through floating-point sine and
        // cosine.
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-4);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-4);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-4);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-4);
    }
}

TEST_F(NodeTree, SkewTiltsTheAxes) {
    CCNode* n = CCNode::create();
    n->setContentSize(CCSizeMake(10, 10));
    n->setSkewX(45);
    // Skew along x shifts a point by its height times the tangent of the angle; for 45 degrees
    // that is 1, so (0, 10) goes to (10, 10).
    const CCPoint top = CCPointApplyAffineTransform(ccp(0, 10), n->nodeToParentTransform());
    EXPECT_NEAR(top.x, 10.f, 1e-4);
    EXPECT_NEAR(top.y, 10.f, 1e-4);
    // Cleared first, so that the second half sees the y skew alone.
    n->setSkewX(0);
    n->setSkewY(45);
    const CCPoint right = CCPointApplyAffineTransform(ccp(10, 0), n->nodeToParentTransform());
    EXPECT_NEAR(right.x, 10.f, 1e-4);
    EXPECT_NEAR(right.y, 10.f, 1e-4);
}

TEST_F(NodeTree, WorldPointsConvertToNodeSpaceThroughEveryAncestor) {
    CCNode* parent = CCNode::create();
    parent->setPosition(ccp(100, 50));
    parent->setScale(2.f);
    CCNode* child = CCNode::create();
    child->setContentSize(CCSizeMake(10, 10));
    child->setAnchorPoint(ccp(0.5f, 0.5f));
    child->setPosition(ccp(10, 0));
    child->setRotation(90);
    parent->addChild(child);
    // The scene adds no offset of its own, so the parent's position and scale alone lead from its
    // space to the world: 100 + 2 * 10 = 120 and 50 + 2 * 0 = 50.
    scene->addChild(parent);

    // The child's centre sits at parent (10, 0), world (120, 50).
    CCPoint centre = child->convertToWorldSpace(ccp(5, 5));
    EXPECT_NEAR(centre.x, 120.f, 1e-4);
    EXPECT_NEAR(centre.y, 50.f, 1e-4);
    CCPoint local = child->convertToNodeSpace(ccp(120, 50));
    EXPECT_NEAR(local.x, 5.f, 1e-4);
    EXPECT_NEAR(local.y, 5.f, 1e-4);
    // The AR variants measure from the anchor, here the centre (5, 5), so the same world point
    // becomes (0, 0).
    CCPoint ar = child->convertToNodeSpaceAR(ccp(120, 50));
    EXPECT_NEAR(ar.x, 0.f, 1e-4);
    EXPECT_NEAR(ar.y, 0.f, 1e-4);
    // One child unit to the right is, after a clockwise quarter turn and scale 2, 2 down.
    CCPoint right = child->convertToWorldSpaceAR(ccp(1, 0));
    EXPECT_NEAR(right.x, 120.f, 1e-4);
    EXPECT_NEAR(right.y, 48.f, 1e-4);
    const CCPoint samples[] = {ccp(0, 0), ccp(-33, 71), ccp(400, 240)};
    for (const CCPoint& p : samples) {
        // Going to node space and back must return the starting point, also for points outside the
        // node.
        CCPoint back = child->convertToWorldSpace(child->convertToNodeSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST_F(NodeTree, ZeroScaleAndBadValuesNeverProduceNaNs) {
    CCNode* n = CCNode::create();
    // Scale 0 flattens the node to a point, so its transform has no inverse, yet the conversion
    // below must still give finite numbers.
    n->setScale(0.f);
    // A NaN coordinate is stored as 0, and so are a negative or NaN width and height. Kept as it
    // is, a NaN would spread through each transform built on it.
    n->setPosition(ccp(std::nanf(""), 4));
    n->setContentSize(CCSizeMake(-5, std::nanf("")));
    const CCPoint p = n->convertToNodeSpace(ccp(3, 3));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(n->getContentSize().width, 0.f);
    EXPECT_EQ(n->getContentSize().height, 0.f);
}

TEST_F(NodeTree, ScenesAndLayersFillTheVisibleAreaFromTheirCorner) {
    CCLayer* layer = CCLayer::create();
    EXPECT_TRUE(layer->getContentSize().equals(CCSizeMake(800, 480)));
    EXPECT_TRUE(scene->getContentSize().equals(CCSizeMake(800, 480)));
    layer->setPosition(ccp(10, 20));
    // The box starts at the position itself: a layer is placed by its corner, not by its anchor.
    EXPECT_TRUE(layer->boundingBox().equals(CCRectMake(10, 20, 800, 480)));
    // The layer is not in a running scene here; the settings are kept and can be read back all the
    // same.
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
}

}  // namespace
}  // namespace scenetest
