/*
 * Adapts the filled-polygon node to the timer wipe hooks, so the timers handle it as a plain node.
 */
#include "view/timer_wipe.h"

#include "view/board_display.h"
#include "view/filled_polygon.h"

namespace {

scenegraph::CCNode* MakeWipe(scenegraph::CCTexture2D* texture, const scenegraph::ccColor4B& colour) {
    PRFilledPolygon* polygon = PRFilledPolygon::create();
    if (!polygon) return nullptr;
    polygon->setTexture(texture);
    polygon->setColor(colour);
    return polygon;
}

void SetWipePoints(scenegraph::CCNode* node, const std::vector<scenegraph::ccVertex2F>& points,
                   const scenegraph::CCRect& rect) {
    // The cast is unchecked: the node must be one that MakeWipe returned, which holds while both
    // hooks are installed together.
    static_cast<PRFilledPolygon*>(node)->setPoints(points, rect);
}

}  // namespace

void UseFilledPolygonForTimerWipes() {
    TimerWipeHooks hooks;
    hooks.create = MakeWipe;
    hooks.setPoints = SetWipePoints;
    SetTimerWipeHooks(hooks);
}
