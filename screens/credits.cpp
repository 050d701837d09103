/*
 * Runs the credits roll from a script of keys. Each frame, update counts down a pause and then
 * runs commands until one of them sets a new pause or the last node has not risen far enough.
 * Lines and logos become nodes that rise at one speed and are removed past the top; the other
 * commands change the style, background, music, speed or pause used from then on. The end of the
 * script, the back key, the close button, a long press and a double tap all end in close(), which
 * takes effect once and only after the opening transition.
 */
#include "screens/credits.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "data/safe_format.h"
#include "platform/log.h"
#include "platform/os.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuFocus.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"
#include "scene/CCTouchDispatcher.h"
#include "scene/CCTransition.h"
#include "screens/screen_layout.h"
#include "sound/sound_engine.h"
#include "view/fonts.h"

using namespace scenegraph;

const char* const kCreditsShowLog = "Showing CIncreditsScene...";
const char* const kCreditsCloseLog = "Closing CIncreditsScene...";
const char* const kPlatformName = "Linux";

namespace {

constexpr float kFrameHeight = 480.f;  // lines leave past the top of the design frame
constexpr int kMaxPlaceholders = 5;
constexpr float kTransitionSeconds = 3.2f;
// The close button: a round cross in the top-right corner, over the roll.
constexpr const char* kCloseButtonSprite = "gui_c-close";
constexpr float kCloseButtonMargin = 10;
constexpr int kCloseButtonZ = 20;

CIncreditsScene::Clock g_clock = nullptr;

uint32_t Now() {
    return g_clock ? g_clock() : platform::TickCount();
}

// Milliseconds kept in the range of the 32-bit pause.
int32_t ClampMs(double ms) {
    // Not-a-number fails both comparisons below and would reach the cast, where the result is
    // undefined.
    if (std::isnan(ms)) return 0;
    if (ms >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (ms <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(ms);  // truncated towards zero
}

// A count of 0 marks a key with one plain value, read at index 0. The values of a list are read
// from index 1.
bool IsSingle(const ZCD_Key* key) {
    return key->count == 0;
}

}  // namespace

std::string FillVersionPlaceholders(const char* text, const int32_t version[4]) {
    if (!text) return std::string();
    std::string format;
    std::vector<SafeFormatValue> values;
    const size_t length = std::strlen(text);
    size_t i = 0;
    // Stops after the fifth placeholder; i then marks where the untouched rest of the text begins,
    // which is appended below.
    for (; i < length && values.size() < kMaxPlaceholders; ++i) {
        format += text[i];
        if (text[i] != '%' || i + 1 >= length) continue;
        const int n = text[i + 1] - '0';
        if (n >= 1 && n <= 4) {
            format += 'd';
            values.push_back(SafeFormatValue::Of(int64_t(version[n - 1])));
        } else {
            format += 's';
            values.push_back(SafeFormatValue::Of(kPlatformName));
        }
        ++i;  // the character after "%" has been replaced
    }
    // Text without placeholders is returned as it is and never treated as a format, so a lone "%"
    // at its end survives.
    if (values.empty()) return text;
    format.append(text + i, length - i);
    return SafeFormat(format.c_str(), values.data(), values.size());
}

void CIncreditsScene::SetClockForTests(Clock clock) {
    g_clock = clock;
}

// ---------------------------------------------------------------- the back key

bool CIncreditsScene::CIncreditsInputDelegate::init() {
    if (!CCLayer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void CIncreditsScene::CIncreditsInputDelegate::keyBackClicked() {
    // The delegate is added as a child of the scene, so its parent is the scene to close; under
    // another parent the key does nothing.
    if (auto* scene = dynamic_cast<CIncreditsScene*>(getParent())) scene->close();
}

// ---------------------------------------------------------------- life

CIncreditsScene* CIncreditsScene::create(int32_t major, int32_t minor, int32_t build,
                                         int32_t revision) {
    auto* scene = new CIncreditsScene();
    if (!scene->init(major, minor, build, revision)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

CIncreditsScene::~CIncreditsScene() {
    unregisterTouches();
    m_lastNode.reset();
    if (m_content) m_content->removeAllChildrenWithCleanup(true);
    m_background = nullptr;
}

bool CIncreditsScene::init(int32_t major, int32_t minor, int32_t build, int32_t revision) {
    // The content layer doubles as the mark of a finished init: a second call must not register
    // the touches or add the button again.
    if (m_content) return true;
    m_content = CCLayer::create();
    if (!CCScene::init() || !m_content) return false;
    m_version[0] = major, m_version[1] = minor, m_version[2] = build, m_version[3] = revision;
    {
        ZCD_FilePtr layout(ZCD_Load("interface", nullptr, 1));
        LayoutSection(layout.get(), "IncreditLst").BannerKey("adm_baner_pos");
    }
    // From here on the dispatcher knows this scene, so every way out must go through
    // unregisterTouches.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    addChild(m_content, 1);
    // Without a script the roll is empty: it ends at the first frame.
    m_script.reset(ZCD_Load("incredits", nullptr, 1));
    m_overlay = CreateDebugOverlayLayer(this);
    scheduleUpdate();
    addCloseButton();
    if (CIncreditsInputDelegate* delegate = CIncreditsInputDelegate::create())
        addChild(delegate, 0);
    return true;
}

void CIncreditsScene::addCloseButton() {
    CCSprite* normal = CreateListSprite(kCloseButtonSprite);
    CCSprite* pressed = CreateListSprite(kCloseButtonSprite);
    // Both states use the same picture; the tint alone shows that the button is pressed.
    pressed->setColor(ccc3(226, 214, 234));
    m_closeButton = CCMenuItemSprite::create(normal, pressed, this,
                                             menu_selector(CIncreditsScene::closeButton));
    CCMenuFocus::setMainAction(m_closeButton);
    CCMenu* menu = CCMenu::create(m_closeButton, nullptr);
    const VisibleArea area = VisibleArea::Current();
    const CCSize size = m_closeButton->getContentSize();
    // The position is the button's centre, hence the half sizes. In a visible area of 800 by 480
    // starting at 0, 0, a button 40 wide and high lands at 770, 450.
    menu->setPosition(CCPoint(area.x + area.width - size.width / 2 - kCloseButtonMargin,
                              area.y + area.height - size.height / 2 - kCloseButtonMargin));
    addChild(menu, kCloseButtonZ);
}

void CIncreditsScene::closeButton(CCObject*) {
    SFX_PlaySound("sfx_muinext");
    close();
}

void CIncreditsScene::show() {
    LogPrint("%s", kCreditsShowLog);
    // Taken before the roll starts, since its script can change the music. With nothing saved,
    // close() pauses the music instead of restoring it.
    if (const char* music = SFX_CurrentMusic()) m_savedMusic = std::make_unique<std::string>(music);
    CCDirector::sharedDirector()->pushScene(CCTransitionFadeBL::create(kTransitionSeconds, this));
}

void CIncreditsScene::onEnterTransitionDidFinish() {
    CCScene::onEnterTransitionDidFinish();
    // Until this is set close() ignores every request, so the scene is not popped in the middle of
    // its own opening transition.
    m_ready = true;
}

void CIncreditsScene::cleanup() {
    // A scene the director throws away (the program ends) lets go of the dispatcher too.
    unregisterTouches();
    // The close button holds the scene as its target: it lets go, or neither would ever go.
    if (m_closeButton) m_closeButton->setTarget(nullptr, nullptr);
    m_closeButton = nullptr;
    CCScene::cleanup();
}

void CIncreditsScene::unregisterTouches() {
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    // Called from close(), cleanup() and the destructor; the registration check makes the later
    // calls do nothing.
    if (touches && touches->isRegistered(this)) touches->removeDelegate(this);
}

void CIncreditsScene::close() {
    // Several triggers can arrive during the closing fade, for instance a tap and the end of the
    // script; without the second flag each would pop a scene.
    if (!m_ready || m_closing) return;
    m_closing = true;
    LogPrint("%s", kCreditsCloseLog);
    unregisterTouches();
    PopSceneWith<CCTransitionFade>(this, kTransitionSeconds);
    if (m_savedMusic)
        SFX_PlayMusic(m_savedMusic->c_str());
    else
        SFX_PauseMusic();
}

// ---------------------------------------------------------------- touches

bool CIncreditsScene::ccTouchBegan(CCTouch*, CCEvent*) {
    m_touchDownTime = Now();
    // Returning true claims the touch, so that its end is reported here too.
    return true;
}

void CIncreditsScene::ccTouchCancelled(CCTouch*, CCEvent*) {
    m_touchDownTime = 0;
}

void CIncreditsScene::ccTouchEnded(CCTouch*, CCEvent*) {
    const uint32_t now = Now();
    // The unsigned difference stays right when the tick counter wraps: down at 4294967290 and up
    // at 10 is 16 ms. A double tap is measured from one release to the next, and m_hadTap keeps
    // the first tap from being compared with a release that never happened.
    if (now - m_touchDownTime >= kLongPressMs || (m_hadTap && now - m_lastTapEnd <= kDoubleTapMs)) {
        close();
        return;
    }
    m_lastTapEnd = now;
    m_hadTap = true;
}

// ---------------------------------------------------------------- the roll

float CIncreditsScene::effectiveSpeed() const {
    // Zero, negative, infinite or not-a-number speeds fall back to the default. The roll divides
    // by this value, so read the speed here and not from m_speed.
    return m_speed > 0 && std::isfinite(m_speed) ? m_speed : kDefaultCreditsSpeed;
}

bool CIncreditsScene::holdsBack() const {
    CCNode* last = m_lastNode.get();
    // The pause counts time, while this looks at where the node really is, so the next step waits
    // if the movement lags behind. A node that is no longer running holds nothing back.
    return last && last->isRunning() && last->getPositionY() < m_holdHeight;
}

void CIncreditsScene::update(float dt) {
    // Only whole milliseconds are taken off, and the result may fall below zero: with 10 ms left,
    // a frame of 0.0165 seconds leaves -6. That lateness is kept on purpose for commandLine and
    // "sleep".
    if (m_pause > 0) m_pause = ClampMs(double(m_pause) - std::trunc(double(dt) * 1000));
    // Commands that leave the pause alone, such as a change of style, run in the same frame as the
    // line that follows them.
    while (!m_finished && m_pause <= 0) {
        if (holdsBack()) break;
        if (!runNextCommand()) {
            m_finished = true;
            close();
            break;
        }
    }
    UpdateDebugOverlay(m_overlay.get());
}

bool CIncreditsScene::runNextCommand() {
    const ZCD_Key* key = m_script ? ZCD_NextKey(m_script.get()) : nullptr;
    if (!key) return false;
    runCommand(key);
    return true;
}

void CIncreditsScene::runCommand(const ZCD_Key* key) {
    const char* name = key->name;
    if (!std::strcmp(name, "music")) {
        commandMusic(key);
    } else if (!std::strcmp(name, "layer")) {
        commandLayer(key);
    } else if (!std::strcmp(name, "speed")) {
        m_speed = ZCD_GetFloat(key, 0);
    } else if (!std::strcmp(name, "float")) {
        commandStyle(key);
    } else if (!std::strcmp(name, "tfade")) {
        commandShadow(key);
    } else if (!std::strcmp(name, "fline")) {
        commandLine(key);
    } else if (!std::strcmp(name, "flogo")) {
        commandLogo(key);
    } else if (!std::strcmp(name, "sleep")) {
        // Added to the pause instead of replacing it, so lateness is made up: -6 and a sleep of
        // 0.5 seconds give 494 ms.
        m_pause = ClampMs(double(m_pause) + std::trunc(double(ZCD_GetFloat(key, 0)) * 1000));
    } else {
        // The pause is unchanged, so the roll simply goes on with the next key.
        LogPrint("Error: ZCD reading error: unknown key \"%s\" (in \"xdesc/incredits.zcd\").", name);
    }
}

void CIncreditsScene::commandMusic(const ZCD_Key* key) {
    // A list is ignored. A boolean resumes or pauses the current music, and a string starts
    // another.
    if (!IsSingle(key)) return;
    if (ZCD_IsBool(key, 0)) {
        if (ZCD_GetBool(key, 0))
            SFX_ResumeMusic();
        else
            SFX_PauseMusic();
    } else if (ZCD_IsString(key, 0)) {
        SFX_PlayMusic(ZCD_GetString(key, 0));
    }
}

void CIncreditsScene::commandLayer(const ZCD_Key* key) {
    if (IsSingle(key) && ZCD_IsBool(key, 0)) {
        // A plain boolean only shows or hides the present picture, which stays loaded for a later
        // "layer" key.
        if (m_background) m_background->setVisible(ZCD_GetBool(key, 0) != 0);
        return;
    }
    // The old picture goes before the new name is checked, so an empty name clears the background.
    if (m_background) {
        m_content->removeChild(m_background, true);
        m_background = nullptr;
    }
    const char* picture = ZCD_GetString(key, 0);  // logs a value of another kind
    if (!picture || !*picture) return;
    // The whole image of the entry, from the bottom-left corner.
    m_background = CCSprite::createWithTexture(ListSpriteTexture(picture));
    if (!m_background) return;
    m_background->setAnchorPoint(CCPoint(0, 0));
    m_background->setPosition(CCPoint(0, 0));
    // Depth 2 keeps it under shadows at 3, text at 4 and logos at 5.
    m_content->addChild(m_background, 2);
}

void CIncreditsScene::commandStyle(const ZCD_Key* key) {
    // These values apply to the lines made afterwards; lines already rising keep their look.
    m_lineSpacing = ZCD_GetInt16(key, 1);
    m_leftEdge = int16_t(ZCD_GetInt16(key, 2));
    m_width = ZCD_GetInt16(key, 3);
    m_font = ZCD_GetString(key, 4);
    m_textColour = ColourFromRgb(ZCD_GetInt32(key, 5));
}

void CIncreditsScene::commandShadow(const ZCD_Key* key) {
    if (IsSingle(key) && ZCD_IsBool(key, 0)) {
        // The offsets and colour stay stored, so a shadow switched off can come back with a plain
        // true.
        m_shadowOn = ZCD_GetBool(key, 0) != 0;
        return;
    }
    if (key->count != 3) return;
    m_shadowX = int16_t(ZCD_GetInt16(key, 1));
    m_shadowY = int16_t(ZCD_GetInt16(key, 2));
    m_shadowColour = ColourFromRgb(ZCD_GetInt32(key, 3));
    m_shadowOn = true;
}

void CIncreditsScene::rise(CCNode* node, const CCPoint& from, const CCPoint& to, int zOrder) {
    // Derived from the distance so that all nodes rise at the same rate and keep their spacing:
    // 500 points at speed 50 take 10 seconds. A target below the start gives 0 instead of a
    // negative time.
    const float duration = std::max(0.f, (to.y - from.y) / effectiveSpeed());
    node->setPosition(from);
    node->runAction(CCSequence::create(
        CCMoveTo::create(duration, to),
        CCCallFuncN::create(this, callfuncN_selector(CIncreditsScene::removeRolled)), nullptr));
    m_content->addChild(node, zOrder);
    // The newest node is the one holdsBack() watches; the caller sets the matching m_holdHeight.
    m_lastNode.reset(node);
}

void CIncreditsScene::removeRolled(CCNode* node) {
    // Runs at the end of the rise; a node that has already left the content layer is not removed
    // again.
    if (node && node->getParent() == m_content) m_content->removeChild(node, true);
}

void CIncreditsScene::commandLine(const ZCD_Key* key) {
    const float speed = effectiveSpeed();
    const int32_t t = m_pause;  // 0 or below: how late this step is
    const unsigned columns = IsSingle(key) ? 1 : key->count;
    float lastStart = 0;
    for (unsigned j = 0; j < columns; ++j) {
        const std::string text =
            FillVersionPlaceholders(ZCD_GetString(key, IsSingle(key) ? 0 : j + 1), m_version);
        // The text is made first and its shadow second; depth 3 against 4 still puts the shadow
        // underneath.
        for (int copy = 0; copy < (m_shadowOn ? 2 : 1); ++copy) {
            const bool shadow = copy == 1;
            CCLabelBMFont* label = FNT_CreateTextLabel(text.c_str(), m_font);
            label->setColor(shadow ? m_shadowColour : m_textColour);
            label->setAnchorPoint(CCPoint(0.5f, 1));
            const float ox = shadow ? m_shadowX : 0, oy = shadow ? m_shadowY : 0;
            // Each column is centred in its equal share of the width: with width 600, left edge
            // 100 and two columns the centres are 250 and 550.
            const float x = m_width * (j + 0.5f) / columns + m_leftEdge + ox;
            // A late line starts as high as it would have risen by now: 6 ms late at speed 50 puts
            // it at 0.3 instead of 0, so frame times do not show as uneven gaps.
            const float y0 = oy - float(t) * speed / 1000;
            const float y1 = m_lineSpacing + kFrameHeight + oy;
            rise(label, CCPoint(x, y0), CCPoint(x, y1), shadow ? 3 : 4);
            m_holdHeight = y0;  // a text line never holds the next step back
            lastStart = y0;
        }
    }
    // The time until this line has risen by one spacing. With spacing 30, speed 50, no shadow and
    // a start at 0.3 that is 594 ms, the full 600 less the 6 already lost.
    m_pause = ClampMs((double(m_lineSpacing) - lastStart) * 1000 / speed);
}

void CIncreditsScene::commandLogo(const ZCD_Key* key) {
    const float speed = effectiveSpeed();
    const float left = ZCD_GetInt16(key, 1);
    const float width = ZCD_GetInt16(key, 2);
    CCSprite* logo = CreateListSprite(ZCD_GetString(key, 3));
    const CCSize size = logo->getContentSize();
    const float h = size.height;
    logo->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // An empty picture has no width to divide by and keeps its scale.
    if (size.width > 0) logo->setScale(width / size.width);
    const float x = left + width / 2;
    // The anchor is the centre, so half the height below 0 hides the logo under the bottom edge,
    // and half above the frame takes it fully out at the top.
    rise(logo, CCPoint(x, -h / 2), CCPoint(x, h / 2 + kFrameHeight), 5);
    m_pause = ClampMs(double(h) * 1000 / speed);
    // Uses the pause just set, so the height is the one reached in those whole milliseconds. For
    // height 100 and speed 50 the pause is 2000 ms and the height 50, where the lower edge of an
    // unscaled logo meets the bottom of the frame.
    m_holdHeight = -h / 2 + float(m_pause) * speed / 1000;
}
