// The debug overlay and its figures: each sampling function asks the system only when its
// interval has passed (checked with a clock of our own), the processor load is shared out
// over the physical cores, the core count comes from the processor topology, and the
// overlay's four lines show what the functions return.
#include "view/debug_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/zpk_container.h"
#include "platform/process.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCAutoreleasePool.h"
#include "scene/CCScheduler.h"
#include "scene/CCDirector.h"
#include "scene/CCLayer.h"
#include "scene/CCScene.h"
#include "support/address_sanitizer.h"
#include "support/temp_dir.h"
#include "view/debug_stats.h"
#include "view/presentation.h"

using scenegraph::CCLabelBMFont;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// What the fake system answers, and how often it was asked.
struct FakeSystem {
    uint32_t now = 0;
    unsigned int frames = 0;
    platform::ProcessTimes times;
    uint64_t residentBytes = 0;
    uint32_t processors = 8;
    uint32_t cores = 4;
    int timeReads = 0;
    int memoryReads = 0;
    int frameReads = 0;
} g_fake;

DebugStatsSources FakeSources() {
    return DebugStatsSources{
        [] { return g_fake.now; },
        [] {
            ++g_fake.frameReads;
            return g_fake.frames;
        },
        [](platform::ProcessTimes* t) {
            ++g_fake.timeReads;
            *t = g_fake.times;
            return true;
        },
        [](uint64_t* bytes) {
            ++g_fake.memoryReads;
            *bytes = g_fake.residentBytes;
            return true;
        },
        [] { return g_fake.processors; },
        [] { return g_fake.cores; },
    };
}

constexpr uint64_t kOneSecond = 10000000;  // in 100-nanosecond units

class DebugStatsTest : public testing::Test {
protected:
    void SetUp() override {
        g_fake = FakeSystem{};
        SetDebugStatsSources(FakeSources());
    }
    void TearDown() override { SetDebugStatsSources(SystemDebugStatsSources()); }
};

