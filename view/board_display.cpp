/*
 * Turns the state of the board into what the player sees of decay timers, chain markers and bonus
 * stars. The timer code keeps plain arithmetic, which gives a fraction, a phase and speed or a
 * polygon, apart from the two updaters that read the level and the smile and remember the last
 * result in the timer's TimerDisplay. The wipe updater draws nothing until hooks are installed,
 * and the shader updater passes no values on until BuildObjectUniforms has given the timer its
 * program. Star animations run on the holder while the star sits there; a star that leaves becomes
 * a copy in the star layer, which removes itself.
 */
#include "view/board_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/saturating_int.h"
#include "data/shader_source.h"
#include "data/sprite_list.h"
#include "game/game_level.h"
#include "view/asset_texture.h"
#include "view/board_objects.h"
#include "view/board_view.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCShaderCache.h"
#include "scene/CCProtocols.h"
#include "scene/CCTexture2D.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccRenderFrame.h"
#include "platform/log.h"

using scenegraph::CCPoint;
using scenegraph::CCRect;
using scenegraph::ccVertex2F;

namespace {

constexpr double kFullTurn = 6.283185307179586;

// The board's shaders give straight (not premultiplied) colours.
const scenegraph::ccBlendFunc kStraightAlpha{scenegraph::kCCGLSrcAlpha, scenegraph::kCCGLOneMinusSrcAlpha};

// One shared set of hooks, built on first use so that it does not depend on the order in which
// static objects start. Both pointers are null until SetTimerWipeHooks is called, so callers test
// them before each use.
TimerWipeHooks& WipeHooks() {
    static TimerWipeHooks hooks;
    return hooks;
}

// Divisions by a zero distance or size end here: infinity and NaN become the fallback, so they
// never reach an action's duration or a uniform.
float Finite(double value, double fallback = 0) {
    return std::isfinite(value) ? float(value) : float(fallback);
}

}  // namespace

// ---------------------------------------------------------------- sprites

SpriteDescriptor DescriptorInPixels(const SpriteDescriptor& d, float textureWidth,
                                    float textureHeight) {
    SpriteDescriptor out = d;
    // A descriptor already in pixels comes back unchanged, so converting twice does not scale
    // twice.
    if (d.pixelUnits) return out;
    out.pixelUnits = 1;
    out.x = d.x * textureWidth;
    out.width = d.width * textureWidth;
    out.offsetX = d.offsetX * textureWidth;
    out.sourceWidth = d.sourceWidth * textureWidth;
    out.y = d.y * textureHeight;
    out.height = d.height * textureHeight;
    out.offsetY = d.offsetY * textureHeight;
    out.sourceHeight = d.sourceHeight * textureHeight;
    return out;
}

CCPoint CentredAnchor(const SpriteDescriptor& d) {
    // The negated comparisons also catch NaN, and they keep the divisions below from a zero width
    // or height.
    if (!d.pixelUnits || !(d.sourceWidth > 0) || !(d.sourceHeight > 0) || !(d.width > 0) ||
        !(d.height > 0))
        return CCPoint(0.5f, 0.5f);
    // offset y is the trimmed rectangle's distance from the canvas's top edge
    return CCPoint((d.sourceWidth / 2 - d.offsetX) / d.width,
                   (d.sourceHeight / 2 - (d.sourceHeight - d.offsetY - d.height)) / d.height);
}

// Steps back from the trimmed rectangle to the untrimmed image's left and top edge, then goes half
// the image's size in, scaled by the offset factor. With x 200, offset 10, source width 100,
// texture width 512 and factor 1 this is (50 + 200 - 10) / 512, about 0.47. The result is not
// clamped, so other factors can put it outside the picture; SweptPolygon pulls such a centre back.
CCPoint TextureCentre(const SpriteDescriptor& d, float textureWidth, float textureHeight,
                      float offsetX, float offsetY) {
    if (!(textureWidth > 0) || !(textureHeight > 0)) return CCPoint(0.5f, 0.5f);
    return CCPoint(Finite((offsetX * d.sourceWidth / 2 + d.x - d.offsetX) / textureWidth, 0.5),
                   Finite((offsetY * d.sourceHeight / 2 + d.y - d.offsetY) / textureHeight, 0.5));
}

