// Text drawn from a bitmap font (the AngelCode BMFont text format): one sprite per glyph in
// the label's own batch, laid out from each glyph's offsets and advance, the font's kerning
// pairs and its line height.
//
// The font description is parsed from memory and the page texture is handed in by the
// caller (the page file the description names is not loaded). Parsed descriptions are cached
// by font name: a second label of the same name reuses the first configuration. Texts are
// UTF-8; glyph ids are Unicode code points. A glyph the font lacks is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scene/CCGeometry.h"
#include "scene/CCObject.h"
#include "scene/CCProtocols.h"
#include "scene/CCSpriteBatchNode.h"

namespace scenegraph {

class CCSprite;
class CCTexture2D;

enum CCTextAlignment { kCCTextAlignmentLeft, kCCTextAlignmentCenter, kCCTextAlignmentRight };

// One glyph of a font, in the page texture's pixels.
struct ccBMFontDef {
    uint32_t charID = 0;
    CCRect rect;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
};

struct ccBMFontPadding {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A parsed font description.
class CCBMFontConfiguration : public CCObject {
public:
    // Limits on what a description may declare; anything beyond is dropped (logged).
    static constexpr size_t kMaxGlyphs = 65536;
    static constexpr size_t kMaxKernings = 262144;
    static constexpr int kMaxTextureSide = 16384;

    // Parses a description; null (logged) when it yields no usable glyph. The name is used
    // in log lines only.
    static CCBMFontConfiguration* create(const char* name, const char* data, size_t length);
    bool initWithData(const char* name, const char* data, size_t length);

    int getLineHeight() const { return m_nLineHeight; }
    int getBase() const { return m_nBase; }
    int getScaleW() const { return m_nScaleW; }
    int getScaleH() const { return m_nScaleH; }
    int getPages() const { return m_nPages; }
    const std::string& getFace() const { return m_face; }
    const std::string& getPageFile() const { return m_pageFile; }
    const ccBMFontPadding& getPadding() const { return m_padding; }
    const std::string& getName() const { return m_name; }

    // Null when the font has no such glyph.
    const ccBMFontDef* glyph(uint32_t id) const;
    size_t glyphCount() const { return m_glyphs.size(); }
    // 0 when the pair has no kerning.
    int kerning(uint32_t first, uint32_t second) const;
    size_t kerningCount() const { return m_kernings.size(); }
    // Lines that were malformed or described unusable glyphs.
    unsigned int skippedLines() const { return m_uSkipped; }

private:
    struct Fields;
    void parseLine(const char* begin, const char* end);
    void parseInfo(const Fields& fields);
    void parseCommon(const Fields& fields);
    void parsePage(const Fields& fields);
    void parseChar(const Fields& fields);
    void parseKerning(const Fields& fields);
    void dropGlyphsOutsidePage();
    void skip(const char* why);

    std::string m_name;
    std::string m_face;
    std::string m_pageFile;
    ccBMFontPadding m_padding;
    int m_nLineHeight = 0;
    int m_nBase = 0;
    int m_nScaleW = 0;
    int m_nScaleH = 0;
    int m_nPages = 1;
    std::map<uint32_t, ccBMFontDef> m_glyphs;
    std::map<uint64_t, int> m_kernings;
    unsigned int m_uSkipped = 0;
};

// The cached configuration of a font name, parsed from the data on first use; null when the
// data cannot be parsed (nothing is cached then).
CCBMFontConfiguration* FNTConfigLoadData(const char* fontName, const char* data, size_t length);
void FNTConfigRemoveCache();

// Unicode code points of a UTF-8 text. Malformed sequences (stray continuation bytes,
// overlong forms, surrogates, values past U+10FFFF, cut-off ends) are dropped; their number
// goes to *invalid when given.
std::vector<uint32_t> ccUtf8ToCodePoints(const char* text, size_t length,
                                         unsigned int* invalid = nullptr);

class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
public:
    // A label without font or text.
    static CCLabelBMFont* create();
    // A label of the given text in the named font (described by data, drawn from page).
    static CCLabelBMFont* create(const char* text, const char* fontName, const char* fontData,
                                 size_t fontDataLength, CCTexture2D* page);
    ~CCLabelBMFont() override;
    bool init() override;

    // Takes the named font (from the cache, or parsed from data) drawn from the page texture,
    // and lays the text out again. False (logged) when there is no usable font or page; the
    // label then keeps what it had.
    bool setFont(const char* fontName, const char* fontData, size_t fontDataLength,
                 CCTexture2D* page);
    bool setConfiguration(CCBMFontConfiguration* configuration, CCTexture2D* page);
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

    // Room for this many glyphs ahead of time; longer texts still show whole.
    void reserveGlyphs(unsigned int count);

    // --- CCLabelProtocol: UTF-8 text; a line feed starts a new line
    void setString(const char* text) override;
    const char* getString() override { return m_sText.c_str(); }

    void setAlignment(CCTextAlignment alignment);
    CCTextAlignment getAlignment() const { return m_eAlignment; }

    // --- CCRGBAProtocol: applied to every glyph
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override { return m_tColor; }
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() override { return m_cOpacity; }
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    // The glyph sprites of the current text, in text order (children of the label).
    const std::vector<CCSprite*>& glyphSprites() const { return m_shown; }

private:
    void layout();
    CCSprite* glyphSprite(size_t index, const CCRect& rect);
    void removeGlyphs();

    CCBMFontConfiguration* m_pConfiguration = nullptr;  // retained
    std::string m_sText;
    CCTextAlignment m_eAlignment = kCCTextAlignmentLeft;
    ccColor3B m_tColor = {255, 255, 255};
    unsigned char m_cOpacity = 255;
    bool m_bOpacityModifyRGB = false;
    std::vector<CCSprite*> m_pool;   // every glyph sprite made so far (children)
    std::vector<CCSprite*> m_shown;  // those showing the current text
};

}  // namespace scenegraph
