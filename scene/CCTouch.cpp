/*
 * Records where a touch began, was and is, and converts these points through the director on
 * request.
 */
#include "scene/CCTouch.h"

#include "scene/CCDirector.h"

namespace scenegraph {

void CCTouch::setTouchInfo(int id, const CCPoint& location) {
    m_nId = id;
    // The first call makes all points equal, so getDelta() is zero; moving from (10, 10) to (14,
    // 10) then gives (4, 0).
    m_prevPoint = m_bStarted ? m_point : location;
    m_point = location;
    if (!m_bStarted) {
        m_startPoint = location;
        m_bStarted = true;
    }
}

CCPoint CCTouch::getLocationInView() const {
    return CCDirector::sharedDirector()->convertToUI(m_point);
}

CCPoint CCTouch::getPreviousLocationInView() const {
    return CCDirector::sharedDirector()->convertToUI(m_prevPoint);
}

CCPoint CCTouch::getStartLocationInView() const {
    return CCDirector::sharedDirector()->convertToUI(m_startPoint);
}

}  // namespace scenegraph