uint8_t OpacityFromFactor(float factor) {
    const double value = double(factor) * 255;
    if (!std::isfinite(value)) return 0;
    // the integer part, as the 32-bit conversion gives it; then its low byte
    const double clamped = std::max(-2147483648.0, std::min(2147483647.0, value));
    // Factors above 1 wrap instead of saturating: 0.5 gives 127, but 1.5 gives 382 and so 126.
    // Going through the signed type first keeps negative factors defined: -1 gives -255, whose low
    // byte is 1.
    return uint8_t(uint32_t(int32_t(clamped)) & 0xFF);
}

// ---------------------------------------------------------------- the decay clock

float TimerFraction(int d, int decayPeriod, uint32_t tickPeriod, double elapsed,
                    double elapsedAtStep) {
    // Starts from the share of whole turns gone and adds the time since the last turn at the rate
    // that reaches 1 when the period ends. With d 2 of 8 turns of 500 ms, 0.25 is swept and 3 s
    // remain; 1.5 s later the result is 0.25 + 1.5 x 0.75 / 3 = 0.625.
    if (decayPeriod <= 0) return 0;
    const double swept = double(d) / decayPeriod;
    const double remaining = double(tickPeriod) * (decayPeriod - d) / 1000.0;
    double f = swept;
    if (remaining > 0)
        f += (elapsed - elapsedAtStep) * (1 - swept) / remaining;
    else
        f = swept > 0 ? 1 : 0;
    // The clamp holds the clock at full when the next decay step comes late, and at 0 if the level
    // time is behind the noted step time.
    return std::min(1.0f, std::max(0.0f, Finite(f)));
}

// Solves phase + speed x t for two known points: the swept angle at the nominal time and a full
// turn when the remaining time is over. With d 2 of 8 turns of 500 ms at time 10, the swept angle
// is 1.571, the speed 4.712 / 3 = 1.571 and the phase 1.571 - 15.71 = -14.14; at time 13 the sum
// is 6.283. A negative phase is therefore normal.
ClockInterval ClockUniforms(int d, int decayPeriod, uint32_t tickPeriod, double nominalSeconds) {
    ClockInterval out;
    // Phase and speed both 0 mean that there is no clock, and UpdateTimerClock hides the timer on
    // them.
    if (decayPeriod <= 0) return out;
    // The cap keeps an overdue decay, with d beyond the period, at one full turn.
    const double swept = std::min(kFullTurn, double(d) * kFullTurn / decayPeriod);
    const double remaining = double(decayPeriod - d) * tickPeriod / 1000.0;
    if (!(remaining > 0)) {
        // due now: the full turn stands until the step is taken
        out.phase = float(swept);
        return out;
    }
    const double speed = (kFullTurn - swept) / remaining;
    out.speed = Finite(speed);
    out.phase = Finite(swept - speed * nominalSeconds);
    return out;
}

namespace {

// Where a ray from the centre in direction (sx, sy) leaves the rectangle.
ccVertex2F EdgePoint(const CCRect& r, const CCPoint& c, double sx, double sy) {
    // The ray meets at most one vertical and one horizontal side in its direction, and the nearer
    // of the two is where it leaves. The huge start value means no side was met yet.
    double t = 1e30;
    if (sx > 1e-12) t = std::min(t, (r.origin.x + r.size.width - c.x) / sx);
    if (sx < -1e-12) t = std::min(t, (r.origin.x - c.x) / sx);
    if (sy > 1e-12) t = std::min(t, (r.origin.y + r.size.height - c.y) / sy);
    if (sy < -1e-12) t = std::min(t, (r.origin.y - c.y) / sy);
    // A direction without length meets no side, so the point stays at the centre.
    if (t > 1e29) t = 0;
    // Rounding can put the point a hair outside the rectangle; the clamp brings it back onto the
    // edge.
    const float x = std::min(r.origin.x + r.size.width, std::max(r.origin.x, float(c.x + t * sx)));
    const float y = std::min(r.origin.y + r.size.height, std::max(r.origin.y, float(c.y + t * sy)));
    return ccVertex2F{x, y};
}

// Clock angle of a point seen from the centre: 0 at twelve o'clock, growing clockwise on
// screen (texture rows grow downwards).
double ClockAngle(const CCPoint& c, float x, float y) {
    // The arguments are swapped against the usual atan2 order, and y is negated, so that straight
    // up gives 0 and right gives a quarter turn. Left comes out as minus a quarter and is lifted
    // to three quarters below.
    double a = std::atan2(double(x) - c.x, -(double(y) - c.y));
    if (a < 0) a += kFullTurn;
    return a;
}

}  // namespace

