#include "screens/level_intro_layer.h"

#include <string>

#include "data/safe_format.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayerColor.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteFrame.h"
#include "screens/label_fit.h"
#include "screens/screen_layout.h"
#include "view/fonts.h"

using namespace scenegraph;

namespace {

constexpr const char* kSection = "GamingScene";
constexpr const char* kNoTitle = "NONAME";

// The banner is one card cut in three: its ends keep their shape, its middle stretches so the
// banner spans 300 points between the ends, which sit at these fractions of the visible width.
constexpr float kBannerLeftEnd = 0.3214f;
constexpr float kBannerRightEnd = 0.6786f;
constexpr float kBannerMiddleSpan = 300.f;
// Room kept free between a label and each end of the banner.
constexpr float kBannerTextPadding = 10.f;

// One label of the intro: font, place, tint, text.
void AddLabel(CCLayer* layer, const char* font, const CCPoint& at, const ccColor3B& tint,
              const std::string& text, int z) {
    CCLabelBMFont* label = FNT_CreateTextLabel(text.c_str(), font);
    if (!label) return;
    label->setAlignment(kCCTextAlignmentCenter);
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    label->setPosition(VisibleArea::Current().TopLeft(at.x, at.y));
    label->setColor(tint);
    // Long numbers and titles (Russian ones above all) shrink to the banner's width.
    FitLabel(label, CCSize(IntroBannerTextRoom(), label->getContentSize().height), LabelLines::One);
    layer->addChild(label, z);
}

}  // namespace

