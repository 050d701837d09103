// Touch and keypad dispatch: order, claiming, swallowing, standard delegates, changes made
// during a dispatch, switching dispatch off, and layers registering while they run.
#include <gtest/gtest.h>

#include "input_support.h"

namespace scenetest {
namespace {

using Log = std::vector<std::string>;

// Feeds touches and keys by hand into the shared dispatchers and compares the lines that recorders
// and layers append to one log, so the order of delivery is checked along with the delivery
// itself. The number given to onTouchBegan ties the later moves and the end to that touch. The
// dispatchers are shared between tests, so they are reset on both sides of each test.
class TouchDispatchTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetDispatchers();
    }
    // Runs in the reverse order of SetUp. The recorders write through a pointer to the fixture's
    // log, so no registration may outlast the fixture.
    void TearDown() override {
        ResetDispatchers();
        SceneTest::TearDown();
    }
    // claims decides what the recorder answers when a touch is offered, swallows is a setting of
    // its registration. With claims left false it declines, and only its began lines can appear.
    TouchRecorder* targeted(const std::string& name, int priority, bool claims = false,
                            bool swallows = true) {
        TouchRecorder* r = TouchRecorder::create(&log, name, claims);
        Touches()->addTargetedDelegate(r, priority, swallows);
        return r;
    }
};

// Nobody claims here, so the touch travels through the whole list and the log shows the complete
// order.
TEST_F(TouchDispatchTest, NewTouchIsOfferedByAscendingPriorityNewestFirstAmongEquals) {
    targeted("a0", 0);
    targeted("b-5", -5);
    targeted("c0", 0);  // registered after a0: offered before it
    targeted("d10", 10);
    targeted("e-128", -128);
    Touches()->onTouchBegan(0, CCPoint(1, 1));
    EXPECT_EQ(log, (Log{"e-128:began", "b-5:began", "c0:began", "a0:began", "d10:began"}));
}

// Had either later registration moved a to -50, it would come before b. At equal priority the
// newer b goes first.
TEST_F(TouchDispatchTest, RegisteringTwiceChangesNothing) {
    TouchRecorder* a = targeted("a", 0);
    targeted("b", 0);
    Touches()->addTargetedDelegate(a, -50, true);  // already registered: ignored
    Touches()->addStandardDelegate(a, -50);
    Touches()->onTouchBegan(0, CCPoint(1, 1));
    EXPECT_EQ(log, (Log{"b:began", "a:began"}));
}

// The second recorder would claim as well but is never asked. The standard delegate's -1000 does
// not help it, since priorities are compared only within a kind.
TEST_F(TouchDispatchTest, SwallowingClaimerAloneFollowsTheTouch) {
    targeted("first", 0, /*claims=*/true, /*swallows=*/true);
    targeted("second", 1, true);
    TouchesRecorder* standard = TouchesRecorder::create(&log, "std");
    Touches()->addStandardDelegate(standard, -1000);  // standard ones come after any targeted

    Touches()->onTouchBegan(0, CCPoint(10, 20));
    Touches()->onTouchMoved(0, CCPoint(12, 22));
    Touches()->onTouchEnded(0, CCPoint(14, 24));
    EXPECT_EQ(log, (Log{"first:began", "first:moved", "first:ended"}));
    EXPECT_EQ(Touches()->activeTouchCount(), 0u);
}

// The watcher claims without swallowing, so the touch goes on to the owner, who ends its journey.
// Late and std see nothing, while the end reaches both claimers.
TEST_F(TouchDispatchTest, NonSwallowingClaimersShareTheTouchWithTheRest) {
    targeted("watcher", -1, /*claims=*/true, /*swallows=*/false);
    targeted("owner", 0, true, true);
    targeted("late", 1, true, true);
    TouchesRecorder* standard = TouchesRecorder::create(&log, "std");
    Touches()->addStandardDelegate(standard, 0);

    Touches()->onTouchBegan(0, CCPoint(1, 1));
    Touches()->onTouchEnded(0, CCPoint(1, 1));
    EXPECT_EQ(log, (Log{"watcher:began", "owner:began", "watcher:ended", "owner:ended"}));
}