std::vector<ccVertex2F> SweptPolygon(const CCRect& rect, const CCPoint& centre, float fraction) {
    std::vector<ccVertex2F> out;
    if (!(fraction > 0) || !(rect.size.width > 0) || !(rect.size.height > 0)) return out;
    const float left = rect.origin.x, top = rect.origin.y;
    const float right = left + rect.size.width, bottom = top + rect.size.height;
    const ccVertex2F corners[4] = {{right, top}, {right, bottom}, {left, bottom}, {left, top}};
    // At a full turn the ray's end would fall on its start, so the four corners are given without
    // the centre.
    if (fraction >= 1) return std::vector<ccVertex2F>(corners, corners + 4);
    // a centre outside the picture is pulled onto it
    const CCPoint c(std::min(right, std::max(left, centre.x)),
                    std::min(bottom, std::max(top, centre.y)));
    // For a 10 x 10 picture with its centre at (5, 5) and fraction 0.3 the ray ends at 108
    // degrees. Only the top right corner, at 45 degrees, has been passed, so the polygon is (5,
    // 5), (5, 0), (10, 0) and about (10, 6.6).
    const double end = fraction * kFullTurn;
    out.push_back(ccVertex2F{c.x, c.y});
    out.push_back(EdgePoint(rect, c, 0, -1));
    // the corners in clockwise order from twelve o'clock
    double angles[4];
    int order[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) angles[i] = ClockAngle(c, corners[i].x, corners[i].y);
    // The corners are already in clockwise order for a centre inside the picture. The sort matters
    // for a centre on the edge: on the left side the top left corner has angle 0 and no longer
    // comes last.
    std::sort(order, order + 4, [&](int a, int b) { return angles[a] < angles[b]; });
    // A corner at angle 0 is the start point already added, so it is left out here.
    for (int i : order)
        if (angles[i] > 0 && angles[i] < end) out.push_back(corners[i]);
    out.push_back(EdgePoint(rect, c, std::sin(end), -std::cos(end)));
    return out;
}

void SetTimerWipeHooks(const TimerWipeHooks& hooks) {
    // The hooks are copied and read again at each update, so a timer that found none earlier gets
    // its wipe at the next update after this call.
    WipeHooks() = hooks;
}

namespace {

// The clock runs for a smile that decays, unless it is happy and "block" holds it.
bool ClockRuns(const CSmile& smile, const GameLevel& level) {
    return smile.Model().canTap && !(level.block && smile.Model().RawMood() == 9);
}

int TurnsSinceDecay(const CSmile& smile, const GameLevel& level) {
    // The difference is kept to 16 bits, so a counter that wrapped still counts right: counter 3
    // with stamp 65534 gives 5. The result is never negative, which lets TimerDisplay use -1 for
    // "not seen yet".
    return uint16_t(level.turnCounter - smile.Model().decayStamp);
}

// The timer's picture rectangle and the centre of its untrimmed image, in texture points.
bool TimerPicture(CSTime& timer, CCRect* rect, CCPoint* centre) {
    scenegraph::CCTexture2D* texture = timer.getTexture();
    if (!texture) return false;
    const GameLevel& level = *timer.Level();
    const float scale = scenegraph::CCDirector::sharedDirector()->getContentScaleFactor();
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    const CCPoint c =
        TextureCentre(timer.FrameInfo(), w, h, level.smileOffsetX, level.smileOffsetY);
    // The rectangle and the centre are divided by the same scale, since SweptPolygon compares them
    // with each other.
    const CCRect& r = timer.getTextureRect();
    *rect =
        CCRect(r.origin.x / scale, r.origin.y / scale, r.size.width / scale, r.size.height / scale);
    *centre = CCPoint(c.x * w / scale, c.y * h / scale);
    return true;
}

void MakeWipe(CSTime& timer) {
    TimerDisplay& show = timer.Display();
    scenegraph::CCTexture2D* texture = timer.getTexture();
    if (!texture || !WipeHooks().create) return;
    // The wipe is filled with one texture, so it is kept only while the timer shows that texture.
    // When creation gave null this test fails too, and the next update tries again.
    if (show.wipe && show.wipeTexture == texture) return;
    // The old node must leave the timer before the pointer is overwritten, or it would stay as a
    // child and darken the picture a second time.
    if (show.wipe) show.wipe->removeFromParentAndCleanup(true);
    show.wipe = WipeHooks().create(texture, scenegraph::ccColor4B{0, 0, 0, 128});
    show.wipeTexture = texture;
    // No real fraction equals -1, so the new node is sure to get its points at the next
    // SetWipePoints.
    show.lastFraction = -1;
    if (show.wipe) timer.addChild(show.wipe);
    timer.SetSecondsPerTick(float(timer.Level()->tickPeriod) / 1000.0f);
}

void SetWipePoints(CSTime& timer, float fraction) {
    TimerDisplay& show = timer.Display();
    // An unchanged fraction skips the rebuilding of the polygon, as the updater may run far more
    // often than the clock moves.
    if (!show.wipe || !WipeHooks().setPoints || fraction == show.lastFraction) return;
    CCRect rect;
    CCPoint centre;
    if (!TimerPicture(timer, &rect, &centre)) return;
    // Noted only once the picture is known; a timer without a texture is tried again with the same
    // fraction.
    show.lastFraction = fraction;
    WipeHooks().setPoints(show.wipe, SweptPolygon(rect, centre, fraction), rect);
}

}  // namespace

