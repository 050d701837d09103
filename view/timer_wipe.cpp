/*
 * Adapts the filled-polygon node to the timers' generic wipe hooks: one function makes a textured,
 * coloured node, the other gives it its points.
 */
#include "view/timer_wipe.h"

#include "game/board_display.h"
#include "view/filled_polygon.h"

namespace {

cocos2d::CCNode* MakeWipe(cocos2d::CCTexture2D* texture, const cocos2d::ccColor4B& colour) {
    PRFilledPolygon* polygon = PRFilledPolygon::create();
    if (!polygon) return nullptr;
    polygon->setTexture(texture);
    polygon->setColor(colour);
    return polygon;
}

void SetWipePoints(cocos2d::CCNode* node, const std::vector<cocos2d::ccVertex2F>& points,
                   const cocos2d::CCRect& rect) {
    // The cast is unchecked, so the node must come from MakeWipe; replace both hooks together.
    static_cast<PRFilledPolygon*>(node)->setPoints(points, rect);
}

}  // namespace

void UseFilledPolygonForTimerWipes() {
    TimerWipeHooks hooks;
    hooks.create = MakeWipe;
    hooks.setPoints = SetWipePoints;
    SetTimerWipeHooks(hooks);
}
