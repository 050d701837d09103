#include "view/fonts.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/zpk_container.h"
#include "view/asset_texture.h"
#include "scene/CCLabelBMFont.h"

using scenegraph::CCLabelBMFont;

namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence.
unsigned CountCharacters(const char* text) {
    unsigned count = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if ((*c & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

unsigned LabelGlyphRoom(const char* text) {
    const unsigned characters = text ? CountCharacters(text) : 0;
    return std::clamp(characters, kLabelGlyphRoomMin, kLabelGlyphRoomMax);
}

CCLabelBMFont* FNT_CreateLabel(const char* name) {
    CCLabelBMFont* label = CCLabelBMFont::create();
    if (!label || !name) return label;
    const std::string font = std::string("fonts/") + name;
    scenegraph::CCTexture2D* page = LoadAssetTexture((font + "_0.png").c_str());
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> description(ZPK_ReadAsset((font + ".fnt").c_str(), &length, 1));
    // Without its files the label keeps no font and shows nothing; the asset lookup has
    // already said what it could not find.
    if (page && description) {
        label->setFont(name, reinterpret_cast<const char*>(description.get()), length, page);
    }
    return label;
}

CCLabelBMFont* FNT_CreateTextLabel(const char* text, const char* name) {
    CCLabelBMFont* label = FNT_CreateLabel(name);
    if (!label) return nullptr;
    label->reserveGlyphs(LabelGlyphRoom(text));
    label->setString(text);
    return label;
}