void UpdateTimerWipe(CSTime& timer) {
    const GameLevel* level = timer.Level();
    CSmile* smile = timer.Owner();
    if (!level || !smile) return;
    TimerDisplay& show = timer.Display();
    // Comes before the idle test so that a wipe exists when the fraction is set to 0 there.
    MakeWipe(timer);
    if (!ClockRuns(*smile, *level)) {
        // The timer is emptied and hidden once, on the change to idle; later calls leave it alone
        // until the clock runs again.
        if (show.idle) return;
        show.idle = true;
        SetWipePoints(timer, 0);
        timer.setVisible(false);
        return;
    }
    show.idle = false;
    timer.setVisible(true);
    const int d = TurnsSinceDecay(*smile, *level);
    const double elapsed = level->elapsedTime / 1000.0;
    // TimerFraction needs the level time at which the current turn began, so it is noted whenever
    // the turn count changes. The start value -1 makes the first call note it as well.
    if (d != show.stepTurns) {
        show.stepTurns = d;
        show.stepElapsed = elapsed;
    }
    SetWipePoints(
        timer, TimerFraction(d, level->decayPeriod, level->tickPeriod, elapsed, show.stepElapsed));
}

void UpdateTimerClock(CSTime& timer) {
    const GameLevel* level = timer.Level();
    CSmile* smile = timer.Owner();
    if (!level || !smile) return;
    TimerDisplay& show = timer.Display();
    const double now = scenegraph::CurrentRenderFrameClock().seconds;
    ClockInterval interval;
    if (!ClockRuns(*smile, *level)) {
        interval = ClockInterval();
    } else if (smile->Paused()) {
        // a paused game holds the clock where it stands
        const double swept = double(show.interval.phase) + double(show.interval.speed) * now;
        // Freezes the angle reached now as the phase, with speed 0. Further calls during the pause
        // read back that same angle, so the clock does not creep; the clamp keeps it within one
        // turn.
        interval.phase = Finite(std::min(kFullTurn, std::max(0.0, swept)));
    } else {
        // the part of the current turn already gone counts as well
        const uint32_t period = std::max<uint32_t>(level->tickPeriod, 1);
        // Limited to one turn, so that time piled up beyond a tick cannot push the clock further
        // ahead.
        const double into = std::min(1.0, double(level->tickAccumulator) / period);
        // The nominal time passed is the start of the current turn, not now. At time 10 with 200
        // ms of a 500 ms turn gone it is 9.8, so the angle at 10 already includes those 200 ms.
        interval = ClockUniforms(TurnsSinceDecay(*smile, *level), level->decayPeriod,
                                 level->tickPeriod, now - into * period / 1000.0);
    }
    // Stored before the program is tested, because the pause branch computes from the last stored
    // interval.
    show.interval = interval;
    timer.setVisible(interval.phase != 0 || interval.speed != 0);
    scenegraph::CCGLProgram* program = show.clock;
    if (!program || !program->isLinked()) return;
    // A new picture brings the texture's own blend function back; the clock's shade is not
    // premultiplied.
    timer.setBlendFunc(kStraightAlpha);
    CCPoint centre(0.5f, 0.5f);
    if (scenegraph::CCTexture2D* texture = timer.getTexture())
        centre = TextureCentre(timer.FrameInfo(), float(texture->getPixelsWide()),
                               float(texture->getPixelsHigh()), level->smileOffsetX,
                               level->smileOffsetY);
    // every clock shares one program: the values are the timer's own, loaded at its draw
    timer.setShaderUniform2f("interval", interval.phase, interval.speed);
    timer.setShaderUniform2f("imcenter", centre.x, centre.y);
}

