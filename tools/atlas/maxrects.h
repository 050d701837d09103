// MaxRects bin packing (best short side fit), never rotating: places rectangles into one
// bin of a fixed size, keeping a gap of `padding` pixels between them and to the edges.
#pragma once

#include <vector>

namespace atlas {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class MaxRects {
public:
    MaxRects(int width, int height, int padding);
    // Places a w x h rectangle; false when it does not fit.
    bool Insert(int w, int h, Rect* placed);

private:
    void Split(const Rect& used);
    void Prune();
    std::vector<Rect> free_;
    int padding_;
};

}  // namespace atlas
