// The sprite list: every picture the game draws is asked for by a short name, and the list
// "xdesc/spritelist.zcd" maps it to an image file and a rectangle of that image, separately
// for four sprite qualities. Process-wide; loaded by the main menu or by the first lookup.
#pragma once

#include <cstdint>

enum SpriteQuality : uint8_t {
    SPRQ_UNKNOWN = 0,
    SPRQ_NORMAL = 1,
    SPRQ_LOWRES = 2,
    SPRQ_SHIRES = 4,
    SPRQ_XHDRES = 8,
};

constexpr unsigned kSpritePathMax = 261;  // including the terminating zero
constexpr unsigned kSpriteTableMax = 1024;

// One sprite at one quality. The eight numbers are pixels (16-bit integers) when pixelUnits
// is set, else fractions of the texture's size.
struct SpriteDescriptor {
    char path[kSpritePathMax] = {};
    int32_t rotated = 0;
    int32_t pixelUnits = 0;
    float x = 0, y = 0, width = 1, height = 1;
    float offsetX = 0, offsetY = 0;
    float sourceWidth = 1, sourceHeight = 1;
};

// 1 when the list was read, 0 when it cannot be loaded (the previous list is gone then).
int SPR_LoadList();
void SPR_FreeList();
// 0 means SPRQ_NORMAL. Logs the quality's name.
void SPR_SetQuality(uint8_t quality);
uint8_t SPR_GetQuality();
// The sprite at the quality (0: the current one) in a shared descriptor that the next call
// overwrites; null, with a log line, for a quality that is not one of the four. A name that
// is not in the list (or a list that cannot be loaded) gives a whole-image descriptor whose
// path names no image.
const SpriteDescriptor* SPR_GetSprite(const char* name, uint8_t quality);
// Whether the list names the sprite (SPR_GetSprite answers a stand-in for any name).
bool SPR_HasSprite(const char* name);
// Number of listed sprites (0 when not loaded).
unsigned SPR_Count();

// The quality ladder: lowres, normal, shires, xhdres. Stepping past an end stays there.
uint8_t SPR_QualityUp(uint8_t quality);
uint8_t SPR_QualityDown(uint8_t quality);
const char* SPR_QualityName(uint8_t quality);
