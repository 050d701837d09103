// One finger (or the mouse) on the screen, and the event that carries touches. Locations are
// design points with the origin at the bottom-left, as the view hands them over.
#pragma once

#include "scene/CCGeometry.h"
#include "scene/CCObject.h"

namespace scenegraph {

class CCTouch : public CCObject {
public:
    CCTouch() = default;

    int getID() const { return m_nId; }
    // Where the touch is now, where it was at the previous event, where it began.
    CCPoint getLocation() const { return m_point; }
    CCPoint getPreviousLocation() const { return m_prevPoint; }
    CCPoint getStartLocation() const { return m_startPoint; }
    CCPoint getDelta() const { return ccpSub(m_point, m_prevPoint); }
    // The same points with the origin at the top-left of the design area.
    CCPoint getLocationInView() const;
    CCPoint getPreviousLocationInView() const;
    CCPoint getStartLocationInView() const;

    // The first call starts the touch; later calls move it (the old point becomes the
    // previous one).
    void setTouchInfo(int id, const CCPoint& location);

private:
    int m_nId = 0;
    bool m_bStarted = false;
    CCPoint m_point;
    CCPoint m_prevPoint;
    CCPoint m_startPoint;
};

// The event of a touch notification. Carries nothing beyond its identity.
class CCEvent : public CCObject {};

}  // namespace scenegraph