TEST_F(TouchDispatchTest, StandardDelegatesGetTheUnswallowedTouchesOfAnEventTogether) {
    TouchRecorder* picky = targeted("picky", 0, false, true);
    TouchesRecorder* all = TouchesRecorder::create(&log, "std");
    Touches()->addStandardDelegate(all, 0);

    CCTouch* t1 = new CCTouch();
    CCTouch* t2 = new CCTouch();
    t1->setTouchInfo(1, CCPoint(5, 5));
    t2->setTouchInfo(2, CCPoint(500, 5));
    CCSet* touches = CCSet::create();
    touches->addObject(t1);
    touches->addObject(t2);
    // The set holds its own references, so the creating ones are given up and the touches live on
    // through the set.
    t1->release();
    t2->release();
    CCEvent* event = new CCEvent();
    event->autorelease();

    Touches()->touchesBegan(touches, event);
    EXPECT_EQ(log, (Log{"picky:began", "picky:began", "std:began(2)"}));

    // The picky one claims only now: later touches it swallows are held back from std.
    log.clear();
    picky->claims = true;
    CCTouch* t3 = new CCTouch();
    t3->setTouchInfo(3, CCPoint(7, 7));
    touches->addObject(t3);
    t3->release();
    // The set now holds t2 and t3, hence two offers. Both are swallowed, and std gets no call at
    // all rather than one with zero touches.
    touches->removeObject(t1);
    Touches()->touchesBegan(touches, event);
    EXPECT_EQ(log, (Log{
                       "picky:began",
                       "picky:began",
                   }));
    log.clear();
    // Both touches were claimed when they began, so their ends go to the claimer and again not to
    // std.
    Touches()->touchesEnded(touches, event);
    EXPECT_EQ(log, (Log{"picky:ended", "picky:ended"}));
}

// During the first touch the list stays as it was: removed still hears it and added does not. The
// second touch meets the new list, with added at -20 and changer at 50.
TEST_F(TouchDispatchTest, ChangesMadeDuringADispatchTakeEffectAfterIt) {
    TouchRecorder* changer = targeted("changer", -10, false);
    TouchRecorder* removed = targeted("removed", 0, false);
    TouchRecorder* added = TouchRecorder::create(&log, "added", false);
    changer->onBegan = [&] {
        Touches()->removeDelegate(removed);
        Touches()->addTargetedDelegate(added, -20, true);
        Touches()->setPriority(50, changer);
        // Asked for, not yet done; the registration state already answers for the future.
        EXPECT_FALSE(Touches()->isRegistered(removed));
        EXPECT_TRUE(Touches()->isRegistered(added));
    };
    Touches()->onTouchBegan(0, CCPoint(1, 1));
    EXPECT_EQ(log, (Log{"changer:began", "removed:began"}));
    // Otherwise the second touch would run the handler again and request the same changes once
    // more.
    changer->onBegan = nullptr;

    log.clear();
    Touches()->onTouchBegan(1, CCPoint(1, 1));
    EXPECT_EQ(log, (Log{"added:began", "changer:began"}));
}

TEST_F(TouchDispatchTest, ADelegateReleasedDuringItsOwnCallbackLivesToTheEndOfTheDispatch) {
    // Made with new instead of create, so that there is a creator's reference the callback can
    // release at a known moment.
    auto* self = new TouchRecorder(&log, "self", true);
    Touches()->addTargetedDelegate(self, 0, true);
    self->onBegan = [&] {
        Touches()->removeDelegate(self);
        self->release();  // the creator's reference; the dispatcher still holds one
        // The running closure is stored in self, so it would be destroyed along with self if the
        // dispatcher did not hold on to it until the dispatch ends.
        log.push_back("still here");
    };
    Touches()->onTouchBegan(0, CCPoint(1, 1));
    EXPECT_EQ(log, (Log{"self:began", "still here"}));
    EXPECT_FALSE(Touches()->isRegistered(self));
}

