// What an accelerometer receiver implements (no desktop device sends these).
#pragma once

namespace scenegraph {

struct CCAcceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class CCAccelerometerDelegate {
public:
    virtual ~CCAccelerometerDelegate() = default;
    virtual void didAccelerate(CCAcceleration* acceleration) {}
};

}  // namespace scenegraph
