/*
 * Gives the geometry types their object-level equality and the heavier vector helpers. Each
 * isEqual override tries a dynamic_cast first, so null or an object of another type compares
 * unequal, then passes on to the typed equals. Length, distance and normalising all build on
 * ccpLengthSQ.
 */
#include "scene/CCGeometry.h"

#include <algorithm>
#include <cmath>

namespace scenegraph {

// The header's extern declarations give these const objects external linkage, so other sources can
// link to them.
const CCPoint CCPointZero;
const CCSize CCSizeZero;
const CCRect CCRectZero;

bool CCPoint::isEqual(const CCObject* other) const {
    auto* p = dynamic_cast<const CCPoint*>(other);
    return p && equals(*p);
}

bool CCSize::isEqual(const CCObject* other) const {
    auto* s = dynamic_cast<const CCSize*>(other);
    return s && equals(*s);
}

bool CCRect::isEqual(const CCObject* other) const {
    auto* r = dynamic_cast<const CCRect*>(other);
    return r && equals(*r);
}

bool CCRect::containsPoint(const CCPoint& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& other) const {
    // Negates the four ways of lying apart; x ranges 0..10 and 10..20 pass because 10 < 10 is
    // false.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
             getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

float ccpLength(const CCPoint& a) {
    return std::sqrt(ccpLengthSQ(a));
}

float ccpDistance(const CCPoint& a, const CCPoint& b) {
    return ccpLength(a - b);
}

CCPoint ccpNormalize(const CCPoint& a) {
    float length = ccpLength(a);
    return length > 0.f ? a * (1.f / length) : CCPoint();
}

bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance) {
    return std::fabs(a.x - b.x) <= variance && std::fabs(a.y - b.y) <= variance;
}

}  // namespace scenegraph
