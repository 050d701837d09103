/*
 * Gives the scene tests a fresh director and nodes that report what happens to them. SceneTest
 * resets the director around each test and starts an empty scene. Probes write their callbacks to
 * a log that the tests compare, and a static counter notes their destruction.
 */
#include "scene_support.h"

namespace scenetest {

int Probe::s_destroyed = 0;

void ResetDirector() {
    CCDirector* director = CCDirector::sharedDirector();
    if (!director->isEnded()) {
        // The end is carried out by the next frame, hence the runFrame() below.
        director->end();
        director->runFrame(0.f);
    }
    CCPoolManager::sharedPoolManager()->pop();
}

Probe::~Probe() {
    ++s_destroyed;
}

Probe* Probe::create(std::vector<std::string>* log, std::string name) {
    auto* probe = new Probe(log, std::move(name));
    probe->autorelease();
    return probe;
}

void Probe::record(const std::string& what) {
    // Without a log a probe stays silent but still collects its ticks and updates.
    if (m_log) m_log->push_back(m_name + ":" + what);
}

void Probe::tick(float dt) {
    ticks.push_back(dt);
    record("tick");
}

void Probe::update(float dt) {
    updates.push_back(dt);
    record("update");
}

void Probe::removeMe(CCNode* node) {
    record("remove");
    node->removeFromParentAndCleanup(true);
}

void Probe::note(CCNode* node) {
    record("called");
}

void Probe::ping() { record("ping"); }

void Probe::noteData(CCNode* node, void* data) {
    record(std::to_string(*static_cast<int*>(data)));
}

void Probe::draw() {
    record("draw");
}

void Probe::onEnter() {
    CCNode::onEnter();
    record("enter");
}

void Probe::onExit() {
    record("exit");
    CCNode::onExit();
}

void SceneTest::SetUp() {
    ResetDirector();
    director = CCDirector::sharedDirector();
    scene = CCScene::create();
    director->runWithScene(scene);
    frame(0.f);
    ASSERT_EQ(director->getRunningScene(), scene);
}

void SceneTest::TearDown() {
    ResetDirector();
}

Probe* SceneTest::addProbe(const std::string& name) {
    Probe* probe = Probe::create(&log, name);
    scene->addChild(probe);
    return probe;
}

}  // namespace scenetest
