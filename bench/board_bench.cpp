// A 10 x 6 board of the built container as the game scene draws it, with and without shader
// effects: draw calls per frame, the whole frame time (driver and swap included, finished with
// glFinish) and the engine's own CPU time per frame (the level clock with the timers' wipes,
// actions, and the visit drawing dry), after a few seconds of play so stars and clocks run.
//
// Usage: bench_board [frames]   (from the build folder, needs a display; Xvfb will do)
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/zpk_container.h"
#include "engine_frame.h"
#include "game/level_clock.h"
#include "game/game_log.h"
#include "scene/CCEGLView.h"
#include "support/board_stage.h"

using namespace scenegraph;
using Clock = std::chrono::steady_clock;

namespace {

// Sixty cells: smiles of every mood and gaze that can be tapped, with some that cannot be
// tapped or turned, and three star holders.
std::string TenBySix() {
    const char* gazes[9] = {"<>", "<<", "^^", ">>", "__", "<^", ">^", "<_", ">_"};
    const char* stars[3] = {"=+--", "=-+-", "=--+"};
    std::string field;
    for (int row = 0, k = 0; row < 6; ++row, field += "\n")
        for (int column = 0; column < 10; ++column, ++k, field += " ") {
            if (k == 12 || k == 33 || k == 47) {
                field += stars[k % 3];
                continue;
            }
            const char state = k % 11 == 5 ? 'S' : (k % 7 == 3 ? 'U' : 'O');
            field += std::string(gazes[k % 9]) + char('2' + k % 7) + state;
        }
    return "$ctime:700$decay:6$chlen:3$chmod:7$chadd:1$stars:{1,2,3}$osdec:8$happy:99"
           "$light:#FFC060$layer:\"bkg_a1\"$field:\"" +
           field + "\"";
}

struct Result {
    double frameMs = 0, engineMs = 0, engineMaxMs = 0;
    unsigned drawCalls = 0;
    int timers = 0;
};

Result Measure(bool shaders, int frames) {
    board_stage::BoardStage stage(TenBySix(), 0, shaders);
    Result r;
    if (!stage.scene()) return r;
    GameLevel* level = stage.level();
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(stage.scene());
    const float dt = 1.f / 60;
    const uint32_t ms = 16;
    // three seconds of play: stars out, clocks sweeping
    for (int i = 0; i < 190; ++i) {
        stage.shown()->Frame(ms);
        director->runFrame(dt);
    }
    glFinish();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        stage.shown()->Frame(ms);
        director->runFrame(dt);
        glFinish();
    }
    r.frameMs = bench::Milliseconds(Clock::now() - start) / frames;
    r.drawCalls = director->getDrawCallsOfLastFrame();
    for (int i = 0; i < level->CellCount(); ++i) {
        const BoardCell& o = level->cells[size_t(i)];
        if (o.IsSmile()) r.timers += stage.smileAt(o.column, o.row)->Timer()->isVisible();
    }

    std::vector<double> engine;
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point clock = Clock::now();
        stage.shown()->Frame(ms);
        const double clockMs = bench::Milliseconds(Clock::now() - clock);
        engine.push_back(clockMs + bench::EngineFrame(stage.scene(), dt));
    }
    std::sort(engine.begin(), engine.end());
    r.engineMs = engine[engine.size() / 2];  // median: robust against a busy machine
    r.engineMaxMs = engine.back();
    director->end();
    director->runFrame(0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (frames < 1 || frames > 100000) frames = 300;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view->isOpenGLReady()) {
        std::fprintf(stderr, "bench_board: no OpenGL window (is DISPLAY set?)\n");
        return 1;
    }
    if (ZPK_Open() != 1) {
        std::fprintf(stderr, "bench_board: run it from the build folder (assets.zpk)\n");
        return 1;
    }
    view->setFrameSize(800, 480);
    view->setDesignResolutionSize(800, 480, kResolutionShowAll);
    CCDirector::sharedDirector()->setOpenGLView(view);
    SetGameLogEnabled(false);

    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("10 x 6 board, %d frames\n", frames);
    std::printf("%-8s %11s %13s %10s %18s %18s\n", "effects", "draw calls", "clocks shown",
                "frame ms", "engine CPU ms", "engine worst ms");
    for (bool shaders : {true, false}) {
        const Result r = Measure(shaders, frames);
        std::printf("%-8s %11u %13d %10.3f %18.4f %18.4f\n", shaders ? "shaders" : "plain",
                    r.drawCalls, r.timers, r.frameMs, r.engineMs, r.engineMaxMs);
        std::fflush(stdout);
    }
    CCEGLView::purgeSharedOpenGLView();
    return 0;
}