// ---------------------------------------------------------------- chain markers

void PrepareChainMarker(CChain& marker, const BoardView& board) {
    marker.setVisible(false);
    // With shader effects on, the glow comes from the program set on the chain layer, so the
    // marker needs neither tint nor pulse.
    if (board.ShaderEffects()) return;
    const GameLevel& level = board.Level();
    // Without shaders the marker glows in the level's light and pulses for ever.
    marker.setColor(scenegraph::ccColor3B{ChannelFromFraction(level.light[0]),
                                          ChannelFromFraction(level.light[1]),
                                          ChannelFromFraction(level.light[2])});
    marker.runAction(scenegraph::CCRepeatForever::create(scenegraph::CCSequence::createWithTwoActions(
        scenegraph::CCFadeTo::create(1.0f, 128), scenegraph::CCFadeTo::create(1.0f, 255))));
}

// ---------------------------------------------------------------- shaders

ObjectUniforms::~ObjectUniforms() {
    // Balances the retain in BuildObjectUniforms; copying is deleted so that this release happens
    // once.
    if (chainProgram) chainProgram->release();
}

std::string LoadBoardShader(const char* name, int kind, bool shaderEffects) {
    if (!shaderEffects) {
        LogPrint(kind == SHD_VERTEX ? kVertexShaderDisabledLine : kFragmentShaderDisabledLine,
                 name);
        return std::string();
    }
    uint32_t length = 0;
    // The loaded buffer is owned here and freed on return. The string is made from the reported
    // length, and a source that was not found gives an empty string.
    std::unique_ptr<char[]> text(SHD_LoadSource(name, &length, kind));
    return text ? std::string(text.get(), length) : std::string();
}

namespace {

// A board program from its two sources, the fragment one after a prefix; attributes bound,
// linked, uniforms fetched. Null when it does not build (the engine logged why).
scenegraph::CCGLProgram* BoardProgram(const char* name, const std::string& fragmentPrefix) {
    const std::string vertex = LoadBoardShader(name, SHD_VERTEX, true);
    const std::string fragment = fragmentPrefix + LoadBoardShader(name, SHD_FRAGMENT, true);
    scenegraph::CCGLProgram* program = new scenegraph::CCGLProgram();
    // The pool frees the program on the failing paths. On success the caller has to retain it or
    // hand it to a cache, or it goes with the pool.
    program->autorelease();
    if (!program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str())) return nullptr;
    // Attribute locations take effect at linking, so both must be bound before link() is called.
    program->addAttribute("a_position", scenegraph::kCCVertexAttrib_Position);
    program->addAttribute("a_texCoord", scenegraph::kCCVertexAttrib_TexCoords);
    if (!program->link()) return nullptr;
    program->updateUniforms();
    return program;
}

// The one decay clock program every smile's timer draws with, built the first time and kept
// by the shader cache (as long as the GL context) under its shader's name.
scenegraph::CCGLProgram* SharedClockProgram() {
    scenegraph::CCShaderCache* cache = scenegraph::CCShaderCache::sharedShaderCache();
    if (scenegraph::CCGLProgram* shared = cache->programForKey("obj_smile")) return shared;
    scenegraph::CCGLProgram* built = BoardProgram("obj_smile", std::string());
    // Only a program that was built goes into the cache, so after a failure the next timer tries
    // to build it again.
    if (built) cache->addProgram(built, "obj_smile");
    return built;
}

}  // namespace

