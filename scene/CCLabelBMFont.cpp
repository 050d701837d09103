/*
 * Parses text-format bitmap font descriptions, caches them by name, and lays out labels as one
 * sprite per glyph. A description is read line by line into glyph and kerning tables, where a bad
 * line is counted and skipped rather than failing the font. A label needs setFont or
 * setConfiguration before it can show anything; after that, a change of text, alignment or font
 * runs layout() again. Layout decodes the UTF-8 text, moves a pen along each line and reuses
 * sprites from m_pool, hiding those left over.
 */
#include "scene/CCLabelBMFont.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "scene/CCSprite.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureAtlas.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {

// Detailed log lines per description; the rest are only counted.
constexpr unsigned int kMaxDetailedSkips = 5;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A whole decimal integer (optional sign) within [minValue, maxValue].
bool ParseInt(std::string_view text, long minValue, long maxValue, long* out) {
    // Nine digits at most, so the value stays below 1,000,000,000 and cannot overflow even a
    // 32-bit long. A lone sign, an empty text or any trailing character is refused, and *out is
    // then left untouched.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size() || text.size() - i > 9) return false;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < minValue || value > maxValue) return false;
    *out = value;
    return true;
}

// Puts the first code point in the high 32 bits, so the order of the pair matters: (65, 86) and
// (86, 65) are different keys.
uint64_t KerningKey(uint32_t first, uint32_t second) {
    return (uint64_t(first) << 32) | second;
}

}  // namespace

// --- the description

// The key=value pairs of one line; values may be quoted.
struct CCBMFontConfiguration::Fields {
    // These are views into the caller's data, not copies: anything kept beyond the line has to be
    // copied out, as parseInfo and parsePage do. When a key is repeated, find() returns its first
    // value.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    bool has(std::string_view key) const { return find(key) != nullptr; }
    const std::string_view* find(std::string_view key) const {
        for (const auto& pair : pairs)
            if (pair.first == key) return &pair.second;
        return nullptr;
    }
    // Missing: *out keeps its value and the answer is true unless the key is required.
    // Present but malformed or out of range: false.
    bool number(std::string_view key, long minValue, long maxValue, long* out,
                bool required = false) const {
        const std::string_view* value = find(key);
        if (!value) return !required;
        return ParseInt(*value, minValue, maxValue, out);
    }
};

