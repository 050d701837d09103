// Actions run by the action manager through the director's frames: start rules, pausing,
// and nodes or scenes destroyed from inside their own callbacks.
#include "scene_support.h"

namespace scenetest {
namespace {

class ActionLifetime : public SceneTest {};

TEST_F(ActionLifetime, ActionStartsAtOnceAndFirstShowsItsStartState) {
    Probe* p = addProbe("p");
    p->runAction(CCMoveBy::create(1, ccp(60, 0)));
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    const float expected[] = {0, 15, 30, 45, 60};
    for (float x : expected) {
        frame(0.25f);
        EXPECT_FLOAT_EQ(p->getPositionX(), x);
    }
    EXPECT_EQ(p->numberOfRunningActions(), 0u);  // removed when done
}

TEST_F(ActionLifetime, ActionsOfANodeThatIsNotRunningWaitUntilItEnters) {
    CCRefPtr<Probe> p(Probe::create());
    p->runAction(CCMoveBy::create(1, ccp(10, 0)));
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 0.f);
    scene->addChild(p.get());
    frame(0.5f);  // first step
    frame(0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 5.f);
}

TEST_F(ActionLifetime, PausingATargetFreezesItsActionsAndCallbacks) {
    Probe* p = addProbe("p");
    p->runAction(CCMoveBy::create(1, ccp(10, 0)));
    p->schedule(schedule_selector(Probe::tick));
    frame(0.5f);
    frame(0.5f);
    p->pauseSchedulerAndActions();
    frames(4, 0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 5.f);
    EXPECT_EQ(p->ticks.size(), 2u);
    p->resumeSchedulerAndActions();
    frame(0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 10.f);
    EXPECT_EQ(p->ticks.size(), 3u);
}

TEST_F(ActionLifetime, RunningTheSameActionTwiceIsRefused) {
    Probe* p = addProbe();
    CCAction* move = CCMoveBy::create(1, ccp(10, 0));
    p->runAction(move);
    testing::internal::CaptureStdout();
    p->runAction(move);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("zorvane: Warning: "), std::string::npos);
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    EXPECT_EQ(p->runAction(nullptr), nullptr);
}

TEST_F(ActionLifetime, StopByTagAndStopAll) {
    Probe* p = addProbe();
    CCAction* a = CCMoveBy::create(1, ccp(10, 0));
    a->setTag(7);
    p->runAction(a);
    p->runAction(CCRotateBy::create(1, 90));
    EXPECT_EQ(p->getActionByTag(7), a);
    p->stopActionByTag(7);
    EXPECT_EQ(p->getActionByTag(7), nullptr);
    EXPECT_EQ(p->numberOfRunningActions(), 1u);
    p->stopAllActions();
    EXPECT_EQ(p->numberOfRunningActions(), 0u);
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(p->getRotation(), 0.f);
}