std::unique_ptr<ObjectUniforms> BuildObjectUniforms(BoardView* board) {
    if (!board || !board->ShaderEffects()) {
        LogPrint("%s", kUniformsDisabledLine);
        return nullptr;
    }
    auto uniforms = std::make_unique<ObjectUniforms>();
    char prefix[96];
    // The definition expands to three numbers separated by commas: a light of 1, 0.5, 0 gives
    // "1.0000, 0.5000, 0.0000". It stands in front of the source so that the whole fragment shader
    // can use it.
    std::snprintf(prefix, sizeof prefix, "#define light_color %6.4f, %6.4f, %6.4f\n",
                  double(board->Level().light[0]), double(board->Level().light[1]),
                  double(board->Level().light[2]));
    scenegraph::CCGLProgram* chain = BoardProgram("obj_chain", prefix);
    if (chain) {
        // BoardProgram returns an autoreleased program; this reference keeps it alive for as long
        // as the ObjectUniforms object.
        chain->retain();
        uniforms->chainProgram = chain;
        if (scenegraph::CCNode* chains = board->Layers().chains) {
            chains->setShaderProgram(chain);
            if (auto* blend = dynamic_cast<scenegraph::CCBlendProtocol*>(chains))
                blend->setBlendFunc(kStraightAlpha);
        }
        chain->use();
    }
    const GameLevel& level = board->Level();
    for (int i = 0; i < level.CellCount(); ++i) {
        CSmile* smile = board->SmileAt(level.cells[size_t(i)].column, level.cells[size_t(i)].row);
        CSTime* timer = smile ? smile->Timer() : nullptr;
        // Cells without a smile, or with a smile that has no timer, are passed over.
        if (!timer) continue;
        scenegraph::CCGLProgram* clock = SharedClockProgram();
        if (!clock) continue;
        timer->setShaderProgram(clock);
        timer->setBlendFunc(kStraightAlpha);
        // A plain pointer without a reference of its own; the shader cache keeps the program
        // alive.
        timer->Display().clock = clock;
        // Starting values for a timer on which UpdateTimerClock returns early because it has no
        // level or owner.
        timer->setShaderUniform2f("imcenter", 0.5f, 0.5f);
        timer->setShaderUniform2f("interval", 0, 0);
        // the first tick may already have run: show the clock as it stands
        UpdateTimerClock(*timer);
    }
    return uniforms;
}

// ---------------------------------------------------------------- bonus stars

namespace {

using scenegraph::CCFiniteTimeAction;

// Two animations one after the other, or together.
CCFiniteTimeAction* Combine(bool inSequence, CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (inSequence) return scenegraph::CCSequence::createWithTwoActions(one, two);
    return scenegraph::CCSpawn::createWithTwoActions(one, two);
}

double Length(const CCPoint& p) {
    return std::sqrt(double(p.x) * p.x + double(p.y) * p.y);
}

double Distance(const CCPoint& a, const CCPoint& b) {
    return Length(CCPoint(b.x - a.x, b.y - a.y));
}

// A point given as fractions of a box, y measured from the top.
CCPoint BoxPoint(const CCRect& box, float fx, float fy) {
    // The layer's y grows upwards, so the fraction is turned over: in a box at y 100 with height
    // 50, fy 0.2 gives 100 + 0.8 x 50 = 140.
    return CCPoint(box.origin.x + fx * box.size.width, box.origin.y + (1 - fy) * box.size.height);
}

// A sprite that leaves the holder: a falling star or a collected star in flight. It takes
// itself out of the star layer when its animation ends, and a falling star swings between
// two points once it has reached the first.
class StarEffect : public scenegraph::CCSprite {
public:
    static StarEffect* CopyOf(scenegraph::CCSprite& holder) {
        StarEffect* s = new StarEffect();
        if (!s->initWithTexture(holder.getTexture(), holder.getTextureRect())) {
            // Not yet in the autorelease pool, so a failed copy is deleted directly.
            delete s;
            return nullptr;
        }
        s->autorelease();
        // The position refers to the anchor, so both are copied together, or the copy would jump.
        // Opacity, visibility and children are not copied; a hidden holder still gives a visible
        // copy.
        s->setAnchorPoint(holder.getAnchorPoint());
        s->setPosition(holder.getPosition());
        s->setScale(holder.getScale());
        return s;
    }

    void Remove(scenegraph::CCNode*) { removeFromParentAndCleanup(true); }

    void Swing(scenegraph::CCNode*) {
        const float d = Finite(m_shake / Distance(m_swingFrom, m_swingTo));
        // The first leg goes to m_swingTo because the star stands at m_swingFrom when this is
        // called. The repetition never ends by itself; it stops when Remove takes the sprite out
        // with cleanup.
        runAction(scenegraph::CCRepeatForever::create(scenegraph::CCSequence::createWithTwoActions(
            scenegraph::CCSpawn::createWithTwoActions(scenegraph::CCMoveTo::create(d, m_swingTo),
                                                   scenegraph::CCRotateTo::create(d, m_turnTo)),
            scenegraph::CCSpawn::createWithTwoActions(scenegraph::CCMoveTo::create(d, m_swingFrom),
                                                   scenegraph::CCRotateTo::create(d, m_turnFrom)))));
    }

