/*
 * Keeps a list of free rectangles that may overlap and together cover the bin's unused space. An
 * insertion takes the corner of the tightest-fitting one, cuts the taken area out of each free
 * rectangle it overlaps, then drops those lying inside another. Placements are final, so the order
 * of insertions shapes the result.
 */
#include "maxrects.h"

#include <algorithm>
#include <climits>

namespace atlas {

namespace {

bool Contains(const Rect& a, const Rect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

}  // namespace

MaxRects::MaxRects(int width, int height, int padding) : padding_(padding) {
    // the outer padding is taken off the bin; each placed rectangle carries its own right
    // and bottom gap
    free_.push_back({padding, padding, width - padding, height - padding});
}

bool MaxRects::Insert(int w, int h, Rect* placed) {
    const int pw = w + padding_, ph = h + padding_;
    int bestShort = INT_MAX, bestLong = INT_MAX;
    Rect best;
    bool found = false;
    for (const Rect& f : free_) {
        if (f.w < pw || f.h < ph) continue;
        int shortSide = std::min(f.w - pw, f.h - ph), longSide = std::max(f.w - pw, f.h - ph);
        // A tie on the shorter leftover goes to the smaller longer one: 5 and 40 beats 5 and 60.
        if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            best = {f.x, f.y, pw, ph};
            bestShort = shortSide;
            bestLong = longSide;
            found = true;
        }
    }
    if (!found) return false;
    Split(best);
    Prune();
    *placed = {best.x, best.y, w, h};
    return true;
}

void MaxRects::Split(const Rect& used) {
    std::vector<Rect> next;
    for (const Rect& f : free_) {
        bool overlaps = used.x < f.x + f.w && used.x + used.w > f.x && used.y < f.y + f.h &&
                        used.y + used.h > f.y;
        if (!overlaps) {
            next.push_back(f);
            continue;
        }
        // The strips keep their full extent and so overlap: cutting 30x20 from the corner of
        // 100x100 leaves 70x100 and 100x80.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w)
            next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h)
            next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    free_.swap(next);
}

void MaxRects::Prune() {
    for (size_t i = 0; i < free_.size(); ++i) {
        for (size_t j = 0; j < free_.size(); ++j) {
            if (i != j && Contains(free_[j], free_[i])) {
                free_.erase(free_.begin() + i);
                // At 0 the unsigned index wraps, and the loop's increment brings it back to 0. Of
                // two equal rectangles one survives, as the erased one can no longer contain it.
                --i;
                break;
            }
        }
    }
}

}  // namespace atlas