TEST_F(DebugStatsTest, FrameRateIsSampledOncePerSecond) {
    struct Step {
        uint32_t now;
        unsigned int frames;
        float rate;
        int frameReads;  // director asked so far
    } steps[] = {
        {5000, 10, 0.0f, 0},   // the first call starts the clock
        {5999, 70, 0.0f, 0},   // not yet a second
        {6000, 70, 70.0f, 1},  // frames since the start (counted from 0) over the second
        {6500, 100, 70.0f, 1}, {8000, 250, 90.0f, 2},  // 180 frames over two seconds
        {8001, 260, 90.0f, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        g_fake.now = s.now;
        g_fake.frames = s.frames;
        EXPECT_FLOAT_EQ(GetFrameRate(), s.rate);
        EXPECT_EQ(g_fake.frameReads, s.frameReads);
    }
}

TEST_F(DebugStatsTest, ProcessorLoadIsSampledOncePerSecondOverThePhysicalCores) {
    // 4 cores, 8 logical processors: one busy logical processor is half the machine's cores
    struct Step {
        uint32_t now;
        uint64_t user, kernel;
        float load;
        int timeReads;
    } steps[] = {
        {100, 0, 0, 0.0f, 0},
        {1099, kOneSecond, 0, 0.0f, 0},
        // all time used since the start counts in the first figure: 1.5 s over 1 s
        {1100, kOneSecond, kOneSecond / 2, 75.0f, 1},
        {1500, 2 * kOneSecond, kOneSecond, 75.0f, 1},
        // one logical processor busy for the two seconds since the last sample
        {3100, 3 * kOneSecond, kOneSecond / 2, 50.0f, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        g_fake.now = s.now;
        g_fake.times.user = s.user;
        g_fake.times.kernel = s.kernel;
        EXPECT_NEAR(GetCpuUsage(), s.load, 0.01);
        EXPECT_EQ(g_fake.timeReads, s.timeReads);
    }
}

TEST_F(DebugStatsTest, WithoutTopologyTheLoadIsThatOfOneProcessor) {
    g_fake.cores = 0;
    g_fake.processors = 6;
    CaptureStdout();
    GetCpuUsage();
    EXPECT_EQ(GetCapturedStdout(), "\nGetLogicalProcessorInformation is not supported.\n\n");
    g_fake.now = 1000;
    g_fake.times.user = kOneSecond / 4;
    EXPECT_NEAR(GetCpuUsage(), 25.0f, 0.01);
}

TEST_F(DebugStatsTest, MemoryIsRefreshedTwiceASecond) {
    struct Step {
        uint32_t now;
        uint64_t bytes;
        int kib;
        int memoryReads;
    } steps[] = {
        {0xFFFFFF00u, 4096 * 1024, 0, 0},  // the tick count wraps in between
        {0xFFFFFF00u + 499, 4096 * 1024, 0, 0},
        {0xFFFFFF00u + 500, 4096 * 1024 + 1023, 4096, 1},  // KiB rounded down
        {0xFFFFFF00u + 999, 8192 * 1024, 4096, 1},
        {0xFFFFFF00u + 1000, 8192 * 1024, 8192, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        g_fake.now = s.now;
        g_fake.residentBytes = s.bytes;
        EXPECT_EQ(GetMemoryUsage(), s.kib);
        EXPECT_EQ(g_fake.memoryReads, s.memoryReads);
    }
}

TEST_F(DebugStatsTest, ProcessorCountsAreAddedOrBothTheProcessorCount) {
    uint32_t cores = 1, logical = 2;
    CaptureStdout();
    CountProcessors(&cores, &logical);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(cores, 5u);
    EXPECT_EQ(logical, 10u);

    g_fake.cores = 0;
    CaptureStdout();
    CountProcessors(&cores, &logical);
    EXPECT_EQ(GetCapturedStdout(), "\nGetLogicalProcessorInformation is not supported.\n\n");
    EXPECT_EQ(cores, 8u);
    EXPECT_EQ(logical, 8u);
}

TEST(ProcessorTopology, CoresAreTheDistinctSiblingSets) {
    ScopedWorkingDir dir;
    // two cores of two threads each; cpu4 is offline (no topology); cpufreq is no processor
    WriteFile("cpu/cpu0/topology/core_cpus_list", "0,2\n");
    WriteFile("cpu/cpu1/topology/core_cpus_list", "1,3\n");
    WriteFile("cpu/cpu2/topology/core_cpus_list", "0,2\n");
    WriteFile("cpu/cpu3/topology/thread_siblings_list", "1,3");  // older kernels
    WriteFile("cpu/cpu4/online", "0\n");
    WriteFile("cpu/cpufreq/topology/core_cpus_list", "9\n");
    EXPECT_EQ(platform::CountProcessorCores(dir.path() + "/cpu"), 2u);
    WriteFile("cpu/cpu5/topology/core_cpus_list", "5\n");
    EXPECT_EQ(platform::CountProcessorCores(dir.path() + "/cpu"), 3u);
    EXPECT_EQ(platform::CountProcessorCores(dir.path() + "/none"), 0u);
}

TEST(ProcessFigures, TheSystemAnswersForThisProcess) {
    platform::ProcessTimes times;
    EXPECT_TRUE(platform::ReadProcessTimes(&times));
    uint64_t bytes = 0;
    ASSERT_TRUE(platform::ReadResidentSetBytes(&bytes));
    EXPECT_GT(bytes, 1024u * 1024u) << "a test program holds more than a megabyte";
    EXPECT_GE(platform::CountOnlineProcessors(), 1u);
    EXPECT_LE(platform::CountProcessorCores(), platform::CountOnlineProcessors());
}

TEST(ProcessFigures, TheHeapInUseCountsABlockWhileItIsHeld) {
#ifdef GLEAMIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#endif
    constexpr size_t kBlock = 8u * 1024 * 1024;
    uint64_t before = 0, held = 0, after = 0;
    ASSERT_TRUE(platform::ReadHeapInUseBytes(&before));
    std::vector<char> block(kBlock, 1);
    ASSERT_TRUE(platform::ReadHeapInUseBytes(&held));
    block = std::vector<char>();
    ASSERT_TRUE(platform::ReadHeapInUseBytes(&after));
    EXPECT_GE(held, before + kBlock);
    EXPECT_LT(after, held - kBlock / 2) << "freed memory no longer counts";
}

class DebugOverlayTest : public DebugStatsTest {
protected:
    void SetUp() override {
        DebugStatsTest::SetUp();
        ASSERT_EQ(ZPK_Open(), 1) << "assets.zpk must be built";
    }
    void TearDown() override {
        showDebugOsd = false;
        DebugStatsTest::TearDown();
    }
};

TEST_F(DebugOverlayTest, NothingIsCreatedWhileTheSwitchIsOff) {
    scenegraph::CCScene* scene = scenegraph::CCScene::create();
    showDebugOsd = false;
    EXPECT_EQ(CreateDebugOverlay(scene), nullptr);
    EXPECT_EQ(CreateDebugOverlayLayer(scene), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    UpdateDebugOverlay(nullptr);  // a screen without overlay refreshes nothing
}

TEST_F(DebugOverlayTest, FourLinesInTheirPlacesShowTheFigures) {
    showDebugOsd = true;
    scenegraph::CCScene* scene = scenegraph::CCScene::create();
    DebugOverlayPtr overlay = CreateDebugOverlayLayer(scene);
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = static_cast<scenegraph::CCNode*>(scene->getChildren()->objectAtIndex(0));
    EXPECT_EQ(layer->getZOrder(), kDebugOverlayZOrder);
    EXPECT_EQ(layer->getChildrenCount(), 4u);

    struct Line {
        CCLabelBMFont* label;
        const char* initial;
        float x, y;
        scenegraph::ccColor3B colour;
        const char* firstSecond;  // after the first refresh, before any sample
        const char* sampled;      // after the first samples
    } lines[] = {
        {overlay->drawCalls, "osd_draw", 2, 44, {119, 218, 255}, "BLT:   0", "BLT:   0"},
        {overlay->frameRate, "osd_fps", 2, 30, {132, 255, 150}, "FPS:  0.00", "FPS: 59.50"},
        {overlay->processor, "osd_cpu", 2, 16, {255, 132, 175}, "CPU:  0.00 %", "CPU: 12.50 %"},
        {overlay->memory, "osd_ram", 2, 2, {132, 255, 9}, "RAM:      0 KiB", "RAM:  20480 KiB"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.initial);
        ASSERT_NE(l.label, nullptr);
        EXPECT_EQ(l.label->getParent(), layer);
        EXPECT_STREQ(l.label->getString(), l.initial);
        EXPECT_EQ(l.label->getPosition().x, l.x);
        EXPECT_EQ(l.label->getPosition().y, l.y);
        EXPECT_EQ(l.label->getAnchorPoint().x, 0);
        EXPECT_EQ(l.label->getAnchorPoint().y, 0);
        EXPECT_EQ(l.label->getColor().r, l.colour.r);
        EXPECT_EQ(l.label->getColor().g, l.colour.g);
        EXPECT_EQ(l.label->getColor().b, l.colour.b);
        EXPECT_GT(l.label->glyphSprites().size(), 0u) << "drawn in the overlay font";
    }

    UpdateDebugOverlay(overlay.get());
    for (const Line& l : lines) EXPECT_STREQ(l.label->getString(), l.firstSecond);

    g_fake.now = 2000;
    g_fake.frames = 119;
    g_fake.times.user = kOneSecond / 2;  // a quarter of one processor over two seconds
    g_fake.residentBytes = 20 * 1024 * 1024;
    UpdateDebugOverlay(overlay.get());
    for (const Line& l : lines) EXPECT_STREQ(l.label->getString(), l.sampled);
}

// A still screen draws nothing and calls no refresh of its own: the overlay keeps its
// figures current by itself while its screen runs, and stops once the screen is gone.
TEST_F(DebugOverlayTest, RefreshesItselfWhileItsScreenRuns) {
    showDebugOsd = true;
    scenegraph::CCDirector* director = scenegraph::CCDirector::sharedDirector();
    scenegraph::CCScene* scene = scenegraph::CCScene::create();
    DebugOverlayPtr overlay = CreateDebugOverlayLayer(scene);
    ASSERT_NE(overlay, nullptr);
    director->runWithScene(scene);
    director->runFrame(0);
    scenegraph::CCScheduler* scheduler = director->getScheduler();
    const unsigned int entries = scheduler->entryCount();

    g_fake.residentBytes = 20 * 1024 * 1024;
    for (int i = 0; i < 80; ++i) {
        g_fake.now += 17;
        director->runFrame(1.f / 60);
    }
    EXPECT_STREQ(overlay->memory->getString(), "RAM:  20480 KiB");
    EXPECT_GT(director->secondsUntilWork(), 0.f) << "it wakes the loop twice a second, no more";

    director->end();
    director->runFrame(0);  // the screen goes: its labels with it
    overlay.reset();
    scenegraph::CCPoolManager::sharedPoolManager()->pop();
    director->getScheduler()->update(1.f);
    EXPECT_LT(scheduler->entryCount(), entries) << "the refresh stopped with its screen";
}

}  // namespace