CBegGameLayer* CBegGameLayer::create(uint16_t level, uint8_t variant, const char* title,
                                     EndedHandler ended) {
    LogPrint("Creating CBegGameLayer [START]");
    CBegGameLayer* layer = new CBegGameLayer();
    // When init() fails no sequence has been started, so the handler is not called and the caller
    // has to act on the null result.
    if (!layer->init(level, variant, title, ended)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CBegGameLayer::~CBegGameLayer() {
    LogPrint("Destroying CBegGameLayer...");
}

float IntroBannerTextRoom() {
    return (kBannerRightEnd - kBannerLeftEnd) * VisibleArea::Current().width -
           2 * kBannerTextPadding;
}

void CBegGameLayer::AddBanner() {
    // The banner is drawn whole (not trimmed), so its rectangle is its canvas.
    CCSpriteFrame* frame = ListSpriteFrame("gui_u-panel");
    // Without a frame the rectangle is empty, and the three sprites below are created without a
    // picture.
    const CCRect whole = frame ? frame->getRect() : CCRect();
    const VisibleArea area = VisibleArea::Current();
    const float y = area.y + area.height / 2;
    const float third = whole.size.width / 3;
    struct Slice {
        float offset;  // into the picture
        CCPoint anchor;
        float x;  // fraction of the visible width
    };
    // The left slice is pinned by its right edge and the right slice by its left edge, so both
    // ends extend outwards. For a picture 300 wide the offsets are 0, 100 and 200; on a visible
    // area 800 wide the pins lie 257.12, 400 and 542.88 from its left edge.
    const Slice slices[3] = {{0, CCPoint(1, 0.5f), kBannerLeftEnd},
                             {third, CCPoint(0.5f, 0.5f), 0.5f},
                             {2 * third, CCPoint(0, 0.5f), kBannerRightEnd}};
    for (const Slice& s : slices) {
        // The frame may lie anywhere in a larger texture, so each slice starts from the frame's
        // own origin.
        const CCRect rect(whole.origin.x + s.offset, whole.origin.y, third, whole.size.height);
        CCSprite* sprite =
            frame ? CCSprite::createWithTexture(frame->getTexture(), rect) : CCSprite::create();
        sprite->setAnchorPoint(s.anchor);
        sprite->setPosition(CCPoint(area.x + s.x * area.width, y));
        // The offset is a copy of third, so the exact comparison finds the middle slice. Without a
        // frame all three offsets equal third, and the width test then prevents a division by
        // zero.
        if (s.offset == third && whole.size.width > 0)
            sprite->setScaleX((kBannerMiddleSpan - third) * 3 / whole.size.width);
        addChild(sprite, 0);
    }
}

bool CBegGameLayer::init(uint16_t level, uint8_t variant, const char* title, EndedHandler ended) {
    if (!CCLayer::init()) return false;
    m_ended = ended;
    AddBanner();
    ZCD_FilePtr file = LoadScreenLayout(kSection);
    const LayoutSection keys(file.get(), kSection);

    float wait = 2.5f;
    keys.Float("fnt_intro_wait", &wait);
    CCPoint levelAt(0.5f, 0.3f), titleAt(0.5f, 0.7f), variantAt(0.5f, 0.7f);
    keys.FloatPair("fnt_intro_lpos", &levelAt.x, &levelAt.y);
    keys.FloatPair("fnt_intro_tpos", &titleAt.x, &titleAt.y);
    keys.FloatPair("fnt_intro_dpos", &variantAt.x, &variantAt.y);
    ccColor3B levelTint, titleTint, variantTint, backdropTint;
    keys.Colour("fnt_intro_lcol", &levelTint);
    keys.Colour("fnt_intro_tcol", &titleTint);
    keys.Colour("fnt_intro_dcol", &variantTint);
    keys.Colour("fnt_intro_bcol", &backdropTint);
    int32_t backdropOpacity = 0;
    keys.Int("fnt_intro_bfad", &backdropOpacity);
    keys.BannerKey("adm_baner_lpos");

    CCLayerColor* backdrop = CCLayerColor::create(
        ccc4(backdropTint.r, backdropTint.g, backdropTint.b, backdropOpacity & 0xFF));
    backdrop->setPosition(CCPoint(VisibleArea::Current().x, VisibleArea::Current().y));
    addChild(backdrop, kIntroBackdropZ);

    // The texts are data: they are formatted by the safe formatter, one value each.
    std::string text;
    if (const char* font = keys.String("fnt_intro_lnam")) {
        const char* format = keys.String("fnt_intro_ltxt");
        text = SafeFormat(format ? format : "#%d", int64_t(level));
        AddLabel(this, font, levelAt, levelTint, text, kIntroLevelZ);
    }
    if (const char* font = keys.String("fnt_intro_tnam")) {
        // Without a title format the title repeats the text formatted last.
        if (const char* format = keys.String("fnt_intro_ttxt"))
            text = SafeFormat(format, title ? title : kNoTitle);
        AddLabel(this, font, titleAt, titleTint, text, kIntroTitleZ);
    }
    if (const char* font = keys.String("fnt_intro_dnam")) {
        const ZCD_Key* names = keys.Find("fnt_intro_dtxt");
        const unsigned entry = unsigned(variant) + 1;
        const bool listed = names && names->count == 3 && entry <= 3 && ZCD_IsString(names, 1) &&
                            ZCD_IsString(names, 2) && ZCD_IsString(names, 3);
        text = SafeFormat(listed ? ZCD_GetString(names, entry) : "@%d", int64_t(entry));
        AddLabel(this, font, variantAt, variantTint, text, kIntroVariantZ);
    }

    runAction(CCSequence::create(
        CCDelayTime::create(wait),
        CCCallFuncN::create(this, callfuncN_selector(CBegGameLayer::EndIntro)), nullptr));
    return true;
}

void CBegGameLayer::EndIntro(CCNode*) {
    retain();  // removing the layer from its parent must not end it before this returns
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
    // The handler runs after the layer has left its parent, so it can put up what comes next. It
    // is read from a member, which is why the extra reference must last until after the call.
    if (m_ended) m_ended();
    // This may destroy the layer, so nothing may use its members afterwards.
    release();
}
