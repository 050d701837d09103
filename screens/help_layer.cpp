/*
 * Builds a help page as a layer of pictures, labels and looping finger gestures read from one
 * section of the configuration file "interface". Creation checks the mission and level, turns them
 * into a section name and, in random mode, first swaps them for a page id listed in that section.
 * Each recognised key then becomes a child node, placed by the shared scale and point helpers so
 * that all nodes use the same mapping from layout to screen. A failure before the nodes are built
 * yields no layer.
 */
#include "screens/help_layer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/zcd_file.h"
#include "scene/CCActionInterval.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCSprite.h"
#include "screens/screen_layout.h"
#include "platform/log.h"
#include "view/fonts.h"

using namespace scenegraph;

namespace {

constexpr float kLayoutWidth = 800.f;
constexpr float kLayoutHeight = 480.f;
// These limits keep page names and ids unambiguous: mission 1 with level 1000 would give the same
// section name, "HelpScr11000", as mission 11 with level 0.
constexpr int kMissionMax = 9;
constexpr int kLevelMax = 999;

// The page id a random page picks, or 0 for none: one id, or one of a list with equal
// chances; a picked value that is not an integer counts as none.
int32_t PickPageId(ZCD_Key* key) {
    if (!key) return 0;
    // A count of 0 means a single value, read at index 0; list values are read from index 1.
    if (key->count == 0) return ZCD_IsInt(key, 0) ? ZCD_GetInt32(key, 0) : 0;
    const unsigned n = key->count;
    // Truncation gives 1 to n: with n = 3 and a fraction of 0.5, 2.5 becomes index 2. The minimum
    // guards against float rounding reaching n + 1.
    const unsigned index = std::min(n, unsigned(1 + float(n) * RandomFraction()));
    return ZCD_IsInt(key, index) ? ZCD_GetInt32(key, index) : 0;
}

bool IsImageNode(const ZCD_Key* key) {
    return key->count == 3 && ZCD_IsString(key, 1) && ZCD_IsInt(key, 2) && ZCD_IsInt(key, 3);
}

bool IsLabelNode(const ZCD_Key* key) {
    // Unlike the other two node tests, this one accepts extra arguments, which are then ignored.
    return key->count >= 5 && ZCD_IsString(key, 1) && ZCD_IsInt(key, 2) && ZCD_IsInt(key, 3) &&
           ZCD_IsInt(key, 4) && ZCD_IsString(key, 5);
}

// A finger drawing a gesture: a picture, where its tip starts and where it ends.
bool IsFingerNode(const ZCD_Key* key) {
    return key->count == 5 && ZCD_IsString(key, 1) && ZCD_IsInt(key, 2) && ZCD_IsInt(key, 3) &&
           ZCD_IsInt(key, 4) && ZCD_IsInt(key, 5);
}

// Layout coordinates are 16-bit values.
float LayoutCoordinate(const ZCD_Key* key, unsigned argument) {
    // The signed cast lets coordinates be negative, placing a node partly or wholly outside the
    // layout.
    return float(int16_t(ZCD_GetInt16(key, argument)));
}

void PlaceNode(CCNode* node, const CCRect& visible, float x, float y) {
    node->setScale(HelpLayoutScale(visible));
    node->setAnchorPoint(CCPoint(0, 1));
    node->setPosition(HelpLayoutPoint(visible, x, y));
}

}  // namespace

void HelpSectionName(uint8_t mission, uint16_t level, char (&name)[16]) {
    // The precisions are minimum digits, so mission 1, level 5 gives "HelpScr1005". Even 255 and
    // 65535 make 15 characters, which fill the buffer exactly with the terminator.
    std::snprintf(name, sizeof name, "HelpScr%.1d%.3d", int(mission), int(level));
}

float HelpLayoutScale(const CCRect& visible) {
    return std::min(visible.size.width / kLayoutWidth, visible.size.height / kLayoutHeight);
}

CCPoint HelpLayoutPoint(const CCRect& visible, float x, float y) {
    const float s = HelpLayoutScale(visible);
    // Spare width goes to the left and spare height to the top. In a 960 x 480 area at the origin
    // the scale is 1, and layout point (0, 0) lands at (160, 480).
    return CCPoint(visible.origin.x + (visible.size.width - kLayoutWidth * s) + x * s,
                   visible.origin.y + kLayoutHeight * s - y * s);
}

