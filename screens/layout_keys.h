// Reading a screen's layout from its section of the configuration file "interface", and
// placing points by the fractions it gives.
//
// Every reader tests the key's shape and kinds before reading and leaves the caller's
// default untouched otherwise, silently: integers, floats and booleans are distinct kinds and
// are never converted. Texts returned live until the file is freed.
#pragma once

#include <cstdint>

#include "data/zcd_file.h"
#include "scene/CCGeometry.h"
#include "scene/ccTypes.h"

class LayoutKeys {
public:
    // file may be null: every reader then keeps its default.
    LayoutKeys(ZCD_File* file, const char* section) : m_file(file), m_section(section) {}

    // The key when it exists in the section, else null.
    ZCD_Key* Find(const char* name) const;

    // A single float.
    bool Float(const char* name, float* out) const;
    // Exactly count floats (an array of count values).
    bool Floats(const char* name, float* out, unsigned count) const;
    // Two floats, e.g. a position or a range.
    bool FloatPair(const char* name, cocos2d::CCPoint* out) const;
    // Exactly count booleans.
    bool Bools(const char* name, bool* out, unsigned count) const;
    // A single integer.
    bool Int(const char* name, int32_t* out) const;
    // Exactly count integers.
    bool Ints(const char* name, int32_t* out, unsigned count) const;
    // One integer 0xRRGGBB: bits 16-23 red, 8-15 green, 0-7 blue.
    bool Colour(const char* name, cocos2d::ccColor3B* out) const;
    // A single string, or null.
    const char* String(const char* name) const;

private:
    bool Array(const char* name, unsigned count, int (*test)(const ZCD_Key*, unsigned),
               ZCD_Key** key) const;

    ZCD_File* m_file;
    const char* m_section;
};

cocos2d::ccColor3B ColourFromRgb(int32_t rgb);

// Top-left fractions: (fx, fy) in the box lies at (left + fx * width, bottom + (1 - fy) *
// height), so fy is measured downwards from the top.
cocos2d::CCPoint TopLeftFraction(const cocos2d::CCRect& box, const cocos2d::CCPoint& fractions);

// The director's visible area (origin and size), the box screen layouts are given in.
cocos2d::CCRect VisibleArea();

// A uniform number in [0, 1) from the game's generator (0 to 32767, divided by 32768).
float RandomFraction();