// Touch 0 gets its cancel at the moment of switching off and is then forgotten, so its move and
// end find nobody. Touch 1 was never recorded, which is why its end stays silent even with
// dispatch on again.
TEST_F(TouchDispatchTest, SwitchingDispatchOffCancelsTouchesInFlightAndIgnoresNewOnes) {
    targeted("owner", 0, true);
    Touches()->onTouchBegan(0, CCPoint(1, 1));
    Touches()->setDispatchEvents(false);
    Touches()->onTouchMoved(0, CCPoint(2, 2));
    Touches()->onTouchEnded(0, CCPoint(2, 2));
    Touches()->onTouchBegan(1, CCPoint(3, 3));  // begins while off
    Touches()->setDispatchEvents(true);
    Touches()->onTouchEnded(1, CCPoint(3, 3));  // its end is not delivered either
    EXPECT_EQ(log, (Log{"owner:began", "owner:cancelled"}));
    EXPECT_EQ(Touches()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, TouchKeepsItsStartPreviousAndCurrentLocation) {
    TouchRecorder* owner = targeted("owner", 0, true);
    Touches()->onTouchBegan(0, CCPoint(10, 20));
    Touches()->onTouchMoved(0, CCPoint(30, 60));
    EXPECT_EQ(owner->lastLocation.x, 30);

    CCTouch touch;
    touch.setTouchInfo(4, CCPoint(10, 20));
    // Each call turns the current location into the previous one, and only the first sets the
    // start. After three calls the start y is 20, the previous x 30 and the delta y 70 - 60 = 10.
    touch.setTouchInfo(4, CCPoint(30, 60));
    touch.setTouchInfo(4, CCPoint(35, 70));
    EXPECT_EQ(touch.getStartLocation().y, 20);
    EXPECT_EQ(touch.getPreviousLocation().x, 30);
    EXPECT_EQ(touch.getDelta().y, 10);
    // Top-left view coordinates on the 480-point-high design area.
    EXPECT_EQ(touch.getLocationInView().y, 480 - 70);
}

// Both layers are configured before they have a parent; the registration is expected once they are
// added to the running scene.
TEST_F(TouchDispatchTest, LayersListenOnlyWhileTheirSceneRuns) {
    InputLayer* standard = InputLayer::create(&log, "std");
    standard->setTouchEnabled(true);
    InputLayer* targetedLayer = InputLayer::create(&log, "tgt");
    targetedLayer->setTouchMode(kCCTouchesOneByOne);
    targetedLayer->setTouchPriority(5);
    targetedLayer->setTouchEnabled(true);
    targetedLayer->setKeypadEnabled(true);
    scene->addChild(standard);
    scene->addChild(targetedLayer);
    EXPECT_TRUE(Touches()->isRegistered(standard));
    EXPECT_TRUE(Keys()->isRegistered(targetedLayer));

    Tap(1, 1);
    Keys()->onKeyBackClicked();
    EXPECT_EQ(log, (Log{"tgt:began", "tgt:back"}));  // the targeted layer swallowed it

    // Covered by another scene: nothing reaches it.
    log.clear();
    director->pushScene(CCScene::create());
    // The director changes scenes in its next frame, so one is needed even though no time has to
    // pass.
    frame(0.f);
    Tap(1, 1);
    Keys()->onKeyBackClicked();
    Keys()->onKeyMenuClicked();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(Touches()->isRegistered(standard));
    EXPECT_FALSE(Keys()->isRegistered(targetedLayer));

    // Revealed again by a pop: it listens again.
    director->popScene();
    frame(0.f);
    Keys()->onKeyMenuClicked();
    // Takes effect at once while the scene runs: with the swallowing layer out of the way the tap
    // reaches std. The menu key before it came through the separate keypad setting.
    targetedLayer->setTouchEnabled(false);
    Tap(1, 1);
    EXPECT_EQ(log, (Log{"tgt:menu", "std:touches"}));
}

// The expected log covers three presses. The first goes to a and b although b is being removed,
// the second and third go to a and c.
TEST_F(TouchDispatchTest, KeypadDelegatesHearKeysInRegistrationOrderWithDeferredChanges) {
    KeyRecorder* a = KeyRecorder::create(&log, "a");
    KeyRecorder* b = KeyRecorder::create(&log, "b");
    KeyRecorder* c = KeyRecorder::create(&log, "c");
    Keys()->addDelegate(a);
    Keys()->addDelegate(b);
    Keys()->addDelegate(a);  // twice: nothing changes
    a->onBack = [&] {
        Keys()->removeDelegate(b);  // b still hears this key
        Keys()->addDelegate(c);     // c only the next
    };
    // The result tells whether there was a delegate to hear the key: true here, false at the end
    // when all have been removed.
    EXPECT_TRUE(Keys()->dispatchKeypadMSG(kTypeBackClicked));
    a->onBack = nullptr;
    Keys()->onKeyBackClicked();
    Keys()->onKeyMenuClicked();
    EXPECT_EQ(log, (Log{"a:back", "b:back", "a:back", "c:back", "a:menu", "c:menu"}));
    Keys()->removeDelegate(a);
    Keys()->removeDelegate(c);
    EXPECT_FALSE(Keys()->dispatchKeypadMSG(kTypeBackClicked));
}

}  // namespace
}  // namespace scenetest
