/*
 * Turns layout values into numbers a screen can use and takes a scene off the director's stack.
 * LoadScreenLayout opens the file and hands its ownership to the caller; a LayoutSection then
 * borrows that file, so the file must outlive it. The readers go through Find, check the shape and
 * kind of the key, and write to the caller's variables once the check passes, so defaults are set
 * before the call. VisibleArea and the colour and random helpers keep no state.
 * PopSceneWithTransition works on the director's scene stack alone.
 */
#include "screens/screen_layout.h"

#include <algorithm>

#include "data/sprite_list.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "view/asset_texture.h"
#include "platform/os.h"
#include "scene/CCDirector.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTexture2D.h"

using namespace scenegraph;

// ---------------------------------------------------------------- visible area

VisibleArea VisibleArea::Current() {
    CCDirector* director = CCDirector::sharedDirector();
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize size = director->getVisibleSize();
    VisibleArea area;
    area.x = origin.x, area.y = origin.y, area.width = size.width, area.height = size.height;
    return area;
}

void VisibleArea::Fit(CCNode* node, float bw, float bh) const {
    // A zero fraction would give scale 0 and an empty content size would divide by zero, so both
    // leave the node as it is.
    if (!node || bw == 0 || bh == 0) return;
    const CCSize size = node->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // The smaller ratio wins, so neither side sticks out. Content of 200 x 100 in a (0.5, 0.5) box
    // of an 800 x 480 area gives min(400 / 200, 240 / 100) = 2.
    node->setScale(std::min(bw * width / size.width, bh * height / size.height));
}

// ---------------------------------------------------------------- layout keys

ZCD_FilePtr LoadScreenLayout(const char* section) {
    ZCD_FilePtr file(ZCD_Load("interface", nullptr, 1));
    if (!file)
        LogPrint(
            "zorvane: Warning: Layout \"xdesc/interface.zcd\" can't be read; \"%s\" goes on "
            "with its defaults",
            section);
    else if (!ZCD_SeekForSection(file.get(), section))
        LogPrint(
            "zorvane: Warning: Layout section \"%s\" is missing in \"xdesc/interface.zcd\"; "
            "the screen goes on with its defaults",
            section);
    return file;
}

const ZCD_Key* LayoutSection::Find(const char* key) const {
    return m_file ? ZCD_FindKey(m_file, key, m_section) : nullptr;
}

namespace {

// A key of exactly count values, all of the kind the test accepts.
bool IsArrayOf(const ZCD_Key* key, unsigned count, int (*test)(const ZCD_Key*, unsigned)) {
    // In an array the values are numbered from 1 to count; a plain single value has count 0 and
    // sits at index 0, so it fails here for any count above 0.
    if (!key || key->count != count) return false;
    for (unsigned i = 1; i <= count; ++i)
        if (!test(key, i)) return false;
    return true;
}

}  // namespace

void LayoutSection::FloatPair(const char* name, float* first, float* second) const {
    const ZCD_Key* key = Find(name);
    // The test covers both values before either is written, so the caller gets the whole pair or
    // keeps both defaults.
    if (!IsArrayOf(key, 2, ZCD_IsFloat)) return;
    *first = ZCD_GetFloat(key, 1);
    *second = ZCD_GetFloat(key, 2);
}

void LayoutSection::ShortPair(const char* name, int16_t* first, int16_t* second) const {
    const ZCD_Key* key = Find(name);
    if (!IsArrayOf(key, 2, ZCD_IsInt)) return;
    *first = int16_t(ZCD_GetInt16(key, 1));
    *second = int16_t(ZCD_GetInt16(key, 2));
}

void LayoutSection::Colour(const char* name, ccColor3B* colour) const {
    const ZCD_Key* key = Find(name);
    if (key && key->count == 0 && ZCD_IsInt(key, 0)) *colour = ColourFromRgb(ZCD_GetInt32(key, 0));
}

void LayoutSection::Float(const char* name, float* value) const {
    const ZCD_Key* key = Find(name);
    if (key && key->count == 0 && ZCD_IsFloat(key, 0)) *value = ZCD_GetFloat(key, 0);
}

void LayoutSection::Int(const char* name, int32_t* value) const {
    const ZCD_Key* key = Find(name);
    if (key && key->count == 0 && ZCD_IsInt(key, 0)) *value = ZCD_GetInt32(key, 0);
}

const char* LayoutSection::String(const char* name) const {
    const ZCD_Key* key = Find(name);
    return key && key->count == 0 && ZCD_IsString(key, 0) ? ZCD_GetString(key, 0) : nullptr;
}

void LayoutSection::Floats(const char* name, float* values, unsigned count) const {
    const ZCD_Key* key = Find(name);
    if (!IsArrayOf(key, count, ZCD_IsFloat)) return;
    // Value i + 1 of the key goes to slot i, because the key counts from 1 and the caller's array
    // from 0.
    for (unsigned i = 0; i < count; ++i) values[i] = ZCD_GetFloat(key, i + 1);
}

void LayoutSection::Bools(const char* name, bool* values, unsigned count) const {
    const ZCD_Key* key = Find(name);
    if (!IsArrayOf(key, count, ZCD_IsBool)) return;
    for (unsigned i = 0; i < count; ++i) values[i] = ZCD_GetBool(key, i + 1) != 0;
}

void LayoutSection::BannerKey(const char* name) const {
    if (const ZCD_Key* key = Find(name)) (void)ZCD_GetInt32(key, 0);
}

float RandomFraction() {
    return float(platform::Random()) / float(platform::kRandomMax + 1);
}

float RandomBetween(const float range[2]) {
    // With {5, 1} and a fraction of 0.25 this gives 5 + 0.25 * -4 = 4.
    return range[0] + RandomFraction() * (range[1] - range[0]);
}

ccColor3B ColourFromRgb(int32_t rgb) {
    // Unsigned, so the shifts bring in no sign bits; bits above the lowest 24 are masked away.
    // 0xFF8040 becomes (255, 128, 64).
    const uint32_t v = uint32_t(rgb);
    return ccc3((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// ---------------------------------------------------------------- leaving a screen

bool PopSceneWithTransition(CCScene* leaving, float duration,
                            CCScene* (*makeTransition)(float, CCScene*)) {
    CCDirector* director = CCDirector::sharedDirector();
    const unsigned count = director->getSceneStackCount();
    if (count == 0 || director->getSceneAt(count - 1) != leaving) return false;
    CCRefPtr<CCScene> hold(leaving);  // the stack's hold goes first
    director->removeLastScene();
    // For a stack of A and B with B leaving, count is 2 and below is 1, so A stands at index 0.
    const unsigned below = count - 1;
    if (below == 0) {
        director->end();
        return true;
    }
    CCScene* revealed = director->getSceneAt(below - 1);
    // The transition is made while the stack still holds the revealed scene; that scene leaves the
    // stack afterwards.
    CCScene* transition = makeTransition ? makeTransition(duration, revealed) : nullptr;
    if (!transition) {
        director->setNextScene(revealed, true);
        return true;
    }
    // The transition takes the revealed scene's slot, so the stack ends one scene shorter than it
    // began.
    director->removeLastScene();
    director->insertScene(below - 1, transition);
    director->setNextScene(transition, true);
    return true;
}
