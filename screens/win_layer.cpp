/*
 * Builds the win screen and then keeps it moving through actions alone, with no per-frame update
 * method. init reads the ranges from the layout section, plants the flowers, has the base class
 * build the card and buttons, and hangs stars and figures on that card. A flower's grow action
 * ends by calling DriftFlower, and each drift leg ends by calling it again, so the chain runs
 * until the flower's actions are stopped. The figures are read from their source twice, once while
 * the card is built and once from an action that runs afterwards.
 */
#include "screens/win_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/language.h"
#include "data/safe_format.h"
#include "data/saturating_int.h"
#include "data/zcd_file.h"
#include "platform/log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCSpriteBatchNode.h"
#include "screens/label_fit.h"
#include "screens/notice.h"
#include "screens/screen_layout.h"

using namespace scenegraph;

namespace {

constexpr const char* kSection = "GameLvlDone";
constexpr const char* kFlowerKinds[2] = {"gui_u-spr1w", "gui_u-spr2w"};
constexpr int kFlowerCountMax = 255;
// The board under the card dims a little, as under the pause (keys may say otherwise).
const ccColor3B kDimColour = ccc3(30, 20, 48);
constexpr int kDimOpacity = 110;
// A drift leg needs a speed: a configured 0 (or less) would make it last forever.
constexpr float kSlowestDrift = 1.f;

// Russian gets its own caption picture and any other language the English one. The choice is made
// when the panel is built, so a later language change does not reach an open panel.
ResultPanelLook WinLook() {
    ResultPanelLook look{};
    look.section = kSection;
    look.panelSprite = "gui_u-backw";
    look.captionSprite = LNG_GetLanguage() == LNG_RUSSIAN ? "gui_u-won-r" : "gui_u-won-e";
    look.buttonSprites[0] = "gui_u-btn1w";
    look.buttonSprites[1] = "gui_u-btn2w";
    look.buttonSprites[2] = "gui_u-btn3w";
    look.buttonCount = 3;
    look.panelAt = CCPoint(0.3f, 0.5f);
    look.captionAt = CCPoint(0.5f, 0.3f);
    return look;
}

bool Coin() {
    // Doubling a fraction below 1 and cutting it to a whole number gives 0 or 1 equally often:
    // 0.49 becomes 0 and 0.5 becomes 1.
    return int(2 * RandomFraction()) != 0;
}

// Two 16-bit integers into out, keeping the defaults otherwise.
void ReadIntPair(const LayoutSection& keys, const char* name, int out[2]) {
    // The section reads 16-bit values, so the defaults pass through a 16-bit pair and must fit in
    // one; what comes back is the key's value or the same default.
    int16_t pair[2] = {int16_t(out[0]), int16_t(out[1])};
    keys.ShortPair(name, &pair[0], &pair[1]);
    out[0] = pair[0];
    out[1] = pair[1];
}

// A sprite whose canvas's centre (not its trimmed picture's) sits at its position: the list
// sprite spans the whole canvas, so its middle is that centre.
CCSprite* CentredOnCanvas(const char* name) {
    CCSprite* sprite = CreateListSprite(name);
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    return sprite;
}

}  // namespace

// A coin picks the pair of edges, then the position picks one of the two: from the first quarter
// the far edge, from the last quarter the near one, in between another coin. With an area of 800
// by 480 at the origin, a flower at y 100 (below 120) heads for the top at 480, one at y 400
// (above 360) for the bottom at 0. The other coordinate is random along the edge.
CCPoint FlowerTarget(const CCRect& visible, const CCPoint& at) {
    const float ox = visible.origin.x, oy = visible.origin.y;
    const float w = visible.size.width, h = visible.size.height;
    if (Coin()) {  // the top or the bottom edge
        const float x = ox + RandomFraction() * w;
        if (at.y < (oy + h) / 4) return CCPoint(x, oy + h);
        if (at.y > (oy + h) * 3 / 4) return CCPoint(x, oy);
        return CCPoint(x, Coin() ? oy : oy + h);
    }
    const float y = oy + RandomFraction() * h;  // the left or the right edge
    if (at.x < (ox + w) / 4) return CCPoint(ox + w, y);
    if (at.x > (ox + w) * 3 / 4) return CCPoint(ox, y);
    return CCPoint(Coin() ? ox : ox + w, y);
}

