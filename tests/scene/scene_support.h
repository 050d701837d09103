// Shared helpers of the engine tests: a director reset between tests, a running scene
// driven frame by frame, and a node that records what happens to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/scenegraph.h"

namespace scenetest {

using namespace scenegraph;

// Ends whatever the director runs (scenes cleaned up, callbacks and actions dropped) and
// drains the pool, so every test starts from nothing.
void ResetDirector();

// Records calls into a shared log, and counts its own destruction.
class Probe : public CCNode {
public:
    explicit Probe(std::vector<std::string>* log = nullptr, std::string name = "")
        : m_log(log), m_name(std::move(name)) {}
    ~Probe() override;
    static Probe* create(std::vector<std::string>* log = nullptr, std::string name = "");

    void tick(float dt);  // a schedule_selector target
    void update(float dt) override;
    void removeMe(CCNode* node);  // a callfuncN_selector target: removes node with clean-up
    void note(CCNode* node);      // a callfuncN_selector target: logs "<name>:called"
    void ping();                  // a callfunc_selector target: logs "<name>:ping"
    void noteData(CCNode* node, void* data);  // callfuncND: logs "<name>:<*(int*)data>"
    void draw() override;
    void onEnter() override;
    void onExit() override;

    std::vector<float> ticks;    // dt of each tick call
    std::vector<float> updates;  // dt of each update call
    static int s_destroyed;

private:
    void record(const std::string& what);
    std::vector<std::string>* m_log;
    std::string m_name;
};

// A running scene: each test starts with the director running a fresh scene (already
// current), and frame(dt) advances exactly one frame.
class SceneTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void frame(float dt) { CCDirector::sharedDirector()->runFrame(dt); }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // A probe added to the running scene (owned by it).
    Probe* addProbe(const std::string& name = "");

    CCDirector* director = nullptr;
    CCScene* scene = nullptr;
    std::vector<std::string> log;
};

}  // namespace scenetest