CHelpInfLayer* CHelpInfLayer::create(uint8_t mission, uint16_t level, uint8_t variant,
                                     bool randomMode) {
    LogPrint("Creating CHelpInfLayer [START]");
    CHelpInfLayer* layer = new CHelpInfLayer();
    if (!layer->init(mission, level, variant, randomMode)) {
        layer->release();
        return nullptr;
    }
    // The caller gets an autoreleased layer and must retain it or add it to a parent to keep it.
    layer->autorelease();
    return layer;
}

CHelpInfLayer::~CHelpInfLayer() {
    LogPrint("Destroying CHelpInfLayer...");
}

bool CHelpInfLayer::init(uint8_t mission, uint16_t level, uint8_t variant, bool randomMode) {
    if (mission > kMissionMax || level > kLevelMax) {
        LogPrint("gleamix: WARNING - arguments out of range in CHelpInfLayer::init()");
        return false;
    }
    char section[16];
    HelpSectionName(mission, level, section);
    ZCD_FilePtr file(ZCD_Load("interface", nullptr, 1));
    if (!file) return false;

    if (randomMode) {
        const int32_t id = PickPageId(ZCD_FindKey(file.get(), "hlp_random_idx", section));
        file.reset();
        if (id == 0) return false;
        // Ids are checked before they are narrowed, so 10001 cannot pass as mission 10.
        if (id < 0 || id / 1000 > kMissionMax) {
            LogPrint("gleamix: WARNING - arguments out of range in CHelpInfLayer::init()");
            return false;
        }
        // The picked page is shown as it stands: display mode never redirects again.
        return init(uint8_t(id / 1000), uint16_t(id % 1000), variant, false);
    }

    LogPrint("----- ZCD_SeekForSection: %s", section);
    // The seek must come before the key loop, which reads on from the file's current position.
    if (!ZCD_SeekForSection(file.get(), section) || !CCLayer::init()) return false;
    LogPrint("----- gleamix: help sreeeeenn!!!!!!!");
    const VisibleArea area = VisibleArea::Current();
    const CCRect visible(area.x, area.y, area.width, area.height);
    while (ZCD_Key* key = ZCD_NextKey(file.get())) {
        if (std::strcmp(key->name, "hlp_image_node") == 0 && IsImageNode(key)) {
            CCSprite* sprite = CreateListSprite(ZCD_GetString(key, 1));
            PlaceNode(sprite, visible, LayoutCoordinate(key, 2), LayoutCoordinate(key, 3));
            addChild(sprite);
        } else if (std::strcmp(key->name, "hlp_finger_node") == 0 && IsFingerNode(key)) {
            // The picture's tip (its bottom centre) draws the gesture again and again.
            CCSprite* finger = CreateListSprite(ZCD_GetString(key, 1));
            const CCPoint from = HelpLayoutPoint(visible, LayoutCoordinate(key, 2),
                                                 LayoutCoordinate(key, 3));
            const CCPoint to = HelpLayoutPoint(visible, LayoutCoordinate(key, 4),
                                               LayoutCoordinate(key, 5));
            finger->setScale(HelpLayoutScale(visible));
            finger->setAnchorPoint(CCPoint(0.5f, 0));
            finger->setPosition(from);
            // One cycle lasts 1.4 seconds: wait, glide, fade out, jump back, fade in. The jump
            // follows the fade-out so that the return is not seen.
            finger->runAction(CCRepeatForever::create(CCSequence::create(
                CCDelayTime::create(0.35f), CCMoveTo::create(0.7f, to), CCFadeTo::create(0.2f, 0),
                CCMoveTo::create(0, from), CCFadeTo::create(0.15f, 255), nullptr)));
            addChild(finger);
        } else if (std::strcmp(key->name, "hlp_label_node") == 0 && IsLabelNode(key)) {
            CCLabelBMFont* label =
                FNT_CreateTextLabel(ZCD_GetString(key, 5), ZCD_GetString(key, 1));
            // A label that cannot be made is skipped, and the rest of the page is still built.
            if (!label) continue;
            PlaceNode(label, visible, LayoutCoordinate(key, 3), LayoutCoordinate(key, 4));
            label->setColor(ColourFromRgb(ZCD_GetInt32(key, 2)));
            addChild(label);
        }
    }
    return true;
}

// Passes fromMenu as the random mode, so the result is null whenever creation fails, and callers
// must check it.
CCLayer* SCR_GetHelpEntryLayer(uint8_t mission, uint16_t entry, uint8_t variant, bool fromMenu) {
    return CHelpInfLayer::create(mission, entry, variant, fromMenu);
}