// Keeps the angle from growing leg after leg, since each leg adds its turn to the last angle.
// 725.5 becomes 725 and then 5: the fraction is lost only from 360 up, while 359.5 stays as it is.
float NormalisedFlowerRotation(float rotation) {
    if (rotation >= 360) return float(SaturatingInt(rotation, 0, INT64_MAX) % 360);
    if (rotation <= 0) return 0;
    return rotation;
}

CWinGameLayer* CWinGameLayer::create(const WinResult& result, LevelFiguresSource figures) {
    LogPrint("Creating CWinGameLayer [DONE]");
    CWinGameLayer* layer = new CWinGameLayer();
    // The new layer starts with one reference. A failed init gives it up at once; otherwise the
    // autorelease pool takes it over, so the caller must add the layer to a scene or retain it.
    if (!layer->init(result, figures)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CWinGameLayer::~CWinGameLayer() {
    LogPrint("Destroying CWinGameLayer...");
}

std::string FiguresTime(uint32_t timeMs) {
    // Part seconds are cut off, not rounded, and there are no hours: 59999 ms shows as "0:59" and
    // 3725000 ms as "62:05".
    const uint32_t seconds = timeMs / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", unsigned(seconds / 60), unsigned(seconds % 60));
    return text;
}

namespace {

// The format comes from the layout data, so it goes through SafeFormat instead of printf. The
// values are offered in a fixed order: time as text, then taps, then turns. The time string has to
// live until the call returns, because its value is passed as a pointer.
std::string FiguresText(const char* format, const LevelFigures& figures) {
    const std::string time = FiguresTime(figures.timeMs);
    const SafeFormatValue values[3] = {SafeFormatValue::Of(time.c_str()),
                                       SafeFormatValue::Of(int64_t(figures.taps)),
                                       SafeFormatValue::Of(int64_t(figures.turns))};
    return SafeFormat(format, values, 3);
}

}  // namespace

// Leaves m_figures null, and so the card without the line, when there is no source, the level's
// figures are not known, or the font or format key is absent. The position and colour keys are
// optional and have defaults.
void CWinGameLayer::AddFigures(const LayoutSection& keys) {
    const LevelFigures figures = m_figuresSource ? m_figuresSource() : LevelFigures();
    if (!figures.known) return;
    const char* font = keys.String("fnt_facts_nam");
    const char* format = keys.String("fnt_facts_txt");
    if (!font || !format) return;
    // A copy of its own, because RefreshFigures formats the line again after init and its section
    // reader are gone.
    m_figuresFormat = format;
    CCPoint at(0.5f, 0.6f);
    keys.FloatPair("spr_facts_pos", &at.x, &at.y);
    ccColor3B colour = ccc3(61, 44, 78);
    keys.Colour("fnt_facts_col", &colour);
    m_figures = AddPanelText(font, FiguresText(format, figures), at, colour, false);
    if (!m_figures) return;
    // The action is run by the layer itself and calls the layer back once; the zero delay only
    // puts the second reading off until actions are next stepped.
    runAction(CCSequence::create(
        CCDelayTime::create(0),
        CCCallFunc::create(this, callfunc_selector(CWinGameLayer::RefreshFigures)), nullptr));
}

// Rewrites the text in the existing label, so its place, colour and scale stay. If the source no
// longer knows the figures, the first text remains.
void CWinGameLayer::RefreshFigures() {
    if (!m_figures || !m_figuresSource) return;
    const LevelFigures figures = m_figuresSource();
    if (!figures.known) return;
    const float scale = m_figures->getScale();
    m_figures->setString(FiguresText(m_figuresFormat.c_str(), figures).c_str());
    // The content size is unscaled, so it is multiplied by the scale before the comparison: 300
    // wide at scale 0.5 takes 150. The label is fitted again only when the new text is wider than
    // the card inside its borders, which another digit can cause.
    const float room = m_panel->getContentSize().width - 2 * kCardBorder;
    if (m_figures->getContentSize().width * scale > room)
        FitLabel(m_figures, CCSize(room, m_figures->getContentSize().height * scale),
                 LabelLines::One);
}

bool CWinGameLayer::init(const WinResult& result, LevelFiguresSource figures) {
    m_figuresSource = figures;
    if (!CCLayer::init()) return false;
    ZCD_FilePtr file = LoadScreenLayout(kSection);
    const LayoutSection keys(file.get(), kSection);
    CCPoint starsAt(0.5f, 0.6f);
    keys.FloatPair("spr_stars_pos", &starsAt.x, &starsAt.y);
    int flowCount[2] = {10, 20};
    ReadIntPair(keys, "spr_flowcount", flowCount);
    float growTime[2] = {2.4f, 10.f};
    keys.Floats("spr_growdelay", growTime, 2);
    int growFades[2] = {128, 256};
    ReadIntPair(keys, "spr_growfades", growFades);
    float growAngles[2] = {0.f, 720.f};
    keys.Floats("spr_growangle", growAngles, 2);
    // The drift ranges go into m_drift because DriftFlower draws from them for every later leg,
    // while the grow ranges are used once and stay local. They must be read before AddFlowers,
    // which already takes its final scales from m_drift.
    keys.Floats("spr_flowsizes", m_drift.sizes, 2);
    ReadIntPair(keys, "spr_flowfades", m_drift.fades);
    keys.Floats("spr_flowspeed", m_drift.speeds, 2);
    keys.Floats("spr_flowangle", m_drift.turns, 2);

    // Counts come from the data: kept to what one batch sensibly draws.
    const int flowMin = std::clamp(flowCount[0], 0, kFlowerCountMax);
    const int flowMax = std::clamp(flowCount[1], 0, kFlowerCountMax);
    // The added 1 lets the cut to a whole number reach the upper count: 10 and 20 give 10 plus a
    // fraction of 11, so 10 to 20.
    const int n =
        std::clamp(int(flowMin + RandomFraction() * (flowMax - flowMin + 1)), 0, kFlowerCountMax);
    // How many of the n flowers use the first picture, from none to all; the rest use the second.
    const int k = int(RandomFraction() * (n + 1));
    // A batch draws its children from one texture, so the flower pictures must lie on the same
    // texture as the card's sprite. The capacity is at least 1 even when no flower is drawn.
    m_flowers = CCSpriteBatchNode::createWithTexture(ListSpriteTexture("gui_u-backw"),
                                                     unsigned(std::max(n, 1)));
    addChild(m_flowers, 0);
    AddFlowers(n, k, growTime, growFades, growAngles);

    const GameAction actions[kResultButtonsMax] = {result.nextAction, result.retryAction,
                                                   result.exitAction, nullptr};
    // Comes before all that touches m_buttons or m_panel: the focus, the stars and the figures
    // below.
    BuildResultPanel(file.get(), WinLook(), actions);
    // Next, or replay while next is disabled: the first of them the focus can reach.
    CCMenuFocus::setMainAction(m_buttons[0]);
    CCMenuFocus::setMainAction(m_buttons[1]);
    AddStars(result.starValues, starsAt);
    AddFigures(keys);
    AddDim(file.get(), kSection, kDimColour, kDimOpacity, kResultDimZ);
    ShowButtonsAfterASecond();
    addChild(m_panel, kResultPanelZ);
    m_leaveAction = result.exitAction;
    setKeypadEnabled(true);
    ShowProfileNotices(this);  // the win that could not be saved, told on its own panel
    return true;
}

// Plants each flower at least one point inside the visible area, randomly mirrored and at a random
// depth from 1 to 999 within the batch, so the two kinds overlap in mixed order.
void CWinGameLayer::AddFlowers(int count, int firstKind, const float growTime[2],
                               const int growFades[2], const float growAngles[2]) {
    const VisibleArea area = VisibleArea::Current();
    for (int i = 0; i < count; ++i) {
        CCSprite* flower = CentredOnCanvas(kFlowerKinds[i < firstKind ? 0 : 1]);
        flower->setPosition(CCPoint(area.x + 1 + RandomFraction() * (area.width - 2),
                                    area.y + 1 + RandomFraction() * (area.height - 2)));
        flower->setFlipX(Coin());
        flower->setFlipY(Coin());
        m_flowers->addChild(flower, int(1 + 999 * RandomFraction()));
        flower->setScale(0);
        // Only the low byte of a configured fade counts: 128 stays 128, while 256 becomes 0.
        flower->setOpacity(uint8_t(growFades[0] & 0xFF));
        // One duration serves fade, scale and rotation, so they finish together and the drift
        // begins from a settled state.
        const float grow = RandomBetween(growTime);
        flower->runAction(CCSequence::create(
            CCSpawn::create(CCFadeTo::create(grow, uint8_t(growFades[1] & 0xFF)),
                            CCScaleTo::create(grow, RandomBetween(m_drift.sizes)),
                            CCRotateTo::create(grow, RandomBetween(growAngles)), nullptr),
            CCCallFuncN::create(this, callfuncN_selector(CWinGameLayer::DriftFlower)), nullptr));
    }
}

// The frame and all stars share one point, so the spacing between stars comes from the pictures'
// canvases. Must run once only: with the frame and three stars m_stars is full.
void CWinGameLayer::AddStars(const uint8_t values[3], const CCPoint& at) {
    const CCPoint point = PanelPoint(at);
    CCSprite* frame = CreateListSprite("gui_u-star0");
    frame->setAnchorPoint(CCPoint(0.5f, 0.5f));
    frame->setPosition(point);
    m_panel->addChild(frame);
    m_stars[m_starCount++] = frame;
    for (int star = 0; star < 3; ++star) {
        const int value = values[star];
        if (value < 1 || value > 3) continue;  // not earned (or no picture for it)
        char name[16];
        // Each star has three pictures in a row: the second star (index 1) with value 2 uses
        // picture 5, the third with value 3 uses picture 9.
        std::snprintf(name, sizeof name, "gui_u-star%d", star * 3 + value);
        CCSprite* sprite = CentredOnCanvas(name);
        sprite->setPosition(point);
        m_panel->addChild(sprite);
        m_stars[m_starCount++] = sprite;
    }
}

// The area is read afresh for every leg, so a changed window size counts from the next leg on.
void CWinGameLayer::DriftFlower(CCNode* node) {
    CCSprite* flower = dynamic_cast<CCSprite*>(node);
    if (!flower) return;
    const VisibleArea visible = VisibleArea::Current();
    const CCRect area(visible.x, visible.y, visible.width, visible.height);
    const CCPoint at = flower->getPosition();
    const CCPoint target = FlowerTarget(area, at);
    const float distance = std::hypot(target.x - at.x, target.y - at.y);
    const float spin = 360 * RandomBetween(m_drift.turns);
    // With the default turns of 10 to 20 the spin is 3600 to 7200 degrees, and the leg uses a
    // random part of it.
    const float turn = RandomFraction() * spin;
    const float rotation = NormalisedFlowerRotation(flower->getRotation());
    flower->setRotation(rotation);
    // Time follows from distance, so speed stays even on long and short legs: 300 points at 15 per
    // second take 20 seconds.
    const float time = distance / std::max(kSlowestDrift, RandomBetween(m_drift.speeds));
    const float fades[2] = {float(m_drift.fades[0]), float(m_drift.fades[1])};
    const uint8_t opacity = uint8_t(int(RandomBetween(fades)) & 0xFF);
    // Turning backwards is allowed only if the angle stays above 0. From 90 a turn of 30 may end
    // at 60 or 120, but a turn of 1800 goes forward to 1890, which the next leg brings back to 90.
    const float sign = rotation - turn <= 0 ? 1.f : (Coin() ? -1.f : 1.f);
    flower->runAction(CCSequence::create(
        CCSpawn::create(CCMoveTo::create(time, target), CCFadeTo::create(time, opacity),
                        CCScaleTo::create(time, RandomBetween(m_drift.sizes)),
                        CCRotateTo::create(time, rotation + turn * sign), nullptr),
        CCCallFuncN::create(this, callfuncN_selector(CWinGameLayer::DriftFlower)), nullptr));
}
