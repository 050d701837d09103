#include "view/debug_overlay.h"

#include <cstdio>
#include <cstring>

#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayer.h"
#include "scene/CCScheduler.h"
#include "view/debug_stats.h"
#include "view/fonts.h"
#include "view/presentation.h"

using scenegraph::CCLabelBMFont;

namespace {

constexpr char kOverlayFont[] = "osd_debug";
constexpr size_t kLineMax = 64;

struct LineStyle {
    CCLabelBMFont* DebugOverlay::*label;
    const char* initialText;
    scenegraph::CCPoint position;
    scenegraph::ccColor3B colour;
    unsigned int glyphRoom;
};

// Top to bottom: draw calls, frame rate, processor, memory.
const LineStyle kLines[] = {
    {&DebugOverlay::drawCalls, "osd_draw", {2, 44}, {119, 218, 255}, 15},
    {&DebugOverlay::frameRate, "osd_fps", {2, 30}, {132, 255, 150}, 16},
    {&DebugOverlay::processor, "osd_cpu", {2, 16}, {255, 132, 175}, 17},
    {&DebugOverlay::memory, "osd_ram", {2, 2}, {132, 255, 9}, 18},
};

// Relaying a label out only when its text changed keeps the per-frame refresh cheap.
void SetLine(CCLabelBMFont* label, const char* text) {
    if (label && std::strcmp(label->getString(), text) != 0) label->setString(text);
}

// Keeps the overlay's figures current on its own, twice a second (as often as the slowest
// figure changes), so that a screen that draws nothing new still shows them changing. It
// holds the labels and lets go of them (and stops) once nothing else does: the screen is gone.
// A covered screen's labels are not running and are left alone.
class OverlayRefresher : public scenegraph::CCObject {
public:
    static constexpr float kIntervalSeconds = 0.5f;
    explicit OverlayRefresher(const DebugOverlay& labels) : m_labels(labels) {
        for (const LineStyle& line : kLines) (m_labels.*line.label)->retain();
    }
    ~OverlayRefresher() override {
        for (const LineStyle& line : kLines) (m_labels.*line.label)->release();
    }
    void refresh(float) {
        if (m_labels.drawCalls->isSingleReference()) {
            scenegraph::CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
                schedule_selector(OverlayRefresher::refresh), this);
            return;
        }
        if (m_labels.drawCalls->isRunning()) UpdateDebugOverlay(&m_labels);
    }

private:
    DebugOverlay m_labels;
};

}  // namespace

DebugOverlayPtr CreateDebugOverlay(scenegraph::CCNode* parent) {
    if (!showDebugOsd || !parent) return nullptr;
    DebugOverlayPtr overlay(new DebugOverlay);
    for (const LineStyle& line : kLines) {
        CCLabelBMFont* label = FNT_CreateTextLabel(line.initialText, kOverlayFont);
        if (!label) return nullptr;
        label->setAnchorPoint(scenegraph::CCPoint(0, 0));
        label->setAlignment(scenegraph::kCCTextAlignmentLeft);
        label->setPosition(line.position);
        label->setColor(line.colour);
        label->reserveGlyphs(line.glyphRoom);
        parent->addChild(label);
        (*overlay).*line.label = label;
    }
    auto* refresher = new OverlayRefresher(*overlay);
    refresher->autorelease();  // the scheduler holds it while it runs
    scenegraph::CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(OverlayRefresher::refresh), refresher,
        OverlayRefresher::kIntervalSeconds, false);
    return overlay;
}

void UpdateDebugOverlay(DebugOverlay* overlay) {
    if (!overlay) return;
    char text[kLineMax];
    std::snprintf(text, sizeof text, "BLT: %3d",
                  int(scenegraph::CCDirector::sharedDirector()->getDrawCallsOfLastFrame()));
    SetLine(overlay->drawCalls, text);
    std::snprintf(text, sizeof text, "FPS: %5.2f", double(GetFrameRate()));
    SetLine(overlay->frameRate, text);
    std::snprintf(text, sizeof text, "CPU: %5.2f %%", double(GetCpuUsage()));
    SetLine(overlay->processor, text);
    std::snprintf(text, sizeof text, "RAM: %6d KiB", GetMemoryUsage());
    SetLine(overlay->memory, text);
}

DebugOverlayPtr CreateDebugOverlayLayer(scenegraph::CCNode* scene) {
    if (!showDebugOsd || !scene) return nullptr;
    scenegraph::CCLayer* layer = scenegraph::CCLayer::create();
    if (!layer) return nullptr;
    scene->addChild(layer, kDebugOverlayZOrder);
    return CreateDebugOverlay(layer);
}
