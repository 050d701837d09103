/*
 * Reads typed values from one section and converts points, colours and random numbers for screen
 * code. Each reader finds its key, checks count and kind, and writes the result only after every
 * check has passed, so a caller can preset a default and ignore the return value. Single values
 * sit in slot 0 of a key whose count is 0, lists in slots 1 to count. The list readers share
 * Array() for these checks.
 */
#include "screens/layout_keys.h"

#include "platform/os.h"
#include "scene/CCDirector.h"

using cocos2d::CCPoint;
using cocos2d::CCRect;

// Nothing is cached: each call searches again, so the file and the section string must outlive
// this object.
ZCD_Key* LayoutKeys::Find(const char* name) const {
    return m_file ? ZCD_FindKey(m_file, name, m_section) : nullptr;
}

bool LayoutKeys::Array(const char* name, unsigned count, int (*test)(const ZCD_Key*, unsigned),
                       ZCD_Key** out) const {
    ZCD_Key* key = Find(name);
    if (!key || key->count != count) return false;
    // All elements are tested before any is read, so one integer among floats rejects the whole
    // list rather than leaving it half filled.
    for (unsigned i = 1; i <= count; ++i)
        if (!test(key, i)) return false;
    *out = key;
    return true;
}

bool LayoutKeys::Float(const char* name, float* out) const {
    ZCD_Key* key = Find(name);
    // A list of one value has count 1 and is refused here; Floats() with a count of 1 reads it.
    if (!key || key->count != 0 || !ZCD_IsFloat(key, 0)) return false;
    *out = ZCD_GetFloat(key, 0);
    return true;
}

bool LayoutKeys::Floats(const char* name, float* out, unsigned count) const {
    ZCD_Key* key = nullptr;
    if (!Array(name, count, ZCD_IsFloat, &key)) return false;
    for (unsigned i = 0; i < count; ++i) out[i] = ZCD_GetFloat(key, i + 1);
    return true;
}

bool LayoutKeys::FloatPair(const char* name, CCPoint* out) const {
    // The local pair keeps the caller's point whole when the read fails.
    float pair[2];
    if (!Floats(name, pair, 2)) return false;
    *out = CCPoint(pair[0], pair[1]);
    return true;
}

bool LayoutKeys::Bools(const char* name, bool* out, unsigned count) const {
    ZCD_Key* key = nullptr;
    if (!Array(name, count, ZCD_IsBool, &key)) return false;
    for (unsigned i = 0; i < count; ++i) out[i] = ZCD_GetBool(key, i + 1) != 0;
    return true;
}

bool LayoutKeys::Int(const char* name, int32_t* out) const {
    ZCD_Key* key = Find(name);
    if (!key || key->count != 0 || !ZCD_IsInt(key, 0)) return false;
    *out = ZCD_GetInt32(key, 0);
    return true;
}

bool LayoutKeys::Ints(const char* name, int32_t* out, unsigned count) const {
    ZCD_Key* key = nullptr;
    if (!Array(name, count, ZCD_IsInt, &key)) return false;
    for (unsigned i = 0; i < count; ++i) out[i] = ZCD_GetInt32(key, i + 1);
    return true;
}

bool LayoutKeys::Colour(const char* name, cocos2d::ccColor3B* out) const {
    int32_t rgb = 0;
    if (!Int(name, &rgb)) return false;
    *out = ColourFromRgb(rgb);
    return true;
}

const char* LayoutKeys::String(const char* name) const {
    ZCD_Key* key = Find(name);
    if (!key || key->count != 0 || !ZCD_IsString(key, 0)) return nullptr;
    return ZCD_GetString(key, 0);
}

cocos2d::ccColor3B ColourFromRgb(int32_t rgb) {
    const uint32_t v = uint32_t(rgb);
    // 0xFF8000 gives red 255, green 128, blue 0; bits 24 to 31 are dropped.
    return cocos2d::ccc3((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

CCPoint TopLeftFraction(const CCRect& box, const CCPoint& f) {
    // In an 800 x 480 box at the origin, (0.25, 0.25) gives (200, 360).
    return CCPoint(box.origin.x + f.x * box.size.width,
                   box.origin.y + (1 - f.y) * box.size.height);
}

CCRect VisibleArea() {
    cocos2d::CCDirector* director = cocos2d::CCDirector::sharedDirector();
    const CCPoint origin = director->getVisibleOrigin();
    const cocos2d::CCSize size = director->getVisibleSize();
    return CCRect(origin.x, origin.y, size.width, size.height);
}

float RandomFraction() {
    // Dividing by one more than the largest number keeps the result below 1, which index
    // calculations rely on.
    return float(platform::Random()) / float(platform::kRandomMax + 1);
}