// A node that removes itself (with clean-up) from inside its own running action. The
// cases cover every place an action can sit: directly, in a sequence (mid-way and at the
// end), in a spawn, in a repeat. The node is held by nothing but the scene, so the removal
// releases the last outside reference while the action still steps: the engine must keep
// it alive until the step returns and never touch it afterwards (AddressSanitizer builds
// check the latter).
TEST_F(ActionLifetime, NodeRemovingItselfFromItsOwnActionIsDestroyedAfterTheStep) {
    using Make = CCAction* (*)(Probe*);
    const Make makers[] = {
        [](Probe* p) -> CCAction* {
            return CCCallFuncN::create(p, callfuncN_selector(Probe::removeMe));
        },
        [](Probe* p) -> CCAction* {
            return CCSequence::create(CCMoveBy::create(0.5f, ccp(1, 0)),
                                      CCCallFuncN::create(p, callfuncN_selector(Probe::removeMe)),
                                      CCMoveBy::create(0.5f, ccp(100, 0)),
                                      CCCallFuncN::create(p, callfuncN_selector(Probe::note)),
                                      NULL);
        },
        [](Probe* p) -> CCAction* {
            return CCSequence::create(CCDelayTime::create(0.25f),
                                      CCCallFuncN::create(p, callfuncN_selector(Probe::removeMe)),
                                      NULL);
        },
        [](Probe* p) -> CCAction* {
            return CCSpawn::create(CCCallFuncN::create(p, callfuncN_selector(Probe::removeMe)),
                                   CCMoveBy::create(1, ccp(5, 5)), NULL);
        },
        [](Probe* p) -> CCAction* {
            return CCRepeatForever::create(CCSequence::create(
                CCDelayTime::create(0.2f),
                CCCallFuncN::create(p, callfuncN_selector(Probe::removeMe)), NULL));
        },
    };
    int index = 0;
    for (Make make : makers) {
        SCOPED_TRACE(index++);
        log.clear();
        Probe* p = addProbe("p");
        p->runAction(make(p));
        p->runAction(CCRotateBy::create(5, 90));  // a second action after the removal
        p->schedule(schedule_selector(Probe::tick));
        const int destroyedBefore = Probe::s_destroyed;
        frames(6, 0.25f);
        EXPECT_EQ(Probe::s_destroyed, destroyedBefore + 1);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        EXPECT_EQ(std::count(log.begin(), log.end(), "p:remove"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "p:called"), 0);
    }
}

TEST_F(ActionLifetime, CallbackRemovingAnotherNodeStopsItsActionsWithinTheFrame) {
    Probe* killer = addProbe("killer");
    Probe* victim = addProbe("victim");
    // The victim's actions come after the killer's in the frame's walk.
    killer->runAction(
        CCSequence::create(CCDelayTime::create(0.5f),
                           CCCallFuncN::create(killer, callfuncN_selector(Probe::note)), NULL));
    struct Remover : public CCObject {
        CCNode* victim = nullptr;
        void removeVictim(CCNode*) { victim->removeFromParentAndCleanup(true); }
    };
    CCRefPtr<Remover> remover(new Remover());
    remover->release();
    remover->victim = victim;
    killer->runAction(CCSequence::create(
        CCDelayTime::create(0.5f),
        CCCallFuncN::create(remover.get(), callfuncN_selector(Remover::removeVictim)), NULL));
    victim->runAction(
        CCSequence::create(CCDelayTime::create(0.5f),
                           CCCallFuncN::create(victim, callfuncN_selector(Probe::note)), NULL));
    const int destroyedBefore = Probe::s_destroyed;
    frames(4, 0.25f);
    EXPECT_EQ(Probe::s_destroyed, destroyedBefore + 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim:called"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "killer:called"), 1);
}

// Like a menu button whose callback replaces the whole scene it lives in.
TEST_F(ActionLifetime, CallbackReplacingItsSceneTakesEffectAfterTheStep) {
    struct Switcher : public CCNode {
        CCScene* next = nullptr;
        void go(CCNode*) { CCDirector::sharedDirector()->replaceScene(next); }
    };
    Probe* p = addProbe("p");
    auto* switcher = new Switcher();
    switcher->autorelease();
    scene->addChild(switcher);
    CCRefPtr<CCScene> next(CCScene::create());
    switcher->next = next.get();
    switcher->runAction(CCSequence::create(
        CCDelayTime::create(0.25f), CCCallFuncN::create(switcher, callfuncN_selector(Switcher::go)),
        CCCallFuncN::create(p, callfuncN_selector(Probe::note)), NULL));
    const int destroyedBefore = Probe::s_destroyed;
    CCScene* old = scene;
    scene = nullptr;  // only the director holds it now
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(director->getRunningScene(), next.get());
    EXPECT_EQ(director->getSceneStackCount(), 1u);
    EXPECT_EQ(Probe::s_destroyed, destroyedBefore + 1);  // the old scene and its nodes are gone
    // The rest of the sequence still ran in that step, before the change took effect.
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "p:called", "p:exit"}));
    (void)old;
}

}  // namespace
}  // namespace scenetest
