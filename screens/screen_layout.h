// What every screen builds from: pictures named in the sprite list, layout keys of one
// section of "interface", and places on the visible area given as fractions of it.
//
// Pictures: a sprite made from a list entry gets the entry's texture, rectangle, rotation
// and untrimmed size; the trim offsets put a trimmed picture back where it sat on its
// canvas, so anchors and positions refer to the whole canvas. A name missing from the list
// gives an empty sprite (no texture), never null.
//
// Layout keys: a key of the wrong shape or kind leaves the caller's default silently, as
// every screen does for its layout.
#pragma once

#include <cstdint>
#include <memory>

#include "data/zcd_file.h"
#include "scene/CCGeometry.h"
#include "scene/ccTypes.h"
#include "view/list_sprite.h"

namespace scenegraph {
class CCNode;
class CCSprite;
class CCSpriteFrame;
class CCTexture2D;
}  // namespace scenegraph

// The director's visible area in design points; fractions of it become points.
struct VisibleArea {
    float x = 0, y = 0, width = 800, height = 480;

    static VisibleArea Current();
    // x from the left edge, y from the top edge.
    scenegraph::CCPoint TopLeft(float fx, float fy) const {
        return scenegraph::CCPoint(x + fx * width, y + (1 - fy) * height);
    }
    // x from the left edge, y from the bottom edge.
    scenegraph::CCPoint BottomLeft(float fx, float fy) const {
        return scenegraph::CCPoint(x + fx * width, y + fy * height);
    }
    scenegraph::CCPoint Centre() const {
        return scenegraph::CCPoint(x + width / 2, y + height / 2);
    }
    // Scales the node uniformly so its content fits a box of (bw, bh) fractions of the
    // area; a zero component leaves the scale alone.
    void Fit(scenegraph::CCNode* node, float bw, float bh) const;
};

// The layout file "interface" for a screen whose keys live in section: a file that cannot be
// loaded, or lacks the section, gets a log line naming it and the screen goes on with its
// defaults (a null file reads as no keys at all).
std::unique_ptr<ZCD_File, ZCD_FileDeleter> LoadScreenLayout(const char* section);

// Keys of one section of a loaded layout file. The file stays owned by the caller.
class LayoutSection {
public:
    LayoutSection(ZCD_File* file, const char* section) : m_file(file), m_section(section) {}

    // Two floats.
    void FloatPair(const char* key, float* first, float* second) const;
    // Two integers, kept as 16-bit signed values.
    void ShortPair(const char* key, int16_t* first, int16_t* second) const;
    // One integer 0xRRGGBB.
    void Colour(const char* key, scenegraph::ccColor3B* colour) const;
    // One float; one integer (32-bit); one string (null when absent or not a string; it lives
    // as long as the file).
    void Float(const char* key, float* value) const;
    void Int(const char* key, int32_t* value) const;
    const char* String(const char* key) const;
    // Exactly count values of the kind (an array of count values).
    void Floats(const char* key, float* values, unsigned count) const;
    void Bools(const char* key, bool* values, unsigned count) const;
    // An advertisement-banner key: read as an integer and otherwise ignored (this game shows
    // no banners). A value of another kind logs the reading error.
    void BannerKey(const char* key) const;

    // The key itself, or null; valid until the next lookup in the file.
    const struct ZCD_Key* Find(const char* key) const;

private:
    ZCD_File* m_file;
    const char* m_section;
};

// 0xRRGGBB to a colour.
scenegraph::ccColor3B ColourFromRgb(int32_t rgb);

// A uniform number in [0, 1): the game's generator (0 to 32767) divided by 32768.
float RandomFraction();
// A uniform number between range[0] and range[1] (either may be the larger).
float RandomBetween(const float range[2]);

namespace scenegraph {
class CCScene;
}
// Leaves the top scene of the stack with a transition onto the scene below (the director ends
// when there is none). False, changing nothing, when the top of the stack is not `leaving`
// (a transition still runs, or the scene has already gone).
bool PopSceneWithTransition(scenegraph::CCScene* leaving, float duration,
                            scenegraph::CCScene* (*makeTransition)(float, scenegraph::CCScene*));
template <class Transition>
bool PopSceneWith(scenegraph::CCScene* leaving, float duration) {
    return PopSceneWithTransition(leaving, duration,
                                  [](float d, scenegraph::CCScene* below) -> scenegraph::CCScene* {
                                      return Transition::create(d, below);
                                  });
}
