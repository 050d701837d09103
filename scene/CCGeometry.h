// Points, sizes and rectangles in design points (y grows upwards).
#pragma once

#include "scene/CCObject.h"

namespace scenegraph {

class CCPoint : public CCObject {
public:
    // The zero defaults make a default-constructed point the origin; ccpNormalize relies on this
    // for its zero result.
    float x = 0.f;
    float y = 0.f;

    CCPoint() = default;
    CCPoint(float px, float py) : x(px), y(py) {}
    CCPoint(const CCPoint&) = default;
    CCPoint& operator=(const CCPoint&) = default;

    void setPoint(float px, float py) {
        x = px;
        y = py;
    }
    // Exact float comparison without tolerance, so values that went through different arithmetic
    // may differ in the last bit; ccpFuzzyEqual is the tolerant test.
    bool equals(const CCPoint& other) const { return x == other.x && y == other.y; }
    bool isEqual(const CCObject* other) const override;

    CCPoint operator+(const CCPoint& o) const { return CCPoint(x + o.x, y + o.y); }
    CCPoint operator-(const CCPoint& o) const { return CCPoint(x - o.x, y - o.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float f) const { return CCPoint(x * f, y * f); }
    bool operator==(const CCPoint& o) const { return equals(o); }
    bool operator!=(const CCPoint& o) const { return !equals(o); }
};

class CCSize : public CCObject {
public:
    float width = 0.f;
    float height = 0.f;

    CCSize() = default;
    CCSize(float w, float h) : width(w), height(h) {}
    CCSize(const CCSize&) = default;
    CCSize& operator=(const CCSize&) = default;

    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    // Both sides must match exactly; swapped sides such as 2x3 and 3x2 are unequal.
    bool equals(const CCSize& other) const {
        return width == other.width && height == other.height;
    }
    bool isEqual(const CCObject* other) const override;
    bool operator==(const CCSize& o) const { return equals(o); }
    bool operator!=(const CCSize& o) const { return !equals(o); }
};

// Holds a corner and a size, and works out the other edges on demand. Nothing normalises a
// negative size: with width -5 getMaxX falls left of getMinX, and containsPoint then holds for no
// point.
class CCRect : public CCObject {
public:
    CCPoint origin;
    CCSize size;

    CCRect() = default;
    CCRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    CCRect(const CCRect&) = default;
    CCRect& operator=(const CCRect&) = default;

    void setRect(float x, float y, float w, float h) {
        origin.setPoint(x, y);
        size.setSize(w, h);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    // Derived from origin and size at each call, so moving the origin shifts the whole rectangle.
    // An x of 10 and width of 30 give minimum 10, middle 25 and maximum 40.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Compares origin and size, not the edges, so two rectangles with the same corners but
    // opposite size signs are unequal.
    bool equals(const CCRect& other) const {
        return origin.equals(other.origin) && size.equals(other.size);
    }
    bool isEqual(const CCObject* other) const override;
    // Edges count as inside.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only touch along an edge intersect.
    bool intersectsRect(const CCRect& other) const;
    bool intersects(const CCRect& other) const { return intersectsRect(other); }
};

inline CCPoint ccp(float x, float y) {
    return CCPoint(x, y);
}
inline CCPoint CCPointMake(float x, float y) {
    return CCPoint(x, y);
}
inline CCSize CCSizeMake(float w, float h) {
    return CCSize(w, h);
}
inline CCRect CCRectMake(float x, float y, float w, float h) {
    return CCRect(x, y, w, h);
}

// Shared constants, default-constructed in CCGeometry.cpp, so their fields hold the 0.f member
// defaults.
extern const CCPoint CCPointZero;
extern const CCSize CCSizeZero;
extern const CCRect CCRectZero;

inline bool CCPointEqualToPoint(const CCPoint& a, const CCPoint& b) {
    return a.equals(b);
}
inline bool CCSizeEqualToSize(const CCSize& a, const CCSize& b) {
    return a.equals(b);
}
inline bool CCRectEqualToRect(const CCRect& a, const CCRect& b) {
    return a.equals(b);
}

// Vector helpers on points.
inline CCPoint ccpAdd(const CCPoint& a, const CCPoint& b) {
    return a + b;
}
inline CCPoint ccpSub(const CCPoint& a, const CCPoint& b) {
    return a - b;
}
inline CCPoint ccpNeg(const CCPoint& a) {
    return -a;
}
inline CCPoint ccpMult(const CCPoint& a, float s) {
    return a * s;
}
// Zero for perpendicular vectors, negative when they point more than a quarter turn apart: (1,0)
// with (-2,5) gives -2.
inline float ccpDot(const CCPoint& a, const CCPoint& b) {
    return a.x * b.x + a.y * b.y;
}
// The sign tells the turning side: with y upwards it is positive when b lies counterclockwise from
// a, so (1,0) with (0,1) gives 1 and the reverse order gives -1.
inline float ccpCross(const CCPoint& a, const CCPoint& b) {
    return a.x * b.y - a.y * b.x;
}
// Saves the square root when lengths are only compared, since squares of lengths keep their order;
// (3,4) gives 25, where ccpLength gives 5.
inline float ccpLengthSQ(const CCPoint& a) {
    return ccpDot(a, a);
}
float ccpLength(const CCPoint& a);
float ccpDistance(const CCPoint& a, const CCPoint& b);
// The unit vector along a; the zero vector stays zero.
CCPoint ccpNormalize(const CCPoint& a);
// t is not clamped, so values outside 0..1 run past the ends: from (0,0) to (10,20), 0.25 gives
// (2.5,5) and 1.5 gives (15,30).
inline CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float t) {
    return a + (b - a) * t;
}
inline CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b) {
    return ccpLerp(a, b, 0.5f);
}
// The variance applies to each axis separately and inclusively, so the accepted area is a square,
// not a circle: with 1, (0,0) and (1,1) match although they are about 1.41 apart. A negative
// variance matches nothing.
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);

}  // namespace scenegraph
