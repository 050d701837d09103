/*
 * Dims the visible area either with the layer's own quad or, when a window is open, with four
 * child bands around it. SetClearWindow clips the request to m_area, creates the bands on first
 * use and hands over to LayOutBands, which switches between the two forms. Tint and opacity
 * changes are passed on to the bands, whose slots stay null until a first window is set.
 */
#include "view/dim_layer.h"

#include <algorithm>

#include "scene/CCDirector.h"

using namespace scenegraph;

CDimLayer* CDimLayer::create(const ccColor3B& colour, unsigned char opacity) {
    CDimLayer* layer = new CDimLayer();
    CCDirector* director = CCDirector::sharedDirector();
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize size = director->getVisibleSize();
    if (!layer->initWithColor(ccc4(colour.r, colour.g, colour.b, opacity), size.width,
                              size.height)) {
        layer->release();
        return nullptr;
    }
    layer->m_area = CCRect(origin.x, origin.y, size.width, size.height);
    layer->setPosition(origin);
    layer->autorelease();
    return layer;
}

void CDimLayer::SetClearWindow(const CCRect& window) {
    const float left = std::max(window.getMinX(), m_area.getMinX());
    const float right = std::min(window.getMaxX(), m_area.getMaxX());
    const float bottom = std::max(window.getMinY(), m_area.getMinY());
    const float top = std::min(window.getMaxY(), m_area.getMaxY());
    // The strict comparisons also refuse a window outside the area: with the area spanning x 0 to
    // 320 and a window from 330 to 400, left is 330 and right 320.
    m_hasWindow = right > left && top > bottom;
    m_window = m_hasWindow ? CCRect(left, bottom, right - left, top - bottom) : CCRect();
    if (m_hasWindow && !m_bands[0]) {
        for (CCLayerColor*& band : m_bands) {
            // New bands copy the present tint and opacity; later changes reach them through
            // setColor and setOpacity.
            band = CCLayerColor::create(ccc4(m_tColor.r, m_tColor.g, m_tColor.b, m_cOpacity), 0, 0);
            addChild(band);
        }
    }
    LayOutBands();
}

// With a window the layer's own quad shrinks to nothing and the bands cover the rest; the
// bands are children, placed in the layer's space (its origin is the visible area's).
void CDimLayer::LayOutBands() {
    const CCSize area = m_area.size;
    if (!m_hasWindow) {
        CCLayerColor::setContentSize(area);
        for (CCLayerColor* band : m_bands)
            if (band) band->setVisible(false);
        return;
    }
    // At full size the layer's own quad would still dim the window and darken the bands a second
    // time.
    CCLayerColor::setContentSize(CCSize(0, 0));
    const float left = m_window.getMinX() - m_area.getMinX();
    const float bottom = m_window.getMinY() - m_area.getMinY();
    const float right = left + m_window.size.width, top = bottom + m_window.size.height;
    // For a 320 x 480 area and a window at (100, 200) of 50 x 40, the pieces are 320 x 200 below,
    // 320 x 240 from y 240, 100 x 40 on the left and 170 x 40 from x 150. They never overlap, so
    // no strip is dimmed twice.
    const CCRect pieces[4] = {
        CCRect(0, 0, area.width, bottom),                         // below
        CCRect(0, top, area.width, area.height - top),            // above
        CCRect(0, bottom, left, top - bottom),                    // left
        CCRect(right, bottom, area.width - right, top - bottom),  // right
    };
    for (int i = 0; i < 4; ++i) {
        m_bands[i]->setPosition(pieces[i].origin);
        m_bands[i]->setContentSize(pieces[i].size);
        m_bands[i]->setVisible(true);
    }
}

void CDimLayer::setColor(const ccColor3B& colour) {
    CCLayerColor::setColor(colour);
    for (CCLayerColor* band : m_bands)
        if (band) band->setColor(colour);
}

void CDimLayer::setOpacity(unsigned char opacity) {
    CCLayerColor::setOpacity(opacity);
    for (CCLayerColor* band : m_bands)
        if (band) band->setOpacity(opacity);
}