    // BreakUp fills these before the sequence that calls Swing is started.
    CCPoint m_swingFrom, m_swingTo;
    float m_turnFrom = 0, m_turnTo = 0, m_shake = 0;
};

// Belongs at the end of a sequence, since it takes the effect out of its layer and stops its other
// actions.
scenegraph::CCCallFuncN* RemoveWhenDone(StarEffect* effect) {
    return scenegraph::CCCallFuncN::create(effect,
                                        static_cast<scenegraph::SEL_CallFuncN>(&StarEffect::Remove));
}

// A piece of the broken star laid over it: the named sprite, its anchor on the star's.
void AddPiece(scenegraph::CCSprite* star, const char* name, int zOrder, const CCPoint* anchor) {
    const SpriteDescriptor* found = SPR_GetSprite(name, 0);
    // A missing sprite or texture only leaves this piece out; the rest of the star still falls.
    if (!found) return;
    scenegraph::CCTexture2D* texture = LoadAssetTexture(found->path);
    if (!texture) return;
    const SpriteDescriptor d = DescriptorInPixels(*found, float(texture->getPixelsWide()),
                                                  float(texture->getPixelsHigh()));
    scenegraph::CCSprite* piece =
        scenegraph::CCSprite::createWithTexture(texture, CCRect(d.x, d.y, d.width, d.height));
    if (!piece) return;
    piece->setAnchorPoint(anchor ? *anchor : CCPoint(0.5f, 0.5f));
    // A child's position counts from its parent's lower left corner, so the parent's anchor in
    // points lays the two anchors on each other, and the piece turns and scales with the star.
    piece->setPosition(star->getAnchorPointInPoints());
    star->addChild(piece, zOrder);
}

void BreakUp(COStar& star) {
    const GameLevel& level = *star.Level();
    const StarDisplay& k = level.starDisplay;
    star.stopAllActions();
    star.setVisible(false);
    // The picture is set before the box is measured and the copy is made, because both take their
    // size from the picture the holder shows.
    star.SetSpriteName("spr_star_3x");
    const CCRect box = star.boundingBox();
    const CCPoint t1 = BoxPoint(box, k.tong[0], k.tong[1]),
                  t2 = BoxPoint(box, k.tong[2], k.tong[3]);
    const CCPoint s1 = BoxPoint(box, k.shak[0], k.shak[1]),
                  s2 = BoxPoint(box, k.shak[2], k.shak[3]);

    StarEffect* falling = StarEffect::CopyOf(star);
    if (!falling) return;
    const CCPoint anchor = star.getAnchorPoint();
    AddPiece(falling, "spr_star_5x", 1, &anchor);
    AddPiece(falling, "spr_star_4x", 3, &anchor);
    AddPiece(falling, "spr_star_6x", 2, nullptr);
    // The falling star goes eight levels below its holder, so a new star on the holder is drawn
    // over it.
    star.Board()->Layers().stars->addChild(falling, star.getZOrder() - 8);

    // The swing runs between the two shake points of the holder's own box, the box the path
    // was laid out in (the star layer itself has no size).
    falling->m_swingFrom = s1;
    falling->m_swingTo = s2;
    falling->m_turnFrom = k.srot[0];
    falling->m_turnTo = k.srot[1];
    falling->m_shake = k.shak[4];

    // The move starts from wherever the star stands; t1 only serves to work out its duration. A
    // tong[4] of 0 means no drop, and a delay of 0 then fills its place in the sequence.
    CCFiniteTimeAction* drop = k.tong[4] != 0
                                   ? static_cast<CCFiniteTimeAction*>(scenegraph::CCMoveTo::create(
                                         Finite(k.tong[4] / Distance(t1, t2)), t2))
                                   : scenegraph::CCDelayTime::create(0);
    const double shakeSpan = Distance(s1, s2);
    // The time of one swing leg, scaled by how far s1 is from the landing point, so the star
    // arrives at the speed it then swings with. A leg of 4 s over a span of 50 gives 2 s for a way
    // of 25.
    const float toShake = Finite((k.shak[4] / shakeSpan) * (Distance(s1, t2) / shakeSpan));
    CCFiniteTimeAction* settle = scenegraph::CCSpawn::createWithTwoActions(
        scenegraph::CCMoveTo::create(toShake, s1), scenegraph::CCRotateTo::create(toShake, k.srot[0]));
    falling->runAction(scenegraph::CCSequence::create(
        drop, settle,
        scenegraph::CCCallFuncN::create(falling,
                                     static_cast<scenegraph::SEL_CallFuncN>(&StarEffect::Swing)),
        nullptr));

    CCFiniteTimeAction* shrinkAndFade = Combine(
        k.sync[2], scenegraph::CCScaleTo::create(k.size[2][1], falling->getScale() * k.size[2][0]),
        scenegraph::CCFadeTo::create(k.fade[2][1], OpacityFromFactor(k.fade[2][0])));
    // Runs beside the fall and the swing, so wait3 counts from the break-up and not from the
    // landing. This sequence is what ends the endless swing.
    falling->runAction(scenegraph::CCSequence::create(
        scenegraph::CCDelayTime::create(k.wait3), shrinkAndFade, RemoveWhenDone(falling), nullptr));
}

}  // namespace

