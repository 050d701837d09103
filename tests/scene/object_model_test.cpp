// Reference counting, the autorelease pool, the containers and the geometry types.
#include <climits>

#include "scene_support.h"

namespace scenetest {
namespace {

// Counts its own destruction; may autorelease another object while being destroyed.
class Tracked : public CCObject {
public:
    // The counter is borrowed and written to in the destructor, so it must outlive the object.
    explicit Tracked(int* destroyed, bool spawnOnDeath = false)
        : m_destroyed(destroyed), m_spawn(spawnOnDeath) {}
    ~Tracked() override {
        ++*m_destroyed;
        // The new object takes the default for spawnOnDeath, false, so the chain ends after one
        // more destruction.
        if (m_spawn) (new Tracked(m_destroyed))->autorelease();
    }
    static Tracked* create(int* destroyed, bool spawn = false) {
        auto* t = new Tracked(destroyed, spawn);
        t->autorelease();
        return t;
    }

private:
    int* m_destroyed;
    bool m_spawn;
};

// The reset before each test clears objects left in the pool. The one after it drains the pool
// while the counter still exists, as late destructions write to it.
class ObjectModel : public testing::Test {
protected:
    void SetUp() override { ResetDirector(); }
    void TearDown() override { ResetDirector(); }
    int destroyed = 0;
};

TEST_F(ObjectModel, RetainAndReleaseCountReferences) {
    auto* t = new Tracked(&destroyed);
    // A new object starts with one reference, owned by whoever called new.
    EXPECT_EQ(t->retainCount(), 1u);
    t->retain();
    EXPECT_EQ(t->retainCount(), 2u);
    t->release();
    EXPECT_EQ(destroyed, 0);
    t->release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ObjectModel, CopiesOfValueTypesAreNewObjects) {
    CCPoint* p = new CCPoint(1, 2);
    // Raises the count to 2, so that a copy which took over the count would show it.
    p->retain();
    CCPoint copy(*p);
    EXPECT_EQ(copy.retainCount(), 1u);
    CCPoint assigned;
    assigned = *p;
    EXPECT_EQ(assigned.retainCount(), 1u);
    EXPECT_TRUE(assigned.equals(ccp(1, 2)));
    // One release for the retain and one for the new; copy and assigned live on the stack and need
    // none.
    p->release();
    p->release();
}

TEST_F(ObjectModel, DirectorDrainsThePoolOnceAfterEachFrame) {
    struct Watcher : public CCNode {
        Tracked* watched = nullptr;
        int* destroyed = nullptr;
        // -1 stands for "update has not run", which tells a missing callback from a dead object.
        int seenAlive = -1;
        void update(float) override { seenAlive = *destroyed == 0 ? 1 : 0; }
    };
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    director->runWithScene(scene);
    auto* watcher = new Watcher();
    watcher->autorelease();
    watcher->destroyed = &destroyed;
    scene->addChild(watcher);
    watcher->scheduleUpdate();
    director->runFrame(0.f);  // the scene becomes current; everything autoreleased so far drains

    // Created between two frames and held by the pool alone, so its lifetime shows when the pool
    // is drained.
    Tracked::create(&destroyed);
    EXPECT_EQ(destroyed, 0);
    // Callbacks run first and the pool is drained last: update() still finds the count at 0, and
    // it is 1 after the frame.
    director->runFrame(0.1f);
    EXPECT_EQ(watcher->seenAlive, 1);  // alive throughout the frame's callbacks
    EXPECT_EQ(destroyed, 1);           // gone once the frame is over

    // The scene and its nodes, autoreleased by their factories, survived through the stack.
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ObjectModel, DrainingAlsoDrainsObjectsAutoreleasedMeanwhile) {
    // The object autoreleases a second one from its destructor, that is, while the pool is being
    // drained.
    Tracked::create(&destroyed, true);
    CCPoolManager::sharedPoolManager()->pop();
    // One pop destroys both, so draining goes on until nothing new has been added.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ObjectModel, NestedPoolsDrainOnlyTheirOwnObjects) {
    CCPoolManager* pools = CCPoolManager::sharedPoolManager();
    // This one goes into the outer pool and must survive the pop of the inner one.
    Tracked::create(&destroyed);
    pools->push();
    EXPECT_EQ(pools->depth(), 2u);
    Tracked::create(&destroyed);
    Tracked::create(&destroyed);
    pools->pop();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(pools->depth(), 1u);
    // Popping the last pool empties it but leaves it in place, so the depth stays at 1 and
    // autorelease still has somewhere to go.
    pools->pop();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(pools->depth(), 1u);
}

TEST_F(ObjectModel, ArrayHoldsOneReferencePerEntry) {
    CCRefPtr<CCArray> array(CCArray::create());
    auto* a = new Tracked(&destroyed);
    auto* b = new Tracked(&destroyed);
    array->addObject(a);
    array->insertObject(b, 0);
    // The array goes from [a] to [b, a] and then to [b, a, a]. It may hold an object twice, with
    // one reference for each entry: with the test's own, a has 3.
    array->insertObject(a, 99);  // past the end appends
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(a->retainCount(), 3u);
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(array->lastObject(), a);
    // The search gives the first of the two entries.
    EXPECT_EQ(array->indexOfObject(a), 1u);
    EXPECT_EQ(array->objectAtIndex(3), nullptr);
    // From here the array alone keeps the objects alive.
    a->release();
    b->release();
    array->removeLastObject();
    // The line above took the second entry of a and this takes the first, so a is destroyed and
    // [b] remains.
    array->removeObject(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(array->indexOfObject(a), CC_INVALID_INDEX);
    array->removeAllObjects();
    array->removeLastObject();  // empty: nothing happens
    EXPECT_EQ(destroyed, 2);

    CCString* x = CCString::create("x");
    CCString* y = CCString::create("y");
    // The list of objects is variadic and has to end with NULL.
    CCArray* listed = CCArray::create(x, y, NULL);
    EXPECT_EQ(listed->count(), 2u);
    EXPECT_TRUE(listed->containsObject(y));
}

TEST_F(ObjectModel, DictionaryReplacesAndReleasesValues) {
    CCRefPtr<CCDictionary> dict(CCDictionary::create());
    dict->setObject(Tracked::create(&destroyed), "a");
    dict->setObject(CCString::create("7"), "b");
    // Drops the pool's references, so that the dictionary is the one holder of its values.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, 0);
    // Replacing a value releases the old one, and as that was its last reference it is destroyed
    // at once.
    dict->setObject(CCString::create("other"), "a");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(dict->valueForKey("b")->intValue(), 7);
    // A missing key gives null, so callers must check before using the result.
    EXPECT_EQ(dict->valueForKey("missing"), nullptr);
    EXPECT_EQ(dict->objectForKey("missing"), nullptr);
    CCArray* keys = dict->allKeys();
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_STREQ(static_cast<CCString*>(keys->objectAtIndex(0))->getCString(), "a");
    dict->removeObjectForKey("a");
    EXPECT_EQ(dict->count(), 1u);
}

TEST_F(ObjectModel, SetHoldsEachObjectOnce) {
    CCRefPtr<CCSet> set(CCSet::create());
    CCString* s = CCString::create("t");
    set->addObject(s);
    // The second add changes nothing, so the single removal below is enough to empty the set.
    set->addObject(s);
    EXPECT_EQ(set->count(), 1u);
    EXPECT_EQ(set->anyObject(), s);
    set->removeObject(s);
    EXPECT_EQ(set->anyObject(), nullptr);
}

TEST_F(ObjectModel, StringNumbersSaturateAndBoolsFollowText) {
    // Parsing stops at the first character that is not part of the number, and values out of range
    // stay at INT_MAX or INT_MIN. As a bool, the empty text, "0" and "false" are false; "abc" is
    // true although its number is 0.
    struct Case {
        const char* text;
        int i;
        bool b;
    } const cases[] = {
        {"42", 42, true},
        {"-17px", -17, true},
        {"", 0, false},
        {"0", 0, false},
        {"false", 0, false},
        {"abc", 0, true},
        {"99999999999", INT_MAX, true},
        {"-99999999999", INT_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCString* s = CCString::create(c.text);
        EXPECT_EQ(s->intValue(), c.i);
        EXPECT_EQ(s->boolValue(), c.b);
    }
    EXPECT_STREQ(CCString::createWithFormat("%d-%s", 3, "x")->getCString(), "3-x");
    // Two separate objects with the same text are equal, so it is the content that is compared.
    EXPECT_TRUE(CCString::create("a")->isEqual(CCString::create("a")));
}

TEST_F(ObjectModel, RectsContainTheirEdgesAndIntersectWhenTouching) {
    // Covers x 0 to 10 and y 0 to 20 with all edges included, so (10, 20) is inside and (10.01, 5)
    // is not. A rectangle starting at x 10 touches it and counts as a hit; one starting at x 11
    // does not.
    const CCRect r(0, 0, 10, 20);
    struct PointCase {
        CCPoint p;
        bool inside;
    } const points[] = {{ccp(0, 0), true},       {ccp(10, 20), true},     {ccp(5, 10), true},
                        {ccp(10.01f, 5), false}, {ccp(-0.01f, 5), false}, {ccp(5, 20.5f), false}};
    for (const PointCase& c : points) EXPECT_EQ(r.containsPoint(c.p), c.inside);
    struct RectCase {
        CCRect other;
        bool hits;
    } const rects[] = {{CCRectMake(5, 5, 10, 10), true},
                       {CCRectMake(10, 0, 5, 5), true},
                       {CCRectMake(11, 0, 5, 5), false},
                       {CCRectMake(-5, -5, 30, 40), true},
                       {CCRectMake(0, 21, 1, 1), false}};
    for (const RectCase& c : rects) {
        EXPECT_EQ(r.intersectsRect(c.other), c.hits);
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersectsRect(r), c.hits);
    }
    EXPECT_FLOAT_EQ(r.getMidY(), 10.f);
    // The zero vector has no direction; it comes back unchanged instead of being divided by its
    // length 0.
    EXPECT_TRUE(ccpNormalize(CCPointZero).equals(CCPointZero));
    EXPECT_FLOAT_EQ(ccpDistance(ccp(0, 0), ccp(3, 4)), 5.f);
}

TEST_F(ObjectModel, AffineTransformsComposeAndInvert) {
    // Each later step acts in the local space of the ones before, so a point meets the last one
    // first: (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (10, 2).
    CCAffineTransform t = CCAffineTransformTranslate(CCAffineTransformIdentity, 10, 0);
    t = CCAffineTransformRotate(t, 3.14159265f / 2);  // local quarter turn, counter-clockwise
    t = CCAffineTransformScale(t, 2, 2);
    const CCPoint p = CCPointApplyAffineTransform(ccp(1, 0), t);
    EXPECT_NEAR(p.x, 10.f, 1e-4);
    EXPECT_NEAR(p.y, 2.f, 1e-4);
    const CCPoint back = CCPointApplyAffineTransform(p, CCAffineTransformInvert(t));
    EXPECT_NEAR(back.x, 1.f, 1e-4);
    EXPECT_NEAR(back.y, 0.f, 1e-4);
    // With a, b, c and d all 0 the determinant is 0 and there is no inverse; the identity is
    // returned in its place.
    EXPECT_TRUE(CCAffineTransformEqualToTransform(
        CCAffineTransformInvert(CCAffineTransformMake(0, 0, 0, 0, 5, 5)),
        CCAffineTransformIdentity));
}

TEST_F(ObjectModel, MatrixStackPushPopAndUnderflow) {
    // The matrix stacks are global, so they are reset here and again at the end, to keep tests
    // from affecting one another.
    ccGLResetMatrixStacks();
    ccGLMatrixMode(kCCMatrixModeModelView);
    ccGLPushMatrix();
    ccGLTranslatef(3, 4, 0);
    float x = 0, y = 0;
    // The translation by (3, 4) takes (1, 1) to (4, 5).
    ccMat4TransformPoint(ccGLGetMatrix(kCCMatrixModeModelView), 1, 1, 0, &x, &y, nullptr);
    EXPECT_FLOAT_EQ(x, 4.f);
    EXPECT_FLOAT_EQ(y, 5.f);
    ccGLPopMatrix();
    testing::internal::CaptureStdout();
    ccGLPopMatrix();  // underflow is refused
    EXPECT_NE(testing::internal::GetCapturedStdout().find("zorvane: Warning: "), std::string::npos);
    // The bottom matrix is still there, so there is a current matrix even after one pop too many.
    EXPECT_EQ(ccGLMatrixStack(kCCMatrixModeModelView).depth(), 1u);
    ccGLMatrixMode(kCCMatrixModeProjection);
    ccGLLoadMatrix(ccMat4Ortho(0, 800, 0, 480, -1, 1));
    // The projection maps the corner (800, 480) to (1, 1). This also needs the pop above to have
    // removed the translation, since the model-view matrix is part of the product.
    ccMat4TransformPoint(ccGLGetMVPMatrix(), 800, 480, 0, &x, &y, nullptr);
    EXPECT_FLOAT_EQ(x, 1.f);
    EXPECT_FLOAT_EQ(y, 1.f);
    ccGLResetMatrixStacks();
}

}  // namespace
}  // namespace scenetest
