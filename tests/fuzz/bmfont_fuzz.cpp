// Any bytes as a bitmap-font description: the parser must refuse or parse them without
// reading out of bounds, keep every glyph inside its page and within the limits, and a label
// must lay the same bytes out as text (UTF-8 or not) with that font.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scene/CCAutoreleasePool.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCTexture2D.h"

using namespace scenegraph;

namespace {

CCTexture2D* Page() {
    static CCTexture2D* page = [] {
        std::vector<unsigned char> pixels(64 * 64 * 4, 255);
        auto* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), 64, 64, true);
        return texture;
    }();
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    CCBMFontConfiguration* config = CCBMFontConfiguration::create("fuzz", text, size);
    if (config) {
        if (config->glyphCount() > CCBMFontConfiguration::kMaxGlyphs ||
            config->kerningCount() > CCBMFontConfiguration::kMaxKernings ||
            config->getLineHeight() < 0)
            std::abort();
        for (uint32_t id = 0; id < 0x500; ++id) {
            const ccBMFontDef* def = config->glyph(id);
            if (!def) continue;
            if (def->rect.size.width < 0 || def->rect.size.height < 0 ||
                (config->getScaleW() > 0 && def->rect.getMaxX() > config->getScaleW()) ||
                (config->getScaleH() > 0 && def->rect.getMaxY() > config->getScaleH()))
                std::abort();
        }
        CCLabelBMFont* label = CCLabelBMFont::create();
        if (!label->setConfiguration(config, Page())) std::abort();
        label->setString(std::string(text, size).c_str());
        if (label->glyphSprites().size() > size) std::abort();
        label->setAlignment(kCCTextAlignmentRight);
    }
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