// The returned object is autoreleased, so a caller that keeps it must retain it.
CCBMFontConfiguration* CCBMFontConfiguration::create(const char* name, const char* data,
                                                     size_t length) {
    auto* configuration = new CCBMFontConfiguration();
    if (!configuration->initWithData(name, data, length)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

bool CCBMFontConfiguration::initWithData(const char* name, const char* data, size_t length) {
    m_name = name ? name : "";
    if (!data || length == 0) {
        CCLOG("zorvane: Error: font %s: empty description", m_name.c_str());
        return false;
    }
    const char* end = data + length;
    for (const char* line = data; line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        if (!lineEnd) lineEnd = end;
        parseLine(line, lineEnd);
        line = lineEnd + 1;
    }
    // Has to wait for the last line, because a "common" line giving the page size may come after
    // the glyphs. It also has to precede the checks below: it adds to the skip count and can leave
    // the font without a glyph.
    dropGlyphsOutsidePage();
    if (m_uSkipped > kMaxDetailedSkips)
        CCLOG("zorvane: Warning: font %s: %u lines skipped in all", m_name.c_str(), m_uSkipped);
    if (m_glyphs.empty()) {
        CCLOG("zorvane: Error: font %s: no usable glyph in the description", m_name.c_str());
        return false;
    }
    if (m_nLineHeight <= 0) {
        // Without a line height, lines are as tall as the tallest glyph.
        for (const auto& entry : m_glyphs)
            m_nLineHeight = std::max(m_nLineHeight, int(entry.second.rect.size.height));
        CCLOG("zorvane: Warning: font %s: no line height, %d taken", m_name.c_str(), m_nLineHeight);
    }
    return true;
}

// A page side of 0 means the description gave no size, and that side is then not checked. A glyph
// ending exactly on the edge is kept: x 240 and width 16 fit a page 256 wide.
void CCBMFontConfiguration::dropGlyphsOutsidePage() {
    for (auto it = m_glyphs.begin(); it != m_glyphs.end();) {
        const CCRect& r = it->second.rect;
        if ((m_nScaleW > 0 && r.getMaxX() > float(m_nScaleW)) ||
            (m_nScaleH > 0 && r.getMaxY() > float(m_nScaleH))) {
            skip("a glyph outside its page");
            it = m_glyphs.erase(it);
        } else {
            ++it;
        }
    }
}

void CCBMFontConfiguration::skip(const char* why) {
    ++m_uSkipped;
    if (m_uSkipped <= kMaxDetailedSkips)
        CCLOG("zorvane: Warning: font %s: %s skipped", m_name.c_str(), why);
}

// Splits a line into its tag and key=value pairs, then hands them to the parser for that tag;
// other tags are ignored. For example, 'char id=65 x=2' gives the tag "char" and the pairs (id,
// 65) and (x, 2). The carriage return counts as space, so CRLF files parse the same way.
void CCBMFontConfiguration::parseLine(const char* begin, const char* end) {
    Fields fields;
    const char* p = begin;
    while (p < end && IsSpace(*p)) ++p;
    const char* tagStart = p;
    while (p < end && !IsSpace(*p)) ++p;
    fields.tag = std::string_view(tagStart, size_t(p - tagStart));
    if (fields.tag.empty()) return;

    while (p < end) {
        while (p < end && IsSpace(*p)) ++p;
        const char* keyStart = p;
        while (p < end && !IsSpace(*p) && *p != '=') ++p;
        std::string_view key(keyStart, size_t(p - keyStart));
        if (p >= end || *p != '=') continue;  // a bare word: nothing to read
        ++p;
        const char* valueStart = p;
        // Quotes let a value hold spaces. If the closing quote is missing, the value runs to the
        // end of the line.
        if (p < end && *p == '"') {
            valueStart = ++p;
            while (p < end && *p != '"') ++p;
            fields.pairs.emplace_back(key, std::string_view(valueStart, size_t(p - valueStart)));
            if (p < end) ++p;  // the closing quote
        } else {
            while (p < end && !IsSpace(*p)) ++p;
            fields.pairs.emplace_back(key, std::string_view(valueStart, size_t(p - valueStart)));
        }
    }

    if (fields.tag == "info") {
        parseInfo(fields);
    } else if (fields.tag == "common") {
        parseCommon(fields);
    } else if (fields.tag == "page") {
        parsePage(fields);
    } else if (fields.tag == "char") {
        parseChar(fields);
    } else if (fields.tag == "kerning") {
        parseKerning(fields);
    }
    // "chars" and "kernings" only announce counts: the lines themselves are what counts.
}

void CCBMFontConfiguration::parseInfo(const Fields& fields) {
    if (const std::string_view* face = fields.find("face"))
        m_face.assign(face->data(), face->size());
    const std::string_view* padding = fields.find("padding");
    if (!padding) return;
    // up, right, down, left
    long values[4] = {0, 0, 0, 0};
    std::string_view rest = *padding;
    // "1,2,3,4" gives top 1, right 2, bottom 3 and left 4. Fewer than four values are malformed,
    // while text after a fourth comma is ignored. The members are set after the loop, so a
    // malformed padding leaves the previous one whole.
    for (int i = 0; i < 4; ++i) {
        size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        if (!ParseInt(item, -4096, 4096, &values[i]) ||
            (i < 3 && comma == std::string_view::npos)) {
            skip("a malformed padding");
            return;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    m_padding.top = int(values[0]);
    m_padding.right = int(values[1]);
    m_padding.bottom = int(values[2]);
    m_padding.left = int(values[3]);
}

void CCBMFontConfiguration::parseCommon(const Fields& fields) {
    // Starting from the current members makes an absent key keep its value. They are written back
    // only once all five have passed, so a malformed line changes nothing.
    long lineHeight = m_nLineHeight, base = m_nBase, scaleW = m_nScaleW, scaleH = m_nScaleH,
         pages = m_nPages;
    if (!fields.number("lineHeight", 0, 65535, &lineHeight) ||
        !fields.number("base", -65535, 65535, &base) ||
        !fields.number("scaleW", 0, kMaxTextureSide, &scaleW) ||
        !fields.number("scaleH", 0, kMaxTextureSide, &scaleH) ||
        !fields.number("pages", 0, 256, &pages)) {
        skip("a malformed common line");
        return;
    }
    m_nLineHeight = int(lineHeight);
    m_nBase = int(base);
    m_nScaleW = int(scaleW);
    m_nScaleH = int(scaleH);
    m_nPages = int(pages);
}

void CCBMFontConfiguration::parsePage(const Fields& fields) {
    long id = 0;
    if (!fields.number("id", 0, 255, &id, true)) {
        skip("a malformed page line");
        return;
    }
    if (id != 0) return;  // only the first page is drawn from
    if (const std::string_view* file = fields.find("file"))
        m_pageFile.assign(file->data(), file->size());
}

// Position, size and id are required; offsets, advance and page default to 0. A zero width or
// height is accepted, so a space can be a glyph that only moves the pen.
void CCBMFontConfiguration::parseChar(const Fields& fields) {
    long id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0,
         page = 0;
    if (!fields.number("id", 0, kMaxCodePoint, &id, true) ||
        !fields.number("x", 0, kMaxTextureSide, &x, true) ||
        !fields.number("y", 0, kMaxTextureSide, &y, true) ||
        !fields.number("width", 0, kMaxTextureSide, &width, true) ||
        !fields.number("height", 0, kMaxTextureSide, &height, true) ||
        !fields.number("xoffset", -32768, 32767, &xOffset) ||
        !fields.number("yoffset", -32768, 32767, &yOffset) ||
        !fields.number("xadvance", -32768, 32767, &xAdvance) ||
        !fields.number("page", 0, 255, &page)) {
        skip("a malformed glyph line");
        return;
    }
    if (page != 0) {
        skip("a glyph on a page other than the first");
        return;
    }
    // The page's size (checked once the whole description is read) bounds the glyphs; the
    // texture itself is checked when drawing.
    if (x + width > kMaxTextureSide || y + height > kMaxTextureSide) {
        skip("a glyph outside its page");
        return;
    }
    // The limit stops new ids only. A repeated id overwrites its earlier glyph, even when the
    // table is full.
    if (m_glyphs.size() >= kMaxGlyphs && !m_glyphs.count(uint32_t(id))) {
        skip("a glyph past the glyph limit");
        return;
    }
    ccBMFontDef& def = m_glyphs[uint32_t(id)];
    def.charID = uint32_t(id);
    def.rect = CCRect(float(x), float(y), float(width), float(height));
    def.xOffset = int(xOffset);
    def.yOffset = int(yOffset);
    def.xAdvance = int(xAdvance);
}

void CCBMFontConfiguration::parseKerning(const Fields& fields) {
    long first = 0, second = 0, amount = 0;
    if (!fields.number("first", 0, kMaxCodePoint, &first, true) ||
        !fields.number("second", 0, kMaxCodePoint, &second, true) ||
        !fields.number("amount", -32768, 32767, &amount, true)) {
        skip("a malformed kerning line");
        return;
    }
    const uint64_t key = KerningKey(uint32_t(first), uint32_t(second));
    // As with glyphs, a pair already in the table can still be replaced at the limit.
    if (m_kernings.size() >= kMaxKernings && !m_kernings.count(key)) {
        skip("a kerning pair past the limit");
        return;
    }
    m_kernings[key] = int(amount);
}

const ccBMFontDef* CCBMFontConfiguration::glyph(uint32_t id) const {
    auto it = m_glyphs.find(id);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

// A pair without an entry needs no adjustment, so 0 is the answer rather than an error.
int CCBMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    auto it = m_kernings.find(KerningKey(first, second));
    return it == m_kernings.end() ? 0 : it->second;
}

// --- the cache

namespace {

std::map<std::string, CCRefPtr<CCBMFontConfiguration>>& ConfigurationCache() {
    static std::map<std::string, CCRefPtr<CCBMFontConfiguration>> cache;
    return cache;
}

}  // namespace

// The name alone is the cache key: on a hit, data and length are not looked at, so different data
// under a known name returns the font loaded first. A failed parse is not stored, and the next
// call tries again. The cache holds its own reference; the caller gets a borrowed pointer.
CCBMFontConfiguration* FNTConfigLoadData(const char* fontName, const char* data, size_t length) {
    const std::string name = fontName ? fontName : "";
    auto& cache = ConfigurationCache();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    CCBMFontConfiguration* configuration =
        CCBMFontConfiguration::create(name.c_str(), data, length);
    if (configuration) cache.emplace(name, CCRefPtr<CCBMFontConfiguration>(configuration));
    return configuration;
}

// Labels keep working after this, since each retains its configuration. The next load of a name
// parses its data again.
void FNTConfigRemoveCache() {
    ConfigurationCache().clear();
}

// --- UTF-8

std::vector<uint32_t> ccUtf8ToCodePoints(const char* text, size_t length, unsigned int* invalid) {
    std::vector<uint32_t> points;
    unsigned int bad = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    // A lead byte sets how many continuation bytes follow and the smallest code point that length
    // may encode. For 0xC3 0xA9, extra is 1 and cp starts at 3; adding the low six bits, 0x29,
    // gives 3 * 64 + 41 = 233, or U+00E9. A null text yields an empty result.
    while (text && i < length) {
        const unsigned char lead = s[i];
        int extra = 0;
        uint32_t cp = 0, minimum = 0;
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            ++bad, ++i;  // a stray continuation byte or an invalid lead
            continue;
        }
        size_t j = 1;
        for (; j <= size_t(extra) && i + j < length && (s[i + j] & 0xC0) == 0x80; ++j)
            cp = (cp << 6) | (s[i + j] & 0x3F);
        // Refuses sequences cut short, overlong forms, values above U+10FFFF and surrogates. 0xC0
        // 0x80, for instance, decodes to 0, below its minimum of 0x80, and counts as one error.
        if (j != size_t(extra) + 1 || cp < minimum || cp > kMaxCodePoint ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++bad;
            // The byte that broke the sequence is not consumed: in 0xE2 0x41 only 0xE2 is dropped,
            // and 0x41 is then read as "A".
            i += j;  // drop the lead and the continuation bytes read with it
            continue;
        }
        points.push_back(cp);
        i += j;
    }
    if (invalid) *invalid = bad;
    return points;
}

// --- the label

CCLabelBMFont* CCLabelBMFont::create() {
    auto* label = new CCLabelBMFont();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelBMFont* CCLabelBMFont::create(const char* text, const char* fontName, const char* fontData,
                                     size_t fontDataLength, CCTexture2D* page) {
    CCLabelBMFont* label = create();
    // The label is already autoreleased here, so a failed font needs no release before returning
    // null.
    if (!label || !label->setFont(fontName, fontData, fontDataLength, page)) return nullptr;
    label->setString(text);
    return label;
}

CCLabelBMFont::~CCLabelBMFont() {
    CC_SAFE_RELEASE(m_pConfiguration);
}

bool CCLabelBMFont::init() {
    if (!CCSpriteBatchNode::initWithTexture(nullptr, kDefaultCapacity)) return false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

bool CCLabelBMFont::setFont(const char* fontName, const char* fontData, size_t fontDataLength,
                            CCTexture2D* page) {
    CCBMFontConfiguration* configuration = FNTConfigLoadData(fontName, fontData, fontDataLength);
    return configuration && setConfiguration(configuration, page);
}

// On failure the label keeps its former font and page. The page is compared with the current
// texture, so giving a new font on the same page keeps the sprites for reuse.
bool CCLabelBMFont::setConfiguration(CCBMFontConfiguration* configuration, CCTexture2D* page) {
    if (!configuration || !page || page->isEmpty()) {
        CCLOG("zorvane: Error: a bitmap-font label needs a font and its page texture");
        return false;
    }
    if (page != getTexture()) {
        // Pooled sprites were created from the old texture, so they go before the new one is set.
        removeGlyphs();
        setTexture(page);
        m_bOpacityModifyRGB = page->hasPremultipliedAlpha();
    }
    // Retaining first matters when the same configuration is set again: releasing first could
    // destroy it if the label held the last reference.
    configuration->retain();
    CC_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = configuration;
    layout();
    return true;
}

// Makes room ahead of time for a text of this many glyphs. The atlas capacity only grows here, so
// a smaller count does not shrink it.
void CCLabelBMFont::reserveGlyphs(unsigned int count) {
    CCTextureAtlas* atlas = getTextureAtlas();
    if (atlas && count > atlas->getCapacity()) atlas->resizeCapacity(count);
    m_pool.reserve(count);
}

void CCLabelBMFont::setString(const char* text) {
    // the overlay and the counters set their texts every frame: an unchanged one changes
    // nothing on screen
    const char* wanted = text ? text : "";
    // An empty text never takes this shortcut and is laid out each time, which also gives a fresh
    // label its one-line height.
    if (m_sText == wanted && !m_sText.empty()) return;
    m_sText = wanted;
    layout();
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment) {
    if (m_eAlignment == alignment) return;
    m_eAlignment = alignment;
    layout();
}

// Both lists are emptied before the children are removed, so neither still refers to a removed
// sprite.
void CCLabelBMFont::removeGlyphs() {
    m_pool.clear();
    m_shown.clear();
    removeAllChildrenWithCleanup(true);
}

// The index is the glyph's place among those shown, not in the text, so missing glyphs and line
// breaks use no sprite. layout() asks for indices in sequence; a new sprite therefore lands in
// m_pool at the index asked for. Returns null if the sprite cannot be created.
CCSprite* CCLabelBMFont::glyphSprite(size_t index, const CCRect& rect) {
    if (index < m_pool.size()) {
        CCSprite* sprite = m_pool[index];
        sprite->setTextureRect(rect);
        sprite->setVisible(true);
        return sprite;
    }
    CCSprite* sprite = CCSprite::createWithTexture(getTexture(), rect);
    if (!sprite) return nullptr;
    addChild(sprite, 0, int(index));
    m_pool.push_back(sprite);
    return sprite;
}

// Rebuilds the placement from the text, font and alignment. The first pass places glyphs from the
// left and records the width of each line; a second pass shifts them for centre or right
// alignment, once the widest line is known. An empty text still counts as one line, giving a size
// of zero width and one line height.
void CCLabelBMFont::layout() {
    m_shown.clear();
    CCTexture2D* page = getTexture();
    if (!m_pConfiguration || !page) {
        for (CCSprite* sprite : m_pool) sprite->setVisible(false);
        setContentSize(CCSize());
        return;
    }
    unsigned int invalid = 0;
    const std::vector<uint32_t> text = ccUtf8ToCodePoints(m_sText.data(), m_sText.size(), &invalid);
    if (invalid > 0)
        CCLOG("zorvane: Warning: label text has %u malformed UTF-8 sequence(s)", invalid);

    // Everything is measured in the page's pixels and converted to points at the end.
    const float scale = CC_CONTENT_SCALE_FACTOR();
    const float lineHeight = float(m_pConfiguration->getLineHeight());
    const float pageW = float(page->getPixelsWide()), pageH = float(page->getPixelsHigh());
    const int lines = 1 + int(std::count(text.begin(), text.end(), uint32_t('\n')));
    // The y axis points up, so the first line starts at the full height and later lines go down
    // from it.
    const float top = lineHeight * float(lines);

    // Keeps x in pixels and the line number, which the alignment pass needs after the sprite's own
    // position has been converted to points.
    struct Placed {
        CCSprite* sprite;
        float x;
        int line;
    };
    std::vector<Placed> placed;
    std::vector<float> lineWidths(size_t(lines), 0.f);
    float penX = 0.f;
    int line = 0;
    uint32_t previous = 0;
    bool hasPrevious = false;
    unsigned int missing = 0;

    for (uint32_t cp : text) {
        if (cp == '\n') {
            lineWidths[size_t(line)] = penX;
            ++line;
            penX = 0.f;
            // Kerning never reaches across a line break.
            hasPrevious = false;
            continue;
        }
        const ccBMFontDef* def = m_pConfiguration->glyph(cp);
        // A missing glyph takes no width and leaves "previous" alone, so the glyphs on either side
        // of it are kerned as neighbours.
        if (!def || def->rect.getMaxX() > pageW || def->rect.getMaxY() > pageH) {
            ++missing;  // not in the font, or not on the page it came with
            continue;
        }
        if (hasPrevious) penX += float(m_pConfiguration->kerning(previous, cp));
        previous = cp;
        hasPrevious = true;

        const CCRect rect = def->rect;
        CCSprite* sprite = glyphSprite(m_shown.size(), CC_RECT_PIXELS_TO_POINTS(rect));
        if (!sprite) continue;
        m_shown.push_back(sprite);
        // Offsets give the glyph's top left corner, while the sprite is placed by its centre,
        // hence the half sizes. With a line height of 32 and two lines, top is 64; a glyph on the
        // second line with yOffset 4 and height 20 gets y = 64 - 32 - 4 - 10 = 18.
        const float x = penX + float(def->xOffset) + rect.size.width / 2.f;
        const float y =
            top - float(line) * lineHeight - float(def->yOffset) - rect.size.height / 2.f;
        sprite->setPosition(CCPoint(x / scale, y / scale));
        sprite->setColor(m_tColor);
        sprite->setOpacity(m_cOpacity);
        placed.push_back({sprite, x, line});
        penX += float(def->xAdvance);
    }
    // The last line has no newline to record its width in the loop.
    lineWidths[size_t(line)] = penX;
    if (missing > 0)
        CCLOG("zorvane: Warning: font %s lacks %u glyph(s) of a label's text",
              m_pConfiguration->getName().c_str(), missing);

    // Sprites left from a longer text stay in the pool, hidden, for the next one.
    for (size_t i = m_shown.size(); i < m_pool.size(); ++i) m_pool[i]->setVisible(false);

    // Negative advances or kerning can leave the pen left of its start, so the width is held at 0
    // or more.
    const float width = std::max(0.f, *std::max_element(lineWidths.begin(), lineWidths.end()));
    if (m_eAlignment != kCCTextAlignmentLeft) {
        for (const Placed& glyph : placed) {
            // With a widest line of 100 and this one 60, right alignment shifts by 40 and centre
            // by 20.
            float shift = width - lineWidths[size_t(glyph.line)];
            if (m_eAlignment == kCCTextAlignmentCenter) shift /= 2.f;
            glyph.sprite->setPosition(
                CCPoint((glyph.x + shift) / scale, glyph.sprite->getPositionY()));
        }
    }
    setContentSize(CCSize(width / scale, top / scale));
}

void CCLabelBMFont::setColor(const ccColor3B& color) {
    m_tColor = color;
    // Hidden sprites are coloured as well; layout() sets the stored colour again on whichever it
    // shows.
    for (CCSprite* sprite : m_pool) sprite->setColor(color);
}

void CCLabelBMFont::setOpacity(unsigned char opacity) {
    m_cOpacity = opacity;
    for (CCSprite* sprite : m_pool) sprite->setOpacity(opacity);
}

// The value lasts until setConfiguration() brings in a different page texture, which sets it from
// that texture's premultiplied alpha.
void CCLabelBMFont::setOpacityModifyRGB(bool value) {
    m_bOpacityModifyRGB = value;
    for (CCSprite* sprite : m_pool) sprite->setOpacityModifyRGB(value);
}

}  // namespace scenegraph