void ShowStarAppearance(COStar& star) {
    const StarDisplay& k = star.Level()->starDisplay;
    // Fades or scalings left from an earlier star would otherwise go on and work against the new
    // ones.
    star.stopAllActions();
    star.SetSpriteName("spr_star_1x");
    star.setVisible(true);
    // The cell's scale, not the one an earlier star was left at, so stars never shrink or
    // grow from one to the next.
    const float z = star.CellScale() * k.scale;
    // The size factor applies to the final scale: with cell scale 0.5 and star scale 1.2 the star
    // ends at 0.6, and a start factor of 0.2 begins at 0.12.
    star.setScale(k.size[0][0] * z);
    star.setOpacity(OpacityFromFactor(k.fade[0][0]));
    star.runAction(Combine(k.sync[0], scenegraph::CCFadeTo::create(k.fade[0][1], 255),
                           scenegraph::CCScaleTo::create(k.size[0][1], z)));
}

void ShowStarStage(COStar& star, int stage) {
    switch (stage) {
        case 2:
            star.SetSpriteName("spr_star_1x");
            break;
        case 1:
            star.SetSpriteName("spr_star_2x");
            break;
        case 0:
            star.SetSpriteName("spr_star_3x");
            break;
        default:
            BreakUp(star);
            break;
    }
}

void ShowStarFlight(COStar& star) {
    const GameLevel& level = *star.Level();
    const StarDisplay& k = level.starDisplay;
    const CCRect box = star.boundingBox();
    // Copied while the holder still shows the star. The holder is hidden even when the copy fails,
    // so a collected star never stays on the board.
    StarEffect* copy = StarEffect::CopyOf(star);
    star.stopAllActions();
    star.setVisible(false);
    if (!copy) return;
    // CopyOf leaves the opacity out, so it is set here; a star collected while fading in flies off
    // from the opacity it had reached.
    copy->setOpacity(star.getOpacity());
    star.Board()->Layers().stars->addChild(copy, star.getZOrder() - 10);

    CCFiniteTimeAction* movement;
    if (k.moveOn) {
        const CCPoint target = BoxPoint(box, k.move[0], k.move[1]);
        const CCPoint pace = BoxPoint(box, k.size[2][0], k.size[2][1]);
        movement = scenegraph::CCMoveTo::create(Finite(k.move[2] / (Length(pace) / 100)), target);
    } else {
        // Without a flight path the copy waits in place for the longer of scaling and fading: 0.5
        // s and 0.8 s give 0.8 s before it is removed.
        movement = scenegraph::CCDelayTime::create(std::max(k.size[1][1], k.fade[1][1]));
    }
    CCFiniteTimeAction* fadeAndScale =
        Combine(k.sync[1], scenegraph::CCFadeTo::create(k.fade[1][1], OpacityFromFactor(k.fade[1][0])),
                scenegraph::CCScaleTo::create(k.size[1][1], copy->getScale() * k.size[1][0]));
    // The removal hangs on the movement, not on the fade, so a flight that ends first cuts the
    // fade and the scaling short.
    copy->runAction(scenegraph::CCSpawn::createWithTwoActions(
        fadeAndScale, scenegraph::CCSequence::createWithTwoActions(movement, RemoveWhenDone(copy))));
}
